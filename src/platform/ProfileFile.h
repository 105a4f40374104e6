// ProfileFile: reads and writes one key of a profile-format (INI) text file the way the
// Windows profile functions do: names matched without regard to letter case, values
// trimmed, missing entries read as the default, every other line kept on a write.
// ProfileFileLock: the lock that keeps two copies of the program from mixing their changes.
#pragma once

#include <QString>
#include <QtGlobal>

class ProfileFile {
public:
    explicit ProfileFile(const QString& path);

    const QString& path() const { return m_path; }

    // Copies the value of section/key into `value`, without the blanks around it and
    // without one pair of enclosing double quotes, cut to capacity - 1 characters (the
    // last place of a caller's buffer holds the terminator). A missing file, section or
    // key copies `defaultValue` instead. Returns the number of characters copied. A UTF-8
    // byte-order mark at the start of the file is skipped.
    int readString(
        const QString& section, const QString& key, const QString& defaultValue, QString& value, int capacity) const;

    // Sets section/key to value, creating the file, the section and the key as needed and
    // keeping every other line. CR, LF and NUL are dropped from key and value so that typed
    // text can never add a line or cut one short. The file is replaced through a temporary
    // file; where the folder forbids that (a shared folder) it is rewritten in place. A file
    // without any write permission is read-only and is left alone. Returns false when
    // nothing was written, after printing one line on standard error naming the file and
    // the reason.
    bool writeString(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};

// The lock every reader and writer of a profile file holds around its work: a kernel lock
// on the file "<profile>.lock" beside it. The kernel drops it when the holding process
// ends, however it ends, so a copy of the program killed in the middle of a write never
// blocks the next one.
class ProfileFileLock {
public:
    enum class Result {
        Locked,      // held until unlock() or the object goes
        Busy,        // someone else held it for the whole wait
        Unavailable, // the lock file cannot be opened or made (a read-only folder)
    };

    explicit ProfileFileLock(const QString& profilePath);
    ~ProfileFileLock();
    ProfileFileLock(const ProfileFileLock&) = delete;
    ProfileFileLock& operator=(const ProfileFileLock&) = delete;

    // Tries for up to waitMs, every few milliseconds, without running the event loop: a
    // holder keeps it for one read-modify-write only.
    Result lock(int waitMs);
    void unlock();
    QString errorString() const { return m_error; }

private:
    QString m_lockPath;
    QString m_error;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
