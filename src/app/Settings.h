// The settings file "kr4470X.ini": where it lives, ReadIni, the profile write every
// settings writer calls, and the conversion rule of the "Write Delay" setting.
#pragma once

#include <QString>

// Full path of the settings file: "kr4470X.ini" in the folder named by KR4470X_INI_DIR
// when that is set, else in the user's configuration folder. The folder is created when
// missing.
QString iniFilePath();

// Reads section/key of sFile. A missing or empty value gives sDefault, which is then
// written back unless it is empty; otherwise a ";" ends the value and the text before it
// is returned without the spaces around it. sFile is a bare name in the settings folder
// or a full path. Never fails: every error reads as a missing key.
QString ReadIni(const QString& sSection, const QString& sKey, const QString& sDefault, const QString& sFile);

// Sets section/key of sFile (bare name or full path, as for ReadIni) to value. Callers
// ignore the result; it is false when nothing was written.
bool WriteProfileString(const QString& sSection, const QString& sKey, const QString& sValue, const QString& sFile);

// The "Write Delay" setting in seconds. A stored text that is not a number, or a number
// that is not above 0 and at most 10, gives the default 0.07 s: with no delay no reply
// could ever arrive. The file is left as it is.
float writeDelayFromText(const QString& sText);
