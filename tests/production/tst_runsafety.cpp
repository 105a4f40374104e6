// What a START does to the module and the fixture when something goes wrong, against the
// board simulator behind the in-memory port: the verify judges what the module holds against
// the values programmed, which programming never replaces (a module that ignores its EEPROM
// writes fails, and the next one still gets the file's bytes), in both views; a spoiled
// power-up still ends with every fixture line off; STOP at any point of a run ends its waits
// at once, and after STOP's power-down nothing but the fixture's off commands goes out.
#include "MemoryBoard.h"
#include "ModalSteps.h"
#include "ProductionFixture.h"
#include "ScriptedDialogs.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "production/PageTabs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace production_test;

namespace {

const QStringList kPassedRows = {"PASS", "PASS", "PASS", "PASS"};
const QStringList kVerifyFailedRows = {"PASS", "PASS", "FAIL (EE Verify)", ""};
const QString kPowerUpProblem = QStringLiteral("Problem with Power Up routine, Please check Communication Connections");

bool isFixtureOff(const QByteArray& frame) { return heads(kPowerDown).contains(head(frame)); }

} // namespace

class TestRunSafety : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;
    ModalWatchdog watchdog;
    QObject* caseScope = nullptr;

    sim::GaugeModel& gauge() { return mem->gauge(); }
    QList<QByteArray> sent() const { return mem->link().written; }
    platform::FlexGrid* constants() const
    {
        Form2& f = Form2::instance();
        return f.gFlash[f.ChkEngUnits[0]->isChecked() ? 0 : 2];
    }
    // The view a loaded file selects, its rows holding what the module holds.
    void useView(bool engineering)
    {
        Form2& f = Form2::instance();
        f.ChkEngUnits[0]->setChecked(engineering);
        for (int r = 1; r < constants()->Rows(); ++r) {
            QString value;
            ReadWriteFlashRow(value, engineering ? 0 : 2, r, false, true);
        }
    }
    // The board answers the next frame like `frame` with a fault of this kind, once.
    void faultOnce(const QByteArray& frame, sim::FaultKind kind, int lateMs = 0)
    {
        auto armed = std::make_shared<bool>(true);
        mem->onFrame = [this, frame, kind, lateMs, armed](const QByteArray& f) {
            if (*armed && head(f) == head(frame)) {
                *armed = false;
                sim::Fault fault;
                fault.kind = kind;
                fault.lateMs = lateMs;
                fault.frames = 1;
                mem->board().setFault(fault);
            }
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        gStats = ProductionStats();
        startProgram(*mem, iniDir.path());
        loadConstantsFromTheModule();
        useTestModule(*mem);
        dialogs->shown.clear();
        mem->clearFrames();
        mem->link().written.clear();
        caseScope = new QObject;
        watchdog.start();
    }

    void cleanup() { QVERIFY2(endProductionCase(watchdog, caseScope, mem, dialogs), "a modal window was left open"); }

    // --- The verify -------------------------------------------------------------------

    void writesIgnoredFailAndTheNextModuleGetsTheFilesBytes_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<QString>("edvf"); // row 2, &H77, which a good module holds as &H77
        QTest::newRow("engineering units") << true << "3200";
        QTest::newRow("native units") << false << "144";
    }
    void writesIgnoredFailAndTheNextModuleGetsTheFilesBytes()
    {
        QFETCH(bool, engineering);
        QFETCH(QString, edvf);
        useView(engineering);
        constants()->setTextMatrix(2, 1, edvf);
        const QStringList programmed = [this] {
            QStringList out;
            for (int r = 1; r < constants()->Rows(); ++r)
                out << constants()->TextMatrix(r, 1);
            return out;
        }();

        sim::Fault ignoring;
        ignoring.kind = sim::FaultKind::IgnoreEepromWrites;
        mem->board().setFault(ignoring);
        txtPage_Click(3);
        QCOMPARE(resultColumn(), kVerifyFailedRows);
        QCOMPARE(verdict(), QStringLiteral("FAIL"));
        QCOMPARE(counts(), (QList<int> {0, 1, 0, 0, 1, 0, 2}));
        QCOMPARE(int(gauge().committedEeprom()[1]), 0xFF); // still unprogrammed

        // The next module is a good one: it gets the file's bytes, not the last module's.
        mem->board().clearFault();
        mem->link().written.clear();
        txtPage_Click(3);
        QCOMPARE(resultColumn(), kPassedRows);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {1, 1, 0, 0, 1, 0, 3}));
        QCOMPARE(countOf(sent(), writeOf(0x77, 0x90)), 1);
        QCOMPARE(countOf(sent(), writeOf(0x77, 0x77)), 0);
        QCOMPARE(int(gauge().committedEeprom()[1]), 0x90);
        // The cells still hold what the file put there.
        for (int r = 1; r < constants()->Rows(); ++r)
            QCOMPARE(constants()->TextMatrix(r, 1), programmed[r - 1]);
    }

    void aRowWriteTheBoardRefusedFails()
    {
        constants()->setTextMatrix(1, 1, QStringLiteral("1200")); // Initial LMD, &H76: &H1A -> &H1F
        faultOnce(writeOf(0x76, 0x1F), sim::FaultKind::BoardError);
        txtPage_Click(3);
        QCOMPARE(resultColumn(), kVerifyFailedRows);
        QCOMPARE(counts(), (QList<int> {0, 1, 0, 0, 1, 0, 2}));
        QCOMPARE(int(gauge().committedEeprom()[0]), 0x1A);
    }

    // A number no byte can hold is no value: START refuses before anything is sent or counted.
    void aValueThatCannotBeWrittenIsRefused()
    {
        constants()->setTextMatrix(2, 1, QStringLiteral("1e999")); // EDVF, &H77
        const QList<int> before = counts();
        txtPage_Click(3);
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->texts().first().contains(QStringLiteral("(\"1e999\") is a number too large for its byte")),
            qPrintable(dialogs->texts().first()));
        QCOMPARE(counts(), before);
        QVERIFY(sent().isEmpty());
        for (const QByteArray& fr : sent())
            QVERIFY(!fr.startsWith(QByteArray::fromHex("AA5177")));
    }

    // The same value, written otherwise than the module's read-back shows it, is still the
    // same bits.
    void valuesWrittenOtherwisePass_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("Initial LMD 1000 mAh, shown 998") << true << 1 << "1000";
        QTest::newRow("EDVF with a fraction") << true << 2 << "3000.0";
        QTest::newRow("EDVF with a leading blank") << true << 2 << " 3000";
        QTest::newRow("EDVF off its step") << true << 2 << "3003";
        QTest::newRow("self discharge 1.2, shown 1.17") << true << 6 << "1.2";
        QTest::newRow("native EDVF with a fraction") << false << 2 << "119.0";
        QTest::newRow("native hex in lower case") << false << 5 << "a2";
    }
    void valuesWrittenOtherwisePass()
    {
        QFETCH(bool, engineering);
        QFETCH(int, row);
        QFETCH(QString, text);
        useView(engineering);
        constants()->setTextMatrix(row, 1, text);
        txtPage_Click(3);
        QCOMPARE(resultColumn(), kPassedRows);
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, 2}));
        QCOMPARE(constants()->TextMatrix(row, 1), text);
        QCOMPARE(gauge().committedEeprom(), sim::GaugeModel::defaultEeprom());
    }

    // --- The fixture's power ----------------------------------------------------------

    // The board switched Pack+ on, but its reply was spoiled: the run ends powered down.
    void aSpoiledPowerUpEndsPoweredDown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lateMs");
        QTest::newRow("lost sync") << int(sim::FaultKind::LostSync) << 0;
        QTest::newRow("late reply") << int(sim::FaultKind::LateReply) << 300;
        QTest::newRow("short reply") << int(sim::FaultKind::ShortReply) << 0;
    }
    void aSpoiledPowerUpEndsPoweredDown()
    {
        QFETCH(int, kind);
        QFETCH(int, lateMs);
        faultOnce(boardFrame(0x43, 1), static_cast<sim::FaultKind>(kind), lateMs);
        // The operator reads the message with every line already off.
        QList<bool> packPlusAtMessage;
        dialogs->onMessage = [this, &packPlusAtMessage](const ShownMessage&) { packPlusAtMessage << mem->packPlus(); };
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList {kPowerUpProblem});
        QCOMPARE(packPlusAtMessage, QList<bool> {false});
        QCOMPARE(heads(sent()), heads(kPowerUp + kPowerDown));
        QVERIFY(!mem->packPlus() && !mem->packMinus() && !mem->loadSwitch());
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
    }

    // --- STOP ---------------------------------------------------------------------------

    void stopEndsTheRun_data()
    {
        QTest::addColumn<QByteArray>("trigger"); // STOP comes with the nth frame like this
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("afterMs"); // ... this long after it
        QTest::addColumn<QString>("setup");
        QTest::newRow("in the power-up's settling wait") << boardFrame(0x43, 1) << 1 << 0 << "";
        QTest::newRow("in the wait before the voltage read") << boardFrame(0x44, 1) << 1 << 300 << "";
        QTest::newRow("between the voltage read's tries") << readOf(0x09) << 3 << 0 << "voltage unread";
        QTest::newRow("while programming the rows") << boardFrame(0x41, 0) << 3 << 0 << "";
        QTest::newRow("in the wait after the reset") << writeOf(0x00, 0xA9) << 1 << 200 << "NAC 500";
        QTest::newRow("staging the retention NAC") << writeOf(0x03, 0x5A) << 1 << 0 << "";
        QTest::newRow("polling the retention command") << readOf(0x00) << 2 << 0 << "slow command";
        QTest::newRow("in the power cycle's wait") << boardFrame(0x43, 0) << 1 << 50 << "";
    }
    void stopEndsTheRun()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(int, nth);
        QFETCH(int, afterMs);
        QFETCH(QString, setup);
        Form2& f = Form2::instance();
        f.show();
        if (setup == QLatin1String("voltage unread")) {
            mem->onFrame = [this](const QByteArray& fr) {
                if (head(fr) == head(readOf(0x08)) || head(fr) == head(readOf(0x09))) {
                    sim::Fault fault;
                    fault.kind = sim::FaultKind::BoardError;
                    fault.frames = 1;
                    mem->board().setFault(fault);
                }
            };
        } else if (setup == QLatin1String("NAC 500")) {
            f.txtWriteNac->setText(QStringLiteral("500"));
        } else if (setup == QLatin1String("slow command")) {
            gauge().setCommandDelay(std::chrono::milliseconds(3000));
        }
        auto seen = std::make_shared<int>(0);
        qsizetype sentAtStop = -1;
        QElapsedTimer sinceStop;
        const auto before = mem->onFrame;
        mem->onFrame = [&, seen, before](const QByteArray& fr) {
            if (before)
                before(fr);
            if (head(fr) == head(trigger) && ++*seen == nth) {
                QTimer::singleShot(afterMs, caseScope, [&] {
                    sentAtStop = sent().size();
                    sinceStop.start();
                    QTest::mouseClick(f.txtPage[4], Qt::LeftButton);
                });
            }
        };
        txtPage_Click(3);
        const qint64 endedAfterMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        QVERIFY2(sentAtStop >= 0, "STOP never came");

        // STOP's power-down goes out at once, and after it only the fixture's off commands.
        const QList<QByteArray> afterStop = sent().mid(sentAtStop);
        QCOMPARE(heads(afterStop.mid(0, 3)), heads(kPowerDown));
        for (const QByteArray& fr : afterStop)
            QVERIFY2(isFixtureOff(fr), qPrintable(fr.toHex(' ')));
        // Every wait and retry of the run ended at STOP (its remaining waits were 0.8 s or more).
        QVERIFY2(endedAfterMs < 600, qPrintable(QString::number(endedAfterMs)));
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!mem->packPlus() && !mem->packMinus() && !mem->loadSwitch());
        QVERIFY(!boardBusy());
        QVERIFY(!QApplication::overrideCursor());
    }

    // Once the run is over, STOP's hold on the link is gone: the next START runs in full.
    void aRunAfterAStoppedOneRunsInFull()
    {
        Form2& f = Form2::instance();
        f.show();
        auto seen = std::make_shared<int>(0);
        mem->onFrame = [&, seen](const QByteArray& fr) {
            if (head(fr) == head(boardFrame(0x41, 0)) && ++*seen == 2)
                QTimer::singleShot(0, caseScope, [&f] { QTest::mouseClick(f.txtPage[4], Qt::LeftButton); });
        };
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        mem->onFrame = nullptr;
        txtPage_Click(3);
        QCOMPARE(resultColumn(), kPassedRows);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
    }
};

QTEST_MAIN(TestRunSafety)
#include "tst_runsafety.moc"
