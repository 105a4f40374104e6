// START and STOP of the "Test Menu" page, the per-module clear and the limit boxes.
#include "production/ProductionRun.h"

#include "app/BoardBusy.h"
#include "app/ControlLock.h"
#include "app/EditorKeys.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ResultReporter.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/frmRS232.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"
#include "production/FixtureControl.h"
#include "production/TestSteps.h"
#include "production/frmEEPROMLoadMsg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>
#include <utility>
#include <vector>

namespace {

namespace p = protocol;

constexpr int16_t kEnter = 13;
constexpr int kStopTab = 4;

// Everything that could start another board command or change what the run reads is locked
// while a module is under test, and put back as it was on every way out: the page tabs but
// STOP, the constants and units controls, the selections, the cell editors and the menu
// commands that work on the board or the production counters. The busy guard refuses what
// a lock cannot reach (a handler called while the run waits).
class RunLock {
public:
    RunLock()
    {
        Form2& f = Form2::instance();
        m_wasIdle = bFlashIdle;
        bFlashIdle = false;
        for (QWidget* w : {static_cast<QWidget*>(f.cmdReadAllFlash), static_cast<QWidget*>(f.cmdWriteAllFlash),
                 static_cast<QWidget*>(f.txtRs), static_cast<QWidget*>(f.txtWriteNac),
                 static_cast<QWidget*>(f.txtFlashWrite[0]), static_cast<QWidget*>(f.txtFlashWrite[2]),
                 static_cast<QWidget*>(f.txtSbsWrite)})
            lock(w);
        for (QCheckBox* box : f.ChkEngUnits)
            lock(box);
        for (QCheckBox* box : f.chkUseAsId)
            lock(box);
        for (QCheckBox* box : f.chkTestEnable)
            lock(box);
        for (QAction* a : {f.mnuFileOpenDataEEPROM, f.mnuFileSaveDataEEPROM, f.mnuLogSummary, f.mnuSerialNumberStart,
                 f.mnuOptionsCommportSelect[1], f.mnuOptionsCommportSelect[2]})
            lock(a);
        f.SetMenuPattern(kStopTab);
    }
    ~RunLock()
    {
        m_controls.release();
        Form2::instance().SetMenuPattern(100);
        bFlashIdle = m_wasIdle;
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    void lock(QWidget* w) { m_controls.lock(w); }
    void lock(QAction* a) { m_controls.lock(a); }
    ControlLock m_controls;
    bool m_wasIdle = true;
};

// The busy pointer from the start of the run; restore() puts back the pointer that was there
// before (STOP or a failed NAC write may have turned ours into the default one meanwhile).
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { restore(); }
    void restore()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
        m_set = false;
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_set = true;
};

// STOP was pressed, a power-up or power-down failed, or the window is closing: a close acts
// as STOP, so the module is not counted.
bool runAborted()
{
    if (platform::programEnding())
        bAbortTest = true;
    return bAbortTest;
}

// A production run in progress: STOP then ends it on the link too. Once STOP has switched the
// module off, the rest of the run may send nothing but the fixture lines' off commands, and
// its waits and retries end at once (the steps look at bAbortTest). Let go with the run.
class RunInProgress {
public:
    RunInProgress() { s_current = true; }
    ~RunInProgress()
    {
        s_current = false;
        setOnlyFixtureOff(false);
    }
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;
    static bool active() { return s_current; }

private:
    static inline bool s_current = false;
};

void endAborted(BusyPointer& pointer)
{
    bAbortTest = true;
    Form2::instance().lblCancel->show();
    pointer.restore();
}

} // namespace

void clearModuleState()
{
    yFailCode = p::FAIL_NONE;
    bModuleFailed = false;
    bRBIPinFail = false;
    bSenseResFail = false;
    bBatPinFail = false;
    bEEPROMFail = false;
    vCountStart = 0;
    vCountEnd = 0;
    bCurrentTestStarted = false;
    bSkipRemainingSteps = false;
    bAbortTest = false;
    bCommError = false;
    bUseTypedValue = false;
}

int32_t partNumberOf(uint8_t versionHigh)
{
    switch (versionHigh & 0xF0) {
    case 0xB0: return 44700;
    case 0xA0: return 44701;
    default: return 0;
    }
}

QString unknownVersionMessage(uint8_t versionLow, uint8_t versionHigh)
{
    return QStringLiteral("Device Version: ") + QString::number(versionLow, 16).toUpper()
        + QString::number(versionHigh, 16).toUpper()
        + QStringLiteral(" - Device has an unknown version for kr4470X and is not supported by this program");
}

