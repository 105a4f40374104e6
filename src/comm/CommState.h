// Link settings shared by the transport and its callers: whether the port is open, the wait
// after every frame, and which device a COM port number names on this machine.
#pragma once

#include <QString>
#include <cstdint>

// The port was opened successfully; set by the callers of ValidateCommPort from its result.
inline bool bCommPortOK = false;

// Seconds to wait after each frame for the board's reply ("Write Delay" setting).
inline float sngWriteDelay = 0.07f;

// The device of COM port `iPort`: $KR4470X_COM<n> when set, else /dev/ttyS<n-1> (COM<n> on
// Windows).
QString commPortDevice(int16_t iPort);
