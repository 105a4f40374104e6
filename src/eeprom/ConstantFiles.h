// Constant files "*.gg": their sections and keys, the list of keys a save writes (in the
// order that gives a new file its four sections), the save that replaces a file in one step
// while keeping the keys it does not write, and what a load reads from a file and whether the
// file is whole. No window is needed here: the menu commands (ConstantFileCommands) read and
// fill the controls.
#pragma once

#include "eeprom/ConstantRows.h"
#include "eeprom/RowConversions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

inline const QString kConstantsProductName = QStringLiteral("kr4470X");
inline const QString kDeviceSection = QStringLiteral("Device");
inline const QString kConfigurationSection = QStringLiteral("Configuration");
inline const QString kConstantsSection = QStringLiteral("Gas Gauge EEPROM Constants");
inline const QString kHexConstantsSection = QStringLiteral("Gas Gauge EEPROM Hex Constants");

struct ProfileEntry {
    QString section;
    QString key;
    QString value;
    bool operator==(const ProfileEntry&) const = default;
};

// What a save takes from the constants panel.
struct ConstantsSnapshot {
    bool engineering = false;            // "Display Engineering Units" is checked
    std::array<bool, 3> customerIds {};  // chkUseAsId(0..2): they decide the rows' names
    QList<QPair<QString, QString>> rows; // name and value cells of the current view's rows 1..n
    QList<QPair<QString, QString>> hex;  // address and data cells of the hex image: column 0, then column 2
    QString senseResistor;               // the sense-resistor entry as typed
};

// The keys a save writes, in order: the product name, the units, the customer-ID boxes,
// each constant row, each hex byte, the sense resistor. A row is written under the name its
// Name cell shows and under every other name a load finds it by with the same boxes
// (namesOfRow), so a file saved over another holds one value per row whatever label the
// row bore in either session. A row whose name is empty (the idle half of a byte used as a
// customer ID) is left out: an empty key cannot be stored.
QList<ProfileEntry> constantsFileEntries(const ConstantsSnapshot& snapshot);

// Sets every entry in the profile file at `path` and replaces the file in one step, so a
// failure (no such folder, a full disk) leaves an existing file exactly as it was. Keys and
// sections of an existing file that the entries do not name stay. On failure `error` gets
// a description.
bool saveProfileEntries(const QString& path, const QList<ProfileEntry>& entries, QString* error);

// Reads one key of a file: the value, or an empty text when the key is missing.
using ProfileLookup = std::function<QString(const QString& section, const QString& key)>;
// The lookup of a constant file: the settings reader with an empty default, so a missing
// key never writes anything into the file.
ProfileLookup constantsFileLookup(const QString& path);

// [Device] "Name" is exactly the product name (letter case included).
bool isConstantsFile(const ProfileLookup& lookup);
// [Configuration] "Data Units" is "Engineering".
bool engineeringUnitsOf(const ProfileLookup& lookup);
// The states of chkUseAsId(0..2): "Use CustID1".."Use CustID3" is "True". A file with no
// value for such a key (older files carry none) uses a byte as customer ID only when it holds
// a value under that ID's row name ("Customer ID #1".."#3") and none under the plain rows of
// the same byte in the file's view: a file holding both readings of a byte keeps the plain
// one, as the box unchecked by the missing key gives.
CustomerIds customerIdsOf(const ProfileLookup& lookup, ConstantView view);
// The value of each key of `section`, in order (an empty text for a missing key or no name).
QStringList valuesOf(const ProfileLookup& lookup, const QString& section, const QStringList& keys);

// The texts of the constant rows of a view, row 1 first, each found under every name the row
// goes by with the context's boxes (namesOfRow). `names`: the name a row is reported under,
// the key its text was found under or else its first name (empty for the idle half of a
// customer-ID byte, which has none and gets an empty text). A row holding texts under two
// names must hold one value twice: `conflicts` names a later text that is no value of the
// row (as rowValueFault judges a single text; the first text is left to the caller's
// judgement), and both keys with their texts when they give different bytes (compared by
// the row's conversion, so "12" and "12.0" of a decimal byte agree). The row gets the first
// text.
struct FileRowTexts {
    QStringList names;
    QStringList values;
    QStringList conflicts;
};
FileRowTexts rowTextsOf(const ProfileLookup& lookup, ConstantView view, const RowContext& context);

// "Sense Resistor" as a 32-bit float; nullopt with a description when it is missing, not a
// number or out of range. A negative number is a value here: the entry makes it no sense
// resistor (0) once loaded.
std::optional<float> senseResistorOf(const ProfileLookup& lookup, QString* error);

// Everything a load takes from a constant file, read and judged before any control changes.
struct ConstantsFileContents {
    bool engineering = false;
    CustomerIds customerIds {};
    QStringList rowValues;     // the Value cells of the file's view, rows 1..n
    QStringList hexValues;     // the Data cells beside the given addresses, in their order
    QString senseResistorText; // what the entry shows: the file's value formatted "##0.00"
    float senseResistor = 0;   // what the entry makes of that text: 0 when it is 0 or less
};
// Reads a constant file whose product name was checked: the view, the boxes, each row of the
// view under every name it goes by, the hex bytes under `hexAddresses` and the sense
// resistor. The rows are judged with the sense resistor the load leaves in use and the
// file's units and boxes. nullopt, with a description for the message, when the file is
// damaged: a sense resistor that is no number, a row with two different values, or a named
// row with a text that is no value of its row (under any of its names).
std::optional<ConstantsFileContents> readConstantsFile(
    const ProfileLookup& lookup, const QStringList& hexAddresses, QString* error);
