// Field and row conversions of the EEPROM constants: double precision, left to right, with
// the sense resistor widened from its 32-bit float.
#include "eeprom/RowConversions.h"

#include "comm/Miscellaneous.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::formatDouble;
using platform::formatNumber;
using platform::isNumericWhole;
using platform::leadingNumber;
using platform::roundHalfEven;

namespace {

// Applies the lower bound first and then the upper, so a value below lo becomes lo and a value
// above hi becomes hi; each call below has lo under hi.
double clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// A self-discharge rate of 0 or less writes the slowest code; a field this low shows 100.
const QString kSlowestSelfDischarge = QStringLiteral("255");
// A field text at or below this number shows kFastestSelfDischarge instead of going through the
// row's fromGauge conversion.
constexpr double kSelfDischargeShownFloor = 0.0234;
const QString kFastestSelfDischarge = QStringLiteral("100");

// The byte for the number v (c: the byte read before, for bit fields).
uint8_t numberByte(FieldType type, double v, uint8_t c)
{
    switch (type) {
    case kSignedByte:
        // Negative numbers go to two's complement with floor rather than half-even rounding: -5
        // gives 251, and -2.5 floors to -3 and gives 253. Positive 2.5 rounds half-even to 2.
        v = clamp(v, -128, 127);
        if (v < 0)
            v = std::floor(v) + 256;
        return static_cast<uint8_t>(roundHalfEven(v));
    case kUnsignedByte: return static_cast<uint8_t>(roundHalfEven(clamp(v, 0, 255)));
    // The four high bits take the rounded number and the low four come from c: v 9.5 rounds to 10,
    // and with c 0x3C that is 160 + 12 = 0xAC.
    case kHighNibble: return static_cast<uint8_t>(roundHalfEven(clamp(v, 0, 15)) * 16 + (c & 0x0F));
    case kLowNibble: return static_cast<uint8_t>((c & 0xF0) + roundHalfEven(clamp(v, 0, 15)));
    case kBits7to2: return static_cast<uint8_t>(roundHalfEven(clamp(v, 0, 63)) * 4 + (c & 0x03));
    // Here the number is floored, not rounded: 2.9 gives 2, and with c 0xFF the byte is 0xFC + 2 =
    // 0xFE.
    case kBits1to0: return static_cast<uint8_t>((c & 0xFC) + clamp(std::floor(v), 0, 3)); // truncates
    case kHexByte: break;
    }
    // A kHexByte field breaks out of the switch and gets 0 here; fieldByteFromText handles hex
    // text before it reaches numberByte.
    return 0;
}

} // namespace

