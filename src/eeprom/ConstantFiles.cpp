// Constant files: the keys of a save, the one-step replacement of the file, and the readings
// of a load with the judgement of whether the file is whole.
#include "eeprom/ConstantFiles.h"

#include "app/Settings.h"
#include "platform/Conversions.h"
#include "platform/NumberText.h"
#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString kTrue = QStringLiteral("True");
// The keys of chkUseAsId(0), (1), (2).
const std::array<QString, 3> kCustomerIdKeys {
    QStringLiteral("Use CustID1"), QStringLiteral("Use CustID2"), QStringLiteral("Use CustID3")};
// A value no key of a written draft can have: what a key that is not there reads as.
const QString kMissing = QStringLiteral("\x01missing\x01");

QString quoted(const QString& s) { return u'"' + s + u'"'; }

// A section or key name as the profile file stores it: no line breaks, no blanks around.
QString storedName(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s.trimmed();
}

} // namespace

QList<ProfileEntry> constantsFileEntries(const ConstantsSnapshot& s)
{
    QList<ProfileEntry> out;
    out.append({kDeviceSection, QStringLiteral("Name"), kConstantsProductName});
    out.append({kConfigurationSection, QStringLiteral("Data Units"),
        s.engineering ? QStringLiteral("Engineering") : QStringLiteral("Native")});
    // Before the rows: a load sets the boxes first, and they decide which names it finds.
    for (size_t i = 0; i < kCustomerIdKeys.size(); ++i)
        out.append({kConstantsSection, kCustomerIdKeys[i], s.customerIds[i] ? kTrue : QStringLiteral("False")});
    const auto view = s.engineering ? ConstantView::Engineering : ConstantView::Native;
    for (qsizetype i = 0; i < s.rows.size(); ++i) {
        const auto& [shown, value] = s.rows[i];
        if (shown.trimmed().isEmpty())
            continue;
        QStringList names {shown};
        if (const ConstantRow* row = constantRow(view, static_cast<int>(i + 1))) {
            for (const QString& other : namesOfRow(*row, s.customerIds)) {
                if (!names.contains(other))
                    names << other;
            }
        }
        for (const QString& name : names)
            out.append({kConstantsSection, name, value});
    }
    for (const auto& [address, data] : s.hex) {
        if (!address.trimmed().isEmpty())
            out.append({kHexConstantsSection, address, data});
    }
    out.append({kConstantsSection, QStringLiteral("Sense Resistor"), s.senseResistor});
    return out;
}

bool saveProfileEntries(const QString& path, const QList<ProfileEntry>& entries, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("no file name was given"));

    // The old file's lines, so the keys this save does not write stay.
    QByteArray old;
    const QFileInfo target(path);
    if (target.exists()) {
        if (target.isDir())
            return fail(quoted(path) + QStringLiteral(" is a folder"));
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + quoted(path) + QStringLiteral(": ") + in.errorString());
        old = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("cannot read ") + quoted(path) + QStringLiteral(": ") + in.errorString());
    }

    // Every key is set in a draft away from the file; only the finished draft replaces it.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("cannot make a working folder: ") + work.errorString());
    const QString draftPath = work.filePath(QStringLiteral("draft.gg"));
    {
        QFile draft(draftPath);
        if (!draft.open(QIODevice::WriteOnly) || draft.write(old) != old.size() || !draft.flush())
            return fail(QStringLiteral("cannot write a working copy: ") + draft.errorString());
    }
    const ProfileFile draftFile(draftPath);
    for (const ProfileEntry& e : entries) {
        if (!draftFile.writeString(e.section, e.key, e.value))
            return fail(QStringLiteral("cannot set ") + quoted(e.key));
    }
    QFile draft(draftPath);
    if (!draft.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the working copy: ") + draft.errorString());
    const QByteArray data = draft.readAll();
    // A write cut short by a full disk can pass for a whole one; a cut draft lacks its
    // last line end or some of its keys.
    bool whole = data.isEmpty() || data.endsWith("\r\n");
    for (qsizetype i = 0; whole && i < entries.size(); ++i) {
        QString value;
        draftFile.readString(
            storedName(entries[i].section), storedName(entries[i].key), kMissing, value, int(kMissing.size()) + 1);
        whole = value != kMissing;
    }
    if (!whole)
        return fail(QStringLiteral("the new contents could not be written whole (is the disk full?)"));

    // Unbuffered, so a short write shows in the count written and the file is left alone.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(quoted(path) + QStringLiteral(": ") + out.errorString());
    const qint64 written = out.write(data);
    if (written != data.size()) {
        return fail(quoted(path) + QStringLiteral(": only ") + QString::number(std::max<qint64>(written, 0))
            + QStringLiteral(" of ") + QString::number(data.size())
            + QStringLiteral(" bytes could be written (is the disk full?)"));
    }
    if (!out.flush() || !out.commit())
        return fail(quoted(path) + QStringLiteral(": ") + out.errorString());
    return true;
}

ProfileLookup constantsFileLookup(const QString& path)
{
    return [path](const QString& section, const QString& key) { return ReadIni(section, key, QString(), path); };
}

bool isConstantsFile(const ProfileLookup& lookup)
{
    return lookup(kDeviceSection, QStringLiteral("Name")) == kConstantsProductName;
}

bool engineeringUnitsOf(const ProfileLookup& lookup)
{
    return lookup(kConfigurationSection, QStringLiteral("Data Units")) == QLatin1String("Engineering");
}

