/*
 * Time values as 64-bit fractions, with parsing, FCPXML output, approximation, arithmetic and
 * snapping to frames. Values are reduced in one factory that keeps the denominator positive and
 * both parts off -2^63, which the rest relies on when it negates or cross-multiplies. Arithmetic
 * runs in stages: with operands limited to a first denominator cap, then to a second, and at last
 * through doubles cut to millionths. Only that last stage reports a result out of range, by
 * throwing. The frame functions are built on the same division and multiplication.
 */
#include "model/Rational.h"

#include "platform/Error.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace collatix {

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

constexpr i64 kMin = std::numeric_limits<i64>::min();

// Subtracting as unsigned is defined for -2^63 too and gives 2^63, where a signed negation would
// overflow.
u64 magnitude(i64 v) noexcept {
    return v < 0 ? u64(0) - u64(v) : u64(v);
}

// True when the product fits. On false, out holds a wrapped value that must not be used.
bool mul(i64 a, i64 b, i64& out) noexcept {
    return !__builtin_mul_overflow(a, b, &out);
}

bool addOverflowFree(i64 a, i64 b, i64& out) noexcept {
    return !__builtin_add_overflow(a, b, &out);
}

// A double that is a whole number, as a 64-bit integer, when it fits.
std::optional<i64> wholeDouble(double x) noexcept {
    // 2^63 is exactly representable; every double below it in magnitude fits.
    if (!std::isfinite(x) || x >= 9223372036854775808.0 || x < -9223372036854775808.0)
        return std::nullopt;
    // The cast would drop a fraction silently, so callers round, floor, ceil or truncate first.
    return i64(x);
}

QStringView slice(QStringView text, std::size_t position, std::size_t length) noexcept {
    return text.mid(qsizetype(position), qsizetype(length));
}
std::string_view slice(std::string_view text, std::size_t position, std::size_t length) noexcept {
    return text.substr(position, length);
}

char16_t unit(QChar c) noexcept {
    return c.unicode();
}
char16_t unit(char c) noexcept {
    // Going through unsigned char keeps a negative char from being sign-extended into a large code
    // unit.
    return char16_t(static_cast<unsigned char>(c));
}

