// The names of the register-name table, in column order.
#include "engineering/RegisterNames.h"

void InitRegisterNames()
{
    static const char* const kNames[21] = {
        "Mode Reg", "At Rate",  "@RateTTE", "Temp",     "Voltage",  "Status",   "RSOC",
        "NAC",      "Dsg Comp", "TempComp", "LMD",      "Avg Curr", "TTE",      "TTF",
        "StbyCurr", "Stby TTE", "MaxLdCur", "MaxLdTTE", "Energy",   "Avg Pwr",  "CPwr TTE",
    };
    for (size_t i = 0; i < 21; ++i)
        sRegName[i] = QString::fromLatin1(kNames[i]);
}
