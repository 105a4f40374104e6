// Text to number and flag conversions that fail loudly on text that is not one.
#include "platform/Conversions.h"

#include "platform/NumberText.h"

#include <cmath>
#include <limits>

namespace platform {
namespace {

double number(const QString& text)
{
    // Text that isNumericWhole rejects raises "type mismatch" before any value is read.
    if (!isNumericWhole(text))
        throw ConversionError("type mismatch");
    const double value = leadingNumber(text);
    // An infinite or NaN value raises "overflow".
    if (!std::isfinite(value))
        throw ConversionError("overflow");
    return value;
}

template <class T> T wholeNumber(const QString& text)
{
    // Rounding comes before the range check, so "32767.5" rounds to 32768 and overflows int16_t,
    // while "-32768.4" gives -32768.
    const double rounded = roundHalfEven(number(text));
    if (rounded < static_cast<double>(std::numeric_limits<T>::min())
        || rounded > static_cast<double>(std::numeric_limits<T>::max()))
        throw ConversionError("overflow");
    return static_cast<T>(rounded);
}

} // namespace

int16_t toInt16(const QString& text) { return wholeNumber<int16_t>(text); }

int32_t toInt32(const QString& text) { return wholeNumber<int32_t>(text); }

float toSingle(const QString& text)
{
    const double value = number(text);
    // Only magnitudes beyond the largest float fail; anything smaller converts to the nearest
    // float.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw ConversionError("overflow");
    return static_cast<float>(value);
}

bool toBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text goes through number with its blanks intact: "0" gives false, "2" gives true,
    // "abc" raises "type mismatch".
    return number(text) != 0.0;
}

} // namespace platform
