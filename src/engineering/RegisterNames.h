// The register-name table: the short names of the 21 gauge quantities that name the data
// log's columns, its log and scan check boxes and their settings keys.
#pragma once

#include <QString>

#include <array>

// Entries 0..20 are filled once at start-up; index i is also the index of chkSbsLog(i),
// chkSbsScan(i) and of the log column.
inline std::array<QString, 23> sRegName;

// Fills sRegName(0..20) and, when the main window exists, names its log and scan boxes
// after them ("Log Voltage", "Scan Voltage").
void InitRegisterNames();