namespace {

bool holdsText(const ProfileLookup& lookup, const QString& key)
{
    return !key.trimmed().isEmpty() && !lookup(kConstantsSection, key).trimmed().isEmpty();
}

// The file holds a value under a plain name of a row of byte `box` in `view`: a row of that
// byte as it reads while the box is unchecked.
bool holdsPlainRowOf(const ProfileLookup& lookup, ConstantView view, int box)
{
    const CustomerIds unchecked {};
    for (const ConstantRow& row : constantRows(view)) {
        if (row.customerId.box != box)
            continue;
        for (const QString& name : namesOfRow(row, unchecked)) {
            if (holdsText(lookup, name))
                return true;
        }
    }
    return false;
}

// Two texts of one row give the same byte (for a bit field, the same bits of it).
bool sameByte(const ConstantRow& row, const QString& a, const QString& b, const RowContext& context)
{
    if (a.trimmed() == b.trimmed())
        return true;
    const RowByte x = rowByteFromText(row, a, context, 0);
    return x.entry == RowEntry::Ok && rowFieldHolds(row, b, context, x.byte);
}

} // namespace

CustomerIds customerIdsOf(const ProfileLookup& lookup, ConstantView view)
{
    CustomerIds ids {};
    for (size_t i = 0; i < ids.size(); ++i) {
        const int box = static_cast<int>(i);
        const QString use = lookup(kConstantsSection, kCustomerIdKeys[i]);
        if (!use.trimmed().isEmpty())
            ids[i] = use == kTrue;
        else
            ids[i] = holdsText(lookup, customerIdRowName(box)) && !holdsPlainRowOf(lookup, view, box);
    }
    return ids;
}

QStringList valuesOf(const ProfileLookup& lookup, const QString& section, const QStringList& keys)
{
    QStringList out;
    for (const QString& key : keys)
        out << (key.trimmed().isEmpty() ? QString() : lookup(section, key));
    return out;
}

FileRowTexts rowTextsOf(const ProfileLookup& lookup, ConstantView view, const RowContext& context)
{
    FileRowTexts out;
    for (const ConstantRow& row : constantRows(view)) {
        const QStringList names = namesOfRow(row, context.customerIds);
        QString found;
        QString value;
        for (const QString& name : names) {
            const QString text = lookup(kConstantsSection, name);
            if (text.trimmed().isEmpty())
                continue;
            if (found.isEmpty()) {
                found = name;
                value = text;
                continue;
            }
            // Every text is judged as a single one would be: a second text read only for its
            // leading number ("C9" as 0, "51abc" as 51) could pass for the first one's byte.
            // The first text is judged with the file's other rows, so its fault is named once.
            const ValueFault fault = rowValueFault(row, text, context);
            if (fault != ValueFault::None) {
                out.conflicts << describeValueFault(name, text, fault, rowTakesHex(row, context.customerIds));
            } else if (!sameByte(row, value, text, context)) {
                out.conflicts << nameWithText(found, value) + QStringLiteral(" and ") + nameWithText(name, text)
                        + QStringLiteral(" give one row two different bytes");
            }
        }
        out.names << (found.isEmpty() ? names.value(0) : found);
        out.values << value;
    }
    return out;
}

std::optional<float> senseResistorOf(const ProfileLookup& lookup, QString* error)
{
    const QString text = lookup(kConstantsSection, QStringLiteral("Sense Resistor"));
    try {
        return platform::toSingle(text);
    } catch (const platform::ConversionError&) {
        if (error) {
            const QString key = QStringLiteral("Sense Resistor");
            if (text.trimmed().isEmpty())
                *error = quoted(key) + QStringLiteral(" is missing");
            else if (platform::isNumericWhole(text))
                *error = nameWithText(key, text) + QStringLiteral(" is a number too large for a sense resistor");
            else
                *error = nameWithText(key, text) + QStringLiteral(" is not a number greater than 0");
        }
        return std::nullopt;
    }
}

std::optional<ConstantsFileContents> readConstantsFile(
    const ProfileLookup& lookup, const QStringList& hexAddresses, QString* error)
{
    ConstantsFileContents c;
    c.engineering = engineeringUnitsOf(lookup);
    const auto view = c.engineering ? ConstantView::Engineering : ConstantView::Native;
    c.customerIds = customerIdsOf(lookup, view);
    const std::optional<float> rs = senseResistorOf(lookup, error);
    if (!rs)
        return std::nullopt;
    c.senseResistorText = platform::formatNumber(*rs, QStringLiteral("##0.00"));
    // What the entry will make of the text it shows, for the rows that need it.
    c.senseResistor = senseResistorOfEntry(c.senseResistorText);
    // Judged as the rows will be used after the load: with the sense resistor the entry
    // ends with, in the file's units, with the file's boxes.
    const RowContext context {c.senseResistor, c.engineering, c.customerIds};
    const FileRowTexts rows = rowTextsOf(lookup, view, context);
    // A named row without a value, or with a text that is none ("C9" in a decimal row),
    // would be programmed as a byte nobody chose; so would one of two values for one byte.
    QStringList faults = rows.conflicts;
    const QString lacking = describeRowsWithoutValue(rowsWithoutValue(view, rows.names, rows.values, context));
    if (!lacking.isEmpty())
        faults << lacking;
    if (!faults.isEmpty()) {
        if (error)
            *error = faults.join(QStringLiteral("; "));
        return std::nullopt;
    }
    c.rowValues = rows.values;
    c.hexValues = valuesOf(lookup, kHexConstantsSection, hexAddresses);
    return c;
}
