// What the benchmarks share: the process CPU clock, and the board simulator with COM1
// opened on it at the program's default write delay.
#pragma once

#include "PtyBoard.h"
#include "comm/CommState.h"
#include "comm/frmRS232.h"

#include <cstdio>
#include <ctime>

inline double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Starts the simulator and opens COM1 on it; false (after saying why) when either fails.
inline bool openSimulatedBoard(sim::PtyBoard& board)
{
    QString error;
    if (!board.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return false;
    }
    qputenv("KR4470X_COM1", board.devicePath().toLocal8Bit());
    if (frmRS232::instance().ValidateCommPort(1) != 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(board.devicePath()));
        return false;
    }
    bCommPortOK = true;
    sngWriteDelay = 0.07f;
    return true;
}
