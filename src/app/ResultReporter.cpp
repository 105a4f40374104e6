// ReportStepResult: result cells of the test grid, verdict labels, counters, yield and
// serial numbers of the production run.
#include "app/ResultReporter.h"

#include "app/Form2.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"
#include "app/ProductionState.h"

#include <QLabel>

#include <limits>

namespace {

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

int rowOf(uint8_t code) { return code / 10; }

// Which counter a verdict adds to; null for a pass.
uint8_t* failureCounter(uint8_t code)
{
    switch (code) {
    case 10: return &gStats.yFailBat;
    case 20: return &gStats.yFailRs;
    case 30: return &gStats.yFailEe;
    case 40: return &gStats.yFailRbi;
    default: return nullptr;
    }
}

// Why this module cannot be counted, or an empty text when it can. Counting must never
// wrap an 8-bit counter or push the serial number past its limit.
QString countingRefused(uint8_t* kindCounter)
{
    constexpr uint8_t kFull = std::numeric_limits<uint8_t>::max();
    if (gStats.lSerialNumber == std::numeric_limits<int32_t>::max())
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
    case 0:
        showError(f);
        return;
    case 1:
        kindCounter = &gStats.yModPass;
        break;
    case 10:
    case 20:
    case 30:
    case 40:
        if (bCommError) {
            writeCell(results, rowOf(yFailCode), QStringLiteral("Communication"));
            showError(f);
            return;
        }
        writeCell(results, rowOf(yFailCode), yFailCode == 30 ? QStringLiteral("FAIL (EE Verify)") : QStringLiteral("FAIL"));
        kindCounter = failureCounter(yFailCode);
        break;
    case 100:
        writeCell(results, 3, QStringLiteral("Invalid Sense"));
        writeCell(results, 4, QStringLiteral("Resistor"));
        showError(f);
        return;
    case 200:
        writeCell(results, 3, QStringLiteral("Bad Hex Entry"));
        writeCell(results, 4, QStringLiteral("in Config File"));
        showError(f);
        return;
    default:
        return; // no other code is ever set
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
    ++gStats.lSerialNumber;
}
