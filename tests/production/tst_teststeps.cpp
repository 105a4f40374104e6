// Fixture control and the six test steps against the board simulator behind the in-memory
// port: the exact frames of the power sequences, each step's window and failure codes, the
// transfer failures shown as "Communication", the polls' bounds, the hold of the current
// test on a test clock, the EEPROM programming gate, the verify stage, the WRTNAC stage with
// its two orders and aborts, the NAC retention power cycles, STOP at a wait, and one whole
// run in the sequencer's order.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "comm/frmRS232.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "production/FixtureControl.h"
#include "production/TestGrids.h"
#include "production/TestSteps.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRead = 0x50;
constexpr int kWrite = 0x51;

QByteArray readOf(int reg) { return boardFrame(kRead, reg); }
QByteArray writeOf(int reg, int value) { return boardFrame(kWrite, reg, value); }
// What a frame means: a read's data 2 and every frame's data 3 travel with what the frame
// before left in them.
QByteArray head(const QByteArray& frame)
{
    return frame.left(frame.size() > 1 && static_cast<uint8_t>(frame[1]) == kRead ? 3 : 4);
}
QList<QByteArray> heads(const QList<QByteArray>& frames)
{
    QList<QByteArray> out;
    for (const QByteArray& f : frames)
        out << head(f);
    return out;
}

const QList<QByteArray> kPowerDown = {boardFrame(0x41, 0), boardFrame(0x44, 0), boardFrame(0x43, 0)};

// A monotonic clock that moves on by `step` seconds each time it is read: holds and poll
// bounds run their course without being waited out. The steps are not its only readers (the
// port stamps every frame, the transport notes when a missing reply stops being owed), so
// tests measure on the frames' stamps rather than count the looks.
struct SteppingClock {
    double now = 1000.0;
    double step = 0.25;
    void install()
    {
        platform::setMonotonicClockForTesting([this] { return now += step; });
    }
};

// The per-module state as the sequencer clears it before every START.
void clearModuleState()
{
    yFailCode = 0;
    bModuleFailed = bRBIPinFail = bSenseResFail = bBatPinFail = bEEPROMFail = false;
    vCountStart = vCountEnd = 0;
    bCurrentTestStarted = false;
    bSkipRemainingSteps = bAbortTest = bCommError = false;
    bUseTypedValue = false;
}

QString resultCell(int row) { return Form2::instance().gSBS[0]->TextMatrix(row, 1); }

QStringList resultColumn()
{
    QStringList out;
    for (int r = 1; r <= 4; ++r)
        out << resultCell(r);
    return out;
}

// yTotalPass, yTotalFail, yFailBat, yFailRs, yFailEe, yFailRbi, lSerialNumber.
QList<int> counts()
{
    return {gStats.yTotalPass, gStats.yTotalFail, gStats.yFailBat, gStats.yFailRs, gStats.yFailEe, gStats.yFailRbi,
        gStats.lSerialNumber};
}

QString verdict()
{
    Form2& f = Form2::instance();
    if (!f.lblPass->isHidden())
        return QStringLiteral("PASS");
    if (!f.lblFail->isHidden())
        return QStringLiteral("FAIL");
    if (!f.lblCancel->isHidden())
        return f.lblCancel->text();
    return QStringLiteral("none");
}

} // namespace

