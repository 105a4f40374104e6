// The settings file: its place, the ReadIni rule with its default write-back, the profile
// write, and the "Write Delay" conversion.
#include "app/Settings.h"

#include "platform/NumberText.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// ReadIni's buffer holds 60 characters, the terminator included.
constexpr int kReadIniCapacity = 60;
constexpr float kDefaultWriteDelay = 0.07f;
constexpr double kLongestWriteDelay = 10.0; // seconds

// One fixed folder, so every copy of the program on the machine shares one file.
QString settingsFolder()
{
    QString dir = qEnvironmentVariable("KR4470X_INI_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return dir;
}

// A bare file name lives in the settings folder; anything with a folder part is taken as
// it stands (the constants files are read with full paths).
QString resolve(const QString& sFile)
{
    if (QFileInfo(sFile).fileName() != sFile)
        return sFile;
    return QDir(settingsFolder()).filePath(sFile);
}

// Removes spaces only, not tabs, like the text functions the values are written for.
QString trimSpaces(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    return s.sliced(begin, end - begin);
}

} // namespace

QString iniFilePath() { return QDir(settingsFolder()).filePath(QStringLiteral("kr4470X.ini")); }

QString ReadIni(const QString& sSection, const QString& sKey, const QString& sDefault, const QString& sFile)
{
    const ProfileFile file(resolve(sFile));
    QString buffer;
    const int n = file.readString(sSection, sKey, QString(), buffer, kReadIniCapacity);
    if (n < 1) {
        // Written back so that after a first run the file lists every key; an empty
        // default (the constants files) never writes.
        if (!sDefault.isEmpty())
            file.writeString(sSection, sKey, sDefault);
        return sDefault;
    }
    QString value = buffer.left(n);
    const qsizetype semicolon = value.indexOf(u';');
    if (semicolon >= 0)
        value = trimSpaces(value.left(semicolon));
    return value;
}

bool WriteProfileString(const QString& sSection, const QString& sKey, const QString& sValue, const QString& sFile)
{
    return ProfileFile(resolve(sFile)).writeString(sSection, sKey, sValue);
}

float writeDelayFromText(const QString& sText)
{
    if (!platform::isNumericWhole(sText))
        return kDefaultWriteDelay;
    const double value = platform::leadingNumber(sText);
    // Every transfer waits this long for its reply: with no wait (0, a negative number, or
    // one too small for a float) no reply could arrive, and a stored value beyond any
    // board's need (a typing slip such as 1e30) would make each transfer wait for hours.
    // The comparisons are written so that a value that is not a number fails them too.
    if (!(value > 0.0 && value <= kLongestWriteDelay) || float(value) == 0.0f)
        return kDefaultWriteDelay;
    return float(value);
}
