#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace collatix {

// The exact time of a chapter marker for the description's chapter lines: lowest terms,
// positive denominator, zero as 0/1. Reads more leniently than Rational (blanks around,
// "s" optional) and never approximates: arithmetic that would leave the 64-bit range is
// no value (checked forms) or an Error, so a marker's line is exact or left out. Nothing
// is written back into a document from it; that is Rational's.
class Fraction {
public:
    constexpr Fraction() = default;
    // Normalises; throws collatix::Error for a zero denominator or a part of -2^63.
    Fraction(std::int64_t numerator, std::int64_t denominator);
    // The same without throwing.
    static std::optional<Fraction> make(std::int64_t numerator, std::int64_t denominator);

    std::int64_t numerator() const noexcept { return m_num; }
    std::int64_t denominator() const noexcept { return m_den; }

    // "1001/30000s", "1001/30000", "3600s", "3600", blanks and tabs around; the "s"
    // is optional. No value for anything else.
    static std::optional<Fraction> parse(QStringView text);

    // No value when the exact result does not fit in 64 bits.
    std::optional<Fraction> checkedAdd(const Fraction& other) const noexcept;
    std::optional<Fraction> checkedSubtract(const Fraction& other) const noexcept;

    double seconds() const noexcept { return double(m_num) / double(m_den); }

    // Throw collatix::Error where the checked forms give no value.
    friend Fraction operator+(const Fraction& a, const Fraction& b);
    friend Fraction operator-(const Fraction& a, const Fraction& b);

    friend bool operator==(const Fraction& a, const Fraction& b) noexcept {
        return a.m_num == b.m_num && a.m_den == b.m_den;
    }
    // Cross products are taken in 128 bits, so the ordering is exact for every value.
    friend bool operator<(const Fraction& a, const Fraction& b) noexcept;
    friend bool operator<=(const Fraction& a, const Fraction& b) noexcept;
    friend bool operator>(const Fraction& a, const Fraction& b) noexcept { return b < a; }
    friend bool operator>=(const Fraction& a, const Fraction& b) noexcept { return b <= a; }

private:
    static std::optional<Fraction> normalised(__int128 numerator, __int128 denominator) noexcept;

    std::int64_t m_num = 0;
    std::int64_t m_den = 1;
};

} // namespace collatix
