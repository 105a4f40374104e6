// Windows, count difference, hold time, WRTNAC value and mode bytes of the test steps.
#include "production/StepArithmetic.h"

#include "comm/BoardProtocol.h"
#include "comm/Miscellaneous.h"
#include "platform/NumberText.h"

#include <cstdlib>

bool voltageInWindow(int millivolts) { return millivolts >= kVoltageMin && millivolts <= kVoltageMax; }

int countDifference(int32_t countStart, int32_t countEnd)
{
    constexpr int64_t kWord = 65536;
    const int64_t d = std::llabs(static_cast<int64_t>(countEnd) - countStart) % kWord;
    return static_cast<int>(d < kWord - d ? d : kWord - d);
}

bool countDifferenceInWindow(int difference, bool batPinTested)
{
    const int lowest = batPinTested ? 3 : 2;
    return difference >= lowest && difference <= 10;
}

bool nacInRetentionWindow(int nac) { return nac >= kRetentionNac - 5 && nac <= kRetentionNac + 5; }

double currentTestHoldSeconds(float senseResistor) { return senseResistor < 20.0f ? 8.0 : 5.0; }

WrtNacWord wrtNacWord(const QString& unitCaption, const QString& entry, float senseResistor)
{
    QString text = entry;
    if (unitCaption == QLatin1String("mAh")) {
        // A text that is not a number as a whole is no NAC, as in the raw unit: its leading
        // number would stage a value nobody typed.
        if (!platform::isNumericWhole(entry))
            return {};
        // mAh x milliohms gives uVh; the gauge counts in units of 3 uVh.
        const double raw
            = senseResistor <= 0 ? 0.0 : platform::leadingNumber(entry) * static_cast<double>(senseResistor) / 3.0;
        text = platform::formatDouble(raw);
    }
    int16_t high = 0;
    int16_t low = 0;
    WrtNacWord word;
    word.ok = ParseDecimalWord(text, high, low) == 0;
    word.high = static_cast<uint8_t>(high);
    word.low = static_cast<uint8_t>(low);
    return word;
}

uint8_t frstModeByte(uint8_t mode)
{
    return static_cast<uint8_t>((mode & protocol::MODE_GP_BITS) | protocol::MODE_FRST);
}

uint8_t wrtNacModeByte(uint8_t mode)
{
    return static_cast<uint8_t>((mode & protocol::MODE_GP_BITS) | protocol::MODE_WRTNAC);
}
