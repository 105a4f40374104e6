// State of the module under test and of the production run: the failure code, the run
// control flags, the test selections and the production statistics.
#pragma once

#include <cstdint>
#include <limits>

// Failure code of the module under test (protocol::FAIL_*): 0 no result, 1 the last step
// passed, 10/20/30/40 the failed test row, 100 invalid sense resistor, 200 bad hex entry.
inline uint8_t yFailCode = 0;

// Run control, cleared for every module.
inline bool bSkipRemainingSteps = false; // a result was reported: later steps do nothing
inline bool bAbortTest = false;          // the run was aborted: nothing is reported
inline bool bCommError = false;          // a transfer of a step failed
inline bool bModuleFailed = false;       // a step of this module failed
inline bool bBatPinFail = false;
inline bool bSenseResFail = false;
inline bool bEEPROMFail = false;
inline bool bRBIPinFail = false;

// The current test: its load goes on in StartCurrentTest and its second sample is taken in
// FinishCurrentTest, with the voltage test and the EEPROM programming in between.
inline bool bCurrentTestStarted = false; // the load is on; the programming gate stays open for it
inline int32_t vCountStart = 0;          // count word before the load went on
inline int32_t vCountEnd = 0;            // count word after the hold
// When the load went on: seconds since midnight (never cleared), and the monotonic clock
// the hold is measured on, so a hold across midnight lasts its length.
inline float vCurrentTestStartTime = 0.0f;
inline double currentTestStartMonotonic = 0.0;

// Test selections, True while their box is checked.
inline bool bTestBatPin = false;
inline bool bTestSenseRes = false;
inline bool bTestEEPROM = false;
inline bool bTestRBIPin = false;

// A constants file has been loaded; START refuses to run without one.
inline bool bConstantsLoaded = false;

// Counters and serial numbers of one summary period. Counters are 8 bits wide: a period
// holds at most 255 counted modules.
struct ProductionStats {
    int32_t lSerialNumber = 1; // the module under test
    int32_t lSerialFirst = 1;  // first module of the period
    int32_t lSerialLast = 0;   // last module counted
    int32_t lPartNumber = 0;   // 44700 or 44701 once a gauge was identified
    uint8_t yTotalPass = 0;
    uint8_t yTotalFail = 0;
    uint8_t yYield = 0;
    uint8_t yModPass = 0;
    uint8_t yFailBat = 0;
    uint8_t yFailRs = 0;
    uint8_t yFailEe = 0;
    uint8_t yFailRbi = 0;

    // The largest serial number has been given to a counted module: the next module has none.
    // Both START and the reporter ask this, so the largest number itself is still tested.
    bool serialNumbersUsedUp() const
    {
        constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
        return lSerialNumber == kLargest && lSerialLast == kLargest;
    }

    // Zeroes the counters (the serial numbers are the caller's business).
    void clearCounters()
    {
        yTotalPass = yTotalFail = yYield = yModPass = 0;
        yFailBat = yFailRs = yFailEe = yFailRbi = 0;
    }
};

inline ProductionStats gStats;
