// The six production test steps: thin orchestration over the register access, the row
// conversion, the step arithmetic and the result reporter.
#include "production/TestSteps.h"

#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "eeprom/RowConversions.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ProgramEnding.h"
#include "production/FixtureControl.h"
#include "production/StepArithmetic.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace {

namespace p = protocol;

// Rows of the result grid gSBS(0).
constexpr int kRowBatPin = 1;
constexpr int kRowSenseRes = 2;
constexpr int kRowEeprom = 3;
constexpr int kRowRbiPin = 4;

constexpr uint8_t kReadyThreshold = 9;
constexpr int kPowerCycles = 4;
// The hold looks at the clock and at STOP this often.
constexpr double kHoldSliceMax = 0.02;
constexpr double kHoldSliceMin = 0.01;

// One row through the row conversion; the first failing transfer status of the row. With
// `leaveCell` the read-back text comes back in `value` and the grid cell keeps the value that
// was programmed.
int32_t flashRow(QString& value, int16_t gridIndex, int row, bool write, bool read, bool leaveCell)
{
    struct Restore {
        bool before = bNoGridUpdate;
        ~Restore() { bNoGridUpdate = before; }
    } restore;
    bNoGridUpdate = leaveCell;
    int32_t status = p::COMM_OK;
    ReadWriteFlashRow(value, gridIndex, row, write, read, &status);
    return status;
}

// STOP was pressed, or the window is closing: the run is over.
bool runStopped() { return bAbortTest || platform::programEnding(); }

// The guard every step starts with.
bool skipStep() { return bSkipRemainingSteps || runStopped(); }

// Waits on the event loop, ending the wait at STOP; true when the run stopped.
bool waitStopped(float seconds)
{
    Delay(seconds, runStopped);
    return runStopped();
}

void writeResult(int row, const QString& text)
{
    platform::FlexGrid* grid = Form2::instance().gSBS[0];
    grid->setRow(row);
    grid->setCol(1);
    grid->setCellFontSize(12);
    grid->setText(text);
}

void markDisabled(int row) { writeResult(row, QStringLiteral("Disabled")); }

void markPassed(int row)
{
    writeResult(row, QStringLiteral("PASS"));
    yFailCode = p::FAIL_PASSED;
}

void stepFailure(bool& ownFlag, uint8_t code)
{
    // After STOP a transfer fails because the module is off: that says nothing about it.
    if (runStopped())
        return;
    ownFlag = true;
    yFailCode = code;
    bModuleFailed = true;
    ReportStepResult();
}

// The end of a step that judges the module: nothing once STOP has come, else its failure or
// its PASS.
void judgeStep(bool& ownFlag, uint8_t code, int row)
{
    if (runStopped())
        return;
    if (ownFlag)
        stepFailure(ownFlag, code);
    else
        markPassed(row);
}

// A transfer the step examines failed: the reporter shows "Communication" and counts nothing.
void transferFailure(bool& ownFlag, uint8_t code)
{
    if (runStopped())
        return;
    bCommError = true;
    stepFailure(ownFlag, code);
}

int32_t readWord(uint8_t reg, int32_t& word)
{
    uint8_t high = 0;
    uint8_t low = 0;
    const int32_t status = ReadFiloWordRetry(reg, high, low, runStopped);
    if (status == p::COMM_OK)
        word = high * 256 + low;
    return status;
}

int32_t switchLine(int16_t command, int16_t state) { return WriteBoardI2C(command, state, 0, 0); }

// Reads REG_READY_COUNT until it reaches the threshold; false when it did not within the
// bound or the run stopped. A failed read leaves the byte as it was and the poll goes on.
bool readyCountReached()
{
    const double start = platform::monotonicSeconds();
    uint8_t ready = 0;
    for (;;) {
        Filo8Read(p::REG_READY_COUNT, ready);
        if (ready >= kReadyThreshold)
            return true;
        if (runStopped() || platform::monotonicSeconds() - start >= kReadyPollLimit)
            return false;
    }
}

// Reads REG_CONTROL until the command has finished (it reads CONTROL_DONE); false on a failed read,
// when the bound has passed or when the run stopped.
bool commandFinished()
{
    const double start = platform::monotonicSeconds();
    for (;;) {
        uint8_t control = p::CONTROL_EXECUTE;
        if (Filo8Read(p::REG_CONTROL, control) != p::COMM_OK)
            return false;
        if (control == p::CONTROL_DONE)
            return true;
        if (runStopped() || platform::monotonicSeconds() - start >= kCommandPollLimit)
            return false;
    }
}