QString startRefusal(const ProductionStats& stats)
{
    // A module tested now could not be counted: every serial number was given, or an 8-bit
    // counter would wrap. Counters of one kind never exceed their total, nor a total the sum.
    if (stats.serialNumbersUsedUp())
        return kSerialLimitMessage;
    if (stats.yTotalPass + stats.yTotalFail >= std::numeric_limits<uint8_t>::max())
        return kCountersFullMessage;
    return QString();
}

QString constantsWithoutValueMessage(const QString& lacking)
{
    return QStringLiteral("The module was not tested: in the constants in use, ") + lacking + QStringLiteral(". ")
        + rowsWithoutValueRemedy();
}

void productionStart()
{
    Form2& f = Form2::instance();
    if (!bConstantsLoaded) {
        showEEPROMLoadMsg(&f);
        return;
    }
    const QString refusal = startRefusal(gStats);
    if (!refusal.isEmpty()) {
        platform::MsgBox(refusal);
        return;
    }
    // The programming writes every row of the grid in use: a row without a value (the other
    // view's grid after a load, a damaged cell) would program a byte nobody chose.
    // Nor is a module programmed in part because rows that need the sense resistor cannot be.
    if (bTestEEPROM) {
        const int16_t grid = constantsGridInUse();
        const QString lacking = rowsWithoutValueIn(grid);
        if (!lacking.isEmpty()) {
            platform::MsgBox(constantsWithoutValueMessage(lacking), platform::MsgButtons::OK,
                platform::MsgIcon::Exclamation);
            return;
        }
        if (senseResistorMissingIn(grid)) {
            platform::MsgBox(QStringLiteral("Invalid Sense Resistor Value"));
            // The operator reads the reason in the result column as for any other module;
            // nothing was sent, so nothing is counted.
            yFailCode = p::FAIL_INVALID_SENSE;
            ReportStepResult();
            return;
        }
    }

    BoardBusy busy;
    RunLock lock;
    BusyPointer pointer;
    RunInProgress run;
    WriteBoardI2C(p::BOARD_CMD_10, p::BOARD_ON, 0, 0); // its status is not examined
    // A spoiled reply does not mean Pack+ stayed off: a failed power-up switches every line
    // off before its message. STOP, pressed meanwhile, has switched them off itself.
    FixturePowerUp(AfterFailedPowerUp::SwitchEveryLineOff);
    if (runAborted()) {
        endAborted(pointer);
        return;
    }

    // A failed read leaves the bytes as it found them, and they are judged like any other;
    // after STOP there is nothing to judge.
    uint8_t high = 0;
    uint8_t low = 0;
    ReadFiloWordRetry(p::REG_DEVICE_VERSION, high, low, runAborted);
    if (!runAborted()) {
        if (const int32_t part = partNumberOf(high)) {
            gStats.lPartNumber = part;
        } else {
            platform::MsgBox(unknownVersionMessage(low, high));
            bAbortTest = true;
        }
    }

    // The current test spans the voltage test and the programming: its load goes on first and
    // its second sample comes after them; the verify with the NAC write follows its end.
    StartCurrentTest();
    VoltageTest();
    ProgramEeprom();
    FinishCurrentTest();
    VerifyEepromAndWriteNac();
    NacRetentionTest();
    FixturePowerDown();

    if (runAborted()) {
        endAborted(pointer);
        return;
    }
    pointer.restore();
    // A failing step has reported already; a module is reported exactly once.
    if (!bSkipRemainingSteps)
        ReportStepResult();
}

void productionStop()
{
    Form2& f = Form2::instance();
    bAbortTest = true;
    f.lblCancel->show();
    // From here on a run in progress sends the module nothing but the fixture's off commands.
    if (RunInProgress::active())
        setOnlyFixtureOff(true);
    // Pressed inside a transfer's wait, the power-down waits for that transfer to be judged:
    // the link carries one transfer at a time.
    frmRS232::instance().runWhenIdle(FixturePowerDown);
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
}

void txtLimit_KeyPress(int16_t Index, int16_t KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    Form2& f = Form2::instance();
    if (Index >= 0 && Index <= 6)
        f.txtLimit[static_cast<size_t>(Index + 1)]->setFocus();
    else if (Index == 7)
        f.txtLimit[0]->setFocus();
    // No box follows the ninth: Enter there stays where it is.
}

void connectLimitBoxHandlers(Form2& f)
{
    for (int i = 0; i < static_cast<int>(f.txtLimit.size()); ++i)
        onEnterAndEscape(
            f.txtLimit[static_cast<size_t>(i)], [i](int16_t key) { txtLimit_KeyPress(static_cast<int16_t>(i), key); });
}
