// Register access over an in-memory port: pair reads (high, low, high), the retry schedule
// with its status-bar texts, and the status text table.
#include "FakeSerialLink.h"
#include "comm/CommState.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "comm/frmRS232.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// Builds a five-byte reply as the fake board sends it: 0xAA first, `status` in byte 1 and `value`
// in byte 3, all other bytes zero. For example, readReply(0x12) gives AA 00 12 at bytes 0, 1 and
// 3, with zeros in bytes 2 and 4.
QByteArray readReply(int value, int status = 0)
{
    QByteArray out(5, '\0');
    out[0] = static_cast<char>(0xAA);
    out[1] = static_cast<char>(status);
    out[3] = static_cast<char>(value);
    return out;
}
// One scripted answer to one register read.
struct Answer {
    int value = 0;
    // A silent answer makes the responder return an empty array, which the read reports as status
    // 98.
    bool reply = true; // false: the board stays silent
    int status = 0;
};
} // namespace

class TestRegisterAccess : public QObject {
    Q_OBJECT

    FakeSerialLink* link = nullptr;
    // The responder takes answers from the front of this list, one per read frame.
    QList<Answer> script; // answers to successive reads, in order
    // Texts the status panel emitted, in order; init clears them before each test.
    QStringList shownTexts;

    // Installs a responder that answers only read frames (command byte 0x50). Write frames, and
    // reads made after the script runs out, get an empty array, which counts as silence.
    void answerReads(const QList<Answer>& answers)
    {
        script = answers;
        link->responder = [this](const QByteArray& frame) {
            if (static_cast<uint8_t>(frame[1]) != 0x50 || script.isEmpty())
                return QByteArray();
            const Answer a = script.takeFirst();
            return a.reply ? readReply(a.value, a.status) : QByteArray();
        };
    }
    // Lists the register byte (frame[2]) of each read frame written, in order, so a test can check
    // which register each read addressed.
    QList<int> readAddresses() const
    {
        QList<int> out;
        for (const auto& f : link->written)
            if (static_cast<uint8_t>(f[1]) == 0x50)
                out << static_cast<uint8_t>(f[2]);
        return out;
    }

private slots:
    // Connects once for the whole run because the panel is a singleton. Connecting in init would
    // add one more connection per test, and each text would then be recorded several times.
    void initTestCase()
    {
        connect(&CommStatusPanel::instance(), &CommStatusPanel::textChanged, this,
            [this](const QString& t) { shownTexts << t; });
    }
    // Gives each test a new fake port, owned by frmRS232; `link` keeps only a raw pointer to it.
    // The open-port flag is set so that frames go out, and the write delay is set to 0.01 (10 ms)
    // to keep waits short.
    void init()
    {
        auto fake = std::make_unique<FakeSerialLink>();
        link = fake.get();
        frmRS232::instance().setSerialLink(std::move(fake));
        frmRS232::instance().resetForTesting();
        bCommPortOK = true;
        sngWriteDelay = 0.01f;
        shownTexts.clear();
    }

    // A pair read of register 0x08 reads 0x09 (high), then 0x08 (low), then 0x09 again. Both high
    // reads give 0x12, so 0x12/0x34 is the result after three reads.
    void pairReadStableHighByte()
    {
        answerReads({{0x12}, {0x34}, {0x12}});
        uint8_t high = 0, low = 0;
        QCOMPARE(ReadFiloWord(0x08, high, low), 0);
        QCOMPARE(int(high), 0x12);
        QCOMPARE(int(low), 0x34);
        QCOMPARE(readAddresses(), (QList<int> {0x09, 0x08, 0x09}));
    }

    // The high byte changes from 0x12 to 0x13, so the low register 0x6A is read again. The first
    // low value, 0xFF, is dropped, and the result is 0x13/0x00 after four reads.
    void pairReadHighByteChanged()
    {
        answerReads({{0x12}, {0xFF}, {0x13}, {0x00}});
        uint8_t high = 0, low = 0;
        QCOMPARE(ReadFiloWord(0x6A, high, low), 0);
        QCOMPARE(int(high), 0x13);
        QCOMPARE(int(low), 0x00);
        QCOMPARE(readAddresses(), (QList<int> {0x6B, 0x6A, 0x6B, 0x6A}));
    }

    void pairReadReportsTheFirstFailure()
    {
        // The low byte's read fails between two good high-byte reads.
        answerReads({{0x12}, {0, false}, {0x12}});
        uint8_t high = 0, low = 0;
        // The failed low read's status, 98, is returned even though both high reads succeeded.
        QCOMPARE(ReadFiloWord(0x08, high, low), 98);
    }

