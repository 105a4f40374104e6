// The constant rows of both views of the gauge's ten EEPROM bytes, written once: each row's
// name and unit as built, its register and field type, its conversion with the sense
// resistor, its display format, whether it needs a valid sense resistor, and what it becomes
// while its byte serves as a customer ID. The grids, the row conversions, the raw layouts,
// the customer-ID relabelling and the constant-file load all read this table; it knows no
// widget.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>

// The seven field types a byte or a bit field of it is read and written in.
enum FieldType : int16_t {
    kSignedByte = 0,
    kUnsignedByte = 1,
    kHexByte = 2,
    kHighNibble = 3,
    kLowNibble = 4,
    kBits7to2 = 5,
    kBits1to0 = 6,
};

// The two editable views; the values are the grid indexes (gFlash(0), gFlash(2)).
enum class ConstantView : int16_t {
    Engineering = 0,
    Native = 2,
};

// The states of the boxes chkUseAsId(0..2): bytes &H7F, &H7E and &H7D used as customer
// ID #1, #2 and #3.
using CustomerIds = std::array<bool, 3>;

// A unit conversion: the value v (or the raw field value r) and the sense resistor in
// milliohms, widened from its 32-bit float.
using RowScale = double (*)(double value, double senseResistor);

// What a customer-ID box does to a row. A row either becomes the customer-ID byte itself
// (a hex byte with `idName` / `idUnit`, passed unconverted), or it is the idle half of such
// a byte (`idleHalf`: blanked in the grid, not edited, its field type kept).
struct CustomerIdUse {
    int box = -1; // index of chkUseAsId; -1: the row does not depend on one
    bool idleHalf = false;
    const char* idName = nullptr; // labels while the box is checked (not for an idle half)
    const char* idUnit = nullptr;
    const char* plainName = nullptr; // labels while it is unchecked
    const char* plainUnit = nullptr;
};

struct ConstantRow {
    const char* name; // as built (UTF-8)
    const char* unit;
    uint8_t address;
    FieldType type;
    bool senseCheck = false;        // refused while the sense resistor is zero or less
    bool unitsOnly = false;         // the conversion runs only with the units flag set
    RowScale toGauge = nullptr;     // none: the value text passes unchanged
    RowScale fromGauge = nullptr;   // none: the read-back text is shown unchanged
    const char* format = nullptr;   // display format of fromGauge's result
    bool selfDischarge = false;     // 0 or less writes 255; 0.0234 or less shows "100"
    bool packConfiguration = false; // the bit boxes are painted from the row's text
    CustomerIdUse customerId {};
    int16_t rawLayoutType = -1; // type in the raw layout while not a customer ID; -1: `type`
};

// The rows of a view, row 1 first.
std::span<const ConstantRow> constantRows(ConstantView view);

// Row `row` (from 1) of a view; nullptr for a number that is not one of its rows.
const ConstantRow* constantRow(ConstantView view, int row);

// The field a row is read and written in, with the boxes as they are.
struct RowField {
    uint8_t address;
    FieldType type;
};
RowField rowField(const ConstantRow& row, const CustomerIds& ids);
// The same in the raw layouts 10 (engineering rows) and 20 (native rows).
RowField rawLayoutField(const ConstantRow& row, const CustomerIds& ids);

// The row's byte serves as a customer ID (its box is checked, and it is not an idle half).
bool usedAsCustomerId(const ConstantRow& row, const CustomerIds& ids);
// Serving as a customer ID changes how the row's text is read: a number of the row's unit
// becomes a hex byte, or a decimal byte a hex one ("1" gain becomes the ID 01). A row that is a
// hex byte either way reads its text alike.
bool customerIdChangesReading(const ConstantRow& row);
// The row is the idle half of a byte that serves as a customer ID.
bool idleHalfOfCustomerId(const ConstantRow& row, const CustomerIds& ids);

// The name and unit a customer-ID dependent row shows with the boxes as they are; an idle
// half shows empty texts and is `blanked`.
struct RowLabel {
    QString name;
    QString unit;
    bool blanked = false;
};
RowLabel customerIdLabel(const ConstantRow& row, const CustomerIds& ids);

// Every name the row's field goes by with the boxes as they are: the customer-ID name while
// it serves as one, none for an idle half, otherwise its name as built and its relabelled
// name when they differ (engineering row 9 reads "Customer ID#3" until a box is first
// clicked and "Initial Max Load" afterwards, with the same byte behind both).
QStringList namesOfRow(const ConstantRow& row, const CustomerIds& ids);

// The name of the row that holds customer ID #(box + 1) while chkUseAsId(box) is checked
// ("Customer ID #1" for box 0); the same in both views.
QString customerIdRowName(int box);
