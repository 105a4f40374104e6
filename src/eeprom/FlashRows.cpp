// Field access and row conversions of the EEPROM constants. Conversions run in double
// precision, left to right, with the sense resistor widened from its 32-bit float; numbers
// pass between the steps as their 15-digit decimal text, which decides the halves when the
// field rounds.
#include "eeprom/FlashRows.h"

#include "app/Form2.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/EepromState.h"
#include "engineering/BitDisplay.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"
#include "production/ProductionState.h"
#include "production/ResultReporter.h"

#include <QCheckBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using platform::formatDouble;
using platform::formatNumber;
using platform::leadingNumber;
using platform::roundHalfEven;

namespace {

constexpr uint8_t kFirstAddress = 0x76;
constexpr uint8_t kLastAddress = 0x7F;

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

double clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// The byte a write sends for the number v (c: the byte read first, for bit fields).
uint8_t fieldByte(int16_t type, double v, uint8_t c)
{
    switch (type) {
    case kSignedByte:
        v = clamp(v, -128, 127);
        if (v < 0)
            v = std::floor(v) + 256;
        return static_cast<uint8_t>(roundHalfEven(v));
    case kUnsignedByte:
        return static_cast<uint8_t>(roundHalfEven(clamp(v, 0, 255)));
    case kHighNibble:
        return static_cast<uint8_t>(roundHalfEven(clamp(v, 0, 15)) * 16 + (c & 0x0F));
    case kLowNibble:
        return static_cast<uint8_t>((c & 0xF0) + roundHalfEven(clamp(v, 0, 15)));
    case kBits7to2:
        return static_cast<uint8_t>(roundHalfEven(clamp(v, 0, 63)) * 4 + (c & 0x03));
    case kBits1to0:
        return static_cast<uint8_t>((c & 0xFC) + clamp(std::floor(v), 0, 3)); // truncates
    default:
        return 0;
    }
}

// The text a field shows for the byte r.
QString fieldText(int16_t type, uint8_t r)
{
    switch (type) {
    case kSignedByte: return r > 127 ? QStringLiteral("-") + QString::number(256 - r) : QString::number(r);
    case kUnsignedByte: return QString::number(r);
    case kHexByte: return Hex2(r);
    case kHighNibble: return QString::number(r >> 4);
    case kLowNibble: return QString::number(r & 15);
    case kBits7to2: return QString::number(r >> 2);
    case kBits1to0: return QString::number(r & 3);
    default: return QString();
    }
}

void reportBadHex()
{
    platform::MsgBox(QStringLiteral("Bad Hex Data Entry in Configuration File"));
    yFailCode = 200;
    ReportStepResult();
}

void reportInvalidSenseResistor()
{
    platform::MsgBox(QStringLiteral("Invalid Sense Resistor Value"));
    yFailCode = 100;
    ReportStepResult();
}

void accessField(int16_t iType, uint8_t yAddr, QString& sValue, bool bWrite, bool bRead, int32_t* transferStatus)
{
    if (yAddr < kFirstAddress || yAddr > kLastAddress)
        throw FieldError {9, QStringLiteral("Subscript out of range")};
    const size_t index = yAddr - kFirstAddress;
    uint8_t c = 0;
    if (iType >= kHighNibble) {
        noteTransfer(transferStatus, Filo8Read(yAddr, c));
        yEEShadow[index] = c;
    }
    uint8_t r = 0; // what a failed read leaves: the byte written, else the first read
    if (iType >= kHighNibble)
        r = c;
    if (bWrite) {
        uint8_t b = 0;
        if (iType == kHexByte) {
            const int16_t h = HexToByte(sValue);
            if (h < 0) {
                reportBadHex();
                return; // nothing is written, waited for or read
            }
            b = static_cast<uint8_t>(h);
        } else {
            const double v = leadingNumber(sValue);
            if (!std::isfinite(v))
                throw kOverflow;
            b = fieldByte(iType, v, c);
        }
        noteTransfer(transferStatus, Filo8Write(yAddr, b));
        if (iType <= kHexByte)
            r = b;
    }
    Delay(sngWriteDelay);
    if (!bRead)
        return;
    noteTransfer(transferStatus, Filo8Read(yAddr, r));
    yEEShadow[index] = r;
    sValue = fieldText(iType, r);
}

// One row of a view: its field, the conversion to the gauge and back, and its checks.
struct Row {
    uint8_t address = 0;
    int16_t type = 0;
    bool senseCheck = false;
    bool needsUnits = false;                 // converts only in the engineering-units view
    std::function<double(double)> toGauge;   // none: the text passes unchanged
    std::function<double(double)> fromGauge; // none: the read-back text is shown unchanged
    QString format;
    bool packConfiguration = false;
    bool selfDischarge = false;              // row 6: 0 or less writes 255, 0.0234 or less shows 100
};

// A row whose text passes unchanged both ways.
Row raw(uint8_t address, int16_t type, bool senseCheck = false)
{
    Row row;
    row.address = address;
    row.type = type;
    row.senseCheck = senseCheck;
    return row;
}

// A row that converts between its unit and the field.
Row converted(uint8_t address, int16_t type, bool senseCheck, bool needsUnits, std::function<double(double)> toGauge,
              std::function<double(double)> fromGauge, const char* format)
{
    Row row = raw(address, type, senseCheck);
    row.needsUnits = needsUnits;
    row.toGauge = std::move(toGauge);
    row.fromGauge = std::move(fromGauge);
    row.format = QString::fromLatin1(format);
    return row;
}

bool customerId(int box) { return Form2::instance().chkUseAsId[static_cast<size_t>(box)]->isChecked(); }

// The engineering view's row, with the customer-ID boxes as they are now.
std::optional<Row> engineeringRow(int vRow)
{
    const double rs = static_cast<double>(sngRs);
    switch (vRow) {
    case 1: return converted(0x76, kUnsignedByte, true, true, [rs](double v) { return v * rs * 1000 / 1000 / 256 / 3; }, [rs](double r) { return r * 3 * 256 / rs; }, "##0");
    case 2:
    case 3: return converted(static_cast<uint8_t>(0x75 + vRow), kUnsignedByte, false, true, [](double v) { return v / 8 - 256; }, [](double r) { return (r + 256) * 8; }, "##0");
    case 4: return converted(0x79, kUnsignedByte, true, true, [rs](double v) { return v * rs / 6; }, [rs](double r) { return r * 6 / rs; }, "##0.0");
    case 5: return converted(0x7A, kHighNibble, false, true, [](double v) { return v / 6; }, [](double r) { return r * 6; },
                             "##0.0");
    case 6: {
        Row row = converted(0x7A, kLowNibble, false, true, [](double v) { return 2.34 / v; },
                            [](double r) { return 2.34 / r; }, "##0.00");
        row.selfDischarge = true;
        return row;
    }
    case 7: return converted(0x7B, kUnsignedByte, true, true, [rs](double v) { return v * rs / 192; }, [rs](double r) { return r * 192 / rs; }, "##0.0");
    case 8: {
        Row row = raw(0x7C, kHexByte);
        row.packConfiguration = true;
        return row;
    }
    case 9: return raw(0x7D, kHexByte);
    case 10:
        if (customerId(1))
            return raw(0x7E, kHexByte);
        return converted(0x7E, kBits7to2, false, false, [](double v) { return v / 0.39; },
                         [](double r) { return r * 0.39; }, "##0.0");
    case 11: return raw(0x7E, kBits1to0);
    case 12:
        if (customerId(0))
            return raw(0x7F, kHexByte);
        return converted(0x7F, kHighNibble, false, false, [](double v) { return v * 10.24; }, [](double r) { return r / 10.24; }, "##0.0");
    case 13: return raw(0x7F, kLowNibble);
    default: return std::nullopt;
    }
}

// The native view's row: raw text both ways.
std::optional<Row> nativeRow(int vRow)
{
    switch (vRow) {
    case 1: return raw(0x76, kUnsignedByte, true);
    case 2: return raw(0x77, kUnsignedByte);
    case 3: return raw(0x78, kUnsignedByte);
    case 4: return raw(0x79, kUnsignedByte, true);
    case 5: return raw(0x7A, kHexByte, true);
    case 6: return raw(0x7B, kUnsignedByte, true);
    case 7: {
        Row row = raw(0x7C, kHexByte);
        row.packConfiguration = true;
        return row;
    }
    case 8: return raw(0x7D, customerId(2) ? kHexByte : kUnsignedByte);
    case 9: return raw(0x7E, kHexByte);
    case 10: return raw(0x7F, kHexByte);
    default: return std::nullopt;
    }
}

// The raw layout of the engineering rows (10) or the native rows (20): field by row.
std::optional<std::pair<uint8_t, int16_t>> rawLayoutField(int16_t iGrid, int vRow)
{
    if (iGrid == 20) {
        const auto row = nativeRow(vRow);
        return row ? std::optional(std::pair(row->address, row->type)) : std::nullopt;
    }
    switch (vRow) {
    case 1: case 2: case 3: case 4: return std::pair(static_cast<uint8_t>(0x75 + vRow), int16_t(kUnsignedByte));
    case 5: return std::pair(uint8_t(0x7A), int16_t(kHighNibble));
    case 6: return std::pair(uint8_t(0x7A), int16_t(kLowNibble));
    case 7: return std::pair(uint8_t(0x7B), int16_t(kUnsignedByte));
    case 8: return std::pair(uint8_t(0x7C), int16_t(kHexByte));
    case 9: return std::pair(uint8_t(0x7D), int16_t(customerId(2) ? kHexByte : kUnsignedByte));
    case 10: return std::pair(uint8_t(0x7E), int16_t(customerId(1) ? kHexByte : kBits7to2));
    case 11: return std::pair(uint8_t(0x7E), int16_t(kBits1to0));
    case 12: return std::pair(uint8_t(0x7F), int16_t(customerId(0) ? kHexByte : kHighNibble));
    case 13: return std::pair(uint8_t(0x7F), int16_t(kLowNibble));
    default: return std::nullopt;
    }
}

} // namespace

