// ProfileFile: the profile-format (INI) reader and writer behind every settings read and write,
// and the kernel lock its readers and writers share.
#include "platform/ProfileFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QThread>

#include <cstdio>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Two copies of the program may use the same file; each waits this long for the other's
// read or read-modify-write to finish before it gives up waiting.
constexpr int kLockWaitMs = 5000;
// The lock is held for a moment only, so retry often.
constexpr int kLockRetryMs = 5;

// What an editor that saves "UTF-8 with signature" puts before the first line.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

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

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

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

struct Loaded {
    QStringList lines;
    bool bom = false; // the file starts with a UTF-8 byte-order mark, kept on a write
    QString error;    // why a Failed load failed
};

// The file is 8-bit text; Latin-1 maps every byte to one character and back unchanged.
Load loadLines(const QString& path, Loaded& loaded)
{
    loaded = Loaded();
    QFile file(path);
    if (!file.exists())
        return Load::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = file.errorString();
        return Load::Failed;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loaded.error = file.errorString();
        return Load::Failed;
    }
    if (data.startsWith(kUtf8Bom)) {
        loaded.bom = true;
        data.remove(0, qsizetype(sizeof kUtf8Bom) - 1);
    }
    if (data.isEmpty())
        return Load::Ok;
    QStringList& lines = loaded.lines;
    lines = QString::fromLatin1(data).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // the split after the final line end
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return Load::Ok;
}

struct Position {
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

// A line break would start a new line and a NUL would end the line for many readers.
QString withoutBreaksOrNul(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    s.remove(QChar(u'\0'));
    return s;
}

// What a user means by a read-only file: nobody may write it. Checked on the bits, because
// the owner of the folder (or root) could replace it all the same.
bool isReadOnly(const QFileInfo& info)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (info.permissions() & writeBits) == 0;
}

// For a folder shared by several users, where the file may be written but not replaced.
// The file keeps its owner and permissions; it is not created here.
bool writeInPlace(const QString& path, const QByteArray& data, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly)
        || file.write(data) != data.size() || !file.flush()) {
        why = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return false;
    }
    return true;
}

bool saveFile(const QString& path, const QByteArray& data, QString& why)
{
    const QFileInfo info(path);
    const bool exists = info.exists();
    if (exists && isReadOnly(info)) {
        why = QStringLiteral("the file is read-only");
        return false;
    }

    // Written beside the file and renamed over it, so a reader never sees half a file.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit())
        return true;

    // The folder refused the temporary file or the rename over a file that is not ours
    // (sticky bit): writing the file itself may still be allowed. A failed write of the
    // data (a full disk) does not come here, or the file would be cut short.
    const bool folderRefused = out.error() == QFileDevice::OpenError || out.error() == QFileDevice::RenameError;
    if (!exists || !folderRefused) {
        why = out.errorString();
        return false;
    }
    const QString renameError = out.errorString();
    if (writeInPlace(path, data, why))
        return true;
    why = renameError + QStringLiteral("; in place: ") + why;
    return false;
}

