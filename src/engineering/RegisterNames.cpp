// The names of the register-name table, in column order, and the accessible names of the log
// and scan boxes they name.
#include "engineering/RegisterNames.h"

#include "app/Form2.h"

#include <QCheckBox>

void InitRegisterNames()
{
    static const char* const kNames[21] = {
        "Mode Reg",
        "At Rate",
        "@RateTTE",
        "Temp",
        "Voltage",
        "Status",
        "RSOC",
        "NAC",
        "Dsg Comp",
        "TempComp",
        "LMD",
        "Avg Curr",
        "TTE",
        "TTF",
        "StbyCurr",
        "Stby TTE",
        "MaxLdCur",
        "MaxLdTTE",
        "Energy",
        "Avg Pwr",
        "CPwr TTE",
    };
    for (size_t i = 0; i < 21; ++i)
        sRegName[i] = QString::fromLatin1(kNames[i]);
    // The window is built before the table is filled, so the boxes learn their names here.
    if (!Form2::exists())
        return;
    Form2& f = Form2::instance();
    for (size_t i = 0; i < 21; ++i) {
        f.chkSbsLog[i]->setAccessibleName(QStringLiteral("Log ") + sRegName[i]);
        f.chkSbsScan[i]->setAccessibleName(QStringLiteral("Scan ") + sRegName[i]);
    }
}
