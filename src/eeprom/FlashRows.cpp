// Gauge access of the EEPROM constants: one field by address and type, and one grid row as
// short orchestration (the row's value cell, the conversion, the transfer, the bit display,
// the failure reports). The arithmetic is RowConversions', the rows ConstantRows'.
#include "eeprom/FlashRows.h"

#include "app/BitDisplay.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "comm/BoardProtocol.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/RowConversions.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"

#include <QCheckBox>

#include <optional>

namespace {

namespace p = protocol;

// A run-time error of the field access, shown as the platform showed its errors.
struct FieldError {
    int number;
    QString description;
};

void showFieldError(const FieldError& e)
{
    platform::MsgBox(QString::number(e.number) + QStringLiteral("  ") + e.description
        + QStringLiteral(" Error in ReadWriteFlashConstant"));
}

const FieldError kOverflow {6, QStringLiteral("Overflow")};

// Hands a transfer's failure to the caller who asked for it.
void noteTransfer(int32_t* transferStatus, int32_t status)
{
    if (transferStatus)
        keepFirstFailure(*transferStatus, status);
}

void reportBadHex()
{
    platform::MsgBox(QStringLiteral("Bad Hex Data Entry in Configuration File"));
    yFailCode = p::FAIL_BAD_HEX;
    ReportStepResult();
}

void reportInvalidSenseResistor()
{
    platform::MsgBox(QStringLiteral("Invalid Sense Resistor Value"));
    yFailCode = p::FAIL_INVALID_SENSE;
    ReportStepResult();
}

// Reads the byte at yAddr into the EEPROM image. A read whose status is not 0 gives no byte
// (a refusing board's reply still carries one, which is nobody's value) and leaves the
// image's byte unknown.
std::optional<uint8_t> readImageByte(uint8_t yAddr, int32_t* transferStatus)
{
    uint8_t byte = 0;
    const int32_t status = Filo8Read(yAddr, byte);
    noteTransfer(transferStatus, status);
    std::optional<uint8_t> read;
    if (status == p::COMM_OK)
        read = byte;
    yEEShadow[static_cast<size_t>(yAddr - p::REG_EEPROM_FIRST)] = read;
    return read;
}

// Whether a field access read its byte back.
enum class ReadBack {
    NotAsked, // no read-back was made (not asked for, or the access was refused)
    Byte,
    Failed,
};

// What a field access did: whether it read its byte back, and whether a write it was asked
// for did not land (not made because the byte's other bits were unknown, or refused).
struct FieldAccess {
    ReadBack read = ReadBack::NotAsked;
    bool writeMissed = false;
};

FieldAccess accessField(FieldType type, uint8_t yAddr, QString& sValue, bool bWrite, bool bRead, int32_t* transferStatus)
{
    if (yAddr < p::REG_EEPROM_FIRST || yAddr > p::REG_EEPROM_LAST)
        throw FieldError {9, QStringLiteral("Subscript out of range")};
    FieldAccess out;
    const bool bitField = type >= kHighNibble;
    std::optional<uint8_t> c;
    if (bitField) {
        c = readImageByte(yAddr, transferStatus);
        // Without the byte its other bits are unknown: writing the field would set them to a
        // guess.
        if (!c && bWrite) {
            bWrite = false;
            out.writeMissed = true;
        }
    }
    if (bWrite) {
        const FieldByte b = fieldByteFromText(type, sValue, c.value_or(0));
        if (b.entry == FieldEntry::BadHex) {
            reportBadHex();
            return out; // nothing is written, waited for or read
        }
        if (b.entry == FieldEntry::Overflow)
            throw kOverflow;
        const int32_t written = Filo8Write(yAddr, b.byte);
        noteTransfer(transferStatus, written);
        out.writeMissed = written != p::COMM_OK;
    }
    // Once STOP has switched a run's module off there is nothing to wait for.
    Delay(sngWriteDelay, onlyFixtureOff);
    if (!bRead)
        return out;
    const std::optional<uint8_t> r = readImageByte(yAddr, transferStatus);
    if (!r) {
        sValue.clear();
        out.read = ReadBack::Failed;
        return out;
    }
    sValue = fieldTextFromByte(type, *r);
    out.read = ReadBack::Byte;
    return out;
}

// ReadWriteFlashConstant, telling what the access did.
FieldAccess readWriteField(int16_t iType, uint8_t yAddr, QString& sValue, bool bWrite, bool bRead, int32_t* transferStatus)
{
    DoEvents();
    if (iType < kSignedByte || iType > kBits1to0)
        return {};
    QString text = sValue;
    FieldAccess access;
    try {
        access = accessField(static_cast<FieldType>(iType), yAddr, text, bWrite, bRead, transferStatus);
    } catch (const FieldError& e) {
        showFieldError(e);
        return {}; // sValue keeps what it had
    }
    sValue = text;
    return access;
}

// Makes row `vRow`, column 1 (the Value cell) the grid's current cell.
platform::FlexGrid* selectValueCell(ConstantView view, int vRow)
{
    platform::FlexGrid* grid = Form2::instance().gFlash[static_cast<size_t>(view)];
    grid->setRow(vRow);
    grid->setCol(1);
    return grid;
}

// Converts, transfers and converts back one row of a view; the text the row shows then.
QString accessRow(const ConstantRow& row, const QString& value, const RowContext& context, bool bWrite, bool bRead,
    int32_t* transferStatus)
{
    if (senseResistorMissing(row, context)) {
        // A value computed with no sense resistor is never worth writing to a gauge: refuse
        // before any transfer.
        reportInvalidSenseResistor();
        return value;
    }
    const FieldText passed = rowTextToField(row, value, context);
    if (passed.overflow && bWrite) {
        // Only a write sends the number; a read must still refresh the cell, whatever it held.
        showFieldError(kOverflow);
        return value;
    }
    QString text = passed.text;
    const RowField field = rowField(row, context.customerIds);
    // The idle half of a byte used as a customer ID holds no value of its own: the ID's row
    // writes the whole byte, and the half's cell (blank after a file load) must not
    // overwrite its bits.
    if (idleHalfOfCustomerId(row, context.customerIds))
        bWrite = false;
    const FieldAccess access = readWriteField(field.type, field.address, text, bWrite, bRead, transferStatus);
    // One value per byte: a write keeps the value chosen when it did not land or its byte
    // could not be read back (the module's old bits are nobody's choice for this row, and
    // the status bar tells that the write failed); a read that failed has no value.
    if (bWrite && (access.writeMissed || access.read == ReadBack::Failed))
        return value;
    if (access.read == ReadBack::Failed)
        return QString();
    return rowTextFromField(row, text, context);
}

// Only a valid hex byte paints the bits; a refused entry, or a read that gave no byte, leaves
// them as they were.
void paintPackConfiguration(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    const int16_t packed = HexToByte(text);
    if (packed >= 0)
        BoldRegisterBits(2, static_cast<uint8_t>(packed), Form2::instance());
}

// The raw layouts 10 and 20: the row's field with the text "3", nothing converted, checked,
// painted or shown.
int32_t accessRawLayoutRow(int16_t iGrid, int vRow, QString& sValue, bool bWrite, bool bRead, int32_t* transferStatus)
{
    const ConstantView view = iGrid == 10 ? ConstantView::Engineering : ConstantView::Native;
    selectValueCell(view, vRow);
    sValue = QStringLiteral("3");
    const ConstantRow* row = constantRow(view, vRow);
    if (!row)
        return 0;
    const RowField field = rawLayoutField(*row, customerIdBoxes());
    return ReadWriteFlashConstant(field.type, field.address, sValue, bWrite, bRead, transferStatus);
}

} // namespace

