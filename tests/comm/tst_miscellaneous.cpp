// Hex and decimal parsers, hex formatters and the Delay wait.
#include "comm/Miscellaneous.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestMiscellaneous : public QObject {
    Q_OBJECT
private slots:
    // The midnight clock override is cleared after each test, so later tests wait on the real
    // clock.
    void cleanup() { platform::setMidnightClockForTesting({}); }

    // HexToByte takes one or two hex digits of either case, and empty text gives 0. Anything else
    // gives -1. In ASCII, ':' comes right after '9' and 'Z' lies between 'F' and 'a', so a range
    // check that is off by one would accept them.
    void hexToByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("one digit") << "7" << 7;
        QTest::newRow("leading zero lower case") << "0a" << 10;
        QTest::newRow("FF") << "FF" << 255;
        QTest::newRow("mixed case") << "fF" << 255;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("three digits") << "100" << -1;
        QTest::newRow("not hex") << "G1" << -1;
        QTest::newRow("leading blank") << " 1" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("fraction") << "1.5" << -1;
        QTest::newRow("plus sign") << "+1" << -1;
        QTest::newRow("0x prefix") << "0x1" << -1;
        QTest::newRow("between 9 and A") << "1:" << -1;
        QTest::newRow("between F and a") << "Z" << -1;
        QTest::newRow("beyond f") << "g" << -1;
        QTest::newRow("non-latin") << QString(QChar(0x00E9)) << -1;
    }
    void hexToByte()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // The result is widened to int so that the -1 rows compare as numbers.
        QCOMPARE(int(HexToByte(text)), value);
    }

    // The last two digits go to the low byte and any before them to the high byte, so "1F4" gives
    // high 1 and low 0xF4. The result is 0 on success and 1 on failure. Empty or five-digit text
    // writes neither output. A bad digit still writes: "G123" sets high to 0 and leaves low at 88,
    // and "12G3" gives 0x12 and 0.
    void parseHexWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        // Outputs start at 77/88 so that "left unchanged" shows.
        QTest::newRow("one digit") << "5" << 0 << 0 << 5;
        QTest::newRow("two digits") << "7f" << 0 << 0 << 0x7F;
        QTest::newRow("three digits") << "1F4" << 0 << 1 << 0xF4;
        QTest::newRow("four digits") << "ABCD" << 0 << 0xAB << 0xCD;
        QTest::newRow("empty") << "" << 1 << 77 << 88;
        QTest::newRow("five digits") << "12345" << 1 << 77 << 88;
        QTest::newRow("bad high") << "G123" << 1 << 0 << 88;
        QTest::newRow("bad low") << "12G3" << 1 << 0x12 << 0;
        QTest::newRow("bad single digit") << "X" << 1 << 0 << 0;
        QTest::newRow("bad three") << "1G4" << 1 << 1 << 0;
    }
    void parseHexWord()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(int, high);
        QFETCH(int, low);
        int16_t h = 77;
        int16_t l = 88;
        QCOMPARE(int(ParseHexWord(text, h, l)), result);
        QCOMPARE(int(h), high);
        QCOMPARE(int(l), low);
    }

    // The text is rounded half to even, so 2.5 gives 2 and 3.5 gives 4, then split into bytes. For
    // example 300 is 0x012C, giving 1 and 44. "255.6" rounds to 256, giving 1 and 0, and the
    // fifteen-digit text rounds to 656 = 0x0290. "65535.4" fails although it would round to 65535.
    // Each failure leaves both outputs untouched.
    void parseDecimalWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::newRow("300") << "300" << 0 << 1 << 44;
        QTest::newRow("max") << "65535" << 0 << 255 << 255;
        QTest::newRow("zero") << "0" << 0 << 0 << 0;
        QTest::newRow("half to even down") << "2.5" << 0 << 0 << 2;
        QTest::newRow("half to even up") << "3.5" << 0 << 0 << 4;
        QTest::newRow("rounds into the high byte") << "255.6" << 0 << 1 << 0;
        QTest::newRow("fifteen digit text") << "655.737704918033" << 0 << 2 << 0x90;
        QTest::newRow("blanks") << " 12 " << 0 << 0 << 12;
        QTest::newRow("just above max") << "65535.4" << 1 << 77 << 88;
        QTest::newRow("negative") << "-1" << 1 << 77 << 88;
        QTest::newRow("too big") << "65536" << 1 << 77 << 88;
        QTest::newRow("trailing letters") << "12x" << 1 << 77 << 88;
        QTest::newRow("empty") << "" << 1 << 77 << 88;
        QTest::newRow("overflowing exponent") << "1e400" << 1 << 77 << 88;
    }
    void parseDecimalWord()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(int, high);
        QFETCH(int, low);
        int16_t h = 77;
        int16_t l = 88;
        QCOMPARE(int(ParseDecimalWord(text, h, l)), result);
        QCOMPARE(int(h), high);
        QCOMPARE(int(l), low);
    }

    // The digits are upper case, padded to two or four places and never cut: 256 gives "100" from
    // Hex2 and 0x12345 gives five digits from both.
    void hexFormats_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("hex2");
        QTest::addColumn<QString>("hex4");
        QTest::newRow("5") << qint64(5) << "05"
                           << "0005";
        QTest::newRow("0") << qint64(0) << "00"
                           << "0000";
        QTest::newRow("AB") << qint64(0xAB) << "AB"
                            << "00AB";
        QTest::newRow("255") << qint64(255) << "FF"
                             << "00FF";
        QTest::newRow("256") << qint64(256) << "100"
                             << "0100";
        QTest::newRow("1F4") << qint64(0x1F4) << "1F4"
                             << "01F4";
        QTest::newRow("five digits") << qint64(0x12345) << "12345"
                                     << "12345";
    }
    void hexFormats()
    {
        QFETCH(qint64, value);
        QFETCH(QString, hex2);
        QFETCH(QString, hex4);
        QCOMPARE(Hex2(value), hex2);
        QCOMPARE(Hex4(value), hex4);
    }

    void delayOfNothingHandlesNoEvent_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::newRow("zero") << 0.0f;
        QTest::newRow("negative") << -1.0f;
    }
    // A zero-time single shot is queued before a zero or negative Delay. It must still be pending
    // afterwards, showing that such a Delay returns without handling events.
    void delayOfNothingHandlesNoEvent()
    {
        QFETCH(float, seconds);
        bool ran = false;
        QTimer::singleShot(0, this, [&ran] { ran = true; });
        Delay(seconds);
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

    // The 190 ms floor allows for timer steps on a 0.2 s wait. At least 5 ticks of the 10 ms
    // timer, out of about 20, show that events were handled during the wait.
    void delayHandlesEventsWhileWaiting()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        QElapsedTimer elapsed;
        elapsed.start();
        Delay(0.2f);
        QVERIFY(elapsed.elapsed() >= 190);
        QVERIFY(elapsed.elapsed() < 2000);
        QVERIFY(ticks >= 5);
    }

    // The wait's end, taken from 86399.9, is 86404.9, which a clock that restarts near 0 would not
    // reach for about a day. The wait therefore has to end once the clock jumps back.
    void delayCutShortAtMidnight()
    {
        // The clock reads just before midnight, then restarts at 0 after 50 ms.
        QElapsedTimer since;
        since.start();
        platform::setMidnightClockForTesting([&since] {
            const double t = 86399.9 + static_cast<double>(since.elapsed()) / 1000.0;
            return since.elapsed() < 50 ? t : static_cast<double>(since.elapsed()) / 1000.0;
        });
        QElapsedTimer elapsed;
        elapsed.start();
        Delay(5.0f);
        QVERIFY2(elapsed.elapsed() < 1000, "the wait should end when the clock restarts at 0");
    }
};

// QTEST_GUILESS_MAIN gives a QCoreApplication, which is enough for the timers and event processing
// used here.
QTEST_GUILESS_MAIN(TestMiscellaneous)
#include "tst_miscellaneous.moc"
