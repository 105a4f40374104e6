// The arithmetic of the constant rows, apart from the grids and the link: a field's text to
// its byte and back, and a row's value text to the text its field takes (and the read-back
// text to what the row shows), given the sense resistor, the units flag and the customer-ID
// boxes. Numbers pass between the steps as their 15-digit decimal text, as they do between
// the field access and the grid, which decides the halves when a field rounds.
#pragma once

#include "eeprom/ConstantRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// --- One field ----------------------------------------------------------------------------

enum class FieldEntry {
    Ok,
    BadHex,   // a hex field's text is not one or two hex digits
    Overflow, // the number is out of a double's range
};

struct FieldByte {
    FieldEntry entry = FieldEntry::Ok;
    uint8_t byte = 0;
};

// The byte a write sends for `text` in a field of `type`; `current` is the byte read before
// (a bit field keeps its other bits).
FieldByte fieldByteFromText(FieldType type, const QString& text, uint8_t current);

// The text a field of `type` shows for the byte read back.
QString fieldTextFromByte(FieldType type, uint8_t byte);

// --- The sense resistor -------------------------------------------------------------------

// The sense resistor (milliohms) the entry box makes of its text: a number as a whole whose
// value a 32-bit float holds and that stays above 0 there; 0 (none) for every other text. A
// value past the float's range would become infinite and turn every conversion into an
// overflow.
float senseResistorOfEntry(const QString& text);

// --- One row ------------------------------------------------------------------------------

// What a row's conversion depends on, as it is when the row is processed.
struct RowContext {
    float senseResistor = 0.0f; // milliohms; zero or less is invalid
    bool engineeringUnits = false;
    CustomerIds customerIds {};
};

// The row converts between its unit and its field (it has a conversion, the units flag
// allows it, and its byte is not a customer ID).
bool rowConverts(const ConstantRow& row, const RowContext& context);

// The row needs a valid sense resistor and there is none.
bool senseResistorMissing(const ConstantRow& row, const RowContext& context);

// The text the row's field is accessed with. `overflow`: the converted number is out of a
// double's range; `text` is then the value text unchanged.
struct FieldText {
    QString text;
    bool overflow = false;
};
FieldText rowTextToField(const ConstantRow& row, const QString& value, const RowContext& context);

// What the row shows for the text its field gave back (or the text it was accessed with,
// when nothing was read).
QString rowTextFromField(const ConstantRow& row, const QString& fieldText, const RowContext& context);

// The whole way from a row's value text to the byte written, and from a byte to the text shown.
enum class RowEntry {
    Ok,
    InvalidSenseResistor,
    BadHex,
    Overflow,
};
struct RowByte {
    RowEntry entry = RowEntry::Ok;
    RowField field {};
    uint8_t byte = 0;
};
RowByte rowByteFromText(const ConstantRow& row, const QString& value, const RowContext& context, uint8_t current);
QString rowTextFromByte(const ConstantRow& row, uint8_t byte, const RowContext& context);

// The bits of its byte a field of `type` occupies.
uint8_t fieldBits(FieldType type);

// Judges a byte read from the module against a row's value text: whether the row's field in
// `byte` holds the bits that writing `value` puts there. Judged by bits, not by texts, so
// any way of writing the same value ("26", "26.0", " 26", "1a" for "1A") matches. A text
// that gives no byte (bad hex, no sense resistor, out of range) was never written, so the
// module cannot hold it. The idle half of a customer-ID byte has no value of its own (the
// ID's row writes and judges the whole byte): it always holds.
bool rowFieldHolds(const ConstantRow& row, const QString& value, const RowContext& context, uint8_t byte);

// --- Whether a cell holds a value ---------------------------------------------------------

// Why a row's text is no value of its row; None when it is one.
enum class ValueFault {
    None,
    Empty,      // nothing but blanks
    NotANumber, // a number row's text is not a number as a whole ("12abc", "3,5", "C9")
    NotHex,     // a hex row's text is not one or two hex digits ("1G", "1FF")
    NoByte,     // a number its row's conversion cannot turn into a byte ("1e400")
};

// The one test of whether a row's text is a value of that row, which every operation that
// turns a grid into bytes asks first: a number as a whole for a number row, one or two hex
// digits for a hex row, blanks around allowed. A number is a value only when its row's
// conversion, with the context's sense resistor and units, gives a byte: clamped numbers
// (300, -5, 12.5) do, a number past a double's range once converted does not. Without a
// sense resistor a row that needs one is not judged on that (the missing resistor is
// refused on its own). An empty text holds no value, nor does "C9" in a decimal row, "3,5",
// "12abc" or "1G": turned into a byte they would become 0 or a part of what was meant. The
// idle half of a customer-ID byte has no value of its own and always holds.
ValueFault rowValueFault(const ConstantRow& row, const QString& text, const RowContext& context);
bool rowHoldsValue(const ConstantRow& row, const QString& text, const RowContext& context);

// A name with the text it holds, as the messages about texts show them: `"Initial LMD" ("99x8")`.
QString nameWithText(const QString& name, const QString& text);

// What a row takes, for a message about a text that is no value of it: `"Initial LMD"
// ("99x8") is not a number`, `"Pack Configuration" has no value (it takes one or two hex
// digits)`. `hexRow`: the row takes a hex byte, with the boxes as they are.
QString describeValueFault(const QString& name, const QString& text, ValueFault fault, bool hexRow);
// The row takes its value as one or two hex digits, with the boxes as they are.
bool rowTakesHex(const ConstantRow& row, const CustomerIds& ids);

// A named row whose Value cell holds no value: its name, its text and why.
struct RowWithoutValue {
    QString name;
    QString text;
    ValueFault fault = ValueFault::Empty;
    bool hexRow = false;
    bool operator==(const RowWithoutValue&) const = default;
};
// The named rows of a view whose texts are no values, row 1 first. `names` and `values` are
// the Name and Value cells of rows 1 to n; a row without a name (the idle half of a
// customer-ID byte) is not judged.
QList<RowWithoutValue> rowsWithoutValue(
    ConstantView view, const QStringList& names, const QStringList& values, const RowContext& context);
// Names those rows for a message, each with what it takes, separated by "; "; empty when
// there are none.
QString describeRowsWithoutValue(const QList<RowWithoutValue>& rows);