CustomerIds customerIdBoxes()
{
    const Form2& f = Form2::instance();
    return {f.chkUseAsId[0]->isChecked(), f.chkUseAsId[1]->isChecked(), f.chkUseAsId[2]->isChecked()};
}

int32_t ReadWriteFlashConstant(
    int16_t iType, uint8_t yAddr, QString& sValue, bool bWrite, bool bRead, int32_t* transferStatus)
{
    readWriteField(iType, yAddr, sValue, bWrite, bRead, transferStatus);
    return 0;
}

int32_t ReadWriteFlashRow(QString& sValue, int16_t iGrid, int vRow, bool bWrite, bool bRead, int32_t* transferStatus)
{
    DoEvents();
    if (iGrid == 10 || iGrid == 20)
        return accessRawLayoutRow(iGrid, vRow, sValue, bWrite, bRead, transferStatus);
    if (iGrid != 0 && iGrid != 2)
        return 0;
    const auto view = static_cast<ConstantView>(iGrid);
    platform::FlexGrid* grid = selectValueCell(view, vRow);
    if (!bUseTypedValue)
        sValue = grid->Text();
    if (const ConstantRow* row = constantRow(view, vRow)) {
        // The boxes, the units flag and the resistor as they are when the row is processed.
        const RowContext context {sngRs, bUseEngUnits, customerIdBoxes()};
        sValue = accessRow(*row, sValue, context, bWrite, bRead, transferStatus);
        if (row->packConfiguration)
            paintPackConfiguration(sValue);
    }
    selectValueCell(view, vRow);
    if (!bNoGridUpdate) {
        grid->setText(sValue);
        forgetEmptiedText(iGrid, vRow);
    }
    return 0;
}
