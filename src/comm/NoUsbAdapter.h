// The adapter the program carries itself: no USB adapter is attached to this system, so the
// list of free adapters is always empty and every other call fails.
#pragma once

#include "comm/UsbAdapter.h"

class NoUsbAdapter : public UsbAdapter {
public:
    // The status every call that needs an adapter gives.
    static constexpr int16_t kNoAdapter = -1;

    int16_t ListFreeDevices(int32_t iOne, int32_t& lCount, QString& sNames) override;
    int16_t OpenDevice(QString& sName) override;
    int16_t CloseDevice() override;
    int16_t WriteSMBusWord(int16_t iCommand, int16_t& iWord, int16_t iAddress) override;
    int16_t LastWriteResult() override;
    int16_t ReadSMBusWord(int16_t& iCommand, int16_t& iWord, int16_t iAddress) override;
    int16_t ReadSMBusBlock(int16_t& iCommand, BlockBuffer& yBuffer, int16_t& iLength, int16_t iAddress) override;
    int16_t I2CWrite(int32_t iOne, int16_t iAddress, int16_t& iData1, int16_t& iData2) override;
};
