// The arithmetic of the production test steps, free of the window and the link: the
// measurement windows, the count difference, the hold time, the WRTNAC value and the mode
// bytes of the gauge commands.
#pragma once

#include <QString>

#include <cstdint>

// Cell voltage window of the BAT pin test, bounds inclusive.
constexpr int kVoltageMin = 3700;
constexpr int kVoltageMax = 3900;
bool voltageInWindow(int millivolts);

// The distance between two samples of the 16-bit count word: the size of the change, taken
// modulo 65536, so a count that passed 65535 between the samples is still a small step.
int countDifference(int32_t countStart, int32_t countEnd);
// The count difference window of the current test: 3..10 with the BAT pin test selected,
// 2..10 without it, bounds inclusive.
bool countDifferenceInWindow(int difference, bool batPinTested);

// NAC after the retention power cycle: the staged &H5AA5 +- 5, bounds inclusive.
constexpr uint16_t kRetentionNac = 0x5AA5;
bool nacInRetentionWindow(int nac);

// How long the load stays on: 8 s below 20.0 milliohms, else 5 s.
double currentTestHoldSeconds(float senseResistor);

// The NAC word the WRTNAC stage stages, from the entry text by the unit caption: "mAh"
// scales by the sense resistor into the raw 3 uVh unit (0 without a valid resistor); any
// other caption takes the text as the raw word. `ok` is false when the text is not a number
// as a whole, or its value is not 0..65535 after rounding.
struct WrtNacWord {
    bool ok = false;
    uint8_t high = 0;
    uint8_t low = 0;
};
WrtNacWord wrtNacWord(const QString& unitCaption, const QString& entry, float senseResistor);

// Mode bytes of the FRST and WRTNAC commands: the GP bits of the mode read before are kept.
uint8_t frstModeByte(uint8_t mode);
uint8_t wrtNacModeByte(uint8_t mode);
