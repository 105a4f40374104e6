// Test fixture: the board simulator on a real pseudo-terminal, with COM1 pointed at it and
// the transport's port opened through ValidateCommPort, as the program does at start-up.
#pragma once

#include "PtyBoard.h"

#include <QString>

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
