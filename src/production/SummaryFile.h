// The production summary file ("*.SUMMARY"): its lines, the date and time it is stamped
// with, its writing, the new summary period that follows it, and File > "Log Test Summary".
#pragma once

#include "production/ProductionState.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class Form2;

// The date and time of line 3: the locale's short date, a blank, and the time with
// seconds in the locale's own form (its long time format without the time zone).
QString summaryDateTime(const QDateTime& when, const QLocale& locale);

// The lines of a summary of `stats`, stamped `dateTime`, each without its line end. The
// title line is there only for a known part number.
QStringList summaryLines(const ProductionStats& stats, const QString& dateTime);

// The file's bytes: every line ended by CR LF, one byte per character.
QByteArray summaryBytes(const ProductionStats& stats, const QString& dateTime);

// Replaces the file at `path` with `bytes` in one step: on failure the old file stays as it
// was, the result is false and `error` holds the system's description.
bool writeSummaryFile(const QString& path, const QByteArray& bytes, QString& error);

// Starts a new period: counters zeroed, the next serial number becomes the first, and the
// data column of the production-data grid emptied.
void startNewSummaryPeriod();

// File > "Log Test Summary": asks for the file, writes the summary of the period and starts
// a new one. Refused while another board command runs.
void mnuLogSummary_Click();

// Connects Options > "Serial Number Start" and File > "Log Test Summary".
void connectSummaryHandlers(Form2& form);

// Tests pin the clock and the locale that stamp line 3; an empty function restores the
// system's clock and locale.
void setSummaryClockForTesting(std::function<QDateTime()> now, const QLocale& locale = QLocale::c());
