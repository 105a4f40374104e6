// START and STOP against the board simulator behind the in-memory port: one START for each
// outcome (the rows, the verdict, the counters, the serial number and the frames where they
// matter), START before a constants file, START at the counters' and the serial number's
// limits, clicks refused while a run waits, STOP during the programming, and the fixture
// power-down when the window closes during a run, after it, and not at File > Exit.
#include "MemoryBoard.h"
#include "ModalSteps.h"
#include "ProductionFixture.h"
#include "ScriptedDialogs.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "production/PageTabs.h"
#include "production/ProductionRun.h"
#include "production/frmEEPROMLoadMsg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace production_test;

namespace {

// Each value picks one setup in start(), where it travels as an int through the "scenario" column;
// Passes and AllDeselected's neighbours that need no setup fall to the default case and leave the
// board simulator as init() made it.
enum Scenario {
    Passes,
    Kr44701Passes,
    VoltageFails,
    CountFails,
    VerifyFails,
    NacRetentionFails,
    NoPowerOnReset,
    VoltageReadFails,
    RetentionPollFails,
    BoardFallsSilent,
    WrtNacReadBackDiffers,
    UnknownVersion,
    PowerUpFails,
    AllDeselected,
};

// Expected dialog text for the UnknownVersion row, where start() pokes 0x05 and 0xC0 into the
// gauge; as the unknownVersionMessage_data rows show, each byte is written in hex without a
// leading zero, low byte first, so 0x05 and 0xC0 give "5C0".
const QString kUnknownVersion = QStringLiteral(
    "Device Version: 5C0 - Device has an unknown version for kr4470X and is not supported by this program");

} // namespace

// Every case gets a fresh ScriptedDialogs, MemoryBoard and case scope from init(), so hooks and
// recorded frames never carry over; cleanup() fails the case if a modal window is still open.
class TestProductionRun : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Records what a run displays through shown and texts(); a case that expects no message checks
    // shown is empty.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Port, board and gauge simulator in one; onFrame and silentFor hooks set by a case live only
    // as long as this object.
    std::unique_ptr<MemoryBoard> mem;
    // Started at the end of init(); endProductionCase uses it to tell whether a modal window was
    // left open.
    ModalWatchdog watchdog;
    // Context object for deferred actions and whenOnTop hooks; a new one each init(), handed to
    // endProductionCase in cleanup().
    QObject* caseScope = nullptr;
    // Counts calls of the quit hook set in initTestCase; reset to 0 in each init(), so a close or
    // Exit must raise it to exactly 1.
    int quits = 0;

    sim::GaugeModel& gauge() { return mem->gauge(); }
    // A copy of every frame written to the link, in the order sent.
    QList<QByteArray> sent() const { return mem->link().written; }
    void clearSent() { mem->link().written.clear(); }
    // Frames sent from the `nth` (1-based) one like `frame` on.
    QList<QByteArray> sentFrom(const QByteArray& frame, int nth = 1) const
    {
        // Only head() is compared, so frames that differ in their payload still count as matches.
        const QList<QByteArray> all = sent();
        for (int i = 0; i < all.size(); ++i) {
            // nth is decremented only on a match, so nth = 3 skips two matching frames and returns
            // the list from the third on.
            if (head(all[i]) == head(frame) && --nth == 0)
                return all.mid(i);
        }
        // Fewer than nth matches gives an empty list, which makes a following QCOMPARE fail
        // instead of indexing past the end.
        return {};
    }
    // The gauge does not answer frames like these: the board replies with its error status.
    void gaugeErrorOn(const QList<QByteArray>& frames)
    {
        // Replaces any earlier onFrame hook, so this cannot be combined with duringPulse in one
        // case.
        mem->onFrame = [this, frames](const QByteArray& f) {
            if (heads(frames).contains(head(f))) {
                sim::Fault fault;
                fault.kind = sim::FaultKind::BoardError;
                // One frame only: the fault answers the reply to this frame, and each later
                // matching frame arms it again.
                fault.frames = 1;
                mem->board().setFault(fault);
            }
        };
    }
    // Runs `action` inside the wait of the `nth` programming pulse's switch-off, as a click
    // that arrives while the run waits on the board.
    void duringPulse(int nth, std::function<void()> action)
    {
        // Shared so the count survives the copies of the lambda that onFrame stores.
        auto pulses = std::make_shared<int>(0);
        mem->onFrame = [this, pulses, nth, action](const QByteArray& f) {
            // The count keeps rising after nth, so the action fires at most once per case.
            if (head(f) == head(boardFrame(0x41, 0)) && ++*pulses == nth)
                QTimer::singleShot(0, caseScope, action);
        };
    }

