/*
 * Specifies Rational, the time value that is reduced, bounded to 64 bits and printed with a
 * limited set of denominators. Unlike Fraction, it may approximate: sums, for example, go through
 * stages that give up precision before they give up with an Error. Table-driven tests cover
 * normalising, parsing, printing and approximation, and direct ones cover arithmetic, ordering and
 * the frame grid. A seeded random run at the end checks that whatever comes out is still in lowest
 * terms.
 */
#include "TestRegistry.h"
#include "platform/Error.h"
#include "model/Rational.h"

#include <QRandomGenerator>
#include <QTest>
#include <limits>

using namespace collatix;

// Needed for the Rational columns of the ordering table, since Qt Test keeps its cells as
// meta-type values.
Q_DECLARE_METATYPE(collatix::Rational)

namespace {
// Shows the stored numerator and denominator directly, so the expected texts check the reduction
// as well as the value.
QString describe(const std::optional<Rational>& r) {
    return r ? QStringLiteral("%1/%2").arg(r->numerator()).arg(r->denominator()) : QStringLiteral("none");
}
} // namespace

class RationalTest : public QObject {
    Q_OBJECT
private slots:
    void normalises_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("d");
        QTest::addColumn<QString>("expected");
        QTest::newRow("6/-4") << qint64(6) << qint64(-4) << "-3/2";
        // Zero has the single form 0/1, whatever denominator it was made with.
        QTest::newRow("0/-5") << qint64(0) << qint64(-5) << "0/1";
        QTest::newRow("-3/-9") << qint64(-3) << qint64(-9) << "1/3";
    }
    void normalises() {
        QFETCH(qint64, n);
        QFETCH(qint64, d);
        QFETCH(QString, expected);
        QCOMPARE(describe(Rational(n, d)), expected);
    }

    // Each case has no representable answer. The constructor and the operations report that with
    // an Error, while make returns an empty optional for the same zero denominator.
    void limitsAreErrorsNotUndefined() {
        QVERIFY_THROWS_EXCEPTION(Error, Rational(1, 0));
        QVERIFY_THROWS_EXCEPTION(Error, Rational(std::numeric_limits<qint64>::min(), 1));
        QVERIFY(!Rational::make(1, 0));
        QVERIFY_THROWS_EXCEPTION(Error, Rational(1).divide(Rational()));
        // A frame duration has to be positive: zero would be a division by zero, and a negative
        // one is refused as well.
        QVERIFY_THROWS_EXCEPTION(Error, Rational(1).frameIndex(Rational()));
        QVERIFY_THROWS_EXCEPTION(Error, Rational(1).flooredToFrame(Rational(-1, 30)));
        const Rational huge(std::numeric_limits<qint64>::max(), 1);
        QVERIFY_THROWS_EXCEPTION(Error, huge.multiply(huge));
        // The value itself is valid, but 11 is not a denominator that can be printed, and scaling
        // the numerator to 720000ths leaves the 64-bit range.
        QVERIFY_THROWS_EXCEPTION(Error, Rational(std::numeric_limits<qint64>::max(), 11).fcpxmlString());
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << "10s"
                               << "10/1";
        QTest::newRow("blanks and tabs") << " \t3/2s\t "
                                         << "3/2";
        QTest::newRow("no-break space") << QString::fromUtf8("\u00a03/2s\u2003") << "3/2";
        // Tabs, spaces and Unicode blanks are trimmed at both ends, but a line feed is not and
        // spoils the text.
        QTest::newRow("line feed") << "3/2s\n"
                                   << "none";
        // The letter s is required and must be lower case; Fraction::parse reads the same text
        // without it.
        QTest::newRow("no letter") << "3/2"
                                   << "none";
        QTest::newRow("decimal") << "1.5s"
                                 << "none";
        QTest::newRow("inner blank") << "3/2 s"
                                     << "none";
        QTest::newRow("capital") << "3/2S"
                                 << "none";
        QTest::newRow("empty") << ""
                               << "none";
        QTest::newRow("only s") << "s"
                                << "none";
        QTest::newRow("reduces") << "6/4s"
                                 << "3/2";
        QTest::newRow("zero") << "0/5s"
                              << "0/1";
        QTest::newRow("zero denominator") << "5/0s"
                                          << "none";
        QTest::newRow("plus") << "+7s"
                              << "7/1";
        QTest::newRow("minus numerator") << "-1/2s"
                                         << "-1/2";
        QTest::newRow("minus denominator") << "1/-2s"
                                           << "-1/2";
        // Empty pieces between slashes are skipped, so "1//2s" and "1/2/s" both leave the pieces 1
        // and 2. Exactly two must remain when there is a slash, which is why "/2s" fails.
        QTest::newRow("double slash") << "1//2s"
                                      << "1/2";
        QTest::newRow("trailing slash") << "1/2/s"
                                        << "1/2";
        QTest::newRow("one piece") << "/2s"
                                   << "none";
        QTest::newRow("three pieces") << "1/2/3s"
                                      << "none";
        QTest::newRow("2^63") << "9223372036854775808s"
                              << "none";
        QTest::newRow("int64 max") << "9223372036854775807s"
                                   << "9223372036854775807/1";
        // The number fits a qint64, but its magnitude does not, so it is refused like 2^63.
        QTest::newRow("int64 min") << "-9223372036854775808s"
                                   << "none";
        QTest::newRow("hex") << "0x10s"
                             << "none";
        QTest::newRow("sign only") << "-s"
                                   << "none";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(Rational::parse(text)), expected);
        // An attribute's UTF-8 text reads the same.
        QCOMPARE(describe(Rational::parseUtf8(text.toUtf8().constData())), expected);
    }

    void parseUtf8Undecodable() {
        // The literal is split because a hex escape swallows all hex digits that follow: "\xff3s"
        // would be read as the escape \xff3. The byte FF is not valid anywhere in UTF-8.
        QCOMPARE(describe(Rational::parseUtf8("\xff"
                                              "3s")),
                 QStringLiteral("none"));
        // C2 opens a two-byte sequence that the text ends without completing.
        QCOMPARE(describe(Rational::parseUtf8("3s\xc2")), QStringLiteral("none"));
        // C2 A0 is the no-break space, which is trimmed just as it is in the QString overload.
        QCOMPARE(describe(Rational::parseUtf8("\xc2\xa0"
                                              "3/2s")),
                 QStringLiteral("3/2"));
    }

    void print_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("d");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ntsc") << qint64(1001) << qint64(30000) << "1001/30000s";
        QTest::newRow("whole") << qint64(5) << qint64(1) << "5s";
        QTest::newRow("zero") << qint64(0) << qint64(1) << "0s";
        // 7 does not divide 720000, so the value moves to the nearest 720000th: 720000/7 =
        // 102857.14, which gives 102857.
        QTest::newRow("1/7") << qint64(1) << qint64(7) << "102857/720000s";
        QTest::newRow("24p") << qint64(1001) << qint64(24000) << "1001/24000s";
        // Exactly half of a 720000th; halves go away from zero, to 1 here and to -1 in the next
        // row.
        QTest::newRow("half step") << qint64(1) << qint64(1440000) << "1/720000s";
        QTest::newRow("negative half step") << qint64(-1) << qint64(1440000) << "-1/720000s";
        QTest::newRow("720000") << qint64(7) << qint64(720000) << "7/720000s";
        // Denominators that divide 720000 are kept in their reduced form and not expanded to
        // 720000.
        QTest::newRow("360000") << qint64(7) << qint64(360000) << "7/360000s";
        QTest::newRow("6/4") << qint64(6) << qint64(4) << "3/2s";
        QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << qint64(1)
                                   << "9223372036854775807s";
        // The largest numerator with a six-digit denominator: 28 characters plus the terminating
        // NUL have to fit into kTextCapacity.
        QTest::newRow("widest") << -std::numeric_limits<qint64>::max() << qint64(240000)
                                << "-9223372036854775807/240000s";
    }
    void print() {
        QFETCH(qint64, n);
        QFETCH(qint64, d);
        QFETCH(QString, expected);
        QCOMPARE(Rational(n, d).fcpxmlString(), expected);
        char buffer[Rational::kTextCapacity];
        // Both ways of printing must agree. The returned length leaves out the NUL, and the
        // QByteArray made from the buffer depends on that NUL being there.
        const std::size_t length = Rational(n, d).writeFcpxml(buffer);
        QCOMPARE(QByteArray(buffer), expected.toLatin1());
        QCOMPARE(qsizetype(length), expected.size());
    }

    void arithmetic() {
        QCOMPARE(Rational(1, 3) + Rational(1, 6), Rational(1, 2));
        QCOMPARE(Rational(1001, 30000) * Rational(30), Rational(1001, 1000));
        QCOMPARE(Rational(10) / Rational(1001, 30000), Rational(300000, 1001));
        QCOMPARE(Rational(1, 2) - Rational(3, 4), Rational(-1, 4));
        // A divisor that both caps approximate to 0 is still no zero: millionths hold it.
        QCOMPARE(Rational(1).dividedCapped(Rational(1, 3'000'000'000LL), Rational::kExactCap), std::nullopt);
        QCOMPARE(Rational(1) / Rational(1, 3'000'000'000LL), Rational(3'000'000'000LL));
    }

    // The three stages of an addition: exact, exact on the 10^6 grid, then millionths.
    void additionStages() {
        const qint64 big = 999'999'937; // prime, below the exact cap
        const Rational a(1, big);
        const Rational b(1, 999'999'929);
        const Rational exactSum = a + b;
        // The common denominator is close to 10^18. That fits 64 bits but exceeds the cap, so the
        // sum is stored as a near value, and the next check bounds its error.
        QVERIFY(exactSum.denominator() <= Rational::kExactCap);
        QVERIFY(qAbs(exactSum.doubleValue() - (1.0 / big + 1.0 / 999'999'929)) < 1e-15);

        // Numerators so large that even the 10^6 stage overflows: millionths.
        const Rational left(std::numeric_limits<qint64>::max() / 4, 999'983);
        const Rational right(std::numeric_limits<qint64>::max() / 4, 999'979);
        const Rational sum = left + right;
        QCOMPARE(sum.denominator() <= 1'000'000, true);
        // Millionths truncated toward zero, from the doubles of the two operands.
        QCOMPARE(sum, Rational(72058963158516192LL, 15625));
        // Here the result is -9223722535156 millionths, reduced by 4.
        QCOMPARE(left - right, Rational(-2305930633789LL, 250000));

        // The first stage overflows; the second adds the operands as approximated to 10^6.
        QCOMPARE(Rational(10'000'000'000'000LL, 999'999'937) + Rational(1, 999'999'929),
                 Rational(7476190471LL, 747619));

        // An operand above the cap is approximated first.
        const Rational fine(1, 3'000'000'000LL);
        const Rational r = fine + Rational(1);
        QVERIFY(r.denominator() <= Rational::kExactCap);

        // One shared denominator: reduced, and an overflowing sum still goes through the stages.
        QCOMPARE(Rational(3, 10) + Rational(7, 10), Rational(1));
        QCOMPARE(Rational(3, 25) - Rational(8, 25), Rational(-1, 5));
        // 2^63 - 1 is a multiple of 7, so 6 less is not, and the denominator 7 survives reduction.
        // The doubled value is about 2.6 * 10^18, too large even for a count of millionths in 64
        // bits.
        const Rational near(std::numeric_limits<qint64>::max() - 6, 7);
        QCOMPARE(near - near, Rational());
        QVERIFY_THROWS_EXCEPTION(Error, near + near);
    }

    void approximated_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("d");
        QTest::addColumn<qint64>("m");
        QTest::addColumn<QString>("expected");
        // 22/7 is off by about 0.0013 and 311/99 by about 0.0002, so the best fraction within the
        // bound is not a plain convergent of the continued fraction.
        QTest::newRow("pi") << qint64(355) << qint64(113) << qint64(100) << "311/99";
        QTest::newRow("negative pi") << qint64(-355) << qint64(113) << qint64(100) << "-311/99";
        // 1/8 lies exactly between 0/1 and 1/4. The tie goes to 1/4, and the negative row mirrors
        // it.
        QTest::newRow("semiconvergent tie") << qint64(1) << qint64(8) << qint64(4) << "1/4";
        QTest::newRow("negative tie") << qint64(-1) << qint64(8) << qint64(4) << "-1/4";
        // The bound is inclusive: a denominator equal to it is left untouched.
        QTest::newRow("fits") << qint64(3) << qint64(7) << qint64(7) << "3/7";
    }
    void approximated() {
        QFETCH(qint64, n);
        QFETCH(qint64, d);
        QFETCH(qint64, m);
        QFETCH(QString, expected);
        QCOMPARE(describe(Rational(n, d).approximated(m)), expected);
    }

    void ordering() {
        QVERIFY(Rational(1, 3) < Rational(1, 2));
        QVERIFY(Rational(1, 2) <= Rational(1, 2));
        QVERIFY(!(Rational(1, 2) < Rational(1, 2)));
        QVERIFY(Rational(-1, 2) < Rational());
        // Cross products beyond 64 bits.
        const qint64 max = std::numeric_limits<qint64>::max();
        QVERIFY(Rational(max - 1, 3) < Rational(max, 3));
        QVERIFY(Rational(max, 999'999'937) > Rational(max / 2, 999'999'929));
    }

    // Different values whose doubles are equal: exactly one of them is the smaller.
    void orderingBeyondDoubles_data() {
        QTest::addColumn<Rational>("smaller");
        QTest::addColumn<Rational>("larger");
        const qint64 max = std::numeric_limits<qint64>::max();
        // With k = max the values are 1 + 1/(k - 1) and 1 + 1/(k - 2). The second is larger by
        // roughly 10^-38, and both become 1.0 as doubles.
        QTest::newRow("just above 1") << Rational(max, max - 1) << Rational(max - 1, max - 2);
        QTest::newRow("just below -1") << Rational(-(max - 1), max - 2) << Rational(-max, max - 1);
        QTest::newRow("just below 1") << Rational(max - 2, max - 1) << Rational(max - 1, max);
        QTest::newRow("large, one apart") << Rational(max - 1, 11) << Rational(max, 11);
    }
    // Asks each pair in both directions, so that the operators cannot contradict one another, for
    // instance by calling the values equal and ordered at once.
    void orderingBeyondDoubles() {
        QFETCH(Rational, smaller);
        QFETCH(Rational, larger);
        QVERIFY(!(smaller == larger));
        QVERIFY(smaller < larger);
        QVERIFY(!(larger < smaller));
        QVERIFY(larger > smaller);
        QVERIFY(smaller <= larger);
        QVERIFY(!(larger <= smaller));
    }

    void frameGrid() {
        const Rational f(1001, 30000);
        const Rational x(10);
        // 10 s divided by 1001/30000 s is 299.7 frames, so the index is 299. Rounding up or to the
        // nearest gives frame 300, which starts at 300 * 1001/30000 = 1001/100 s.
        QCOMPARE(x.frameIndex(f), qint64(299));
        QCOMPARE(x.flooredToFrame(f), Rational(299) * f);
        QCOMPARE(x.ceiledToFrame(f), Rational(1001, 100));
        QCOMPARE(x.roundedToFrame(f), Rational(1001, 100));
        // Halves round away from zero.
        QCOMPARE(Rational(1, 2).roundedToFrame(Rational(1)), Rational(1));
        QCOMPARE(Rational(-1, 2).roundedToFrame(Rational(1)), Rational(-1));
        // -1/10 s is -2.5 frames of 1/25 s. The index is floored to -3; truncating toward zero
        // would give -2.
        QCOMPARE(Rational(-1, 10).frameIndex(Rational(1, 25)), qint64(-3));
    }

    // The result is never negative, and a zero argument yields the other one's magnitude. The
    // random test below relies on gcd(0, d) being d.
    void gcdOfMagnitudes() {
        QCOMPARE(gcd(-12, 18), qint64(6));
        QCOMPARE(gcd(-7, 0), qint64(7));
        QCOMPARE(gcd(0, 0), qint64(0));
    }

    // Random texts and values: reading never throws, and every value made stays in
    // lowest terms with a positive denominator.
    void fuzzInvariants() {
        // A fixed seed makes the run repeatable, so a failing input turns up again at the same
        // step.
        QRandomGenerator rng(20261219);
        // Drawn from the characters of valid times plus a few misplaced ones, so that some of the
        // random texts get through the parser.
        const QString alphabet = QStringLiteral("0123456789/s+- \t.");
        auto check = [](const Rational& r) {
            QVERIFY(r.denominator() > 0);
            // Lowest terms means a gcd of 1. For zero the gcd equals the denominator, which makes
            // this comparison hold trivially, so the next step demands a denominator of 1.
            QCOMPARE(gcd(r.numerator(), r.denominator()), r.isZero() ? r.denominator() : qint64(1));
            if (r.isZero())
                QCOMPARE(r.denominator(), qint64(1));
        };
        for (int i = 0; i < 20000; ++i) {
            QString text;
            // The upper bound is exclusive: lengths run from 0 to 11.
            const int length = int(rng.bounded(12));
            for (int k = 0; k < length; ++k)
                text += alphabet[int(rng.bounded(alphabet.size()))];
            // Unreadable text is an ordinary outcome and is passed over. Nothing catches an
            // exception here, so one thrown by parse would fail the test.
            if (const auto r = Rational::parse(text))
                check(*r);
        }
        auto randomValue = [&rng]() {
            // The random shift spreads the values over all bit lengths; without it nearly all of
            // them would be close to the 64-bit limit and small numbers would hardly occur.
            const qint64 n = qint64(rng.generate64() >> rng.bounded(64)) * (rng.bounded(2) ? 1 : -1);
            // Shifting by at least 1 clears the top bit, so the denominator is not negative, and a
            // zero is replaced by 1.
            qint64 d = qint64(rng.generate64() >> (1 + rng.bounded(63)));
            if (d == 0)
                d = 1;
            // The one numerator that make refuses is swapped for 0 first.
            return Rational::make(n == std::numeric_limits<qint64>::min() ? 0 : n, d).value_or(Rational());
        };
        for (int i = 0; i < 20000; ++i) {
            const Rational a = randomValue();
            const Rational b = randomValue();
            for (int op = 0; op < 4; ++op) {
                // The try sits inside the loop so that an Error in one operation, such as dividing
                // by a zero b, does not skip the others.
                try {
                    switch (op) {
                    case 0:
                        check(a + b);
                        break;
                    case 1:
                        check(a - b);
                        break;
                    case 2:
                        check(a * b);
                        break;
                    case 3:
                        check(a / b);
                        break;
                    }
                } catch (const Error&) {
                    // Out of every representable range: a clear error is the answer.
                }
            }
            // The bound runs from 1 to 1000000. The call stands outside any try, so approximating
            // has to succeed for each value drawn.
            check(a.approximated(1 + qint64(rng.bounded(1000000))));
            try {
                // Only readability is checked, not equality, because printing may round to a
                // 720000th. An Error is accepted for values too large to print.
                QVERIFY(Rational::parse(a.fcpxmlString()).has_value());
            } catch (const Error&) {
            }
        }
    }
};

COLLATIX_TEST(RationalTest)
#include "tst_Rational.moc"