// Reads an optional sign and ASCII digits, nothing else, within the 64-bit range.
template <typename View> std::optional<i64> parseWhole(View text) noexcept {
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (unit(text[0]) == u'+' || unit(text[0]) == u'-') {
        negative = unit(text[0]) == u'-';
        i = 1;
    }
    if (i == std::size_t(text.size()))
        return std::nullopt;
    u64 value = 0;
    // A negative number may reach 2^63 in magnitude, a positive one only 2^63 - 1.
    const u64 limit = negative ? u64(1) << 63 : (u64(1) << 63) - 1;
    for (; i < std::size_t(text.size()); ++i) {
        const char16_t c = unit(text[i]);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const u64 digit = u64(c - u'0');
        // Tests before multiplying, so value cannot pass the limit. For a positive number,
        // 922337203685477580 followed by 7 is accepted and followed by 8 is refused.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // 2^63 has no positive signed form to negate, so it is mapped to the minimum directly.
    if (negative)
        return value == (u64(1) << 63) ? kMin : -i64(value);
    return i64(value);
}

bool isHorizontalSpace(QChar c) noexcept {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
// In ASCII the blank is the only space separator.
bool isHorizontalSpace(char c) noexcept {
    return c == '\t' || c == ' ';
}

// The reading of parse, over UTF-16 or over ASCII bytes.
template <typename View> std::optional<Rational> parseTime(View text) {
    std::size_t begin = 0;
    std::size_t end = std::size_t(text.size());
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    // The closing "s" is required here, unlike in Fraction::parse: "3600" gives no value.
    if (begin == end || unit(text[end - 1]) != u's')
        return std::nullopt;
    const View body = slice(text, begin, end - 1 - begin);
    std::size_t slash = 0;
    while (slash < std::size_t(body.size()) && unit(body[slash]) != u'/')
        ++slash;
    if (slash == std::size_t(body.size())) {
        const auto whole = parseWhole(body);
        if (!whole)
            return std::nullopt;
        return Rational::make(*whole, 1);
    }
    View pieces[2];
    int count = 0;
    std::size_t start = 0;
    // Runs one step past the end to close the last piece. Empty pieces are skipped, so "1//2s"
    // reads as 1/2, while "1/s" has too few pieces and "1/2/3s" too many.
    for (std::size_t i = 0; i <= std::size_t(body.size()); ++i) {
        if (i == std::size_t(body.size()) || unit(body[i]) == u'/') {
            if (i > start) {
                if (count == 2)
                    return std::nullopt;
                pieces[count++] = slice(body, start, i - start);
            }
            start = i + 1;
        }
    }
    if (count != 2)
        return std::nullopt;
    const auto num = parseWhole(pieces[0]);
    const auto den = parseWhole(pieces[1]);
    if (!num || !den || *den == 0)
        return std::nullopt;
    return Rational::make(*num, *den);
}

} // namespace

// Zero only when both arguments are zero. Callers divide by the result, so at least one argument
// must be nonzero; a denominator or a checked divisor ensures that here.
i64 gcd(i64 a, i64 b) noexcept {
    u64 x = magnitude(a);
    u64 y = magnitude(b);
    while (y != 0) {
        const u64 r = x % y;
        x = y;
        y = r;
    }
    return i64(x);
}

// Refuses -2^63 in either part even when reduction would make it fit. The sign is worked out apart
// from the magnitudes: 6/-4 has the divisor 2 and becomes -3/2. For a zero numerator the divisor
// is the denominator itself, giving 0/1.
std::optional<Rational> Rational::make(i64 numerator, i64 denominator) {
    if (denominator == 0 || numerator == kMin || denominator == kMin)
        return std::nullopt;
    const u64 n = magnitude(numerator);
    const u64 d = magnitude(denominator);
    u64 g = n;
    for (u64 y = d; y != 0;) {
        const u64 r = g % y;
        g = y;
        y = r;
    }
    const bool negative = (numerator < 0) != (denominator < 0);
    const i64 num = i64(n / g);
    // The Raw form stores the parts as they are; the public constructor calls make and would
    // recurse.
    return Rational(negative ? -num : num, i64(d / g), Raw{});
}

Rational::Rational(i64 numerator, i64 denominator) {
    const auto value = make(numerator, denominator);
    if (!value) {
        throw Error(denominator == 0 ? QStringLiteral("Zeitwert mit Nenner 0")
                                     : QStringLiteral("Zeitwert außerhalb des 64-Bit-Bereichs"));
    }
    *this = *value;
}

std::optional<Rational> Rational::parse(QStringView text) {
    return parseTime(text);
}

std::optional<Rational> Rational::parseUtf8(const char* text) {
    // The length is found by scanning for the terminator, so text must not be null.
    const std::string_view bytes(text);
    // Outside ASCII a space may be any Unicode space separator: that reading needs UTF-16.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return parseTime(QStringView(QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))));
    return parseTime(bytes);
}

// Writes at most kTextCapacity characters including the terminator, so the buffer must be that
// large; the returned length leaves the terminator out.
std::size_t Rational::writeFcpxml(char* buffer) const {
    Rational printed = *this;
    // A denominator that divides 720000 and is at most 240000 is written exactly, as 1001/30000
    // is. Other values go to the nearest 1/720000: 1/7 is 102857.14 steps and is written
    // "102857/720000s".
    if (!(m_den <= 240000 && 720000 % m_den == 0)) {
        const auto k = wholeDouble(std::round(doubleValue() * 720000.0));
        if (!k)
            throw Error(QStringLiteral("Zeitwert zu groß für FCPXML"));
        printed = Rational(*k, 720000);
    }
    char* const end = buffer + kTextCapacity - 1;
    char* next = std::to_chars(buffer, end, printed.m_num).ptr;
    if (printed.m_den != 1) {
        *next++ = '/';
        next = std::to_chars(next, end, printed.m_den).ptr;
    }
    *next++ = 's';
    *next = '\0';
    return std::size_t(next - buffer);
}

QString Rational::fcpxmlString() const {
    char buffer[kTextCapacity];
    const std::size_t length = writeFcpxml(buffer);
    return QString::fromLatin1(buffer, qsizetype(length));
}

// Finds a close fraction with a bounded denominator by continued fractions. The loop builds
// convergents until the next denominator would pass the cap, then compares the last one with the
// largest intermediate fraction that still fits. For 355/113 the convergents are 3/1 and 22/7.
// With a cap of 50 the intermediate 157/50 is farther off, so 22/7 is returned; with a cap of 100,
// 311/99 is nearer and wins.
Rational Rational::approximated(i64 maxDenominator) const {
    if (maxDenominator < 1)
        throw Error(QStringLiteral("Höchster Nenner muss mindestens 1 sein"));
    if (m_den <= maxDenominator)
        return *this;
    // Works on the magnitude and restores the sign at the end. The negation cannot overflow
    // because no value holds -2^63.
    i64 n = m_num < 0 ? -m_num : m_num;
    i64 d = m_den;
    // p1/q1 is the latest convergent and p2/q2 the one before, started at 1/0 and 0/1. The first
    // round always succeeds with a denominator of 1, so q1 is not zero when it divides below.
    i64 p2 = 0, q2 = 1, p1 = 1, q1 = 0;
    while (true) {
        const i64 a = n / d;
        i64 aq = 0, q = 0, ap = 0, p = 0;
        if (!mul(a, q1, aq) || !addOverflowFree(q2, aq, q) || q > maxDenominator)
            break;
        // A numerator past 64 bits ends the expansion at the last convergent that fits.
        if (!mul(a, p1, ap) || !addOverflowFree(p2, ap, p))
            break;
        p2 = p1;
        q2 = q1;
        p1 = p;
        q1 = q;
        const i64 r = n - a * d;
        n = d;
        d = r;
        if (d == 0)
            break;
    }
    const double target = std::fabs(doubleValue());
    const bool negative = m_num < 0;
    const Rational convergent = *make(negative ? -p1 : p1, q1);
    // The largest multiple of q1 that can be added to q2 without passing the cap.
    const i64 t = (maxDenominator - q2) / q1;
    i64 tp = 0, tq = 0, sp = 0, sq = 0;
    if (mul(t, p1, tp) && addOverflowFree(p2, tp, sp) && mul(t, q1, tq) && addOverflowFree(q2, tq, sq) &&
        sq > 0) {
        const double semiDistance = std::fabs(double(sp) / double(sq) - target);
        const double convDistance = std::fabs(double(p1) / double(q1) - target);
        // A tie goes to the intermediate fraction: 1/2 with a cap of 1 lies equally far from 0 and
        // 1 and becomes 1.
        if (semiDistance <= convDistance)
            return *make(negative ? -sp : sp, sq);
    }
    return convergent;
}

// Last resort of the four operations. Cuts toward zero, so 0.0000019 becomes 1/1000000. NaN,
// infinity and values too large throw, with the operation named in the message.
Rational Rational::fromDoubleMillionths(double x, const char* operation) {
    const auto k = wholeDouble(std::trunc(x * 1'000'000.0));
    if (!k || *k == kMin)
        throw Error(QStringLiteral("Zeitwert außerhalb des darstellbaren Bereichs (%1)")
                        .arg(QLatin1String(operation)));
    return Rational(*k, 1'000'000);
}

namespace {

// One attempt at a sum or difference with operands limited to cap. No value means that a step
// overflowed or a part came out as -2^63, and the caller moves on to its next stage.
std::optional<Rational> addStage(Rational a, Rational b, bool subtract, i64 cap) {
    // Times of one grid share their denominator: the general steps below give the same.
    if (a.denominator() == b.denominator() && a.denominator() <= cap) {
        i64 num = 0;
        if (!(subtract ? __builtin_sub_overflow(a.numerator(), b.numerator(), &num)
                       : __builtin_add_overflow(a.numerator(), b.numerator(), &num)))
            return Rational::make(num, a.denominator());
    }
    if (a.denominator() > cap)
        a = a.approximated(cap);
    if (b.denominator() > cap)
        b = b.approximated(cap);
    // Uses the least common denominator to keep the products small. 1/24 + 1/30 has the divisor 6,
    // so the denominator is 4 * 30 = 120 and the sum (5 + 4)/120, reduced to 3/40.
    const i64 d1 = a.denominator(), d2 = b.denominator();
    const i64 g = gcd(d1, d2);
    i64 den = 0, left = 0, right = 0, num = 0;
    if (!mul(d1 / g, d2, den) || !mul(a.numerator(), d2 / g, left) || !mul(b.numerator(), d1 / g, right))
        return std::nullopt;
    if (subtract ? __builtin_sub_overflow(left, right, &num) : __builtin_add_overflow(left, right, &num))
        return std::nullopt;
    auto result = Rational::make(num, den);
    if (!result)
        return std::nullopt;
    // The result is held to kExactCap whichever cap the operands were given.
    if (result->denominator() > Rational::kExactCap)
        return result->approximated(Rational::kExactCap);
    return result;
}

} // namespace

// The order of the stages matters: each later one is reached only when the one before gave no
// value, and the double step may lose exactness.
Rational Rational::add(const Rational& other) const {
    if (auto r = addStage(*this, other, false, kExactCap))
        return *r;
    if (auto r = addStage(*this, other, false, kSecondCap))
        return *r;
    return fromDoubleMillionths(doubleValue() + other.doubleValue(), "Addition");
}

Rational Rational::subtract(const Rational& other) const {
    if (auto r = addStage(*this, other, true, kExactCap))
        return *r;
    if (auto r = addStage(*this, other, true, kSecondCap))
        return *r;
    return fromDoubleMillionths(doubleValue() - other.doubleValue(), "Subtraktion");
}

std::optional<Rational> Rational::multipliedCapped(const Rational& other, i64 maxDenominator) const {
    Rational a = m_den > maxDenominator ? approximated(maxDenominator) : *this;
    Rational b = other.m_den > maxDenominator ? other.approximated(maxDenominator) : other;
    // Cancels crosswise before multiplying, so products overflow less often. 2/3 * 9/4 has the
    // divisors 2 and 3 and becomes (1 * 3)/(1 * 2) = 3/2.
    const i64 g1 = gcd(a.m_num, b.m_den);
    const i64 g2 = gcd(b.m_num, a.m_den);
    i64 num = 0, den = 0;
    if (!mul(a.m_num / g1, b.m_num / g2, num) || !mul(a.m_den / g2, b.m_den / g1, den))
        return std::nullopt;
    auto result = make(num, den);
    if (result && result->m_den > kExactCap)
        return result->approximated(kExactCap);
    return result;
}

std::optional<Rational> Rational::dividedCapped(const Rational& other, i64 maxDenominator) const {
    // Tests the divisor as given and throws. One that becomes zero only through approximation is
    // handled below without an error.
    if (other.m_num == 0)
        throw Error(QStringLiteral("Division durch einen Zeitwert 0"));
    Rational a = m_den > maxDenominator ? approximated(maxDenominator) : *this;
    Rational b = other.m_den > maxDenominator ? other.approximated(maxDenominator) : other;
    // A divisor below half the grid step approximates to 0: this cap cannot hold the
    // quotient, the next stage can.
    if (b.m_num == 0)
        return std::nullopt;
    // Cancels numerator with numerator and denominator with denominator: 1/2 over 3/4 becomes (1 *
    // 2)/(1 * 3) = 2/3. A negative divisor makes den negative, and make moves the sign.
    const i64 g1 = gcd(a.m_num, b.m_num);
    const i64 g2 = gcd(a.m_den, b.m_den);
    i64 num = 0, den = 0;
    if (!mul(a.m_num / g1, b.m_den / g2, num) || !mul(a.m_den / g2, b.m_num / g1, den))
        return std::nullopt;
    auto result = make(num, den);
    if (result && result->m_den > kExactCap)
        return result->approximated(kExactCap);
    return result;
}

Rational Rational::multiply(const Rational& other) const {
    if (auto r = multipliedCapped(other, kExactCap))
        return *r;
    if (auto r = multipliedCapped(other, kSecondCap))
        return *r;
    return fromDoubleMillionths(doubleValue() * other.doubleValue(), "Multiplikation");
}

Rational Rational::divide(const Rational& other) const {
    if (auto r = dividedCapped(other, kExactCap))
        return *r;
    if (auto r = dividedCapped(other, kSecondCap))
        return *r;
    return fromDoubleMillionths(doubleValue() / other.doubleValue(), "Division");
}

// Exact in 128 bits: two 64-bit products cannot overflow it, and doubles would call
// two different values neither equal nor ordered.
bool operator<(const Rational& a, const Rational& b) noexcept {
    return __int128(a.m_num) * b.m_den < __int128(b.m_num) * a.m_den;
}

// How many frames of duration f fit in this time. The denominator is positive, so testing the
// numerator is enough to require a positive f. Dividing as fractions first gives whole counts
// exactly as long as no approximation steps in: 1/5 over 1/25 is 5.
double Rational::frameQuotient(const Rational& f) const {
    if (f.m_num < 1)
        throw Error(QStringLiteral("Bilddauer muss größer als 0 sein"));
    return divide(f).doubleValue();
}

namespace {

// Expects a count that is already whole; one outside the 64-bit range throws instead of being
// cast.
i64 frameCount(double k) {
    const auto whole = wholeDouble(k);
    if (!whole)
        throw Error(QStringLiteral("Bildnummer außerhalb des 64-Bit-Bereichs"));
    return *whole;
}

} // namespace

// Floors rather than truncates, so times before zero get negative indices: -1/50 at 1/25 per frame
// is -0.5 and lies in frame -1.
i64 Rational::frameIndex(const Rational& f) const {
    return frameCount(std::floor(frameQuotient(f)));
}

// Goes to a frame count and multiplies back by f. At 1/25 per frame, 1/10 is 2.5 frames and floors
// to 2/25.
Rational Rational::flooredToFrame(const Rational& f) const {
    return Rational(frameCount(std::floor(frameQuotient(f)))).multiply(f);
}

Rational Rational::ceiledToFrame(const Rational& f) const {
    return Rational(frameCount(std::ceil(frameQuotient(f)))).multiply(f);
}

// Halves go away from zero: 2.5 frames become 3 and -2.5 become -3.
Rational Rational::roundedToFrame(const Rational& f) const {
    return Rational(frameCount(std::round(frameQuotient(f)))).multiply(f);
}

} // namespace collatix
