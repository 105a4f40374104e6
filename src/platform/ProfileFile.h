// ProfileFile: reads and writes one key of a profile-format (INI) text file the way the
// Windows profile functions do: names matched without regard to letter case, values
// trimmed, missing entries read as the default, every other line kept on a write.
#pragma once

#include <QString>

class ProfileFile
{
public:
    explicit ProfileFile(const QString& path);

    const QString& path() const { return m_path; }

    // Copies the value of section/key into `value`, without the blanks around it and
    // without one pair of enclosing double quotes, cut to capacity - 1 characters (the
    // last place of a caller's buffer holds the terminator). A missing file, section or
    // key copies `defaultValue` instead. Returns the number of characters copied.
    int readString(const QString& section, const QString& key, const QString& defaultValue,
                   QString& value, int capacity) const;

    // Sets section/key to value, creating the file, the section and the key as needed and
    // keeping every other line. CR and LF are dropped from key and value so that typed
    // text can never add a line. Returns false when nothing was written (the file could
    // not be read or saved, or another writer held the lock for too long).
    bool writeString(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};
