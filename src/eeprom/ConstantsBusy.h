// Marks the time a bus operation on the constants (or a switch of their view) runs, so no
// second one starts nested inside its waits and works on a half-switched state.
#pragma once

inline int iConstantsBusyDepth = 0;

inline bool constantsBusy() { return iConstantsBusyDepth > 0; }

class ConstantsBusy {
public:
    ConstantsBusy() { ++iConstantsBusyDepth; }
    ~ConstantsBusy() { --iConstantsBusyDepth; }
    ConstantsBusy(const ConstantsBusy&) = delete;
    ConstantsBusy& operator=(const ConstantsBusy&) = delete;
};
