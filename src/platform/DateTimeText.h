// The date and time texts that written files are stamped with (the summary's date line, the
// data log's date line and time column), and the wall clock they read, which tests pin.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <functional>

namespace platform {

// The locale's short date, a blank, and the time of day (timeOfDayText).
QString generalDateText(const QDateTime& when, const QLocale& locale);

// The time with seconds in the locale's own form: its long time format without the time
// zone.
QString timeOfDayText(const QTime& time, const QLocale& locale);

// The current local date and time; the test clock when one is pinned.
QDateTime currentDateTime();

// The locale the stamps are written in: the system's, or the one a test pinned with its
// clock.
QLocale stampLocale();

// Tests pin the clock and the locale of the stamps; an empty function restores the system's
// clock and locale.
void setWallClockForTesting(std::function<QDateTime()> now, const QLocale& locale = QLocale::c());

} // namespace platform
