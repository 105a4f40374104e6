// The number grammar, halves-to-even rounding, display formats and shortest texts, under
// the "C" locale and under a decimal-comma locale.
#include "platform/NumberText.h"

#include <QtTest>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace platform;

namespace {

// Switches the process to a locale for one test and back to the one before at the end.
class ProcessLocale {
public:
    // m_previous is declared before m_ok, so the old locale name is copied before the switch. The
    // copy is needed because the string setlocale returns may be overwritten by the next call.
    // m_ok is false when the named locale is missing.
    explicit ProcessLocale(const char* name)
        : m_previous(std::setlocale(LC_ALL, nullptr))
        , m_ok(std::setlocale(LC_ALL, name) != nullptr)
    {
    }
    // The destructor runs on every return, including QSKIP and a failed QCOMPARE, so later tests
    // always see the previous locale.
    ~ProcessLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok;
};

} // namespace

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    // leadingNumber reads the longest number after leading blanks and ignores the rest: "7e" gives
    // 7 because an e without digits is not taken, and "1,5" stops at the comma. A text with no
    // digits gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "20" << 20.0;
        QTest::newRow("fraction") << "20.5" << 20.5;
        QTest::newRow("blanks around") << "  12.25  " << 12.25;
        QTest::newRow("sign") << "-3" << -3.0;
        QTest::newRow("plus") << "+4" << 4.0;
        QTest::newRow("trailing text") << "12x" << 12.0;
        QTest::newRow("comment after") << "0.05 ; comment" << 0.05;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("bare e is text") << "7e" << 7.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("point last") << "5." << 5.0;
        QTest::newRow("comma is not a point") << "1,5" << 1.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(platform::leadingNumber(text), value);
    }

    // 1e400 exceeds the largest double (about 1.8e308), so the result is infinity rather than a
    // clamped or zero value.
    void leadingNumberOverflowIsInfinite() { QVERIFY(std::isinf(platform::leadingNumber("1e400"))); }

    void leadingNumberOutOfRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("too large") << "1e400" << inf;
        QTest::newRow("too large, negative") << "-1e400" << -inf;
        // Three hundred and twenty nines, about 1e320, overflow to infinity even without an
        // exponent.
        QTest::newRow("many digits before the point") << QString(320, QLatin1Char('9')) << inf;
        QTest::newRow("too small") << "1e-400" << 0.0;
        // 0.0001e-330 = 1e-334, below the smallest denormal (about 4.9e-324), so it reads 0. The
        // next row, 0.000001e315 = 1e309, overflows. Both show that the digits' position and the
        // exponent combine before the range is judged.
        QTest::newRow("zeros after the point, then an exponent") << "0.0001e-330" << 0.0;
        QTest::newRow("small digits, huge exponent") << "0.000001e315" << inf;
        // 4e-320 is a denormal and must be returned as such, not flushed to 0.
        QTest::newRow("denormal kept") << "4e-320" << 4e-320;
    }
    void leadingNumberOutOfRange()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(platform::leadingNumber(text), value);
    }

    // A decimal-comma locale (as Qt sets it from LANG) changes neither what a text reads as
    // nor how a number is written.
    void underACommaLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("write delay") << "0.07" << 0.07 << ""
                                     << "0.07";
        QTest::newRow("sense resistor") << "20.5" << 20.5 << "##0.00"
                                        << "20.50";
        QTest::newRow("one decimal") << "20.46" << 20.46 << "##0.0"
                                     << "20.5";
        QTest::newRow("half away from zero") << "20.125" << 20.125 << "##0.00"
                                             << "20.13";
        QTest::newRow("whole") << "20" << 20.0 << "##0.00"
                               << "20.00";
        QTest::newRow("exponent") << "1.5e3" << 1500.0 << "##0"
                                  << "1500";
        QTest::newRow("comma is not a point") << "1,5" << 1.0 << "##0.00"
                                              << "1.00";
        QTest::newRow("fifteen digits") << "655.737704918033" << 655.737704918033 << ""
                                        << "655.737704918033";
        QTest::newRow("large") << "1e20" << 1e20 << ""
                               << "1E+20";
    }
    void underACommaLocale()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        const ProcessLocale german("de_DE.UTF-8");
        if (!german.ok())
            QSKIP("the de_DE.UTF-8 locale is not installed");
        // This confirms the switch took effect, so the checks below really run with a comma
        // decimal point.
        QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), QStringLiteral(","));
        QCOMPARE(platform::leadingNumber(text), value);
        // Only the rows containing a comma fail as a whole number, since the comma is never read
        // as a decimal point.
        QVERIFY(platform::isNumericWhole(text) == !text.contains(QLatin1Char(',')));
        if (format.isEmpty())
            QCOMPARE(platform::formatDouble(value), shown);
        else
            QCOMPARE(platform::formatNumber(value, format), shown);
        // The float's shortest text is checked only for the two rows whose text is expected to
        // come back exactly, "20.5" and "0.07".
        if (value == 20.5 || value == 0.07)
            QCOMPARE(platform::formatFloat(static_cast<float>(value)), text);
    }

    // isNumericWhole accepts one number with optional blanks at the ends only: inner blanks, a
    // second point, trailing letters or an empty text all fail. An exponent that overflows, such
    // as 1e400, still counts as numeric.
    void isNumericWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("digits") << "65535" << true;
        QTest::newRow("fraction") << "2.5" << true;
        QTest::newRow("blanks") << " 7 " << true;
        QTest::newRow("negative") << "-1" << true;
        QTest::newRow("exponent") << "1e400" << true;
        QTest::newRow("trailing letters") << "12x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank only") << "   " << false;
        QTest::newRow("hex prefix") << "&HFF" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("inner blank") << "1 2" << false;
    }
    void isNumericWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(platform::isNumericWhole(text), numeric);
    }

    // Exact halves go to the even neighbour (2.5 → 2, 3.5 → 4), while 2.51 and 655.73… are not
    // ties and round to nearest.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("12.5") << 12.5 << 12.0;
        QTest::newRow("13.5") << 13.5 << 14.0;
        QTest::newRow("2.51") << 2.51 << 3.0;
        QTest::newRow("655.737704918033") << 655.737704918033 << 656.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(platform::roundHalfEven(value), rounded);
    }

    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("half away from zero") << 20.125 << "##0.00"
                                             << "20.13";
        // The double nearest 1.005 lies just below it, yet "1.01" is expected, so rounding follows
        // the decimal text rather than the binary value.
        QTest::newRow("decimal half of a binary fraction") << 1.005 << "##0.00"
                                                           << "1.01";
        QTest::newRow("two decimals kept") << 100.04 << "##0.00"
                                           << "100.04";
        QTest::newRow("padding zeros") << 5.0 << "##0.00"
                                       << "5.00";
        QTest::newRow("below one") << 0.5 << "##0.0"
                                   << "0.5";
        QTest::newRow("small") << 0.04 << "##0.0"
                               << "0.0";
        QTest::newRow("whole half up") << 2.5 << "##0"
                                       << "3";
        // Format rounding takes halves away from zero, -2.5 → "-3", unlike roundHalfEven(-2.5) =
        // -2.
        QTest::newRow("negative half") << -2.5 << "##0"
                                       << "-3";
        // 9.995 rounds up at the second decimal and carries into the integer part, giving "10.00".
        QTest::newRow("carry") << 9.995 << "##0.00"
                               << "10.00";
        QTest::newRow("no group separator") << 12345.678 << "##0.0"
                                            << "12345.7";
        QTest::newRow("zero") << 0.0 << "##0.00"
                              << "0.00";
        // -0.001 rounds to zero and is written without a minus sign.
        QTest::newRow("tiny negative") << -0.001 << "##0.00"
                                       << "0.00";
        // With "##0", 1.5e16 is written in full digits, not in exponent form, and without group
        // separators.
        QTest::newRow("big") << 1.5e16 << "##0"
                             << "15000000000000000";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(platform::formatNumber(value, format), text);
    }

    void formatFloat_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 20.0f << "20";
        QTest::newRow("half") << 12.5f << "12.5";
        QTest::newRow("write delay") << 0.07f << "0.07";
        QTest::newRow("seven digits") << 19.99f << "19.99";
        QTest::newRow("negative") << -1.25f << "-1.25";
        QTest::newRow("zero") << 0.0f << "0";
        // Small and moderate floats get their shortest text, "0.07" for 0.07f, while 1e20f
        // switches to the "1E+20" exponent form.
        QTest::newRow("large") << 1e20f << "1E+20";
    }
    void formatFloat()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(platform::formatFloat(value), text);
    }

    void formatDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 40000 / 61 = 655.7377049180327…, and fifteen significant digits give 655.737704918033.
        QTest::newRow("fifteen digits") << 40000.0 / 61.0 << "655.737704918033";
        QTest::newRow("whole") << 3333.0 << "3333";
        // Widening 0.07f to double exposes the float's binary error, which fifteen significant
        // digits make visible as 0.0700000002980232.
        QTest::newRow("float widened") << static_cast<double>(0.07f) << "0.0700000002980232";
        QTest::newRow("third") << 500.0 * 20.0 / 3.0 << "3333.33333333333";
    }
    void formatDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(platform::formatDouble(value), text);
    }
};

// QTEST_GUILESS_MAIN starts only a core application, because number texts need no widgets.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
