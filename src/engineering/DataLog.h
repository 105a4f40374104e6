// The data log ("*.LOG"): the log and scan selections of the register-name table and their
// settings keys, the log's columns, its start and stop from the File menu with the file
// chooser, one record per tick of tmrLogging, and the rate that paces the ticks.
#pragma once

#include <QString>

#include <array>
#include <optional>

class Form2;

// Column i is logged (set at each start of the log).
inline std::array<bool, 32> abLog {};
// Value text of column i. Nothing fills it, so every logged column is written blank.
inline std::array<QString, 26> asLogValue;
// The register part of the column-header line: each logged name padded to 12, then a TAB.
inline QString sLogHeader;

// False: checks the log and scan boxes whose stored value is exactly "True" (a missing key
// reads, and is written back, as "True"). True: stores every box as "True" or "False". Both
// then hide the mode-register and status-flag bit rows.
void DoLogInfo(bool bIsWrite);

// Builds abLog and sLogHeader from the log boxes and stores each box under "Logging".
void BuildLogInfo();

// File > "Start Data &Log" / "&Close Data Log": starts the log when none runs (refused while
// another board command runs), stops it otherwise.
void mnuLog_Click();

// A tick of tmrLogging: writes one record.
void tmrLogging_Timer();

// Writes one record into the running log. A write that fails shows "Error Logging Data: "
// once and stops the log.
void LogData();

// Writes sTrace as one line into the running log; failures as LogData's.
void LogAutoTestData(const QString& sTrace);

// Check every log box, then every scan box.
void SelectAllLogs();
void SelectAllScans();
// Clear every scan box, then every log box.
void ClearAllScans();
void ClearAllLogs();

// The timer period of a log rate in seconds: the rate times 1000, rounded to whole
// milliseconds with halves to the even neighbour; no value outside 0..65535 ms.
std::optional<int> logTimerPeriod(double seconds);

// What a refused log rate is told with: the range a rate must lie in.
QString logRateRangeText();

// Sets the period of tmrLogging at once; a running log goes on at the new period, and a
// period of 0 stops its ticks.
void setLogTimerPeriod(int milliseconds);

// Connects the File menu item and the logging timer.
void connectDataLogHandlers(Form2& form);
