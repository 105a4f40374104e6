// Register access over the board transport: byte reads and writes, board commands, pair
// reads with retries and the status-bar report.
#include "comm/Communication.h"

#include "comm/CommStatus.h"
#include "comm/Miscellaneous.h"
#include "comm/frmRS232.h"

int32_t Filo8Read(uint8_t yRegister, uint8_t& yValue)
{
    return frmRS232::instance().Filo8ReadRegister(yRegister, yValue);
}

int32_t Filo8Write(uint8_t yRegister, uint8_t yValue)
{
    return frmRS232::instance().Filo8WriteRegister(yRegister, yValue);
}

int32_t WriteBoardI2C(int16_t iCommand, int16_t iData1, int16_t iData2, int16_t iData3)
{
    return frmRS232::instance().WriteI2C(iCommand, iData1, iData2, iData3);
}

int32_t ReadFiloWord(uint8_t yRegister, uint8_t& yHigh, uint8_t& yLow)
{
    if (yRegister == protocol::REG_LAST)
        return protocol::COMM_NO_RESPONSE; // there is no register &H100 to pair with
    const auto high = static_cast<uint8_t>(yRegister + 1);
    uint8_t firstHigh = 0;
    uint8_t low = 0;
    uint8_t secondHigh = 0;
    // A failed read between two good ones must not hand back a stale byte as a success,
    // so the first failure is what the pair reports.
    int32_t status = Filo8Read(high, firstHigh);
    keepFirstFailure(status, Filo8Read(yRegister, low));
    keepFirstFailure(status, Filo8Read(high, secondHigh));
    if (firstHigh != secondHigh)
        keepFirstFailure(status, Filo8Read(yRegister, low)); // the low byte rolled over: read it again
    yHigh = secondHigh;
    yLow = low;
    return status;
}

int32_t ReadFiloWordRetry(uint8_t yRegister, uint8_t& yHigh, uint8_t& yLow)
{
    int32_t status = ReadFiloWord(yRegister, yHigh, yLow);
    if (status == protocol::COMM_OK) {
        ShowCommStatus(protocol::COMM_OK);
        return protocol::COMM_OK;
    }
    Delay(0.1f);
    DoEvents();
    status = ReadFiloWord(yRegister, yHigh, yLow);
    if (status == protocol::COMM_OK) {
        ShowCommStatus(protocol::COMM_OK);
        return protocol::COMM_OK;
    }
    // From the third try on, the bar shows why the previous try failed.
    const float waits[] = {0.1f, 0.1f, 0.5f};
    for (const float wait : waits) {
        Delay(wait);
        ShowCommStatus(status);
        DoEvents();
        status = ReadFiloWord(yRegister, yHigh, yLow);
        if (status == protocol::COMM_OK)
            return protocol::COMM_OK;
    }
    return status;
}

void ShowCommStatus(int32_t status) { CommStatusPanel::instance().setText(commStatusText(status)); }
