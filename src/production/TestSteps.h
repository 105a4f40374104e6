// The production test steps a START runs on the module in the fixture, in this order:
// StartCurrentTest, VoltageTest, ProgramEeprom, FinishCurrentTest, VerifyEepromAndWriteNac,
// NacRetentionTest. Each returns at once after a reported failure or an abort, writes
// "Disabled" into its row when its test is not selected, "PASS" when it passes, and reports
// a failure at once through ReportStepResult. Every wait lets events run, and STOP (or the
// program's end) makes a step return at its next wait without a result.
#pragma once

#include <QString>

#include <cstdint>

void StartCurrentTest();
void VoltageTest();
void ProgramEeprom();
void FinishCurrentTest();
void VerifyEepromAndWriteNac();
void NacRetentionTest();

// The row conversion of the constants grids (ReadWriteFlashRow), which lives above this
// subsystem: start-up hands it in. With `leaveCell` the read-back text is handed back in
// sValue and the grid cell is left alone (bNoGridUpdate for the call). `transferStatus`
// receives the first failing transfer status of the row (0 when all succeeded).
using FlashRowAccess = int32_t (*)(QString& sValue, int16_t iGrid, int vRow, bool bWrite, bool bRead,
                                   bool leaveCell, int32_t* transferStatus);
void setFlashRowAccess(FlashRowAccess access);

// Bounds of the steps' polls, in seconds: a gauge that never gets there fails the step as a
// transfer failure instead of holding the line.
constexpr double kReadyPollLimit = 5.0;   // REG_READY_COUNT reaching 9, voltage test
constexpr double kCommandPollLimit = 2.0; // REG_CONTROL reading 0 after WRTNAC, NAC retention test