float senseResistorOfEntry(const QString& text)
{
    if (!isNumericWhole(text))
        return 0.0f;
    const double v = leadingNumber(text);
    // The test !(v > 0) also turns away NaN, and the upper bound keeps the cast to float from
    // becoming infinite.
    if (!(v > 0) || !std::isfinite(v) || v > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(v); // a value too small for the float becomes 0: invalid too
}

FieldByte fieldByteFromText(FieldType type, const QString& text, uint8_t current)
{
    if (type == kHexByte) {
        // Blanks around the digits are no part of the byte (a value of a hex row allows them).
        const int16_t h = HexToByte(text.trimmed());
        // A negative result from HexToByte is taken as text that is not a hex byte.
        if (h < 0)
            return {FieldEntry::BadHex, 0};
        return {FieldEntry::Ok, static_cast<uint8_t>(h)};
    }
    // Only the leading number of the text counts; a text such as "1e400" is infinite and is
    // reported as Overflow instead of being clamped to 255.
    const double v = leadingNumber(text);
    if (!std::isfinite(v))
        return {FieldEntry::Overflow, 0};
    return {FieldEntry::Ok, numberByte(type, v, current)};
}

QString fieldTextFromByte(FieldType type, uint8_t r)
{
    switch (type) {
    // A byte above 127 shows as its negative: 200 shows "-56".
    case kSignedByte: return r > 127 ? QStringLiteral("-") + QString::number(256 - r) : QString::number(r);
    case kUnsignedByte: return QString::number(r);
    case kHexByte: return Hex2(r);
    case kHighNibble: return QString::number(r >> 4);
    case kLowNibble: return QString::number(r & 15);
    case kBits7to2: return QString::number(r >> 2);
    case kBits1to0: return QString::number(r & 3);
    }
    return QString();
}

bool rowConverts(const ConstantRow& row, const RowContext& context)
{
    return row.toGauge && (!row.unitsOnly || context.engineeringUnits) && !usedAsCustomerId(row, context.customerIds);
}

bool senseResistorMissing(const ConstantRow& row, const RowContext& context)
{
    return row.senseCheck && !(context.senseResistor > 0);
}

FieldText rowTextToField(const ConstantRow& row, const QString& value, const RowContext& context)
{
    if (!rowConverts(row, context))
        return {value, false};
    const double v = leadingNumber(value);
    // A self-discharge value of 0 or less never reaches toGauge; the slowest code is written
    // directly.
    if (row.selfDischarge && v <= 0)
        return {kSlowestSelfDischarge, false};
    const double x = row.toGauge(v, static_cast<double>(context.senseResistor));
    // An overflow keeps the caller's text unchanged and sets the flag, so rowByteFromText stops
    // before any byte is made.
    if (!std::isfinite(x))
        return {value, true};
    return {formatDouble(x), false};
}

QString rowTextFromField(const ConstantRow& row, const QString& fieldText, const RowContext& context)
{
    // A converting row without a fromGauge conversion shows the field text as it is.
    if (!rowConverts(row, context) || !row.fromGauge)
        return fieldText;
    const double r = leadingNumber(fieldText);
    if (row.selfDischarge && r <= kSelfDischargeShownFloor)
        return kFastestSelfDischarge;
    return formatNumber(row.fromGauge(r, static_cast<double>(context.senseResistor)), QString::fromLatin1(row.format));
}

RowByte rowByteFromText(const ConstantRow& row, const QString& value, const RowContext& context, uint8_t current)
{
    RowByte out;
    out.field = rowField(row, context.customerIds);
    // The sense resistor is checked before any conversion, so a missing resistor is reported even
    // when the value text is also bad.
    if (senseResistorMissing(row, context)) {
        out.entry = RowEntry::InvalidSenseResistor;
        return out;
    }
    const FieldText passed = rowTextToField(row, value, context);
    if (passed.overflow) {
        out.entry = RowEntry::Overflow;
        return out;
    }
    // current matters only to the bit-field types, which keep the bits outside their field from
    // it.
    const FieldByte field = fieldByteFromText(out.field.type, passed.text, current);
    switch (field.entry) {
    case FieldEntry::Ok: out.byte = field.byte; break;
    case FieldEntry::BadHex: out.entry = RowEntry::BadHex; break;
    case FieldEntry::Overflow: out.entry = RowEntry::Overflow; break;
    }
    return out;
}

QString rowTextFromByte(const ConstantRow& row, uint8_t byte, const RowContext& context)
{
    // The read path runs in the reverse order: byte to field text, then field text to row text.
    return rowTextFromField(row, fieldTextFromByte(rowField(row, context.customerIds).type, byte), context);
}

uint8_t fieldBits(FieldType type)
{
    switch (type) {
    case kHighNibble: return 0xF0;
    case kLowNibble: return 0x0F;
    case kBits7to2: return 0xFC;
    case kBits1to0: return 0x03;
    case kSignedByte:
    case kUnsignedByte:
    case kHexByte: break;
    }
    // The three whole-byte types occupy all eight bits.
    return 0xFF;
}

bool rowFieldHolds(const ConstantRow& row, const QString& value, const RowContext& context, uint8_t byte)
{
    if (idleHalfOfCustomerId(row, context.customerIds))
        return true;
    // The other bits of a shared byte are not this row's business: take them from the byte.
    const RowByte expected = rowByteFromText(row, value, context, byte);
    if (expected.entry != RowEntry::Ok)
        return false;
    const uint8_t bits = fieldBits(expected.field.type);
    return (expected.byte & bits) == (byte & bits);
}

namespace {

bool isHexByteText(const QString& text)
{
    const QString digits = text.trimmed();
    // Outer blanks are dropped first; "1FF" fails on its length, and "1G" fails on the digit test.
    if (digits.isEmpty() || digits.size() > 2)
        return false;
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
    });
}

