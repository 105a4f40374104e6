// The USB-to-SMBus adapter as the USB transport sees it: one call per adapter function, with
// the adapter's own arguments in the adapter's own order. Each call's result is the adapter's
// 16-bit status; 0 means done, any other value is the adapter's and is handed on unchanged.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class UsbAdapter {
public:
    // The transfer buffer of a block read: the adapter fills it from index 0.
    static constexpr int kBlockBufferSize = 129;
    using BlockBuffer = std::array<uint8_t, kBlockBufferSize>;

    virtual ~UsbAdapter() = default;

    // Dispatch 7: lists the free adapters. `iOne` is always 1; `lCount` receives how many
    // are free and `sNames` their names, separated by ",".
    virtual int16_t ListFreeDevices(int32_t iOne, int32_t& lCount, QString& sNames) = 0;
    // Dispatch 5: opens the adapter of that name.
    virtual int16_t OpenDevice(QString& sName) = 0;
    // Dispatch 6: closes the open adapter.
    virtual int16_t CloseDevice() = 0;
    // Dispatch 1: starts writing `iWord` to SMBus command `iCommand` of device `iAddress`.
    virtual int16_t WriteSMBusWord(int16_t iCommand, int16_t& iWord, int16_t iAddress) = 0;
    // Dispatch 13: the final status of the last word write.
    virtual int16_t LastWriteResult() = 0;
    // Dispatch 2: reads SMBus command `iCommand` of device `iAddress` into `iWord`.
    virtual int16_t ReadSMBusWord(int16_t& iCommand, int16_t& iWord, int16_t iAddress) = 0;
    // Dispatch 4: reads an SMBus block into `yBuffer`; `iLength` receives the bytes filled.
    virtual int16_t ReadSMBusBlock(int16_t& iCommand, BlockBuffer& yBuffer, int16_t& iLength, int16_t iAddress) = 0;
    // Dispatch 12: writes two data words over I2C to device `iAddress`. `iOne` is always 1.
    virtual int16_t I2CWrite(int32_t iOne, int16_t iAddress, int16_t& iData1, int16_t& iData2) = 0;
};