int32_t ReadWriteFlashConstant(int16_t iType, uint8_t yAddr, QString& sValue, bool bWrite, bool bRead,
                               int32_t* transferStatus)
{
    DoEvents();
    if (iType < kSignedByte || iType > kBits1to0)
        return 0;
    QString text = sValue;
    try {
        accessField(iType, yAddr, text, bWrite, bRead, transferStatus);
    } catch (const FieldError& e) {
        showFieldError(e);
        return 0; // sValue keeps what it had
    }
    sValue = text;
    return 0;
}

int32_t ReadWriteFlashRow(QString& sValue, int16_t iGrid, int vRow, bool bWrite, bool bRead, int32_t* transferStatus)
{
    DoEvents();
    Form2& form = Form2::instance();

    if (iGrid == 10 || iGrid == 20) {
        platform::FlexGrid* grid = form.gFlash[iGrid == 10 ? 0 : 2];
        grid->setRow(vRow);
        grid->setCol(1);
        sValue = QStringLiteral("3");
        const auto field = rawLayoutField(iGrid, vRow);
        if (!field)
            return 0;
        return ReadWriteFlashConstant(field->second, field->first, sValue, bWrite, bRead, transferStatus);
    }
    if (iGrid != 0 && iGrid != 2)
        return 0;

    platform::FlexGrid* grid = form.gFlash[static_cast<size_t>(iGrid)];
    grid->setRow(vRow);
    grid->setCol(1);
    if (!bUseTypedValue)
        sValue = grid->Text();

    const bool engineering = iGrid == 0;
    const std::optional<Row> row = engineering ? engineeringRow(vRow) : nativeRow(vRow);
    if (row) {
        const bool converts = engineering && row->toGauge && (!row->needsUnits || bUseEngUnits);
        if (row->senseCheck && !(sngRs > 0)) {
            // A value computed with no sense resistor is never worth writing to a gauge:
            // refuse before any transfer.
            reportInvalidSenseResistor();
        } else {
            QString passed = sValue;
            bool accessed = true;
            if (converts) {
                const double v = leadingNumber(sValue);
                if (row->selfDischarge && v <= 0) {
                    passed = QStringLiteral("255");
                } else {
                    const double x = row->toGauge(v);
                    if (std::isfinite(x)) {
                        passed = formatDouble(x);
                    } else if (bWrite) {
                        // Only a write sends the number; a read must still refresh the
                        // cell, whatever it held.
                        showFieldError(kOverflow);
                        accessed = false;
                    }
                }
            }
            if (accessed) {
                ReadWriteFlashConstant(row->type, row->address, passed, bWrite, bRead, transferStatus);
                if (converts && row->fromGauge) {
                    const double r = leadingNumber(passed);
                    if (row->selfDischarge && r <= 0.0234)
                        sValue = QStringLiteral("100");
                    else
                        sValue = formatNumber(row->fromGauge(r), row->format);
                } else {
                    sValue = passed;
                }
            }
        }
        if (row->packConfiguration) {
            // Only a valid hex byte paints the bits; a refused entry leaves them as they were.
            const int16_t packed = HexToByte(sValue);
            if (packed >= 0)
                BoldRegisterBits(2, static_cast<uint8_t>(packed), form);
        }
    }

    if (!bNoGridUpdate) {
        grid->setRow(vRow);
        grid->setCol(1);
        grid->setText(sValue);
    } else {
        grid->setRow(vRow);
        grid->setCol(1);
    }
    return 0;
}