class TestTestSteps : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;
    SteppingClock clock;

    sim::GaugeModel& gauge() { return mem->gauge(); }
    QList<QByteArray> sent() const { return mem->link().written; }
    void clearSent()
    {
        mem->link().written.clear();
        mem->link().writtenAt.clear();
    }
    int sentCount(const QByteArray& frame) const
    {
        int n = 0;
        for (const QByteArray& f : mem->link().written)
            n += head(f) == head(frame);
        return n;
    }
    platform::FlexGrid* constants() { return Form2::instance().gFlash[0]; }
    QStringList constantValues()
    {
        QStringList out;
        for (int r = 1; r < constants()->Rows(); ++r)
            out << constants()->TextMatrix(r, 1);
        return out;
    }
    void select(int test, bool on) { Form2::instance().chkTestEnable[static_cast<size_t>(test)]->setChecked(on); }
    void setCount(int word)
    {
        gauge().poke(0x6A, static_cast<uint8_t>(word & 0xFF));
        gauge().poke(0x6B, static_cast<uint8_t>(word >> 8));
    }
    // The frames sent from the first one equal to `from` on.
    QList<QByteArray> sentFrom(const QByteArray& from) const
    {
        const QList<QByteArray> all = mem->link().written;
        for (int i = 0; i < all.size(); ++i) {
            if (head(all[i]) == head(from))
                return all.mid(i);
        }
        return {};
    }
    // The test clock's time at every frame like `frame`, as the port stamped it.
    QList<double> sentAt(const QByteArray& frame) const
    {
        QList<double> out;
        const FakeSerialLink& link = mem->link();
        for (int i = 0; i < link.written.size(); ++i) {
            if (head(link.written[i]) == head(frame))
                out << link.writtenAt[i];
        }
        return out;
    }
    // A poll with a bound gives up once the bound has passed since it began, not before:
    // its frames span the bound to within one round (the look at the clock that ends it
    // comes within a round of its last frame).
    void checkPollBound(const QByteArray& pollFrame, double bound)
    {
        const QList<double> at = sentAt(pollFrame);
        QVERIFY2(at.size() >= 2, qPrintable(QString::number(at.size())));
        const double round = at[1] - at[0];
        const double span = at.last() - at.first();
        QVERIFY2(span >= bound - round && span < bound + round,
            qPrintable(QStringLiteral("%1 polls over %2 s, %3 s a round").arg(at.size()).arg(span).arg(round)));
    }
    // Seconds the load was on (from the step's own note of its switch-on) when the first frame
    // after the hold, the second sample's, went out.
    double heldUntilTheSample() const
    {
        const FakeSerialLink& link = mem->link();
        for (int i = 0; i + 1 < link.written.size(); ++i) {
            if (link.written[i] == boardFrame(0x44, 1))
                return link.writtenAt[i + 1] - currentTestStartMonotonic;
        }
        return -1;
    }
    // The hold's last look at the clock is less than a step past its end, and the port
    // stamps the sample's first frame one look later.
    bool heldFor(double measured, double expected) const
    {
        return measured >= expected && measured <= expected + 2 * clock.step + 1e-9;
    }
    void runProgramAndVerify()
    {
        ProgramEeprom();
        VerifyEepromAndWriteNac();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        sngWriteDelay = kMemoryTestWriteDelay;
        Form2& f = Form2::instance();
        connectHandlers(f);
        InitFlashGrids(0);
        InitTestGrids();
        f.txtRs->setText(QStringLiteral("20"));
        QCOMPARE(sngRs, 20.0f);
        f.ChkEngUnits[0]->setChecked(true);
        QVERIFY(bUseEngUnits);
        f.txtWriteNac->clear();
        f.lblUnit->setText(QStringLiteral("mAh"));
        bShowAutoProgMsg = false;
        bFlashIdle = true;
        gStats = ProductionStats();
        clearModuleState();
        // The constants as a loaded file would leave them: what the module holds.
        for (int r = 1; r < constants()->Rows(); ++r) {
            QString value;
            ReadWriteFlashRow(value, 0, r, false, true);
        }
        QVERIFY(!constantValues().contains(QString()));
        // A module whose count moves by 5 while its load is on, whatever the time.
        gauge().setCountRate(0);
        gauge().setCountJumpOnLoad(5);
        clock = SteppingClock();
        clock.install();
        dialogs->shown.clear();
        mem->clearFrames();
        clearSent();
    }

    void cleanup()
    {
        platform::setMonotonicClockForTesting({});
        platform::setMidnightClockForTesting({});
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Form2::unload();
        mem.reset();
        dialogs.reset();
        Delay(0.02f);
    }

    // --- Fixture power -----------------------------------------------------------------

    void powerUpSwitchesPackPlusOn()
    {
        FixturePowerUp();
        QCOMPARE(sent(), QList<QByteArray> {boardFrame(0x43, 1)});
        QVERIFY(!bAbortTest);
        QVERIFY(dialogs->shown.isEmpty());
    }

    void powerUpFailureAborts()
    {
        mem->stopAnsweringAfter(0);
        FixturePowerUp();
        QCOMPARE(sent(), QList<QByteArray> {boardFrame(0x43, 1)});
        QVERIFY(bAbortTest);
        QCOMPARE(
            dialogs->texts(), QStringList {"Problem with Power Up routine, Please check Communication Connections"});
    }

    // Each line's off command goes out whatever happened to the one before; a refused one is
    // sent once more; one message names every line still not confirmed off.
    void powerDownOrder_data()
    {
        QTest::addColumn<QList<int>>("refusedOnce");   // lines whose first off the board refuses
        QTest::addColumn<QList<int>>("refusedAlways"); // lines it never switches
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QString>("message");
        const QByteArray gpio = boardFrame(0x41, 0);
        const QByteArray packMinus = boardFrame(0x44, 0);
        const QByteArray packPlus = boardFrame(0x43, 0);
        const QString problem
            = QStringLiteral("Problem with Power Down routine for %1, Please check Communication Connections");
        QTest::newRow("all lines off") << QList<int>() << QList<int>() << kPowerDown << QString();
        QTest::newRow("GPIO refused once")
            << QList<int> {0x41} << QList<int>() << QList<QByteArray> {gpio, gpio, packMinus, packPlus} << QString();
        QTest::newRow("GPIO refused") << QList<int>() << QList<int> {0x41}
                                      << QList<QByteArray> {gpio, gpio, packMinus, packPlus} << problem.arg("GPIO");
        QTest::newRow("Pack- refused") << QList<int>() << QList<int> {0x44}
                                       << QList<QByteArray> {gpio, packMinus, packMinus, packPlus}
                                       << problem.arg("Pack-");
        QTest::newRow("Pack+ refused") << QList<int>() << QList<int> {0x43}
                                       << QList<QByteArray> {gpio, packMinus, packPlus, packPlus}
                                       << problem.arg("Pack+");
        QTest::newRow("GPIO and Pack+ refused: one message")
            << QList<int>() << QList<int> {0x41, 0x43} << QList<QByteArray> {gpio, gpio, packMinus, packPlus, packPlus}
            << problem.arg("GPIO and Pack+");
    }
    void powerDownOrder()
    {
        QFETCH(QList<int>, refusedOnce);
        QFETCH(QList<int>, refusedAlways);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QString, message);
        // Every line starts on.
        for (int line : {0x41, 0x44, 0x43})
            mem->board().receive(boardFrame(line, 1));
        mem->onFrame = [this, refusedOnce, refusedAlways](const QByteArray& f) mutable {
            const int command = static_cast<uint8_t>(f[1]);
            if (refusedAlways.contains(command) || refusedOnce.removeOne(command)) {
                sim::Fault fault;
                fault.kind = sim::FaultKind::BoardError;
                fault.frames = 1;
                mem->board().setFault(fault);
            }
        };
        FixturePowerDown();
        QCOMPARE(sent(), frames);
        QCOMPARE(bAbortTest, !message.isEmpty());
        QCOMPARE(dialogs->texts(), message.isEmpty() ? QStringList() : QStringList {message});
        // A line the board refused stays on; no other line is left on because of it.
        QCOMPARE(mem->board().loadSwitch(), refusedAlways.contains(0x41));
        QCOMPARE(mem->board().packMinus(), refusedAlways.contains(0x44));
        QCOMPARE(mem->board().packPlus(), refusedAlways.contains(0x43));
    }

    void powerDownToASilentBoard()
    {
        mem->stopAnsweringAfter(0);
        FixturePowerDown();
        QCOMPARE(sent(),
            (QList<QByteArray> {boardFrame(0x41, 0), boardFrame(0x41, 0), boardFrame(0x44, 0), boardFrame(0x44, 0),
                boardFrame(0x43, 0), boardFrame(0x43, 0)}));
        QCOMPARE(dialogs->texts(),
            QStringList {
                "Problem with Power Down routine for GPIO, Pack- and Pack+, Please check Communication Connections"});
        QVERIFY(bAbortTest);
    }

    // The board lost the reply to the frame just before the power-down (it never answers
    // it): every line still goes off, each with its own echo, and no message is shown.
    void powerDownAfterALostReply_data()
    {
        QTest::addColumn<QByteArray>("lostFrame");
        QTest::newRow("lost read") << readOf(0x08);
        QTest::newRow("lost board command") << boardFrame(0x44, 1);
    }
    void powerDownAfterALostReply()
    {
        QFETCH(QByteArray, lostFrame);
        // The lost reply's time runs on the real clock, with a write delay long enough that
        // the power-down's first frame is ready well within it.
        platform::setMonotonicClockForTesting({});
        sngWriteDelay = 0.05f;
        FixturePowerUp();
        QCOMPARE(WriteBoardI2C(0x44, 1, 0, 0), 0);
        QCOMPARE(WriteBoardI2C(0x41, 1, 0, 0), 0);
        QVERIFY(mem->packPlus() && mem->packMinus() && mem->loadSwitch());
        clearSent();
        sim::Fault lost;
        lost.kind = sim::FaultKind::NoReply;
        lost.frames = 1;
        mem->setFault(lost);
        uint8_t value = 0;
        if (static_cast<uint8_t>(lostFrame[1]) == kRead)
            QCOMPARE(Filo8Read(0x08, value), 98);
        else
            QCOMPARE(WriteBoardI2C(0x44, 1, 0, 0), 1); // the earlier echo, its sync cleared
        FixturePowerDown();
        QCOMPARE(heads(sent()), heads(QList<QByteArray> {lostFrame} + kPowerDown));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!bAbortTest);
        QVERIFY(!mem->packPlus() && !mem->packMinus() && !mem->loadSwitch());
    }

    // --- Voltage test ------------------------------------------------------------------

    void voltageWindow_data()
    {
        QTest::addColumn<int>("millivolts");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("code");
        QTest::newRow("3699") << 3699 << "FAIL" << 10;
        QTest::newRow("3700") << 3700 << "PASS" << 1;
        QTest::newRow("3900") << 3900 << "PASS" << 1;
        QTest::newRow("3901") << 3901 << "FAIL" << 10;
    }
    void voltageWindow()
    {
        QFETCH(int, millivolts);
        QFETCH(QString, row);
        QFETCH(int, code);
        gauge().setCellVoltage(millivolts);
        VoltageTest();
        QCOMPARE(resultCell(1), row);
        QCOMPARE(int(yFailCode), code);
        QCOMPARE(bBatPinFail, code == 10);
        QVERIFY(!bCommError);
        QCOMPARE(gStats.yFailBat, code == 10 ? 1 : 0);
        QCOMPARE(verdict(), code == 10 ? QStringLiteral("FAIL") : QStringLiteral("none"));
        // The ready count is polled before the voltage pair is read (high, low, high).
        const QList<QByteArray> tail = heads(sent().mid(sent().size() - 3));
        QCOMPARE(tail, heads({readOf(0x09), readOf(0x08), readOf(0x09)}));
        QVERIFY(sentCount(readOf(0x3C)) >= 1);
    }

    void readyPollGivesUpAfterItsBound()
    {
        gauge().setNeverReady(true);
        clock.step = 0.05;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(1);
        VoltageTest();
        ticker.stop();
        QCOMPARE(resultCell(1), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 10);
        QVERIFY(bCommError);
        QCOMPARE(verdict(), QStringLiteral("Error"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        checkPollBound(readOf(0x3C), 5.0);
        QCOMPARE(sentCount(readOf(0x08)), 0);
        QVERIFY(ticks > 0); // the window ran its events during the poll
    }

    void stopEndsTheReadyPoll()
    {
        gauge().setNeverReady(true);
        clock.step = 1e-6; // the bound alone would take millions of reads
        int polls = 0;
        mem->onFrame = [&polls](const QByteArray& f) {
            if (head(f) == head(readOf(0x3C)) && ++polls == 5)
                QTimer::singleShot(0, [] { bAbortTest = true; }); // STOP
        };
        VoltageTest();
        QCOMPARE(sentCount(readOf(0x3C)), 5);
        QCOMPARE(resultCell(1), QString());
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QCOMPARE(verdict(), QStringLiteral("none"));
    }

    void voltageReadFailureIsCommunication()
    {
        mem->silentFor
            = [](const QByteArray& f) { return head(f) == head(readOf(0x08)) || head(f) == head(readOf(0x09)); };
        VoltageTest();
        QCOMPARE(resultCell(1), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 10);
        QVERIFY(bCommError);
        QCOMPARE(gStats.yFailBat, 0);
    }

    // --- Current test ------------------------------------------------------------------

    void countDifference_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("jump");
        QTest::addColumn<bool>("batPin");
        QTest::addColumn<QString>("row");
        QTest::newRow("2 with BAT pin test") << 100 << 2 << true << "FAIL";
        QTest::newRow("3 with BAT pin test") << 100 << 3 << true << "PASS";
        QTest::newRow("2 without BAT pin test") << 100 << 2 << false << "PASS";
        QTest::newRow("10 with") << 100 << 10 << true << "PASS";
        QTest::newRow("10 without") << 100 << 10 << false << "PASS";
        QTest::newRow("11 with") << 100 << 11 << true << "FAIL";
        QTest::newRow("11 without") << 100 << 11 << false << "FAIL";
        QTest::newRow("decrease of 5") << 100 << -5 << true << "PASS";
        QTest::newRow("decrease of 11") << 100 << -11 << true << "FAIL";
        QTest::newRow("wrap past 65535") << 65533 << 6 << true << "PASS";
        QTest::newRow("wrap past 0") << 2 << -7 << true << "PASS";
    }
    void countDifference()
    {
        QFETCH(int, start);
        QFETCH(int, jump);
        QFETCH(bool, batPin);
        QFETCH(QString, row);
        select(0, batPin);
        setCount(start);
        gauge().setCountJumpOnLoad(jump);
        StartCurrentTest();
        QCOMPARE(vCountStart, start);
        QVERIFY(mem->board().packMinus());
        FinishCurrentTest();
        QCOMPARE(vCountEnd, (start + jump + 65536) % 65536);
        QCOMPARE(resultCell(2), row);
        QCOMPARE(int(yFailCode), row == "PASS" ? 1 : 20);
        QCOMPARE(gStats.yFailRs, row == "PASS" ? 0 : 1);
        QVERIFY(!bCommError);
        // Load on after the first sample; load off and the gate closed after the second.
        QCOMPARE(heads(sent()),
            heads({readOf(0x6B), readOf(0x6A), readOf(0x6B), boardFrame(0x44, 1), readOf(0x6B), readOf(0x6A),
                readOf(0x6B), boardFrame(0x44, 0), writeOf(0x6E, 0)}));
        QVERIFY(!mem->board().packMinus());
    }

    void holdFromTheLoadSwitchOn_data()
    {
        QTest::addColumn<float>("rs");
        QTest::addColumn<double>("hold");
        QTest::newRow("19.99 mOhm") << 19.99f << 8.0;
        QTest::newRow("20.0 mOhm") << 20.0f << 5.0;
    }
    void holdFromTheLoadSwitchOn()
    {
        QFETCH(float, rs);
        QFETCH(double, hold);
        sngRs = rs;
        StartCurrentTest();
        FinishCurrentTest();
        const double held = heldUntilTheSample();
        QVERIFY2(heldFor(held, hold), qPrintable(QString::number(held)));
        QCOMPARE(resultCell(2), QStringLiteral("PASS"));
    }

    void longProgrammingShortensTheHold_data()
    {
        QTest::addColumn<double>("between");
        QTest::addColumn<double>("held");
        QTest::newRow("6.5 s of programming") << 6.5 << 8.0;
        QTest::newRow("9 s of programming") << 9.0 << 9.0;
    }
    void longProgrammingShortensTheHold()
    {
        QFETCH(double, between);
        QFETCH(double, held);
        sngRs = 10.0f; // 8 s
        StartCurrentTest();
        clock.now += between; // the steps in between took this long
        FinishCurrentTest();
        const double measured = heldUntilTheSample();
        QVERIFY2(heldFor(measured, held), qPrintable(QString::number(measured)));
    }

    void holdAcrossMidnightLastsItsLength()
    {
        QElapsedTimer real;
        real.start();
        // Half a second before midnight on the wall clock the steps' waits use.
        platform::setMidnightClockForTesting([&real] {
            const double t = 86399.5 + real.nsecsElapsed() / 1e9;
            return t >= 86400.0 ? t - 86400.0 : t;
        });
        clock.step = 0.05;
        sngRs = 20.0f;
        float wallAtLoadOff = 0;
        mem->onFrame = [&wallAtLoadOff](const QByteArray& f) {
            if (head(f) == head(boardFrame(0x44, 0)))
                wallAtLoadOff = platform::secondsSinceMidnight();
        };
        StartCurrentTest();
        QVERIFY(vCurrentTestStartTime > 86399.0f);
        FinishCurrentTest();
        QVERIFY2(wallAtLoadOff < 100.0f, "the hold did not cross midnight");
        const double held = heldUntilTheSample();
        QVERIFY2(heldFor(held, 5.0), qPrintable(QString::number(held)));
        QCOMPARE(resultCell(2), QStringLiteral("PASS"));
    }

    void stopEndsTheHold()
    {
        clock.step = 1e-7; // a hold that would last for ever
        StartCurrentTest();
        clearSent();
        QTimer::singleShot(100, this, [] { bAbortTest = true; });
        FinishCurrentTest();
        QVERIFY(sent().isEmpty()); // no sample, and the load is left to STOP's power-down
        QCOMPARE(resultCell(2), QString());
        QCOMPARE(int(yFailCode), 0);
        QVERIFY(!bSkipRemainingSteps);
    }

    void currentTestCommunication_data()
    {
        QTest::addColumn<bool>("duringStart");
        QTest::newRow("at the first sample") << true;
        QTest::newRow("at the second sample") << false;
    }
    void currentTestCommunication()
    {
        QFETCH(bool, duringStart);
        if (duringStart)
            mem->stopAnsweringAfter(0);
        StartCurrentTest();
        if (!duringStart) {
            mem->stopAnsweringAfter(0);
            FinishCurrentTest();
        }
        QCOMPARE(resultCell(2), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 20);
        QVERIFY(bCommError);
        QCOMPARE(verdict(), QStringLiteral("Error"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        // The load goes on only after a good first sample; a failed second sample leaves it
        // on for the run's closing power-down.
        QCOMPARE(mem->board().packMinus(), !duringStart);
        QCOMPARE(sentCount(boardFrame(0x44, 0)), 0);
    }

    // --- EEPROM programming and verify -------------------------------------------------

    void programmingOpensThePulsesAndClosesTheGate_data()
    {
        QTest::addColumn<bool>("currentTestStarted");
        QTest::newRow("current test not started") << false;
        QTest::newRow("current test started") << true;
    }
    void programmingOpensThePulsesAndClosesTheGate()
    {
        QFETCH(bool, currentTestStarted);
        bCurrentTestStarted = currentTestStarted;
        ProgramEeprom();
        const QList<QByteArray> frames = sent();
        QCOMPARE(head(frames.value(0)), head(writeOf(0x6E, 0x00)));
        QCOMPARE(head(frames.value(1)), head(writeOf(0x6E, 0xDD)));
        QCOMPARE(sentCount(boardFrame(0x41, 1)), 13);
        QCOMPARE(sentCount(boardFrame(0x41, 0)), 13);
        for (int i = 0; i < frames.size(); ++i) {
            if (frames[i] == boardFrame(0x41, 1))
                QCOMPARE(frames.value(i + 1), boardFrame(0x41, 0));
        }
        // The gate stays open for the current test's end to close it.
        QCOMPARE(head(frames.last()), currentTestStarted ? head(boardFrame(0x41, 0)) : head(writeOf(0x6E, 0x00)));
        QCOMPARE(int(gauge().peek(0x6E)), currentTestStarted ? 0xDD : 0x00);
        QCOMPARE(resultCell(3), QString());
        QCOMPARE(int(yFailCode), 0);
        QVERIFY(!bSkipRemainingSteps);
    }

    void programmingCommunication_data()
    {
        QTest::addColumn<int>("answered");
        QTest::newRow("gate") << 0;
        QTest::newRow("rows") << 10;
    }
    void programmingCommunication()
    {
        QFETCH(int, answered);
        mem->stopAnsweringAfter(answered);
        ProgramEeprom();
        QCOMPARE(resultCell(3), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 30);
        QVERIFY(bEEPROMFail && bCommError);
        QCOMPARE(gStats.yFailEe, 0);
        QCOMPARE(head(sent().last()), head(writeOf(0x6E, 0x00))); // the gate closed behind it
    }

    void verifyPassesAndLeavesTheCells()
    {
        const QStringList programmed = constantValues();
        runProgramAndVerify();
        QCOMPARE(resultCell(3), QStringLiteral("PASS"));
        QCOMPARE(int(yFailCode), 1);
        QCOMPARE(constantValues(), programmed);
        QVERIFY(!bNoGridUpdate);
        // An empty NAC entry skips the WRTNAC stage: the mode register is never touched.
        QCOMPARE(sentCount(readOf(0x01)), 0);
        QCOMPARE(sentCount(writeOf(0x00, 0xA9)), 0);
    }

    void verifyFindsAByteTheModuleDidNotKeep()
    {
        constants()->setTextMatrix(2, 1, QStringLiteral("3200")); // EDVF, &H77: 119 -> 144
        gauge().setForgottenEepromByte(0x77);
        runProgramAndVerify();
        QCOMPARE(resultCell(3), QStringLiteral("FAIL (EE Verify)"));
        QCOMPARE(int(yFailCode), 30);
        QVERIFY(bEEPROMFail && !bCommError);
        QCOMPARE(verdict(), QStringLiteral("FAIL"));
        QCOMPARE(counts(), (QList<int> {0, 1, 0, 0, 1, 0, 2}));
    }

    void verifyReadFailureIsCommunication()
    {
        ProgramEeprom();
        mem->stopAnsweringAfter(0);
        VerifyEepromAndWriteNac();
        QCOMPARE(resultCell(3), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 30);
        QVERIFY(bEEPROMFail && bCommError);
        QCOMPARE(verdict(), QStringLiteral("Error"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QVERIFY(!bNoGridUpdate);
    }

    void stopDuringProgramming()
    {
        int pulses = 0;
        mem->onFrame = [&pulses](const QByteArray& f) {
            // STOP, clicked while the third row's pulse-off waits for its reply, as its
            // handler does it: the run is aborted and the fixture powered down as soon as the
            // transfer under way allows.
            if (head(f) == head(boardFrame(0x41, 0)) && ++pulses == 3) {
                QTimer::singleShot(0, [] {
                    bAbortTest = true;
                    frmRS232::instance().runWhenIdle(FixturePowerDown);
                });
            }
        };
        mem->board().receive(boardFrame(0x44, 1)); // the current test's load is on
        mem->clearFrames();
        bCurrentTestStarted = true;
        ProgramEeprom();
        QCOMPARE(sentCount(boardFrame(0x41, 1)), 3);
        // The third pulse, STOP's power-down at once after it, then the gate closed although
        // the current test had started; no power-down failure.
        const QList<QByteArray> sentFrames = sent();
        QCOMPARE(heads(sentFrames.mid(sentFrames.size() - 6)),
            heads({boardFrame(0x41, 1), boardFrame(0x41, 0), boardFrame(0x41, 0), boardFrame(0x44, 0),
                boardFrame(0x43, 0), writeOf(0x6E, 0)}));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!mem->board().packMinus() && !mem->board().packPlus() && !mem->board().loadSwitch());
        QCOMPARE(resultCell(3), QString());
        QCOMPARE(int(yFailCode), 0);
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
    }

    // --- WRTNAC stage ------------------------------------------------------------------

    void wrtNacFramesAndWaits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("word");
        QTest::newRow("mAh 500 at 20 mOhm") << "mAh"
                                            << "500" << 3333;
        QTest::newRow("3uVh 4660") << "3uVh"
                                   << "4660" << 0x1234;
    }
    void wrtNacFramesAndWaits()
    {
        QFETCH(QString, unit);
        QFETCH(QString, entry);
        QFETCH(int, word);
        Form2& f = Form2::instance();
        f.lblUnit->setText(unit);
        f.txtWriteNac->setText(entry);
        gauge().poke(0x01, 0xC4); // GP bits set: both commands keep them
        QElapsedTimer real;
        real.start();
        QList<qint64> at;
        mem->onFrame = [&at, &real](const QByteArray&) { at << real.elapsed(); };
        runProgramAndVerify();
        QCOMPARE(resultCell(3), QStringLiteral("PASS"));
        QCOMPARE(int(yFailCode), 1);
        QVERIFY(dialogs->shown.isEmpty());
        const int low = word & 0xFF;
        const int high = word >> 8;
        const QList<QByteArray> staging = unit == "mAh"
            ? QList<QByteArray> {writeOf(0x02, low), readOf(0x02), writeOf(0x03, high), readOf(0x03)}
            : QList<QByteArray> {writeOf(0x02, low), writeOf(0x03, high), readOf(0x02), readOf(0x03)};
        QList<QByteArray> expected = {readOf(0x01), writeOf(0x01, 0xC2), readOf(0x01), writeOf(0x00, 0xA9)};
        expected << staging;
        expected << writeOf(0x01, 0xE0) << readOf(0x01) << writeOf(0x00, 0xA9) << readOf(0x0C) << readOf(0x0D);
        const QList<QByteArray> stage = sentFrom(readOf(0x01));
        QCOMPARE(heads(stage), heads(expected));
        QCOMPARE(gauge().peek(0x0C) + 256 * gauge().peek(0x0D), word);
        // The reset's 2 s before the staging, and the stage's own waits (lower bounds only).
        const int first = static_cast<int>(at.size() - stage.size());
        QVERIFY(at[first + 4] - at[first + 3] >= 1950);
        QVERIFY(at.last() - at[first] >= 2850);
    }

    void wrtNacRefusesAnInvalidValue_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("entry");
        QTest::newRow("3uVh 65536") << "3uVh"
                                    << "65536";
        QTest::newRow("3uVh 12x") << "3uVh"
                                  << "12x";
        QTest::newRow("mAh 12x") << "mAh"
                                 << "12x";
        QTest::newRow("mAh letters") << "mAh"
                                     << "abc";
    }
    void wrtNacRefusesAnInvalidValue()
    {
        QFETCH(QString, unit);
        QFETCH(QString, entry);
        Form2& f = Form2::instance();
        f.lblUnit->setText(unit);
        f.txtWriteNac->setText(entry);
        runProgramAndVerify();
        QVERIFY(bAbortTest);
        QVERIFY(!f.lblCancel->isHidden());
        QCOMPARE(dialogs->texts(),
            QStringList {"Please enter a valid integer for WRTNAC in EEPROM page of Tester software."});
        // The reset went out, then the fixture was switched off; nothing was staged.
        QCOMPARE(heads(sentFrom(writeOf(0x00, 0xA9))), heads(QList<QByteArray> {writeOf(0x00, 0xA9)} + kPowerDown));
        QCOMPARE(resultCell(3), QString());
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
    }

    void wrtNacReadBackDiffers_data()
    {
        QTest::addColumn<int>("nacBefore");
        QTest::addColumn<bool>("highRead");
        QTest::newRow("low byte differs") << 0x0000 << false;
        QTest::newRow("high byte differs") << 0x0005 << true; // 3333 is &H0D05
    }
    void wrtNacReadBackDiffers()
    {
        QFETCH(int, nacBefore);
        QFETCH(bool, highRead);
        Form2& f = Form2::instance();
        f.txtWriteNac->setText(QStringLiteral("500"));
        gauge().poke(0x0C, static_cast<uint8_t>(nacBefore & 0xFF));
        gauge().poke(0x0D, static_cast<uint8_t>(nacBefore >> 8));
        gauge().setWrtNacIgnored(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        runProgramAndVerify();
        QVERIFY(bAbortTest);
        QVERIFY(!f.lblCancel->isHidden());
        QCOMPARE(dialogs->texts(), QStringList {"WRTNAC command was not succesful"});
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        QList<QByteArray> expected = {readOf(0x0C)};
        if (highRead)
            expected << readOf(0x0D);
        expected << kPowerDown;
        QCOMPARE(heads(sentFrom(readOf(0x0C))), heads(expected));
        QCOMPARE(resultCell(3), QString());
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
    }

    // --- NAC retention -----------------------------------------------------------------

    void nacRetention_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("row");
        QTest::newRow("&H5A9F") << -6 << "FAIL";
        QTest::newRow("&H5AA0") << -5 << "PASS";
        QTest::newRow("&H5AAA") << 5 << "PASS";
        QTest::newRow("&H5AAB") << 6 << "FAIL";
    }
    void nacRetention()
    {
        QFETCH(int, shift);
        QFETCH(QString, row);
        gauge().setNacShiftOnPowerUp(shift);
        NacRetentionTest();
        QCOMPARE(resultCell(4), row);
        QCOMPARE(int(yFailCode), row == "PASS" ? 1 : 40);
        QCOMPARE(gStats.yFailRbi, row == "PASS" ? 0 : 1);
        QVERIFY(!bCommError);
        QCOMPARE(heads(sent()),
            heads({writeOf(0x02, 0xA5), writeOf(0x03, 0x5A), writeOf(0x01, 0x20), writeOf(0x00, 0xA9), readOf(0x00),
                boardFrame(0x43, 0), boardFrame(0x43, 1), readOf(0x01), readOf(0x0D), readOf(0x0C), readOf(0x0D)}));
    }

    void noPorAfterFourCycles()
    {
        gauge().setPorNeverSet(true);
        NacRetentionTest();
        QCOMPARE(resultCell(4), QStringLiteral("FAIL"));
        QCOMPARE(int(yFailCode), 40);
        QVERIFY(!bCommError);
        QCOMPARE(sentCount(boardFrame(0x43, 0)), 4);
        QCOMPARE(sentCount(boardFrame(0x43, 1)), 4);
        QCOMPARE(sentCount(readOf(0x0C)), 0);
        QCOMPARE(head(sent().last()), head(readOf(0x01)));
    }

    void commandPollGivesUpAfterItsBound()
    {
        gauge().setCommandStuck(true);
        clock.step = 0.05;
        NacRetentionTest();
        QCOMPARE(resultCell(4), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 40);
        QVERIFY(bCommError);
        checkPollBound(readOf(0x00), 2.0);
        QCOMPARE(sentCount(boardFrame(0x43, 0)), 0);
    }

    void nacRetentionCommunication()
    {
        mem->stopAnsweringAfter(5); // the staging and the first poll, then silence
        NacRetentionTest();
        QCOMPARE(resultCell(4), QStringLiteral("Communication"));
        QCOMPARE(int(yFailCode), 40);
        QVERIFY(bCommError);
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
    }

    // --- Guards and whole runs ---------------------------------------------------------

    void deselectedStepsWriteDisabled()
    {
        for (int i = 0; i < 4; ++i)
            select(i, false);
        StartCurrentTest();
        VoltageTest();
        ProgramEeprom();
        FinishCurrentTest();
        VerifyEepromAndWriteNac();
        NacRetentionTest();
        QCOMPARE(resultColumn(), QStringList({"Disabled", "Disabled", "Disabled", "Disabled"}));
        QCOMPARE(int(yFailCode), 0);
        QVERIFY(sent().isEmpty());
        QVERIFY(!bSkipRemainingSteps);
    }

    void afterAVoltageFailureNothingMoreRuns()
    {
        gauge().setCellVoltage(3699);
        StartCurrentTest();
        VoltageTest();
        const int framesAfterVoltage = static_cast<int>(sent().size());
        ProgramEeprom();
        FinishCurrentTest();
        VerifyEepromAndWriteNac();
        NacRetentionTest();
        QCOMPARE(sent().size(), framesAfterVoltage);
        QCOMPARE(resultColumn(), QStringList({"FAIL", QString(), QString(), QString()}));
        QVERIFY(mem->board().packMinus()); // the load waits for the closing power-down
        QCOMPARE(counts(), (QList<int> {0, 1, 1, 0, 0, 0, 2}));
    }

    void wholeRunPasses()
    {
        FixturePowerUp();
        StartCurrentTest();
        VoltageTest();
        ProgramEeprom();
        FinishCurrentTest();
        VerifyEepromAndWriteNac();
        NacRetentionTest();
        FixturePowerDown();
        QVERIFY(!bAbortTest && !bSkipRemainingSteps);
        ReportStepResult();
        QCOMPARE(resultColumn(), QStringList({"PASS", "PASS", "PASS", "PASS"}));
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, 2}));
        QCOMPARE(sent().first(), boardFrame(0x43, 1));
        QCOMPARE(sent().mid(sent().size() - 3), kPowerDown);
        QVERIFY(dialogs->shown.isEmpty());
    }
};

QTEST_MAIN(TestTestSteps)
#include "tst_teststeps.moc"
