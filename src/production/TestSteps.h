// The production test steps a START runs on the module in the fixture, in this order:
// StartCurrentTest, VoltageTest, ProgramEeprom, FinishCurrentTest, VerifyEepromAndWriteNac,
// NacRetentionTest. Each returns at once after a reported failure or an abort, writes
// "Disabled" into its row when its test is not selected, "PASS" when it passes, and reports
// a failure at once through ReportStepResult. Every wait lets events run, and STOP (or the
// program's end) makes a step return at its next wait without a result.
#pragma once

#include <cstdint>

void StartCurrentTest();
void VoltageTest();
void ProgramEeprom();
void FinishCurrentTest();
void VerifyEepromAndWriteNac();
void NacRetentionTest();

// Bounds of the steps' polls, in seconds: a gauge that never gets there fails the step as a
// transfer failure instead of holding the line.
constexpr double kReadyPollLimit = 5.0;   // REG_READY_COUNT reaching 9, voltage test
constexpr double kCommandPollLimit = 2.0; // REG_CONTROL reading 0 after WRTNAC, NAC retention test
