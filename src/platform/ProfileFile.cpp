// ProfileFile: the profile-format (INI) reader and writer behind every settings read and write.
#include "platform/ProfileFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>
#include <QThread>

namespace {

// Two copies of the program may write the same file; a writer waits this long for the
// other one's read-modify-write to finish before it gives up on its own write.
constexpr int kLockWaitMs = 2000;
// The lock is held for a moment only, so retry often.
constexpr int kLockRetryMs = 5;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A header line starts with "[" after any blanks; its name runs to the first "]"
// (or to the end of a line that lacks one).
bool parseHeader(QStringView line, QStringView& name)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    name = trimBlanks(close < 0 ? t.sliced(1) : t.sliced(1, close - 1));
    return true;
}

// A key line is "name=value"; lines starting with ";" are comments and lines without "="
// or without a name are kept but never matched.
bool parseKeyLine(QStringView line, QStringView& key, QStringView& value)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return false;
    key = trimBlanks(t.first(eq));
    value = trimBlanks(t.sliced(eq + 1));
    return !key.isEmpty();
}

enum class Load { Ok, Missing, Failed };

// The file is 8-bit text; Latin-1 maps every byte to one character and back unchanged.
Load loadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(path);
    if (!file.exists())
        return Load::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Load::Failed;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Load::Failed;
    if (data.isEmpty())
        return Load::Ok;
    lines = QString::fromLatin1(data).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // the split after the final line end
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return Load::Ok;
}

struct Position
{
    qsizetype header = -1;  // the section's header line, -1 when the section is missing
    qsizetype key = -1;     // the key's line, -1 when the key is missing
    qsizetype lastKey = -1; // the section's last key line, -1 when it has none
};

// Looks in the first section of that name, as a read does, so a write changes the line a
// read returns.
Position locate(const QStringList& lines, QStringView section, QStringView key)
{
    Position pos;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView name;
        if (parseHeader(lines[i], name)) {
            if (pos.header >= 0)
                break;
            if (sameName(name, section))
                pos.header = i;
            continue;
        }
        if (pos.header < 0)
            continue;
        QStringView lineKey;
        QStringView lineValue;
        if (parseKeyLine(lines[i], lineKey, lineValue)) {
            pos.lastKey = i;
            if (pos.key < 0 && sameName(lineKey, key))
                pos.key = i;
        }
    }
    return pos;
}

QString withoutLineBreaks(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

// Qt's own tryLock sleeps longer and longer between attempts; retry at a short, steady pace
// instead, so that a writer waiting behind a busy one still gets its turn.
bool acquire(QLockFile& lock)
{
    const QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(kLockRetryMs);
    }
}

} // namespace

ProfileFile::ProfileFile(const QString& path)
    : m_path(path)
{
}

int ProfileFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue, QString& value, int capacity) const
{
    value.clear();
    if (capacity < 1)
        return 0;

    QString found = defaultValue;
    QStringList lines;
    if (loadLines(m_path, lines) == Load::Ok) {
        const Position pos = locate(lines, section, key);
        if (pos.key >= 0) {
            QStringView lineKey;
            QStringView lineValue;
            parseKeyLine(lines[pos.key], lineKey, lineValue);
            if (lineValue.size() >= 2 && lineValue.startsWith(u'"') && lineValue.endsWith(u'"'))
                lineValue = lineValue.sliced(1, lineValue.size() - 2);
            found = lineValue.toString();
        }
    }

    value = found.left(capacity - 1);
    return int(value.size());
}

bool ProfileFile::writeString(const QString& section, const QString& key,
                              const QString& value) const
{
    const QString cleanSection = trimBlanks(withoutLineBreaks(section)).toString();
    const QString cleanKey = trimBlanks(withoutLineBreaks(key)).toString();
    const QString cleanValue = withoutLineBreaks(value);
    if (cleanSection.isEmpty() || cleanKey.isEmpty())
        return false;

    // Held across read, change and save so that a second copy of the program cannot save
    // its change in between and have it overwritten by ours.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!acquire(lock))
        return false;

    QStringList lines;
    if (loadLines(m_path, lines) == Load::Failed)
        return false; // saving now would drop the lines we could not read

    const Position pos = locate(lines, cleanSection, cleanKey);
    if (pos.header < 0) {
        lines.append(u'[' + cleanSection + u']');
        lines.append(cleanKey + u'=' + cleanValue);
    } else if (pos.key >= 0) {
        QStringView lineKey;
        QStringView lineValue;
        parseKeyLine(lines[pos.key], lineKey, lineValue);
        lines[pos.key] = lineKey.toString() + u'=' + cleanValue;
    } else {
        // After the section's last key, so blank lines that part it from the next
        // section stay below it.
        const qsizetype at = pos.lastKey >= 0 ? pos.lastKey + 1 : pos.header + 1;
        lines.insert(at, cleanKey + u'=' + cleanValue);
    }

    QByteArray data;
    for (const QString& line : std::as_const(lines)) {
        data += line.toLatin1();
        data += "\r\n";
    }

    // Written beside the file and renamed over it, so a reader never sees half a file.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size())
        return false;
    return out.commit();
}
