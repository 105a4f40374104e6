// Number texts as the rest of the system reads and shows them: one grammar for typed
// numbers, halves-to-even rounding to whole numbers, the "##0"-style display formats and
// the shortest decimal texts of floats and doubles.
#pragma once

#include <QString>

namespace platform {

// The number a text starts with (blanks, optional sign, digits, optional "." fraction,
// optional exponent); 0 when the text does not start with a number. May be infinite
// when the exponent is out of range.
double leadingNumber(const QString& text);

// True when the whole text, blanks around allowed, is one number of that grammar.
bool isNumericWhole(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Display formats "##0", "##0.0" and "##0.00": at least one digit before the point, no
// group separator, halves rounded away from zero on the value's 15-digit decimal text
// (20.125 shows 20.13). Any other format string shows the value with formatDouble.
QString formatNumber(double value, const QString& format);

// Shortest decimal text of a 32-bit float (up to 7 significant digits): 20 gives "20",
// 12.5 gives "12.5", 0.07f gives "0.07". Very large or small values use "1E+20" notation.
QString formatFloat(float value);

// The same for a double, up to 15 significant digits (655.737704918033).
QString formatDouble(double value);

} // namespace platform
