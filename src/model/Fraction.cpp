/*
 * Exact 64-bit fractions whose operations refuse a result that does not fit instead of rounding
 * it. Parsing, construction and arithmetic all pass through one normalising step, which works in
 * 128 bits and sets the sign, the lowest terms and the range. The static and checked forms hand
 * back an empty optional on failure, and the constructor and operators turn that into an Error.
 */
#include "model/Fraction.h"

#include "platform/Error.h"

#include <limits>

namespace collatix {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr i64 kMin = std::numeric_limits<i64>::min();
constexpr i64 kMax = std::numeric_limits<i64>::max();

// An optional sign and one or more ASCII digits, nothing else, within the 64-bit range.
std::optional<i64> parseWhole(QStringView text) noexcept {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    i128 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so the 128-bit value cannot overflow however long the text is.
        // The bound lets 2^63 through because a minus sign may still make it valid; the range test
        // after the loop rejects it when positive.
        if (value > i128(kMax) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < kMin || value > kMax)
        return std::nullopt;
    return i64(value);
}

bool isHorizontalSpace(QChar c) noexcept {
    // The category covers Unicode blanks such as the no-break space, but not line breaks.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

i128 magnitude(i128 v) noexcept {
    return v < 0 ? -v : v;
}

} // namespace

// Moves the sign to the numerator, then divides both parts by their greatest common divisor: 6/-4
// becomes -6/4 and then -3/2. A zero numerator leaves the denominator as divisor, which gives 0/1.
// The range is tested only after reduction, so large intermediate products may still fit.
std::optional<Fraction> Fraction::normalised(i128 numerator, i128 denominator) noexcept {
    if (denominator == 0)
        return std::nullopt;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    i128 x = magnitude(numerator);
    i128 y = denominator;
    while (y != 0) {
        const i128 r = x % y;
        x = y;
        y = r;
    }
    numerator /= x;
    denominator /= x;
    // -2^63 is kept out so that every value can be negated.
    if (numerator <= kMin || numerator > kMax || denominator > kMax)
        return std::nullopt;
    Fraction result;
    result.m_num = i64(numerator);
    result.m_den = i64(denominator);
    return result;
}

std::optional<Fraction> Fraction::make(i64 numerator, i64 denominator) {
    // Refused before reduction, so -2^63/2 gives no value although its lowest terms would fit.
    if (numerator == kMin || denominator == kMin)
        return std::nullopt;
    return normalised(numerator, denominator);
}

Fraction::Fraction(i64 numerator, i64 denominator) {
    const std::optional<Fraction> value = make(numerator, denominator);
    if (!value)
        throw Error(denominator == 0 ? QStringLiteral("Kapitelmarker-Zeit mit Nenner 0")
                                     : QStringLiteral("Kapitelmarker-Zeit außerhalb des 64-Bit-Bereichs"));
    *this = *value;
}

std::optional<Fraction> Fraction::parse(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    text = text.mid(begin, end - begin);
    // Blanks were trimmed before this, so one between the number and the "s" remains and makes the
    // text unreadable.
    if (text.endsWith(u's'))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    // Splits at the first slash only. A second one stays in the denominator text, where parseWhole
    // rejects it, as it does an empty side.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        const std::optional<i64> whole = parseWhole(text);
        return whole ? make(*whole, 1) : std::nullopt;
    }
    const std::optional<i64> numerator = parseWhole(text.left(slash));
    const std::optional<i64> denominator = parseWhole(text.mid(slash + 1));
    if (!numerator || !denominator)
        return std::nullopt;
    return make(*numerator, *denominator);
}

std::optional<Fraction> Fraction::checkedAdd(const Fraction& other) const noexcept {
    // Each product stays below 2^126 in magnitude, so the sum fits in 128 bits. 1/2 + 1/3 gives (3
    // + 2)/6.
    return normalised(i128(m_num) * other.m_den + i128(other.m_num) * m_den, i128(m_den) * other.m_den);
}

std::optional<Fraction> Fraction::checkedSubtract(const Fraction& other) const noexcept {
    return normalised(i128(m_num) * other.m_den - i128(other.m_num) * m_den, i128(m_den) * other.m_den);
}

Fraction operator+(const Fraction& a, const Fraction& b) {
    if (const std::optional<Fraction> sum = a.checkedAdd(b))
        return *sum;
    throw Error(QStringLiteral("Summe von Kapitelmarker-Zeiten außerhalb des 64-Bit-Bereichs"));
}

Fraction operator-(const Fraction& a, const Fraction& b) {
    if (const std::optional<Fraction> difference = a.checkedSubtract(b))
        return *difference;
    throw Error(QStringLiteral("Differenz von Kapitelmarker-Zeiten außerhalb des 64-Bit-Bereichs"));
}

bool operator<(const Fraction& a, const Fraction& b) noexcept {
    // Denominators are positive, so cross-multiplying keeps the direction of the comparison.
    return i128(a.m_num) * b.m_den < i128(b.m_num) * a.m_den;
}

bool operator<=(const Fraction& a, const Fraction& b) noexcept {
    return i128(a.m_num) * b.m_den <= i128(b.m_num) * a.m_den;
}

} // namespace collatix
