#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace collatix {

// The document's times in the trim and archive engine: read from FCPXML, computed on
// (frames, rates, time maps) and written back on the 1/720000 s grid. An exact, signed
// time in seconds, always in lowest terms with a positive denominator. Arithmetic stays
// exact while it fits in 64 bits, then falls back to coarser grids, since a rewrite must
// go on. Chapter times, which must never be approximated, are Fraction's.
class Rational {
public:
    static constexpr std::int64_t kExactCap = 1'000'000'000;
    static constexpr std::int64_t kSecondCap = 1'000'000;

    // 0/1.
    constexpr Rational() = default;
    // Normalises; throws collatix::Error for a zero denominator or a magnitude of 2^63.
    Rational(std::int64_t numerator, std::int64_t denominator = 1);
    // The same without throwing.
    static std::optional<Rational> make(std::int64_t numerator, std::int64_t denominator = 1);

    std::int64_t numerator() const noexcept { return m_num; }
    std::int64_t denominator() const noexcept { return m_den; }

    // Reads FCPXML time text ("1001/30000s", "10s"); no value for anything malformed.
    static std::optional<Rational> parse(QStringView text);
    // The same reading of UTF-8 text (an attribute's value), without decoding plain ASCII.
    static std::optional<Rational> parseUtf8(const char* text);
    // Prints on the 1/720000 s grid. Throws collatix::Error when the value does not fit it.
    QString fcpxmlString() const;
    // The same text into a buffer of kTextCapacity bytes, NUL-terminated; returns its length.
    static constexpr std::size_t kTextCapacity = 48;
    std::size_t writeFcpxml(char* buffer) const;
    double doubleValue() const noexcept { return double(m_num) / double(m_den); }

    // The four operations throw collatix::Error only where no fallback can hold the
    // result (division by zero, results beyond about 9.2e12 s).
    Rational add(const Rational& other) const;
    Rational subtract(const Rational& other) const;
    Rational multiply(const Rational& other) const;
    Rational divide(const Rational& other) const;
    std::optional<Rational> multipliedCapped(const Rational& other, std::int64_t maxDenominator) const;
    std::optional<Rational> dividedCapped(const Rational& other, std::int64_t maxDenominator) const;
    Rational approximated(std::int64_t maxDenominator) const;

    // Frame grid with frame duration f (> 0, else collatix::Error).
    std::int64_t frameIndex(const Rational& f) const;
    Rational flooredToFrame(const Rational& f) const;
    Rational ceiledToFrame(const Rational& f) const;
    Rational roundedToFrame(const Rational& f) const;

    bool isZero() const noexcept { return m_num == 0; }

    friend Rational operator+(const Rational& a, const Rational& b) { return a.add(b); }
    friend Rational operator-(const Rational& a, const Rational& b) { return a.subtract(b); }
    friend Rational operator*(const Rational& a, const Rational& b) { return a.multiply(b); }
    friend Rational operator/(const Rational& a, const Rational& b) { return a.divide(b); }
    friend bool operator==(const Rational& a, const Rational& b) noexcept {
        return a.m_num == b.m_num && a.m_den == b.m_den;
    }
    friend bool operator<(const Rational& a, const Rational& b) noexcept;
    friend bool operator>(const Rational& a, const Rational& b) noexcept { return b < a; }
    friend bool operator<=(const Rational& a, const Rational& b) noexcept { return !(b < a); }
    friend bool operator>=(const Rational& a, const Rational& b) noexcept { return !(a < b); }

private:
    struct Raw {};
    constexpr Rational(std::int64_t n, std::int64_t d, Raw) : m_num(n), m_den(d) {}
    static Rational fromDoubleMillionths(double x, const char* operation);
    double frameQuotient(const Rational& f) const;

    std::int64_t m_num = 0;
    std::int64_t m_den = 1;
};

// Greatest common divisor of the magnitudes (Euclid); gcd(a, 0) is |a|.
std::int64_t gcd(std::int64_t a, std::int64_t b) noexcept;

} // namespace collatix
