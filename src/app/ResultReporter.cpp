// ReportStepResult: result cells of the test grid, verdict labels, counters, yield and
// serial numbers of the production run.
#include "app/ResultReporter.h"

#include "app/Form2.h"
#include "app/ProductionState.h"
#include "comm/BoardProtocol.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"

#include <QLabel>

#include <limits>

namespace {

namespace p = protocol;

void writeCell(platform::FlexGrid* grid, int row, const QString& text)
{
    grid->setRow(row);
    grid->setCol(1);
    grid->setCellFontSize(12);
    grid->setText(text);
}

void showError(Form2& f)
{
    f.lblCancel->setText(QStringLiteral("Error"));
    f.lblCancel->show();
}

// The failed test row of a row's code is its tens: FAIL_BAT_PIN row 1 .. FAIL_RBI_PIN row 4.
int rowOf(uint8_t code) { return code / 10; }

// Which counter a verdict adds to; null for a pass.
uint8_t* failureCounter(uint8_t code)
{
    switch (code) {
    case p::FAIL_BAT_PIN: return &gStats.yFailBat;
    case p::FAIL_SENSE_RESISTOR: return &gStats.yFailRs;
    case p::FAIL_EEPROM: return &gStats.yFailEe;
    case p::FAIL_RBI_PIN: return &gStats.yFailRbi;
    default: return nullptr;
    }
}

// Why this module cannot be counted, or an empty text when it can. Counting must never
// wrap an 8-bit counter or give a serial number twice.
QString countingRefused(uint8_t* kindCounter)
{
    constexpr uint8_t kFull = std::numeric_limits<uint8_t>::max();
    if (gStats.serialNumbersUsedUp())
        return kSerialLimitMessage;
    const uint8_t total = bModuleFailed ? gStats.yTotalFail : gStats.yTotalPass;
    if (*kindCounter == kFull || total == kFull || gStats.yTotalPass + gStats.yTotalFail >= kFull)
        return kCountersFullMessage;
    return QString();
}

} // namespace

void ReportStepResult()
{
    bSkipRemainingSteps = true;
    if (bAbortTest)
        return;
    Form2& f = Form2::instance();
    platform::FlexGrid* results = f.gSBS[0];
    platform::FlexGrid* data = f.gSBS[1];

    uint8_t* kindCounter = nullptr;
    switch (yFailCode) {
    case p::FAIL_NONE: showError(f); return;
    case p::FAIL_PASSED: kindCounter = &gStats.yModPass; break;
    case p::FAIL_BAT_PIN:
    case p::FAIL_SENSE_RESISTOR:
    case p::FAIL_EEPROM:
    case p::FAIL_RBI_PIN:
        if (bCommError) {
            writeCell(results, rowOf(yFailCode), QStringLiteral("Communication"));
            showError(f);
            return;
        }
        writeCell(results, rowOf(yFailCode),
            yFailCode == p::FAIL_EEPROM ? QStringLiteral("FAIL (EE Verify)") : QStringLiteral("FAIL"));
        kindCounter = failureCounter(yFailCode);
        break;
    case p::FAIL_INVALID_SENSE:
        writeCell(results, 3, QStringLiteral("Invalid Sense"));
        writeCell(results, 4, QStringLiteral("Resistor"));
        showError(f);
        return;
    case p::FAIL_BAD_HEX:
        writeCell(results, 3, QStringLiteral("Bad Hex Entry"));
        writeCell(results, 4, QStringLiteral("in Config File"));
        showError(f);
        return;
    default: return; // no other code is ever set
    }

    const QString refusal = countingRefused(kindCounter);
    if (!refusal.isEmpty()) {
        // The module keeps its serial number and nothing is counted; the operator is told
        // why instead of seeing a count that silently wrapped.
        showError(f);
        platform::MsgBox(refusal);
        return;
    }
    ++*kindCounter;

    if (bModuleFailed) {
        f.lblFail->show();
        ++gStats.yTotalFail;
        writeCell(data, 3, QString::number(gStats.yTotalFail));
    } else {
        f.lblPass->show();
        ++gStats.yTotalPass;
        writeCell(data, 2, QString::number(gStats.yTotalPass));
    }
    gStats.lSerialLast = gStats.lSerialNumber;
    const auto counted = static_cast<uint8_t>(gStats.yTotalPass + gStats.yTotalFail);
    gStats.yYield = static_cast<uint8_t>(platform::roundHalfEven(gStats.yTotalPass * 100.0 / counted));
    writeCell(data, 1, QString::number(gStats.lSerialNumber));
    writeCell(data, 4, QString::number(gStats.yYield) + QStringLiteral("%"));
    // The largest serial number stays put once given (it cannot grow further); that it was
    // given is what refuses the next START.
    if (gStats.lSerialNumber < std::numeric_limits<int32_t>::max())
        ++gStats.lSerialNumber;
}
