/*
 * Pins down Fraction as exact 64-bit arithmetic: how text is read, how values are reduced, and
 * what happens when a result does not fit. Parsing and arithmetic run from data tables and compare
 * printed numerator and denominator, so an unreduced value fails even if it is numerically equal.
 * The limits have two outcomes, an empty optional from make and the checked operations, and an
 * Error from the constructor and the operators.
 */
#include "TestRegistry.h"
#include "platform/Error.h"
#include "model/Fraction.h"

#include <QTest>
#include <limits>

using namespace collatix;

// Lets Qt's meta-type system carry a Fraction, which the result column of the arithmetic table
// relies on. The macro specialises a template and so stands outside any namespace.
Q_DECLARE_METATYPE(collatix::Fraction)

namespace {
// Prints the stored pair as it is, without reducing it, so 2/4 could not pass for 1/2.
QString describe(const std::optional<Fraction>& f) {
    return f ? QStringLiteral("%1/%2").arg(f->numerator()).arg(f->denominator()) : QStringLiteral("none");
}
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// Its magnitude, 2^63, is one more than kMax, so it cannot be negated within 64 bits.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
} // namespace

class FractionTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seconds") << "3600s"
                                 << "3600/1";
        // The trailing letter is optional here, whereas Rational::parse refuses a text without it.
        QTest::newRow("no letter") << "3600"
                                   << "3600/1";
        QTest::newRow("blanks") << " \t3600s  "
                                << "3600/1";
        QTest::newRow("unicode blanks") << QString::fromUtf8("\u00a03600s\u2003") << "3600/1";
        QTest::newRow("ntsc") << "1001/30000s"
                              << "1001/30000";
        QTest::newRow("ntsc no letter") << "1001/30000"
                                        << "1001/30000";
        QTest::newRow("reduces") << "2/4s"
                                 << "1/2";
        // The sign always ends up in the numerator, so equal values have one stored form.
        QTest::newRow("minus denominator") << "1/-2s"
                                           << "-1/2";
        QTest::newRow("plus") << "+5s"
                              << "5/1";
        QTest::newRow("zero") << "0/7s"
                              << "0/1";
        QTest::newRow("int64 max") << "9223372036854775807s"
                                   << "9223372036854775807/1";
        // An empty piece between slashes makes the text unreadable; Rational::parse skips such
        // pieces.
        QTest::newRow("double slash") << "1//2s"
                                      << "none";
        QTest::newRow("three pieces") << "1/2/3s"
                                      << "none";
        QTest::newRow("no numerator") << "/2s"
                                      << "none";
        QTest::newRow("no denominator") << "1/s"
                                        << "none";
        QTest::newRow("zero denominator") << "5/0s"
                                          << "none";
        QTest::newRow("only s") << "s"
                                << "none";
        QTest::newRow("empty") << ""
                               << "none";
        QTest::newRow("decimal") << "1.5s"
                                 << "none";
        QTest::newRow("two letters") << "10ss"
                                     << "none";
        // A line feed is not among the blanks that are stripped, although tabs and Unicode spaces
        // are.
        QTest::newRow("line feed") << "5s\n"
                                   << "none";
        QTest::newRow("sign only") << "-s"
                                   << "none";
        QTest::newRow("2^63") << "9223372036854775808s"
                              << "none";
        // This number does fit a qint64, but it is refused in either position because its sign
        // could not be flipped.
        QTest::newRow("-2^63") << "-9223372036854775808s"
                               << "none";
        QTest::newRow("-2^63 denominator") << "5/-9223372036854775808s"
                                           << "none";
        // These characters are decimal digits to Unicode, yet only ASCII digits are read.
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0662s") << "none";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(Fraction::parse(text)), expected);
    }

    // The operators run while the table is being built, so an Error would surface in this slot and
    // not in arithmetic().
    void arithmetic_data() {
        QTest::addColumn<Fraction>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("normalises sign") << Fraction(6, -4) << "-3/2";
        QTest::newRow("zero") << Fraction(0, 7) << "0/1";
        QTest::newRow("chain") << (Fraction(105, 1) - Fraction(10, 1)) + Fraction(100, 1) << "195/1";
        // 1002/30000 is divided by the common factor 6, giving 167/5000.
        QTest::newRow("ntsc sum") << Fraction(1001, 30000) + Fraction(1, 30000) << "167/5000";
        QTest::newRow("negative") << Fraction(1, 3) - Fraction(1, 2) << "-1/6";
        // Products of 3^39 overflow 64 bits, the reduced sum does not: still exact.
        QTest::newRow("wide intermediates")
            << Fraction(1, 4052555153018976267) + Fraction(2, 4052555153018976267) << "1/1350851717672992089";
    }
    void arithmetic() {
        QFETCH(Fraction, result);
        QFETCH(QString, expected);
        QCOMPARE(describe(result), expected);
    }

    // Results beyond 64 bits are no value or an Error, never a wrapped number.
    void limits() {
        QVERIFY(!Fraction::make(1, 0));
        QVERIFY(!Fraction::make(kMin, 1));
        QVERIFY(!Fraction::make(1, kMin));
        QVERIFY_THROWS_EXCEPTION(Error, Fraction(1, 0));
        QVERIFY_THROWS_EXCEPTION(Error, Fraction(kMin, 3));
        const Fraction max(kMax, 1);
        QVERIFY(!max.checkedAdd(Fraction(1, 1)));
        // The result would be -2^63, which a qint64 can hold but a Fraction may not.
        QVERIFY(!Fraction(-kMax, 1).checkedSubtract(Fraction(1, 1)));
        // The two denominators are neighbours and share no factor, so the common denominator is
        // close to 2^126 and nothing cancels.
        QVERIFY(!Fraction(1, kMax).checkedAdd(Fraction(1, kMax - 1)));
        // The exact sum is (2^64 - 1)/2, whose odd numerator cannot be reduced to fit.
        QVERIFY_THROWS_EXCEPTION(Error, max + Fraction(1, 2));
        QVERIFY_THROWS_EXCEPTION(Error, Fraction(-kMax, 1) - max);
        QCOMPARE(describe(max.checkedSubtract(max)), QStringLiteral("0/1"));
    }

    void ordering() {
        QVERIFY(Fraction(1, 3) < Fraction(1, 2));
        QVERIFY(!(Fraction(1, 2) < Fraction(1, 3)));
        QVERIFY(Fraction(2, 4) == Fraction(1, 2));
        QVERIFY(Fraction(2, 4) <= Fraction(1, 2));
        QVERIFY(!(Fraction(2, 4) < Fraction(1, 2)));
        QVERIFY(Fraction(-1, 2) < Fraction());
        // Cross products beyond 64 bits still compare exactly.
        QVERIFY(Fraction(kMax - 1, kMax) < Fraction(1, 1));
        QVERIFY(Fraction(kMax, kMax - 1) > Fraction(1, 1));
        // With k = kMax the cross products are k^2 - 2k and k^2 - 2k + 1. They differ by 1, and as
        // doubles both fractions would round to 1.
        QVERIFY(Fraction(kMax - 2, kMax - 1) < Fraction(kMax - 1, kMax));
    }

    void seconds() {
        QCOMPARE(Fraction(7, 2).seconds(), 3.5);
        QCOMPARE(Fraction(-1001, 30000).seconds(), -1001.0 / 30000.0);
    }
};

COLLATIX_TEST(FractionTest)
#include "tst_Fraction.moc"
