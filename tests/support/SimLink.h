// Test fixture: the board simulator on a real pseudo-terminal, with COM1 pointed at it and
// the transport's port opened through ValidateCommPort, as the program does at start-up.
#pragma once

#include "PtyBoard.h"

#include <QString>

// The write delay the tests over the pseudo-terminal use. Longer than the program's 0.07 s:
// on a loaded virtual machine a pseudo-terminal transfer now and then stalls for tens of
// milliseconds, and a test must not fail for that. The benchmarks use the real default.
constexpr float kSimTestWriteDelay = 0.15f;

class SimLink {
public:
    SimLink();
    ~SimLink();

    // Starts the simulator and opens COM1 on it; false (with the reason) when either fails.
    bool open(QString* error = nullptr);
    sim::PtyBoard& board() { return m_board; }

private:
    sim::PtyBoard m_board;
};
