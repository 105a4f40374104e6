// Register access over the board transport: byte reads and writes, board commands, pair
// reads with retries and the status-bar report.
#include "comm/Communication.h"

#include "comm/CommStatus.h"
#include "comm/Miscellaneous.h"
#include "comm/frmRS232.h"

namespace {

bool s_onlyFixtureOff = false;

bool fixtureLineOff(int16_t iCommand, int16_t iData1)
{
    return iData1 == protocol::BOARD_OFF
        && (iCommand == protocol::BOARD_LOAD_SWITCH || iCommand == protocol::BOARD_PACK_MINUS
            || iCommand == protocol::BOARD_PACK_PLUS);
}

} // namespace

void setOnlyFixtureOff(bool on) { s_onlyFixtureOff = on; }
bool onlyFixtureOff() { return s_onlyFixtureOff; }

int32_t Filo8Read(uint8_t yRegister, uint8_t& yValue)
{
    if (s_onlyFixtureOff)
        return protocol::COMM_NO_RESPONSE;
    return frmRS232::instance().Filo8ReadRegister(yRegister, yValue);
}

int32_t Filo8Write(uint8_t yRegister, uint8_t yValue)
{
    if (s_onlyFixtureOff)
        return protocol::COMM_NO_RESPONSE;
    return frmRS232::instance().Filo8WriteRegister(yRegister, yValue);
}

int32_t WriteBoardI2C(int16_t iCommand, int16_t iData1, int16_t iData2, int16_t iData3)
{
    if (s_onlyFixtureOff && !fixtureLineOff(iCommand, iData1))
        return protocol::COMM_NO_RS232_RESPONSE;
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

int32_t ReadFiloWordRetry(uint8_t yRegister, uint8_t& yHigh, uint8_t& yLow, const std::function<bool()>& stopped)
{
    // The waits before the second to the fifth try. From the third try on, the bar shows why
    // the try before failed; a success shows on it only from the first two.
    constexpr float kWaits[] = {0.1f, 0.1f, 0.1f, 0.5f};
    constexpr int kTries = 5;
    const auto stop = [&stopped] { return stopped && stopped(); };
    for (int tried = 0;;) {
        const int32_t status = ReadFiloWord(yRegister, yHigh, yLow);
        ++tried;
        if (status == protocol::COMM_OK) {
            if (tried <= 2)
                ShowCommStatus(protocol::COMM_OK);
            return protocol::COMM_OK;
        }
        if (tried == kTries || stop())
            return status;
        Delay(kWaits[tried - 1], stopped);
        if (tried >= 2)
            ShowCommStatus(status);
        DoEvents();
        if (stop())
            return status;
    }
}

void ShowCommStatus(int32_t status) { CommStatusPanel::instance().setText(commStatusText(status)); }
