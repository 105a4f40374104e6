// The whole link over a real pseudo-terminal against the board simulator: opening the port,
// register reads and writes, fixture lines, pair reads, a late reply, a board that stops
// answering, and a port that does not exist.
#include "ScriptedDialogs.h"
#include "SimLink.h"
#include "comm/CommState.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "comm/QtSerialLink.h"
#include "comm/frmRS232.h"

#include <QtTest>

class TestCommOverPty : public QObject {
    Q_OBJECT

    std::unique_ptr<SimLink> link;

private slots:
    void init()
    {
        sngWriteDelay = kSimTestWriteDelay;
        link = std::make_unique<SimLink>();
        QString error;
        QVERIFY2(link->open(&error), qPrintable(error));
    }
    void cleanup() { link.reset(); }

    void readsTheVersionAndVoltage()
    {
        uint8_t low = 0;
        uint8_t high = 0;
        const uint8_t expectedLow = link->board().peek(0x2E);
        QCOMPARE(Filo8Read(0x2E, low), 0);
        QCOMPARE(low, expectedLow);
        link->board().setCellVoltage(3700);
        QCOMPARE(ReadFiloWordRetry(0x08, high, low), 0);
        QCOMPARE(Hex2(high) + Hex2(low), QStringLiteral("0E74"));
        QCOMPARE(CommStatusPanel::instance().text(), QStringLiteral("Communication Status OK"));
    }

    void writesARegister()
    {
        QCOMPARE(Filo8Write(0x02, 0x90), 0);
        uint8_t value = 0;
        QCOMPARE(Filo8Read(0x02, value), 0);
        QCOMPARE(int(value), 0x90);
    }

    void switchesFixtureLines()
    {
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_MINUS, 1, 0, 0), 0);
        QVERIFY(link->board().packMinus());
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_MINUS, 0, 0, 0), 0);
        QVERIFY(!link->board().packMinus());
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 0, 0, 0), 0);
        QVERIFY(!link->board().packPlus());
        // An unpowered gauge answers reads with the board's error status.
        uint8_t value = 0;
        QCOMPARE(Filo8Read(0x08, value), 8);
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 1, 0, 0), 0);
        QCOMPARE(link->board().frameLog().last(), QByteArray::fromHex("AA43010000"));
    }

    void boardErrorOnAPassThroughFrame()
    {
        sim::Fault fault;
        fault.kind = sim::FaultKind::BoardError;
        fault.errorCode = 2;
        link->board().setFault(fault);
        QCOMPARE(WriteBoardI2C(protocol::BOARD_LOAD_SWITCH, 1, 0, 0), 0x204);
    }

    void lostSync()
    {
        sim::Fault fault;
        fault.kind = sim::FaultKind::LostSync;
        link->board().setFault(fault);
        uint8_t value = 0;
        QCOMPARE(Filo8Read(0x08, value), 1);
        QCOMPARE(Filo8Write(0x02, 1), 1);
    }

    void boardNotAnswering()
    {
        sim::Fault fault;
        fault.kind = sim::FaultKind::NoReply;
        link->board().setFault(fault);
        link->board().clearFrameLog();
        uint8_t high = 0;
        uint8_t low = 0;
        QCOMPARE(ReadFiloWordRetry(0x08, high, low), 98);
        QCOMPARE(link->board().frameLog().size(), 15); // five tries of three reads
        QCOMPARE(CommStatusPanel::instance().text(), QStringLiteral("Target Board Not Responding "));
    }

    void boardUnplugged()
    {
        link->board().stop();
        uint8_t value = 0;
        QCOMPARE(Filo8Read(0x08, value), 98);
        uint8_t high = 0;
        QCOMPARE(ReadFiloWordRetry(0x08, high, value), 98);
        QCOMPARE(CommStatusPanel::instance().text(), QStringLiteral("Target Board Not Responding "));
    }

    void lateReplyNeverAnswersTheNextTransfer()
    {
        sim::Fault fault;
        fault.kind = sim::FaultKind::LateReply;
        fault.lateMs = static_cast<int>(kSimTestWriteDelay * 1500); // after this wait, within the next
        fault.frames = 1;
        link->board().setFault(fault);
        uint8_t value = 0;
        QCOMPARE(Filo8Read(0x2E, value), 98);
        // The late reply lands during the next write's wait, with the write's own echo behind
        // it: the echo is what the write is judged by, and a read after it gets its own value.
        QCOMPARE(Filo8Write(0x02, 0x11), 0);
        QCOMPARE(Filo8Read(0x02, value), 0);
        QCOMPARE(int(value), 0x11);
    }

    void portThatDoesNotExist()
    {
        ScriptedDialogs dialogs;
        qputenv("KR4470X_COM2", "/dev/kr4470x-no-such-port");
        QCOMPARE(frmRS232::instance().ValidateCommPort(2), 8002);
        QCOMPARE(dialogs.texts(),
            QStringList {
                "Comm Port 2 is not available on this computer. You may use the options menu to change the port."});
        qunsetenv("KR4470X_COM2");
    }

    void fileThatIsNotASerialDevice()
    {
        ScriptedDialogs dialogs;
        QTemporaryFile file;
        QVERIFY(file.open());
        qputenv("KR4470X_COM2", file.fileName().toLocal8Bit());
        QCOMPARE(frmRS232::instance().ValidateCommPort(2), 8002);
        qputenv("KR4470X_COM2", "/dev/null");
        QCOMPARE(frmRS232::instance().ValidateCommPort(2), 8002);
        QCOMPARE(dialogs.shown.size(), 2);
        qunsetenv("KR4470X_COM2");
    }

    void portHeldByAnotherProgram()
    {
        // A second program's port on the same device finds it locked. The lock lives in the
        // system's lock folder; as root nothing else keeps a second open out.
        if (!QFileInfo(QStringLiteral("/run/lock")).isWritable()
            && !QFileInfo(QStringLiteral("/var/lock")).isWritable())
            QSKIP("no writable lock folder on this machine");
        QtSerialLink other;
        QString description;
        const int32_t result = other.open(link->board().devicePath(), description);
        QCOMPARE(result, 8005);
    }
};

QTEST_GUILESS_MAIN(TestCommOverPty)
#include "tst_commoverpty.moc"
