// The result reporter: turns the failure code of the module under test into result cells,
// the verdict label, the counters, the yield and the serial numbers.
#pragma once

#include <QString>

// Reports the current failure code. Safe to call more than once for one module.
void ReportStepResult();

// Messages for a module that cannot be counted because a limit was reached.
inline const QString kCountersFullMessage
    = QStringLiteral("Production counters are full. Log the test summary to start a new period.");
inline const QString kSerialLimitMessage
    = QStringLiteral("Serial number limit reached. Set a new starting serial number.");
