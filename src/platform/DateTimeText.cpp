// Date and time stamps in the locale's forms, over a wall clock that tests can pin.
#include "platform/DateTimeText.h"

namespace platform {
namespace {

std::function<QDateTime()> g_clock;
QLocale g_locale = QLocale::c();

// A time format without its time-zone letters ("t"), quoted text left as it is.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

QString generalDateText(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + timeOfDayText(when.time(), locale);
}

QString timeOfDayText(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QDateTime currentDateTime() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

QLocale stampLocale() { return g_clock ? g_locale : QLocale::system(); }

void setWallClockForTesting(std::function<QDateTime()> now, const QLocale& locale)
{
    g_clock = std::move(now);
    g_locale = locale;
}

} // namespace platform
