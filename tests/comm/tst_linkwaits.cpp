// The waits of the board link, measured on the in-memory port's time-stamps: the write delay
// between a frame and its judging, the pair read's retry gaps, and the port opening waits.
#include "FakeSerialLink.h"
#include "ScriptedDialogs.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/frmRS232.h"
#include "platform/Clock.h"

#include <QtTest>

namespace {
// Short enough to keep the test quick, long enough that a missing wait shows.
constexpr double kWriteDelay = 0.06;
// A wait never ends early (beyond the clock's own steps of a few ms); on a loaded machine it
// may end well late.
constexpr double kEarly = 0.02;
constexpr double kLate = 0.3;
} // namespace

class TestLinkWaits : public QObject {
    Q_OBJECT

    FakeSerialLink* link = nullptr;
    frmRS232& form() { return frmRS232::instance(); }

private slots:
    void init()
    {
        auto fake = std::make_unique<FakeSerialLink>();
        link = fake.get();
        form().setSerialLink(std::move(fake));
        form().resetForTesting();
        bCommPortOK = true;
        sngWriteDelay = static_cast<float>(kWriteDelay);
    }

    void waits_data()
    {
        // `silentFrames`: the board leaves that many first frames unanswered, then answers
        // every frame at once. `gaps`: seconds between successive events, which are the
        // frames and the operation's return, or for the port the call, close and open. A
        // frame after one that got no reply waits for that reply before it goes out: up to a
        // second after the first silent frame (the board may be slow), then up to one more
        // write delay while the board stays silent, unless a longer pause came between them.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("silentFrames");
        QTest::addColumn<QList<double>>("gaps");
        const double d = kWriteDelay;
        QTest::newRow("read: frame to judging") << "read" << 0 << QList<double> {d};
        QTest::newRow("read, no reply: frame to judging") << "read" << 1 << QList<double> {d};
        QTest::newRow("write: frame to judging") << "write" << 0 << QList<double> {d};
        QTest::newRow("pass-through: frame to judging") << "pass-through" << 0 << QList<double> {d};
        QTest::newRow("pair read, first try") << "pair read" << 0 << QList<double> {d, d, d};
        QTest::newRow("pair read, second try") << "pair read" << 3 << QList<double> {1.0, 2 * d, d + 0.1, d, d, d};
        QTest::newRow("pair read, five tries")
            << "pair read" << 99
            << QList<double> {1.0, 2 * d, d + 0.1, 2 * d, 2 * d, d + 0.1, 2 * d, 2 * d, d + 0.1, 2 * d, 2 * d, d + 0.5,
                              2 * d, 2 * d, d};
        QTest::newRow("opening the port") << "open" << 0 << QList<double> {0.5};
        QTest::newRow("opening it again") << "reopen" << 0 << QList<double> {0.5, 0.5};
    }
    void waits()
    {
        QFETCH(QString, operation);
        QFETCH(int, silentFrames);
        QFETCH(QList<double>, gaps);
        ScriptedDialogs dialogs;
        qputenv("KR4470X_COM1", "/dev/kr-test-port");
        link->responder = [this, silentFrames](const QByteArray& frame) {
            if (link->written.size() <= silentFrames)
                return QByteArray();
            QByteArray reply(5, '\0');
            reply[0] = static_cast<char>(0xAA);
            reply[3] = frame[2];
            return reply;
        };
        if (operation == QLatin1String("reopen")) {
            QCOMPARE(form().ValidateCommPort(1), 0);
            link->openedAt.clear();
        }

        const double start = platform::monotonicSeconds();
        uint8_t high = 0;
        uint8_t low = 0;
        if (operation == QLatin1String("read"))
            form().Filo8ReadRegister(0x08, low);
        else if (operation == QLatin1String("write"))
            form().Filo8WriteRegister(0x02, 0x11);
        else if (operation == QLatin1String("pass-through"))
            form().WriteI2C(0x43, 1, 0, 0);
        else if (operation == QLatin1String("pair read"))
            ReadFiloWordRetry(0x08, high, low);
        else
            QCOMPARE(form().ValidateCommPort(1), 0);
        const double end = platform::monotonicSeconds();
        qunsetenv("KR4470X_COM1");

        QList<double> events;
        if (operation == QLatin1String("open"))
            events << start << link->openedAt;
        else if (operation == QLatin1String("reopen"))
            events << start << link->closedAt << link->openedAt;
        else
            events << link->writtenAt << end;
        QCOMPARE(events.size(), gaps.size() + 1);
        for (qsizetype i = 0; i < gaps.size(); ++i) {
            const double gap = events[i + 1] - events[i];
            QVERIFY2(gap >= gaps[i] - kEarly && gap <= gaps[i] + kLate,
                qPrintable(QStringLiteral("gap %1: %2 s, expected %3 s").arg(i + 1).arg(gap).arg(gaps[i])));
        }
    }
};

QTEST_GUILESS_MAIN(TestLinkWaits)
#include "tst_linkwaits.moc"
