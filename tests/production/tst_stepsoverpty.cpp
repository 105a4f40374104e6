// One module through every step in the sequencer's order against the board simulator on a
// real pseudo-terminal: power-up, the four tests passing with a NAC written in mAh, the
// closing power-down, and the frames that switch the fixture and the programming gate.
#include "ScriptedDialogs.h"
#include "SimLink.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "comm/CommState.h"
#include "comm/Miscellaneous.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "production/FixtureControl.h"
#include "production/TestGrids.h"
#include "production/TestSteps.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray frame(int command, int d1, int d2 = 0)
{
    QByteArray f;
    for (int b : {0xAA, command, d1, d2})
        f.append(static_cast<char>(b));
    return f;
}
} // namespace

class TestStepsOverPty : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<SimLink> sim;
    std::unique_ptr<ScriptedDialogs> dialogs;

private slots:
    void initTestCase()
    {
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
        dialogs = std::make_unique<ScriptedDialogs>();
        sim = std::make_unique<SimLink>();
        QString error;
        QVERIFY2(sim->open(&error), qPrintable(error));
        sngWriteDelay = kSimTestWriteDelay;
    }
    void cleanupTestCase()
    {
        platform::setMonotonicClockForTesting({});
        Form2::unload();
        sim.reset();
        dialogs.reset();
    }

    void oneModulePasses()
    {
        Form2& f = Form2::instance();
        connectHandlers(f);
        InitFlashGrids(0);
        InitTestGrids();
        f.txtRs->setText(QStringLiteral("20"));
        f.ChkEngUnits[0]->setChecked(true);
        f.txtWriteNac->setText(QStringLiteral("500"));
        QCOMPARE(f.lblUnit->text(), QStringLiteral("mAh"));
        for (int r = 1; r < f.gFlash[0]->Rows(); ++r) {
            QString value;
            ReadWriteFlashRow(value, 0, r, false, true);
        }
        // The count moves with time on this board: hold the load for as long as it needs
        // to move by 3..10, without waiting the hold out on the real clock.
        sim->board().withBoard([](sim::BoardSim& b) {
            b.gauge().setCountRate(0);
            b.gauge().setCountJumpOnLoad(7);
        });
        double now = 0;
        platform::setMonotonicClockForTesting([&now] { return now += 0.5; });
        sim->board().clearFrameLog();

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

        QStringList rows;
        for (int r = 1; r <= 4; ++r)
            rows << f.gSBS[0]->TextMatrix(r, 1);
        QCOMPARE(rows, QStringList({"PASS", "PASS", "PASS", "PASS"}));
        QVERIFY(!f.lblPass->isHidden());
        QCOMPARE(gStats.yTotalPass, 1);
        QVERIFY(dialogs->shown.isEmpty());

        QList<QByteArray> switching;
        for (const QByteArray& fr : sim->board().frameLog()) {
            const QByteArray head = fr.left(4);
            const int command = static_cast<uint8_t>(fr[1]);
            if (command == 0x43 || command == 0x44 || (command == 0x51 && static_cast<uint8_t>(fr[2]) == 0x6E))
                switching << head;
        }
        // Power-up, load on, gate closed and opened, gate closed after the second sample with
        // the load off, the retention power cycle, and the power-down's Pack- and Pack+.
        QCOMPARE(switching,
            (QList<QByteArray> {frame(0x43, 1), frame(0x44, 1), frame(0x51, 0x6E, 0x00), frame(0x51, 0x6E, 0xDD),
                frame(0x44, 0), frame(0x51, 0x6E, 0x00), frame(0x43, 0), frame(0x43, 1), frame(0x44, 0),
                frame(0x43, 0)}));
        const QList<QByteArray> log = sim->board().frameLog();
        QCOMPARE(log.mid(log.size() - 3).value(0).left(4), frame(0x41, 0));
        // 500 mAh at 20 mOhm staged as 3333 (&H0D05), before the retention test's &H5AA5.
        QList<QByteArray> atRate;
        for (const QByteArray& fr : log) {
            if (static_cast<uint8_t>(fr[1]) == 0x51 && (fr[2] == 0x02 || fr[2] == 0x03))
                atRate << fr.left(4);
        }
        QCOMPARE(atRate,
            (QList<QByteArray> {
                frame(0x51, 0x02, 0x05), frame(0x51, 0x03, 0x0D), frame(0x51, 0x02, 0xA5), frame(0x51, 0x03, 0x5A)}));
        QCOMPARE(sim->board().peek(0x0C) + 256 * sim->board().peek(0x0D), 0x5AA5);
    }
};

QTEST_MAIN(TestStepsOverPty)
#include "tst_stepsoverpty.moc"