void report(const QString& path, const QString& section, const QString& key, const QString& why)
{
    const QString line
        = QStringLiteral("kr4470X: could not write [%1] %2 to \"%3\": %4\n").arg(section, key, path, why);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

ProfileFile::ProfileFile(const QString& path)
    : m_path(path)
{
}

int ProfileFile::readString(
    const QString& section, const QString& key, const QString& defaultValue, QString& value, int capacity) const
{
    value.clear();
    if (capacity < 1)
        return 0;

    QString found = defaultValue;
    Loaded loaded;
    {
        // A file rewritten in place is empty for a moment; the lock keeps us from reading
        // it then. Without the lock (busy too long, or a read-only folder) the read goes
        // ahead: a read never fails.
        ProfileFileLock lock(m_path);
        lock.lock(kLockWaitMs);
        if (loadLines(m_path, loaded) != Load::Ok)
            loaded.lines.clear();
    }
    const Position pos = locate(loaded.lines, section, key);
    if (pos.key >= 0) {
        QStringView lineKey;
        QStringView lineValue;
        parseKeyLine(loaded.lines[pos.key], lineKey, lineValue);
        if (lineValue.size() >= 2 && lineValue.startsWith(u'"') && lineValue.endsWith(u'"'))
            lineValue = lineValue.sliced(1, lineValue.size() - 2);
        found = lineValue.toString();
    }

    value = found.left(capacity - 1);
    return int(value.size());
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value) const
{
    const QString cleanSection = trimBlanks(withoutBreaksOrNul(section)).toString();
    const QString cleanKey = trimBlanks(withoutBreaksOrNul(key)).toString();
    const QString cleanValue = withoutBreaksOrNul(value);
    auto fail = [&](const QString& why) {
        report(m_path, cleanSection, cleanKey, why);
        return false;
    };
    if (cleanSection.isEmpty() || cleanKey.isEmpty())
        return fail(QStringLiteral("empty section or key name"));

    // Held across read, change and save so that a second copy of the program cannot save
    // its change in between and have it overwritten by ours. A folder where no lock file
    // can be made gets no lock: the write may still be allowed there.
    ProfileFileLock lock(m_path);
    if (lock.lock(kLockWaitMs) == ProfileFileLock::Result::Busy)
        return fail(QStringLiteral("another program kept the file locked for %1 s").arg(kLockWaitMs / 1000));

    Loaded loaded;
    if (loadLines(m_path, loaded) == Load::Failed) // saving now would drop what we could not read
        return fail(QStringLiteral("the file could not be read: ") + loaded.error);

    QStringList& lines = loaded.lines;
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
    if (loaded.bom)
        data += kUtf8Bom;
    for (const QString& line : std::as_const(lines)) {
        data += line.toLatin1();
        data += "\r\n";
    }

    QString why;
    if (!saveFile(m_path, data, why))
        return fail(why);
    return true;
}

ProfileFileLock::ProfileFileLock(const QString& profilePath)
    : m_lockPath(profilePath + QStringLiteral(".lock"))
{
}

ProfileFileLock::~ProfileFileLock() { unlock(); }

#ifdef Q_OS_WIN

// The lock file stays in place here: it cannot be removed while another copy waits on it.
ProfileFileLock::Result ProfileFileLock::lock(int waitMs)
{
    unlock();
    const std::wstring name = QDir::toNativeSeparators(m_lockPath).toStdWString();
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            m_error = qt_error_string(int(GetLastError()));
            return Result::Unavailable;
        }
        OVERLAPPED at = {};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            m_handle = h;
            return Result::Locked;
        }
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (error != ERROR_LOCK_VIOLATION) {
            m_error = qt_error_string(int(error));
            return Result::Unavailable;
        }
        if (deadline.hasExpired())
            return Result::Busy;
        QThread::msleep(kLockRetryMs);
    }
}

void ProfileFileLock::unlock()
{
    if (!m_handle)
        return;
    OVERLAPPED at = {};
    UnlockFileEx(m_handle, 0, 1, 0, &at);
    CloseHandle(m_handle);
    m_handle = nullptr;
}

#else

ProfileFileLock::Result ProfileFileLock::lock(int waitMs)
{
    unlock();
    const QByteArray name = QFile::encodeName(m_lockPath);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Opened for reading, which is all a lock needs, and made only when missing, so that
        // a lock file another user left in a shared folder serves us as well.
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::fchmod(fd, 0644); // whatever the umask, other users can lock it too
        }
        if (fd < 0) {
            if (errno != EEXIST && errno != EINTR) {
                m_error = qt_error_string(errno);
                return Result::Unavailable;
            }
        } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before us removes the file before it lets go; a lock on a file
            // that is no longer there guards nothing, so look again.
            struct stat held = {};
            struct stat named = {};
            if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_fd = fd;
                return Result::Locked;
            }
            ::close(fd);
            if (deadline.hasExpired())
                return Result::Busy;
            continue;
        } else {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK && error != EINTR) {
                m_error = qt_error_string(error);
                return Result::Unavailable;
            }
        }
        if (deadline.hasExpired())
            return Result::Busy;
        QThread::msleep(kLockRetryMs);
    }
}

// Removed while still held, so that no lock files pile up beside the files (a waiter that
// opened it already looks again, above). In a shared folder the file may belong to another
// user and stay; that does no harm.
void ProfileFileLock::unlock()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_fd);
    m_fd = -1;
}

#endif