QString quoted(const QString& s) { return u'"' + s + u'"'; }

} // namespace

ValueFault rowValueFault(const ConstantRow& row, const QString& text, const RowContext& context)
{
    if (idleHalfOfCustomerId(row, context.customerIds))
        return ValueFault::None;
    // The checks run in this order: the idle half, then an empty text, then the hex or number
    // form, then the missing resistor, and last whether a byte results. Each fault reported is the
    // first one that matches.
    if (text.trimmed().isEmpty())
        return ValueFault::Empty;
    if (rowTakesHex(row, context.customerIds))
        return isHexByteText(text) ? ValueFault::None : ValueFault::NotHex;
    if (!isNumericWhole(text))
        return ValueFault::NotANumber;
    if (senseResistorMissing(row, context))
        return ValueFault::None; // refused for the resistor, not for its value
    // The other bits of a shared byte do not decide whether this field has a byte.
    return rowByteFromText(row, text, context, 0).entry == RowEntry::Ok ? ValueFault::None : ValueFault::NoByte;
}

bool rowHoldsValue(const ConstantRow& row, const QString& text, const RowContext& context)
{
    return rowValueFault(row, text, context) == ValueFault::None;
}

QString nameWithText(const QString& name, const QString& text)
{
    return quoted(name) + QStringLiteral(" (") + quoted(text) + u')';
}

bool rowTakesHex(const ConstantRow& row, const CustomerIds& ids) { return rowField(row, ids).type == kHexByte; }

QString describeValueFault(const QString& name, const QString& text, ValueFault fault, bool hexRow)
{
    const QString shown = nameWithText(name, text);
    switch (fault) {
    case ValueFault::None: break;
    case ValueFault::Empty:
        return quoted(name)
            + (hexRow ? QStringLiteral(" has no value (it takes one or two hex digits)")
                      : QStringLiteral(" has no value (it takes a number)"));
    case ValueFault::NotANumber: return shown + QStringLiteral(" is not a number");
    case ValueFault::NotHex: return shown + QStringLiteral(" is not one or two hex digits");
    case ValueFault::NoByte: return shown + QStringLiteral(" is a number too large for its byte");
    }
    return QString();
}

QList<RowWithoutValue> rowsWithoutValue(
    ConstantView view, const QStringList& names, const QStringList& values, const RowContext& context)
{
    QList<RowWithoutValue> out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Row numbers start at 1 while the list indexes start at 0, so names[i] belongs to row i +
        // 1. Indexes that constantRow does not know are skipped.
        const ConstantRow* row = constantRow(view, static_cast<int>(i + 1));
        if (!row || names[i].trimmed().isEmpty())
            continue;
        // When values is shorter than names, value(i) gives an empty text, and that row is
        // reported as Empty.
        const QString text = values.value(i);
        const ValueFault fault = rowValueFault(*row, text, context);
        if (fault != ValueFault::None)
            out.append({names[i], text, fault, rowTakesHex(*row, context.customerIds)});
    }
    return out;
}

QString describeRowsWithoutValue(const QList<RowWithoutValue>& rows)
{
    QStringList named;
    for (const RowWithoutValue& r : rows)
        named << describeValueFault(r.name, r.text, r.fault, r.hexRow);
    // No rows give an empty text, which describeRowsWithoutValue uses to mean there are none.
    return named.join(QStringLiteral("; "));
}