// Keeps the load on until it has been on for the hold time, measured on the monotonic clock
// from its switch-on (time the steps in between took counts). Events run meanwhile; true
// when the run stopped before the hold was over.
bool holdCutShort()
{
    const double hold = currentTestHoldSeconds(sngRs);
    for (;;) {
        if (runStopped())
            return true;
        const double held = platform::monotonicSeconds() - currentTestStartMonotonic;
        if (held >= hold)
            return false;
        Delay(static_cast<float>(std::clamp(hold - held, kHoldSliceMin, kHoldSliceMax)));
    }
}

enum class VerifyOutcome { Matched, Mismatch, ReadFailed, Stopped };

// Reads every row back, leaving the cells alone, and judges the field's bits the module holds
// against the bits the row's value (the grid cell, which programming never changes) writes.
VerifyOutcome verifyRows()
{
    const int16_t gridIndex = constantsGridInUse();
    const auto view = static_cast<ConstantView>(gridIndex);
    platform::FlexGrid* grid = Form2::instance().gFlash[static_cast<size_t>(gridIndex)];
    const int rows = grid->Rows();
    for (int r = 1; r < rows; ++r) {
        DoEvents();
        if (runStopped())
            return VerifyOutcome::Stopped;
        const QString programmed = grid->TextMatrix(r, 1);
        QString value;
        // A read that failed gives no byte: that is the link, not the module.
        if (flashRow(value, gridIndex, r, false, true, true) != p::COMM_OK)
            return VerifyOutcome::ReadFailed;
        const ConstantRow* row = constantRow(view, r);
        if (!row)
            continue;
        const RowContext context {sngRs, bUseEngUnits, customerIdBoxes()};
        const RowField field = rowField(*row, context.customerIds);
        const std::optional<uint8_t> held = yEEShadow[static_cast<size_t>(field.address - p::REG_EEPROM_FIRST)];
        if (!held)
            return VerifyOutcome::ReadFailed; // no byte to judge: the link's failure, not the module's
        if (!rowFieldHolds(*row, programmed, context, *held))
            return VerifyOutcome::Mismatch;
    }
    return VerifyOutcome::Matched;
}

// The NAC write runs when a NAC was entered (the test selections would let it run with any
// of them changed; the step itself runs only with "EEPROM Programming" selected).
bool wrtNacStageSelected()
{
    const Form2& f = Form2::instance();
    const bool selectionsAllowIt = !f.chkTestEnable[0]->isChecked() || !f.chkTestEnable[1]->isChecked()
        || f.chkTestEnable[2]->isChecked() || !f.chkTestEnable[3]->isChecked();
    return selectionsAllowIt && !f.txtWriteNac->text().isEmpty();
}