private slots:
    void initTestCase()
    {
        // The environment variable points the program's INI files at the temporary directory,
        // which is removed when the test object goes.
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        Form2::setQuitForTesting([this] { ++quits; });
    }

    // mem must exist before startProgram and useTestModule; gStats is reset first so every case
    // starts at the same counters and serial number.
    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        gStats = ProductionStats();
        startProgram(*mem, iniDir.path());
        loadConstantsFromTheModule();
        useTestModule(*mem);
        // Whatever the setup itself showed or sent is cleared here, so each case sees only the
        // frames and dialogs of its own actions.
        dialogs->shown.clear();
        mem->clearFrames();
        clearSent();
        quits = 0;
        caseScope = new QObject;
        watchdog.start();
    }

    void cleanup() { QVERIFY2(endProductionCase(watchdog, caseScope, mem, dialogs), "a modal window was left open"); }

    // countsAfter is counts(): pass, fail, then one failure counter per test in row order, and
    // last the serial number, which init() leaves at 1 and a counted module moves to 2.
    void start_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("verdictShown");
        QTest::addColumn<QList<int>>("countsAfter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("partNumber");
        // Four empty rows, for runs that end before any test row is written.
        const QStringList none = {QString(), QString(), QString(), QString()};
        const QList<int> nothingCounted = {0, 0, 0, 0, 0, 0, 1};
        // A silent board confirms no line off: the one message names them all.
        const QString noLineOff
            = QStringLiteral("Problem with Power Down routine for %1, Please check Communication Connections")
                  .arg("GPIO, Pack- and Pack+");
        QTest::newRow("PASS") << int(Passes) << QStringList {"PASS", "PASS", "PASS", "PASS"} << "PASS"
                              << QList<int> {1, 0, 0, 0, 0, 0, 2} << QStringList() << 44700;
        QTest::newRow("PASS, kr44701") << int(Kr44701Passes) << QStringList {"PASS", "PASS", "PASS", "PASS"} << "PASS"
                                       << QList<int> {1, 0, 0, 0, 0, 0, 2} << QStringList() << 44701;
        // A test after a failing one leaves its row empty: 3699 fails the first test, so only
        // pass/fail index 1 and the voltage counter at index 2 rise.
        QTest::newRow("FAIL: voltage 3699") << int(VoltageFails) << QStringList {"FAIL", "", "", ""} << "FAIL"
                                            << QList<int> {0, 1, 1, 0, 0, 0, 2} << QStringList() << 44700;
        QTest::newRow("FAIL: count difference 11") << int(CountFails) << QStringList {"PASS", "FAIL", "", ""} << "FAIL"
                                                   << QList<int> {0, 1, 0, 1, 0, 0, 2} << QStringList() << 44700;
        QTest::newRow("FAIL (EE Verify)") << int(VerifyFails) << QStringList {"PASS", "PASS", "FAIL (EE Verify)", ""}
                                          << "FAIL" << QList<int> {0, 1, 0, 0, 1, 0, 2} << QStringList() << 44700;
        // NAC shift and missing power-on reset are two causes that both fail the fourth test and
        // raise the same counter at index 5.
        QTest::newRow("FAIL: NAC &H5AAB") << int(NacRetentionFails) << QStringList {"PASS", "PASS", "PASS", "FAIL"}
                                          << "FAIL" << QList<int> {0, 1, 0, 0, 0, 1, 2} << QStringList() << 44700;
        QTest::newRow("FAIL: no POR") << int(NoPowerOnReset) << QStringList {"PASS", "PASS", "PASS", "FAIL"} << "FAIL"
                                      << QList<int> {0, 1, 0, 0, 0, 1, 2} << QStringList() << 44700;
        // A communication error writes "Communication" in the row and "Error" as verdict but
        // counts nothing, so the serial number stays at 1.
        QTest::newRow("Communication: voltage") << int(VoltageReadFails) << QStringList {"Communication", "", "", ""}
                                                << "Error" << nothingCounted << QStringList() << 44700;
        QTest::newRow("board falls silent at the voltage test")
            << int(BoardFallsSilent) << QStringList {"Communication", "", "", ""} << "Error" << nothingCounted
            << QStringList {noLineOff} << 44700;
        QTest::newRow("Communication: NAC retention")
            << int(RetentionPollFails) << QStringList {"PASS", "PASS", "PASS", "Communication"} << "Error"
            << nothingCounted << QStringList() << 44700;
        // WRTNAC failing cancels the run after two passes, leaving the third and fourth rows empty
        // and the counters untouched.
        QTest::newRow("WRTNAC read-back differs")
            << int(WrtNacReadBackDiffers) << QStringList {"PASS", "PASS", "", ""} << "Cancel" << nothingCounted
            << QStringList {"WRTNAC command was not succesful"} << 44700;
        // The part number stays at the 44701 that start() sets, so an unknown version keeps the
        // last gauge identified.
        QTest::newRow("unknown version") << int(UnknownVersion) << none << "Cancel" << nothingCounted
                                         << QStringList {kUnknownVersion} << 44701;
        // The board answers nothing, so the power-up message comes first, then the power-down one;
        // the part number stays at gStats' reset value of 0.
        QTest::newRow("power-up fails")
            << int(PowerUpFails) << none << "Cancel" << nothingCounted
            << QStringList {"Problem with Power Up routine, Please check Communication Connections", noLineOff} << 0;
        QTest::newRow("all four deselected")
            << int(AllDeselected) << QStringList {"Disabled", "Disabled", "Disabled", "Disabled"} << "Error"
            << nothingCounted << QStringList() << 44700;
    }
    void start()
    {
        QFETCH(int, scenario);
        QFETCH(QStringList, rows);
        QFETCH(QString, verdictShown);
        QFETCH(QList<int>, countsAfter);
        QFETCH(QStringList, messages);
        QFETCH(int, partNumber);
        Form2& f = Form2::instance();
        switch (scenario) {
        // This byte alone turns the expected part number from 44700 into 44701.
        case Kr44701Passes: gauge().poke(0x2F, 0xA3); break;
        case VoltageFails: gauge().setCellVoltage(3699); break;
        case CountFails: gauge().setCountJumpOnLoad(11); break;
        case VerifyFails:
            // The edited cell is the one the note ties to &H77, and the gauge drops its write to
            // that address, so the read-back after programming differs there.
            f.gFlash[0]->setTextMatrix(2, 1, QStringLiteral("3200")); // EDVF, &H77
            gauge().setForgottenEepromByte(0x77);
            break;
        case NacRetentionFails: gauge().setNacShiftOnPowerUp(6); break;
        case NoPowerOnReset: gauge().setPorNeverSet(true); break;
        // Both reads of the voltage are answered with the board's error status.
        case VoltageReadFails: gaugeErrorOn({readOf(0x08), readOf(0x09)}); break;
        case RetentionPollFails: gaugeErrorOn({readOf(0x00)}); break;
        case BoardFallsSilent: {
            auto silent = std::make_shared<bool>(false);
            // Latching: once a frame headed like the 0x08 read has gone out, every later frame
            // stays unanswered, the power-down's included.
            mem->silentFor
                = [silent](const QByteArray& fr) { return *silent = *silent || head(fr) == head(readOf(0x08)); };
            break;
        }
        case WrtNacReadBackDiffers:
            // The gauge ignores the 500 written, so reading it back gives a different value.
            f.txtWriteNac->setText(QStringLiteral("500"));
            gauge().setWrtNacIgnored(true);
            break;
        case UnknownVersion:
            gStats.lPartNumber = 44701; // the last gauge identified
            gauge().poke(0x2E, 0x05);
            gauge().poke(0x2F, 0xC0);
            break;
        // Zero answers: even the power-up gets no reply.
        case PowerUpFails: mem->stopAnsweringAfter(0); break;
        case AllDeselected:
            for (QCheckBox* box : f.chkTestEnable)
                box->setChecked(false);
            break;
        default: break;
        }

        // Tab 3 is START; the checks below rely on the call coming back only after the run has
        // ended.
        txtPage_Click(3);

        QCOMPARE(resultColumn(), rows);
        QCOMPARE(verdict(), verdictShown);
        QCOMPARE(counts(), countsAfter);
        QCOMPARE(dialogs->texts(), messages);
        QCOMPARE(gStats.lPartNumber, partNumber);
        // The serial grid shows the tested serial "1" only when a module was counted, that is when
        // the serial moved on to 2; otherwise the cell stays empty.
        QCOMPARE(f.gSBS[1]->TextMatrix(1, 1), countsAfter.last() == 2 ? QStringLiteral("1") : QString());
        // The run has let go of everything it held.
        QVERIFY(!boardBusy());
        QVERIFY(!QApplication::overrideCursor());
        for (auto* tab : f.txtPage)
            QVERIFY(tab->isEnabled());

        // BOARD_CMD_10 and the power-up come first; every run ends with the power-down, the
        // failed power-up's included (the board may have switched Pack+ on all the same).
        const QList<QByteArray> frames = heads(sent());
        // kPowerUp holds two frames, compared by head only.
        QCOMPARE(frames.mid(0, 2), heads(kPowerUp));
        // With no replies each of kPowerDown's three lines is sent twice, giving six frames at the
        // end; for PowerUpFails 2 + 6 = 8 means nothing else went out.
        if (scenario == PowerUpFails || scenario == BoardFallsSilent) {
            // No line could be switched: each line's off went out twice all the same.
            QList<QByteArray> eachTwice;
            for (const QByteArray& line : kPowerDown)
                eachTwice << line << line;
            QCOMPARE(frames.mid(frames.size() - 6), heads(eachTwice));
            if (scenario == PowerUpFails)
                QCOMPARE(frames.size(), 8);
        } else {
            // Otherwise one power-down, and the simulator confirms both pack lines off.
            QCOMPARE(frames.mid(frames.size() - 3), heads(kPowerDown));
            QVERIFY(!mem->board().packPlus());
            QVERIFY(!mem->board().packMinus());
        }
        // Nothing but the power-up, the version read and the power-down.
        if (scenario == UnknownVersion || scenario == AllDeselected)
            QCOMPARE(frames, heads(kPowerUp + kVersionRead + kPowerDown));
        // mid(2, 7) covers the three version-read frames plus four more, so kVersionRead holds
        // exactly three.
        if (scenario == Passes) {
            // The version, then the count before the load goes on.
            QCOMPARE(frames.mid(2, 7),
                heads(
                    kVersionRead + QList<QByteArray> {readOf(0x6B), readOf(0x6A), readOf(0x6B), boardFrame(0x44, 1)}));
            QCOMPARE(int(gauge().peek(0x6E)), 0x00); // the programming gate closed
        }
    }

    // With no constants loaded, START must show only the notice and send nothing.
    void startWithoutConstantsShowsTheNotice()
    {
        bConstantsLoaded = false;
        Form2& f = Form2::instance();
        QString title;
        QString text;
        // Starts true so the case fails if the notice never appears and the hook never runs.
        bool pointerChanged = true;
        whenOnTop<frmEEPROMLoadMsg>(caseScope, [&](frmEEPROMLoadMsg* w) {
            title = w->windowTitle();
            text = w->lblEELoadMsg->text();
            pointerChanged = QApplication::overrideCursor() != nullptr;
            // A failing QCOMPARE here returns only from the lambda; Qt still records the failure
            // for the case.
            QCOMPARE(w->cmdEELoadOK->accessibleName(), QStringLiteral("OK"));
            QTest::mouseClick(w->cmdEELoadOK, Qt::LeftButton);
        });
        txtPage_Click(3);
        QCOMPARE(title, QStringLiteral("Before Testing Can Begin"));
        QCOMPARE(text, QStringLiteral("Load EEPROM File before Test Start"));
        QVERIFY(!pointerChanged);
        QVERIFY(!frmEEPROMLoadMsg::exists()); // discarded once closed
        QVERIFY(sent().isEmpty());
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(verdict(), QStringLiteral("none"));
        // A window that is not active cannot hold focus, so focus is only required when the form
        // is active.
        QVERIFY(f.cmdFocus->hasFocus() || !f.isActiveWindow());
    }

    void startRefusedAtALimit_data()
    {
        QTest::addColumn<int>("totalPass");
        QTest::addColumn<int>("totalFail");
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("message");
        // 200 + 55 = 255 counted modules, the most a uint8_t counter holds.
        QTest::newRow("counters full") << 200 << 55 << 256 << 255 << kCountersFullMessage;
        QTest::newRow("serial numbers used up") << 3 << 1 << std::numeric_limits<int32_t>::max()
                                                << std::numeric_limits<int32_t>::max() << kSerialLimitMessage;
    }
    void startRefusedAtALimit()
    {
        QFETCH(int, totalPass);
        QFETCH(int, totalFail);
        QFETCH(int, serial);
        QFETCH(int, last);
        QFETCH(QString, message);
        // The counters are kept as uint8_t, so values above 255 would wrap in this cast.
        gStats.yTotalPass = static_cast<uint8_t>(totalPass);
        gStats.yTotalFail = static_cast<uint8_t>(totalFail);
        gStats.lSerialNumber = serial;
        gStats.lSerialLast = last;
        const QList<int> before = counts();
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList {message});
        QVERIFY(sent().isEmpty());
        QCOMPARE(counts(), before);
        QVERIFY(!QApplication::overrideCursor());
    }

    // 254 counted still allows one more START and 255 refuses it; a serial is refused only when it
    // equals both its limit and the last serial tested.
    void startRefusal_data()
    {
        QTest::addColumn<int>("totalPass");
        QTest::addColumn<int>("totalFail");
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("refusal");
        constexpr int kLargest = std::numeric_limits<int32_t>::max();
        QTest::newRow("room for one more") << 254 << 0 << 255 << 254 << QString();
        QTest::newRow("255 counted") << 254 << 1 << 256 << 255 << kCountersFullMessage;
        QTest::newRow("serial one below its limit") << 0 << 0 << kLargest - 1 << kLargest - 2 << QString();
        QTest::newRow("largest serial not yet given") << 0 << 0 << kLargest << kLargest - 1 << QString();
        // After a new start the last serial tested is far below, so the largest serial is allowed
        // again.
        QTest::newRow("largest serial set again after a new start") << 0 << 0 << kLargest << 5 << QString();
        QTest::newRow("serial numbers used up") << 0 << 0 << kLargest << kLargest << kSerialLimitMessage;
    }
    void startRefusal()
    {
        QFETCH(int, totalPass);
        QFETCH(int, totalFail);
        QFETCH(int, serial);
        QFETCH(int, last);
        QFETCH(QString, refusal);
        ProductionStats stats;
        stats.yTotalPass = static_cast<uint8_t>(totalPass);
        stats.yTotalFail = static_cast<uint8_t>(totalFail);
        stats.lSerialNumber = serial;
        stats.lSerialLast = last;
        // The global qualifier reaches the free function the slot's own name hides; an empty
        // string means START is allowed.
        QCOMPARE(::startRefusal(stats), refusal);
    }

    // The largest serial number is tested and counted like any other; only the START after
    // it is refused, and the number never wraps.
    void largestSerialNumberIsTestedOnce()
    {
        // The last serial tested is one below, so this serial has not been tested yet.
        constexpr int kLargest = std::numeric_limits<int32_t>::max();
        gStats.lSerialNumber = kLargest;
        gStats.lSerialLast = kLargest - 1;
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QVERIFY(dialogs->shown.isEmpty());
        // The serial stays at kLargest after the counted run instead of moving on or wrapping.
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, kLargest}));
        QCOMPARE(gStats.lSerialLast, kLargest);
        QCOMPARE(Form2::instance().gSBS[1]->TextMatrix(1, 1), QStringLiteral("2147483647"));

        // Cleared so the check below sees only what the second START sent.
        clearSent();
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList {kSerialLimitMessage});
        QVERIFY(sent().isEmpty());
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, kLargest}));
        QCOMPARE(gStats.lSerialLast, kLargest);
    }

    void unknownVersionMessage_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("digits");
        QTest::newRow("&HB3: kr44700") << 0x10 << 0xB3 << 44700 << "10B3";
        QTest::newRow("&HA0: kr44701") << 0x00 << 0xA0 << 44701 << "0A0";
        QTest::newRow("&HC0") << 0x05 << 0xC0 << 0 << "5C0";
        // No version read gives part number 0 and "00".
        QTest::newRow("nothing read") << 0x00 << 0x00 << 0 << "00";
    }
    void unknownVersionMessage()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, part);
        QFETCH(QString, digits);
        QCOMPARE(partNumberOf(static_cast<uint8_t>(high)), part);
        // Global qualifier for the same reason as startRefusal.
        QCOMPARE(::unknownVersionMessage(static_cast<uint8_t>(low), static_cast<uint8_t>(high)),
            "Device Version: " + digits
                + " - Device has an unknown version for kr4470X and is not supported by this program");
    }

    void clicksDuringARunAreRefused()
    {
        Form2& f = Form2::instance();
        QList<bool> tabsEnabled;
        QList<bool> itemsEnabled;
        // Set inside the wait, so a run that never reaches its first pulse leaves it false and
        // fails the case.
        bool busyInside = false;
        duringPulse(1, [&] {
            busyInside = boardBusy();
            for (auto* tab : f.txtPage)
                tabsEnabled << tab->isEnabled();
            for (QAction* a :
                {f.mnuFileOpenDataEEPROM, f.mnuLogSummary, f.mnuSerialNumberStart, f.mnuOptionsCommportSelect[2]})
                itemsEnabled << a->isEnabled();
            itemsEnabled << f.chkTestEnable[0]->isEnabled() << f.ChkEngUnits[0]->isEnabled() << f.txtRs->isEnabled();
            // Every tab but STOP: the "Engineering" tab would ask for a login (the watchdog
            // would close it and the case fail), START would start a second run.
            for (int16_t i = 0; i <= 3; ++i)
                txtPage_Click(i);
        });
        txtPage_Click(3);
        QVERIFY(busyInside);
        // Five tabs: only the last, STOP, stays enabled during the run.
        QCOMPARE(tabsEnabled, (QList<bool> {false, false, false, false, true}));
        // Seven entries: the four menu actions, then the test checkbox, the units checkbox and
        // txtRs.
        QCOMPARE(itemsEnabled, (QList<bool> {false, false, false, false, false, false, false}));
        // Nothing of the refused clicks: the run went on undisturbed and counted its module.
        QCOMPARE(resultColumn(), QStringList({"PASS", "PASS", "PASS", "PASS"}));
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, 2}));
        // One frame of this kind, so the START clicked inside the wait started no second run.
        QCOMPARE(countOf(sent(), boardFrame(0x10, 1)), 1);
        QVERIFY(!f.picSBS->isHidden());
        QVERIFY(dialogs->shown.isEmpty());
        // Everything is back as it was.
        for (auto* tab : f.txtPage)
            QVERIFY(tab->isEnabled());
        QVERIFY(f.mnuLogSummary->isEnabled());
        QVERIFY(f.mnuSerialNumberStart->isEnabled());
        QVERIFY(f.mnuOptionsCommportSelect[2]->isEnabled());
        QVERIFY(!f.mnuFileOpenDataEEPROM->isEnabled()); // as the "Test Menu" page has it
        QVERIFY(f.chkTestEnable[0]->isEnabled());
        QVERIFY(f.txtRs->isEnabled());
    }

    void stopDuringProgramming()
    {
        Form2& f = Form2::instance();
        // Shown so the mouse click reaches a visible tab.
        f.show();
        // Tab 4 is STOP, clicked while the third pulse's switch-off waits on the board.
        duringPulse(3, [&f] { QTest::mouseClick(f.txtPage[4], Qt::LeftButton); });
        txtPage_Click(3);
        // Powered down at once, right after the transfer STOP came in, and again at the end of
        // the run; nothing else goes to the unpowered module.
        QCOMPARE(heads(sentFrom(boardFrame(0x41, 0), 3)),
            heads(QList<QByteArray> {boardFrame(0x41, 0)} + kPowerDown + kPowerDown));
        // Three pulses switched on and none after STOP.
        QCOMPARE(countOf(sent(), boardFrame(0x41, 1)), 3); // no row after STOP
        QCOMPARE(resultColumn(), QStringList({"", "", "", ""}));
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        // A cancelled run counts nothing; the serial stays at 1.
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QVERIFY(bAbortTest);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!boardBusy());
    }

    void stopWhenIdlePowersDown()
    {
        Form2& f = Form2::instance();
        // Set first, so the check below shows STOP resetting the pointer to an arrow.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        txtPage_Click(4);
        QCOMPARE(sent(), kPowerDown);
        QVERIFY(bAbortTest);
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        // Border width 4 marks the STOP shape after the click.
        QCOMPARE(f.shpPage[4]->BorderWidth(), 4);
    }

    void closingDuringARunPowersDownTwice()
    {
        Form2& f = Form2::instance();
        f.show();
        duringPulse(3, [&f] { f.close(); });
        txtPage_Click(3);
        // The close goes through the event loop, so the count is polled until the quit hook runs.
        QTRY_COMPARE(quits, 1);
        // The run stopped as at STOP: the gate closed behind the programming, the run's own
        // power-down went out, and the unload handler's three frames came last.
        const QList<QByteArray> tail = heads(sentFrom(writeOf(0x6E, 0x00), 2));
        // At least five frames, so the first, the second and the last three can be read; the
        // failure message prints the size.
        QVERIFY2(tail.size() >= 5, qPrintable(QString::number(tail.size())));
        QCOMPARE(tail.first(), head(writeOf(0x6E, 0x00)));
        QCOMPARE(tail.value(1), head(boardFrame(0x41, 0)));
        QCOMPARE(tail.mid(tail.size() - 3), heads(kPowerDown));
        QCOMPARE(countOf(sent(), boardFrame(0x41, 1)), 3);
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QVERIFY(!mem->board().packPlus());
        QVERIFY(!mem->board().packMinus());
        // The board simulator confirms the pack lines and the load switch off after the unload
        // handler.
        QVERIFY(!mem->board().loadSwitch());
    }

    void closingAfterARunPowersDown()
    {
        Form2& f = Form2::instance();
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        // Cleared after the run, so only the unload handler's frames remain to compare.
        clearSent();
        f.show();
        f.close();
        QTRY_COMPARE(quits, 1);
        QCOMPARE(sent(), kPowerDown);
    }

    void exitSendsNothing()
    {
        Form2& f = Form2::instance();
        f.show();
        f.mnuFileExit->trigger();
        QTRY_COMPARE(quits, 1);
        // Exit quits once and sends no frame, the fixture power-down included.
        QVERIFY(sent().isEmpty());
    }

    void snapshotAfterACommunicationRun()
    {
        Form2& f = Form2::instance();
        gaugeErrorOn({readOf(0x08), readOf(0x09)});
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("Error"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString out = qEnvironmentVariable("KR4470X_SCREENSHOT_DIR");
        // The screenshot is saved only when the environment variable names a directory; the size
        // check runs either way.
        if (!out.isEmpty())
            QVERIFY(f.grab().save(out + "/test-menu-communication.png"));
        // The form must grab at 800 × 600 after a run that ended in "Error".
        QCOMPARE(f.grab().size(), QSize(800, 600));
    }
};

// QTEST_MAIN builds the QApplication the widgets need; the moc include serves Q_OBJECT in this
// .cpp file.
QTEST_MAIN(TestProductionRun)
#include "tst_productionrun.moc"
