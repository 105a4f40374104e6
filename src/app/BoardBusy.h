// The busy guard: marks the time a command that talks to the board (or switches the view of
// the constants) runs, so no second one starts nested inside its waits and works on a
// half-switched state. STOP is the one command that does not ask it.
#pragma once

inline int iBoardBusyDepth = 0;

inline bool boardBusy() { return iBoardBusyDepth > 0; }

class BoardBusy {
public:
    BoardBusy() { ++iBoardBusyDepth; }
    ~BoardBusy() { --iBoardBusyDepth; }
    BoardBusy(const BoardBusy&) = delete;
    BoardBusy& operator=(const BoardBusy&) = delete;
};
