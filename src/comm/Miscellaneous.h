// Small helpers around bus work: parsers for typed hex and decimal values, hex formatters,
// and Delay, the wait that paces every board command while the window stays alive.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// One or two hex digits to a byte; -1 for anything else (the empty text gives 0).
int16_t HexToByte(QString sText);

// One to four hex digits to a high and a low byte; 0 on success, 1 for bad input (outputs
// not reached keep their values).
int32_t ParseHexWord(const QString& sText, int16_t& iHigh, int16_t& iLow);

// A decimal number 0..65535 (a fraction rounds halves to even) to a high and a low byte;
// 0 on success, 1 for bad input with both outputs unchanged.
int32_t ParseDecimalWord(const QString& sText, int16_t& iHigh, int16_t& iLow);

// Waits the given seconds on the event loop, so replies, clicks and timer ticks are handled
// meanwhile. Returns at once, without handling any event, when the time is already up, and
// early when the clock passes midnight.
void Delay(float sngSeconds);
// The same wait, ended early once `stopped` answers true: it is asked before the wait and at
// least every 20 ms while it lasts. An empty `stopped` never stops it.
void Delay(float sngSeconds, const std::function<bool()>& stopped);

// Lets every pending event run once, without waiting for new ones.
void DoEvents();

// Upper-case hex of a whole number, at least two digits ("05", "AB", "100").
QString Hex2(int64_t value);
// Upper-case hex of a whole number, at least four digits ("0005", "01F4").
QString Hex4(int64_t value);
