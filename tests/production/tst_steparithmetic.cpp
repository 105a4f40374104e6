// The arithmetic of the test steps as tables, without a window or a link: the voltage,
// count-difference and NAC windows, the hold time, the WRTNAC word and the mode bytes.
#include "production/StepArithmetic.h"

#include <QtTest>

// Each table sets rows on both sides of every limit; no widget or link is involved, so the main
// below builds no application object.
class TestStepArithmetic : public QObject {
    Q_OBJECT

private slots:
    void voltageWindow_data()
    {
        QTest::addColumn<int>("millivolts");
        QTest::addColumn<bool>("inside");
        // The window is 3700 to 3900 mV, both ends inside.
        QTest::newRow("3699") << 3699 << false;
        QTest::newRow("3700") << 3700 << true;
        QTest::newRow("3900") << 3900 << true;
        QTest::newRow("3901") << 3901 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("65535") << 65535 << false;
    }
    void voltageWindow()
    {
        QFETCH(int, millivolts);
        QFETCH(bool, inside);
        QCOMPARE(voltageInWindow(millivolts), inside);
    }

    void countDifference_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("difference");
        // A 16-bit count difference, taken the shorter way round. For example, 65534 to 2 is 65536
        // − 65534 + 2 = 4, and 3 down to 65533 is 6. At exactly half the word it gives 32768; at
        // 32769 the other way is shorter, 65536 − 32769 = 32767.
        QTest::newRow("increase") << 100 << 103 << 3;
        QTest::newRow("decrease by its size") << 100 << 95 << 5;
        QTest::newRow("no change") << 7 << 7 << 0;
        QTest::newRow("wrap past 65535") << 65534 << 2 << 4;
        QTest::newRow("wrap backwards") << 3 << 65533 << 6;
        QTest::newRow("half the word") << 0 << 32768 << 32768;
        QTest::newRow("just over half") << 0 << 32769 << 32767;
    }
    void countDifference()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, difference);
        QCOMPARE(::countDifference(start, end), difference);
    }

    void countWindow_data()
    {
        QTest::addColumn<int>("difference");
        QTest::addColumn<bool>("batPin");
        QTest::addColumn<bool>("inside");
        // With the BAT pin test, the lower limit is 3; without it, 2. The upper limit is 10 either
        // way.
        QTest::newRow("2 with BAT pin test") << 2 << true << false;
        QTest::newRow("3 with BAT pin test") << 3 << true << true;
        QTest::newRow("2 without BAT pin test") << 2 << false << true;
        QTest::newRow("1 without BAT pin test") << 1 << false << false;
        QTest::newRow("10 with") << 10 << true << true;
        QTest::newRow("10 without") << 10 << false << true;
        QTest::newRow("11 with") << 11 << true << false;
        QTest::newRow("11 without") << 11 << false << false;
    }
    void countWindow()
    {
        QFETCH(int, difference);
        QFETCH(bool, batPin);
        QFETCH(bool, inside);
        QCOMPARE(countDifferenceInWindow(difference, batPin), inside);
    }

    void nacWindow_data()
    {
        QTest::addColumn<int>("nac");
        QTest::addColumn<bool>("inside");
        // The retention window runs from 0x5AA0 to 0x5AAA, both ends inside.
        QTest::newRow("&H5A9F") << 0x5A9F << false;
        QTest::newRow("&H5AA0") << 0x5AA0 << true;
        QTest::newRow("&H5AA5") << 0x5AA5 << true;
        QTest::newRow("&H5AAA") << 0x5AAA << true;
        QTest::newRow("&H5AAB") << 0x5AAB << false;
    }
    void nacWindow()
    {
        QFETCH(int, nac);
        QFETCH(bool, inside);
        QCOMPARE(nacInRetentionWindow(nac), inside);
    }

    void holdTime_data()
    {
        QTest::addColumn<float>("rs");
        QTest::addColumn<double>("seconds");
        // Below 20 mOhm, a zero resistor included, the hold is 8 s; at 20 mOhm and above it is 5
        // s.
        QTest::newRow("19.99") << 19.99f << 8.0;
        QTest::newRow("20.0") << 20.0f << 5.0;
        QTest::newRow("0") << 0.0f << 8.0;
        QTest::newRow("50") << 50.0f << 5.0;
    }
    void holdTime()
    {
        QFETCH(float, rs);
        QFETCH(double, seconds);
        QCOMPARE(currentTestHoldSeconds(rs), seconds);
    }

    void wrtNacWord_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<float>("rs");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("word");
        // The mAh rows fit entry × rs / 3, with halves going to even: 500 × 20 / 3 = 3333.3 gives
        // 3333, and 0.375 × 20 / 3 = 2.5 gives 2. 10000 mAh would give 66666, past 65535, so it is
        // refused. A zero or negative resistor still counts as ok but gives 0, while an entry that
        // is not a number is refused whatever the resistor.
        QTest::newRow("mAh 500 at 20 mOhm") << "mAh"
                                            << "500" << 20.0f << true << 3333;
        QTest::newRow("mAh at 0 mOhm") << "mAh"
                                       << "500" << 0.0f << true << 0;
        QTest::newRow("mAh at a negative resistor") << "mAh"
                                                    << "500" << -5.0f << true << 0;
        QTest::newRow("mAh number and unit") << "mAh"
                                             << "30 mAh" << 20.0f << false << 0;
        QTest::newRow("mAh 12x") << "mAh"
                                 << "12x" << 20.0f << false << 0;
        QTest::newRow("mAh 12x at 0 mOhm") << "mAh"
                                           << "12x" << 0.0f << false << 0;
        QTest::newRow("mAh no number") << "mAh"
                                       << "abc" << 20.0f << false << 0;
        QTest::newRow("mAh blanks around") << "mAh"
                                           << " 30 " << 20.0f << true << 200;
        QTest::newRow("mAh half to even") << "mAh"
                                          << "0.375" << 20.0f << true << 2;
        QTest::newRow("mAh too large") << "mAh"
                                       << "10000" << 20.0f << false << 0;
        QTest::newRow("mAh negative") << "mAh"
                                      << "-5" << 20.0f << false << 0;
        // A 3uVh entry is the word itself, from 0 to 65535, with the resistor ignored; 2.5 goes to
        // 2.
        QTest::newRow("3uVh 4660") << "3uVh"
                                   << "4660" << 20.0f << true << 0x1234;
        QTest::newRow("3uVh 65535") << "3uVh"
                                    << "65535" << 20.0f << true << 65535;
        QTest::newRow("3uVh 65536") << "3uVh"
                                    << "65536" << 20.0f << false << 0;
        QTest::newRow("3uVh 12x") << "3uVh"
                                  << "12x" << 20.0f << false << 0;
        QTest::newRow("3uVh 2.5 to even") << "3uVh"
                                          << "2.5" << 0.0f << true << 2;
        QTest::newRow("3uVh -1") << "3uVh"
                                 << "-1" << 20.0f << false << 0;
    }
    void wrtNacWord()
    {
        QFETCH(QString, unit);
        QFETCH(QString, entry);
        QFETCH(float, rs);
        QFETCH(bool, ok);
        QFETCH(int, word);
        const WrtNacWord staged = ::wrtNacWord(unit, entry, rs);
        QCOMPARE(staged.ok, ok);
        // The bytes are compared only on taken rows; for refused rows only the flag is checked.
        if (ok)
            QCOMPARE(staged.high * 256 + staged.low, word);
    }

    void modeBytes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("frst");
        QTest::addColumn<int>("wrtnac");
        // The rows fit (mode & 0xC0) | 0x02 for FRST and (mode & 0xC0) | 0x20 for WRTNAC: only the
        // two top bits pass through. For example, 0xFF gives 0xC2 and 0xE0.
        QTest::newRow("POR only") << 0x04 << 0x02 << 0x20;
        QTest::newRow("GP bits kept") << 0xC4 << 0xC2 << 0xE0;
        QTest::newRow("every bit") << 0xFF << 0xC2 << 0xE0;
        QTest::newRow("GPIEN only") << 0x40 << 0x42 << 0x60;
    }
    void modeBytes()
    {
        QFETCH(int, mode);
        QFETCH(int, frst);
        QFETCH(int, wrtnac);
        QCOMPARE(int(frstModeByte(static_cast<uint8_t>(mode))), frst);
        QCOMPARE(int(wrtNacModeByte(static_cast<uint8_t>(mode))), wrtnac);
    }
};

// No QApplication is built, since these cases create no widgets.
QTEST_APPLESS_MAIN(TestStepArithmetic)
#include "tst_steparithmetic.moc"