    // The high register of 0xFF would be 0x100, which does not fit in a byte. Nothing is sent, 98
    // is returned and both outputs keep their values.
    void pairReadOfLastRegisterMakesNoTransfer()
    {
        answerReads({{1}, {2}, {3}});
        uint8_t high = 0x55, low = 0x66;
        QCOMPARE(ReadFiloWord(0xFF, high, low), 98);
        QVERIFY(link->written.isEmpty());
        QCOMPARE(int(high), 0x55);
        QCOMPARE(int(low), 0x66);
    }

    // Each try makes three reads, and a failing try is three silent answers. Each row lists the
    // panel texts expected in order. The third row shows that a success on try 3 still shows try
    // 2's failure text.
    void retrySchedule_data()
    {
        // Tries fail with "no reply" until the given try succeeds (6: never).
        QTest::addColumn<int>("successfulTry");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("texts");
        const QString ok = QStringLiteral("Communication Status OK");
        const QString dead = QStringLiteral("Target Board Not Responding ");
        QTest::newRow("first") << 1 << 0 << QStringList {ok};
        QTest::newRow("second") << 2 << 0 << QStringList {ok};
        QTest::newRow("third keeps the second's failure") << 3 << 0 << QStringList {dead};
        QTest::newRow("fifth") << 5 << 0 << QStringList {dead, dead, dead};
        QTest::newRow("never") << 6 << 98 << QStringList {dead, dead, dead};
    }
    // Builds the script from one silent triple for each try before the successful one, then the
    // good triple 0x0E, 0x74, 0x0E. For "never" (6), five tries fail, giving 15 reads and status
    // 98.
    void retrySchedule()
    {
        QFETCH(int, successfulTry);
        QFETCH(int, status);
        QFETCH(QStringList, texts);
        QList<Answer> answers;
        for (int t = 1; t < successfulTry && t <= 5; ++t)
            answers << Answer {0, false} << Answer {0, false} << Answer {0, false};
        if (successfulTry <= 5)
            answers << Answer {0x0E} << Answer {0x74} << Answer {0x0E};
        answerReads(answers);
        uint8_t high = 0, low = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(ReadFiloWordRetry(0x08, high, low), status);
        QCOMPARE(shownTexts, texts);
        QCOMPARE(readAddresses().size(), 3 * std::min(successfulTry, 5));
        if (status == 0) {
            QCOMPARE(int(high), 0x0E);
            QCOMPARE(int(low), 0x74);
        } else {
            // The check allows 750 ms against the 0.8 s named in its message.
            QVERIFY2(elapsed.elapsed() >= 750, "the retry waits add up to 0.8 s");
        }
    }

    // Try 1 is silent. In try 2 the first high read carries status 0x80, so try 2 fails with a
    // board error. Try 3 reads 1, 2, 1 and succeeds, nine answers in all.
    void retryShowsWhyThePreviousTryFailed()
    {
        // Try 2 fails with a board error, try 3 succeeds: the bar shows the board error.
        answerReads({{0, false}, {0, false}, {0, false}, {1, true, 0x80}, {1}, {1}, {1}, {2}, {1}});
        uint8_t high = 0, low = 0;
        QCOMPARE(ReadFiloWordRetry(0x08, high, low), 0);
        QCOMPARE(shownTexts, QStringList {QStringLiteral("Target Board Not Responding ")});
    }

    // Codes 2, 8, 98 and negative codes all map to the same text, including its trailing space.
    // The 0x?04 codes differ only in their high byte, and each has its own text.
    void statusTextTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Communication Status OK";
        QTest::newRow("1") << 1 << "Lost Sync Byte";
        QTest::newRow("2") << 2 << "Target Board Not Responding ";
        QTest::newRow("3") << 3 << "No RS-232 Response";
        QTest::newRow("8") << 8 << "Target Board Not Responding ";
        QTest::newRow("13") << 13 << "Check Comm Port";
        QTest::newRow("98") << 98 << "Target Board Not Responding ";
        QTest::newRow("104") << 0x104 << "SMBC Locked Low or clock stretch timeout";
        QTest::newRow("204") << 0x204 << "SMBD Locked Low by device";
        QTest::newRow("304") << 0x304 << "No Acknowledge from device";
        QTest::newRow("404") << 0x404 << "SMBD not released for master to gen STOP bit";
        QTest::newRow("504") << 0x504 << "Bus locked before trying to transmit";
        QTest::newRow("negative") << -1 << "Target Board Not Responding ";
    }
    void statusTextTable()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        // Sets the singleton panel's text, which the test then reads back.
        ShowCommStatus(code);
        QCOMPARE(CommStatusPanel::instance().text(), text);
    }
};

QTEST_GUILESS_MAIN(TestRegisterAccess)
#include "tst_registeraccess.moc"