// Ends the run from inside the WRTNAC stage: no verdict, the fixture off, the reason shown.
void abortRun(const QString& message, bool defaultPointer)
{
    bAbortTest = true;
    Form2::instance().lblCancel->show();
    FixturePowerDown();
    if (defaultPointer && QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    platform::MsgBox(message);
}

// Reads a byte whose transfer status is not examined. It starts as the complement of the
// byte expected, so a read that delivered nothing can never pass for a match.
uint8_t readUnexamined(uint8_t reg, uint8_t expected)
{
    auto value = static_cast<uint8_t>(~expected);
    Filo8Read(reg, value);
    return value;
}

// FRST, the NAC word staged in AT_RATE, then WRTNAC and its read-back. False when the step
// must end without a result (the run was aborted or stopped).
bool writeNacStage()
{
    Form2& f = Form2::instance();
    if (waitStopped(0.2f))
        return false;
    uint8_t mode = 0;
    Filo8Read(p::REG_MODE, mode);
    if (waitStopped(0.1f))
        return false;
    Filo8Write(p::REG_MODE, frstModeByte(mode));
    if (waitStopped(0.1f))
        return false;
    readUnexamined(p::REG_MODE, 0);
    if (waitStopped(0.07f))
        return false;
    Filo8Write(p::REG_CONTROL, p::CONTROL_EXECUTE);
    if (waitStopped(2.0f))
        return false;

    const QString unit = f.lblUnit->text();
    const WrtNacWord word = wrtNacWord(unit, f.txtWriteNac->text(), sngRs);
    if (!word.ok) {
        abortRun(QStringLiteral("Please enter a valid integer for WRTNAC in EEPROM page of Tester software."), false);
        return false;
    }

    struct Transfer {
        bool write;
        uint8_t reg;
        uint8_t value;
        float wait;
    };
    const bool mAh = unit == QLatin1String("mAh");
    const Transfer staging[2][4] = {
        {{true, p::REG_AT_RATE, word.low, 0.1f}, {true, p::REG_AT_RATE_HIGH, word.high, 0.1f},
            {false, p::REG_AT_RATE, 0, 0.1f}, {false, p::REG_AT_RATE_HIGH, 0, 0.1f}},
        {{true, p::REG_AT_RATE, word.low, 0.1f}, {false, p::REG_AT_RATE, 0, 0.07f},
            {true, p::REG_AT_RATE_HIGH, word.high, 0.1f}, {false, p::REG_AT_RATE_HIGH, 0, 0.07f}},
    };
    for (const Transfer& t : staging[mAh ? 1 : 0]) {
        if (t.write)
            Filo8Write(t.reg, t.value);
        else
            readUnexamined(t.reg, 0); // the staged bytes are not compared
        if (waitStopped(t.wait))
            return false;
    }

    Filo8Write(p::REG_MODE, wrtNacModeByte(mode));
    if (waitStopped(0.1f))
        return false;
    readUnexamined(p::REG_MODE, 0);
    if (waitStopped(0.07f))
        return false;
    Filo8Write(p::REG_CONTROL, p::CONTROL_EXECUTE);
    if (waitStopped(0.1f))
        return false;
    bool written = readUnexamined(p::REG_NAC, word.low) == word.low;
    if (waitStopped(0.1f))
        return false;
    if (written) {
        written = readUnexamined(p::REG_NAC_HIGH, word.high) == word.high;
        if (waitStopped(0.1f))
            return false;
    }
    if (!written) {
        abortRun(QStringLiteral("WRTNAC command was not succesful"), true);
        return false;
    }
    return true;
}

} // namespace

void StartCurrentTest()
{
    if (skipStep())
        return;
    if (!bTestSenseRes) {
        markDisabled(kRowSenseRes);
        return;
    }
    bCurrentTestStarted = true;
    int32_t count = 0;
    if (readWord(p::REG_COUNT, count) != p::COMM_OK) {
        transferFailure(bSenseResFail, p::FAIL_SENSE_RESISTOR);
        return;
    }
    vCountStart = count;
    if (switchLine(p::BOARD_PACK_MINUS, p::BOARD_ON) != p::COMM_OK) {
        transferFailure(bSenseResFail, p::FAIL_SENSE_RESISTOR);
        return;
    }
    vCurrentTestStartTime = platform::secondsSinceMidnight();
    currentTestStartMonotonic = platform::monotonicSeconds();
}

void VoltageTest()
{
    if (skipStep())
        return;
    if (!bTestBatPin) {
        markDisabled(kRowBatPin);
        return;
    }
    if (waitStopped(1.8f))
        return;
    if (!readyCountReached()) {
        bBatPinFail = true;
        bCommError = true;
    } else {
        int32_t millivolts = 0;
        if (readWord(p::REG_VOLTAGE, millivolts) != p::COMM_OK) {
            bBatPinFail = true;
            bCommError = true;
        } else if (!voltageInWindow(millivolts)) {
            bBatPinFail = true;
        }
    }
    judgeStep(bBatPinFail, p::FAIL_BAT_PIN, kRowBatPin);
}

void ProgramEeprom()
{
    if (skipStep())
        return;
    if (!bTestEEPROM) {
        markDisabled(kRowEeprom);
        return;
    }
    // Every failure leaves the gate closed behind it.
    const auto fail = [] {
        bEEPROMFail = true;
        Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED);
        transferFailure(bEEPROMFail, p::FAIL_EEPROM);
    };
    if (Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED) != p::COMM_OK
        || Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_OPEN) != p::COMM_OK) {
        fail();
        return;
    }
    const int16_t gridIndex = constantsGridInUse();
    const int rows = Form2::instance().gFlash[static_cast<size_t>(gridIndex)]->Rows();
    for (int r = 1; r < rows; ++r) {
        DoEvents();
        if (runStopped())
            break; // STOP has powered the module down: the rest would go nowhere
        // The cell keeps the value to program: the module's read-back must not become what
        // the verify judges it by, nor what the next module is programmed with.
        QString value;
        if (flashRow(value, gridIndex, r, true, true, true) != p::COMM_OK) {
            fail();
            return;
        }
        // The programming pulse that commits the row.
        if (switchLine(p::BOARD_LOAD_SWITCH, p::BOARD_ON) != p::COMM_OK) {
            fail();
            return;
        }
        Delay(0.005f);
        if (switchLine(p::BOARD_LOAD_SWITCH, p::BOARD_OFF) != p::COMM_OK) {
            fail();
            return;
        }
    }
    // With the current test running, FinishCurrentTest closes the gate after its sample.
    if (!bCurrentTestStarted && Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED) != p::COMM_OK) {
        fail();
        return;
    }
    if (runStopped() && Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED) != p::COMM_OK)
        fail();
}

