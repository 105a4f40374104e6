// Parsing, formatting and delay helpers shared by every part of the program that talks to
// the board.
#include "comm/Miscellaneous.h"

#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/ProgramEnding.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

using platform::isNumericWhole;
using platform::leadingNumber;

int16_t HexToByte(QString sText)
{
    int16_t result = 0;
    if (sText.size() > 2)
        result = -1;
    if (isNumericWhole(sText) && leadingNumber(sText) < 0)
        result = -1;
    for (const QChar ch : sText) {
        const char16_t c = ch.unicode();
        if (c < 48 || c > 102)
            result = -1;
        if (c > 70 && c < 97)
            result = -1;
        if (c > 57 && c < 65)
            result = -1;
    }
    if (result == -1)
        return -1;
    if (sText.isEmpty())
        return 0;
    bool ok = false;
    const int value = sText.toInt(&ok, 16);
    return ok ? static_cast<int16_t>(value) : int16_t(-1);
}

int32_t ParseHexWord(const QString& sText, int16_t& iHigh, int16_t& iLow)
{
    auto take = [](int16_t value, int16_t& out) {
        if (value == -1) {
            out = 0;
            return false;
        }
        out = value;
        return true;
    };
    switch (sText.size()) {
    case 1: iHigh = 0; return take(HexToByte(QLatin1Char('0') + sText), iLow) ? 0 : 1;
    case 2: iHigh = 0; return take(HexToByte(sText), iLow) ? 0 : 1;
    case 3:
        if (!take(HexToByte(QLatin1Char('0') + sText.left(1)), iHigh))
            return 1;
        return take(HexToByte(sText.mid(1, 2)), iLow) ? 0 : 1;
    case 4:
        if (!take(HexToByte(sText.left(2)), iHigh))
            return 1;
        return take(HexToByte(sText.mid(2, 2)), iLow) ? 0 : 1;
    default: return 1;
    }
}

int32_t ParseDecimalWord(const QString& sText, int16_t& iHigh, int16_t& iLow)
{
    const double value = leadingNumber(sText);
    if (value < 0)
        return 1;
    if (value > 65535.0)
        return 1;
    if (!isNumericWhole(sText))
        return 1;
    const auto whole = static_cast<int32_t>(platform::roundHalfEven(value));
    iLow = static_cast<int16_t>(whole & 0xFF);
    iHigh = static_cast<int16_t>((whole & ~0xFF) / 256);
    return 0;
}

void Delay(float sngSeconds) { Delay(sngSeconds, {}); }

void Delay(float sngSeconds, const std::function<bool()>& stopped)
{
    // How often a wait that can be stopped looks at its condition while nothing happens.
    constexpr int kStopLookMs = 20;
    const float start = platform::secondsSinceMidnight();
    const float due = start + sngSeconds;
    for (;;) {
        if (platform::programEnding())
            return; // the window is going away: let the operation unwind without waiting
        if (stopped && stopped())
            return;
        if (platform::secondsSinceMidnight() >= due)
            return;
        const float now = platform::secondsSinceMidnight();
        if (now < start)
            return; // the clock passed midnight: cut the wait short rather than wait a day
        // Sleep on the event loop until the float clock reaches the deadline (or midnight,
        // whichever comes first); every event that arrives meanwhile is handled inside this
        // wait. The precise clock tells how long that is, so one sleep usually suffices.
        const double precise = platform::preciseSecondsSinceMidnight();
        const double remaining = std::min(static_cast<double>(due) - precise, 86400.0 - precise);
        int ms = std::max(1, static_cast<int>(std::ceil(remaining * 1000.0)));
        if (stopped)
            ms = std::min(ms, kStopLookMs);
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        QObject::connect(
            &platform::EndingNotifier::instance(), &platform::EndingNotifier::ending, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void DoEvents() { QCoreApplication::processEvents(); }

namespace {
QString hexPadded(int64_t value, int width)
{
    // Negative values show as their 32-bit two's complement, as the platform's Hex does.
    const auto bits = static_cast<uint64_t>(value < 0 ? static_cast<uint32_t>(value) : value);
    QString s = QString::number(bits, 16).toUpper();
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char('0')));
    return s;
}
} // namespace

QString Hex2(int64_t value) { return hexPadded(value, 2); }
QString Hex4(int64_t value) { return hexPadded(value, 4); }
