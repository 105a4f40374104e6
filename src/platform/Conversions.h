// Conversions of setting texts as the platform's conversion functions make them: a text
// that does not convert raises an error (here an exception), which start-up catches per
// statement so the variable keeps its initial value.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace platform {

struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole number -32768..32767; a fraction rounds halves to even ("1.5" gives 2).
int16_t toInt16(const QString& text);
// A whole number of 32 bits, same rules.
int32_t toInt32(const QString& text);
// A 32-bit float; out of range fails.
float toSingle(const QString& text);
// "True"/"False" in any letter case, or a number (non-zero is true).
bool toBoolean(const QString& text);

} // namespace platform