void FinishCurrentTest()
{
    if (skipStep() || !bTestSenseRes)
        return;
    if (holdCutShort())
        return; // STOP has already switched the fixture off
    int32_t count = 0;
    if (readWord(p::REG_COUNT, count) != p::COMM_OK) {
        transferFailure(bSenseResFail, p::FAIL_SENSE_RESISTOR);
        return;
    }
    vCountEnd = count;
    if (switchLine(p::BOARD_PACK_MINUS, p::BOARD_OFF) != p::COMM_OK
        || Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED) != p::COMM_OK) {
        transferFailure(bSenseResFail, p::FAIL_SENSE_RESISTOR);
        return;
    }
    if (!countDifferenceInWindow(countDifference(vCountStart, vCountEnd), bTestBatPin))
        bSenseResFail = true;
    judgeStep(bSenseResFail, p::FAIL_SENSE_RESISTOR, kRowSenseRes);
}

void VerifyEepromAndWriteNac()
{
    if (skipStep())
        return;
    if (!bTestEEPROM) {
        markDisabled(kRowEeprom);
        return;
    }
    switch (verifyRows()) {
    case VerifyOutcome::Matched: break;
    case VerifyOutcome::Mismatch:
        stepFailure(bEEPROMFail, p::FAIL_EEPROM); // "FAIL (EE Verify)"
        return;
    case VerifyOutcome::ReadFailed: transferFailure(bEEPROMFail, p::FAIL_EEPROM); return;
    case VerifyOutcome::Stopped: return;
    }
    if (wrtNacStageSelected() && !writeNacStage())
        return;
    markPassed(kRowEeprom);
}

void NacRetentionTest()
{
    if (skipStep())
        return;
    if (!bTestRBIPin) {
        markDisabled(kRowRbiPin);
        return;
    }
    const auto fail = [] { transferFailure(bRBIPinFail, p::FAIL_RBI_PIN); };
    // Stage &H5AA5 and copy it into NAC with WRTNAC (the whole mode byte replaced).
    if (Filo8Write(p::REG_AT_RATE, kRetentionNac & 0xFF) != p::COMM_OK
        || Filo8Write(p::REG_AT_RATE_HIGH, kRetentionNac >> 8) != p::COMM_OK
        || Filo8Write(p::REG_MODE, p::MODE_WRTNAC) != p::COMM_OK
        || Filo8Write(p::REG_CONTROL, p::CONTROL_EXECUTE) != p::COMM_OK || !commandFinished()) {
        fail();
        return;
    }
    // Power cycles until the gauge shows its power-on reset.
    bool powerOnReset = false;
    for (int cycle = 0; cycle < kPowerCycles && !powerOnReset; ++cycle) {
        if (switchLine(p::BOARD_PACK_PLUS, p::BOARD_OFF) != p::COMM_OK) {
            fail();
            return;
        }
        if (waitStopped(0.2f))
            return;
        uint8_t mode = 0;
        if (switchLine(p::BOARD_PACK_PLUS, p::BOARD_ON) != p::COMM_OK || Filo8Read(p::REG_MODE, mode) != p::COMM_OK) {
            fail();
            return;
        }
        powerOnReset = (mode & p::MODE_POR) != 0;
    }
    if (!powerOnReset) {
        bRBIPinFail = true;
    } else {
        int32_t nac = 0;
        if (readWord(p::REG_NAC, nac) != p::COMM_OK) {
            fail();
            return;
        }
        if (!nacInRetentionWindow(nac))
            bRBIPinFail = true;
    }
    judgeStep(bRBIPinFail, p::FAIL_RBI_PIN, kRowRbiPin);
}
