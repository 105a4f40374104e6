// Register access: the face of the gauge link for the rest of the program. Single register
// reads and writes, board switch commands, consistent 16-bit pair reads with retries, and
// the status-bar report.
#pragma once

#include "comm/BoardProtocol.h"

#include <cstdint>
#include <functional>

int32_t Filo8Read(uint8_t yRegister, uint8_t& yValue);
int32_t Filo8Write(uint8_t yRegister, uint8_t yValue);
int32_t WriteBoardI2C(int16_t iCommand, int16_t iData1, int16_t iData2, int16_t iData3);

// Reads the pair n (low), n + 1 (high) as high, low, high, with a fourth read when the high
// byte changed in between. Returns the first failing read's status (COMM_OK when all
// succeeded); base register REG_LAST has no partner and returns COMM_NO_RESPONSE without any
// transfer.
int32_t ReadFiloWord(uint8_t yRegister, uint8_t& yHigh, uint8_t& yLow);

// Up to five ReadFiloWord tries with waits between them, reporting on the status bar. When
// `stopped` answers true the tries end at once (its waits end early too) with the last
// failing status; an empty `stopped` lets every try run.
int32_t ReadFiloWordRetry(uint8_t yRegister, uint8_t& yHigh, uint8_t& yLow, const std::function<bool()>& stopped = {});

// While set, the register access sends nothing but the fixture lines' off commands (E2 VCC,
// Pack-, Pack+ with data 0): every other transfer is refused at once with the operation's
// "no reply" status. A production run sets it once STOP has switched the module off, so the
// rest of the run cannot talk to the unpowered module, and clears it when the run ends.
void setOnlyFixtureOff(bool on);
bool onlyFixtureOff();

// Shows the text of a status code in the main window's first status-bar panel.
void ShowCommStatus(int32_t status);

// Keeps the first failing status of a series of transfers: `first` takes `status` only
// while it is still 0.
inline void keepFirstFailure(int32_t& first, int32_t status)
{
    if (first == protocol::COMM_OK)
        first = status;
}
