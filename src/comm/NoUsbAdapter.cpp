// The empty adapter list and the failing calls of a system without a USB adapter.
#include "comm/NoUsbAdapter.h"

int16_t NoUsbAdapter::ListFreeDevices(int32_t, int32_t& lCount, QString& sNames)
{
    lCount = 0;
    sNames.clear();
    return 0;
}

int16_t NoUsbAdapter::OpenDevice(QString&) { return kNoAdapter; }

// Nothing is open, so there is nothing to close.
int16_t NoUsbAdapter::CloseDevice() { return 0; }

int16_t NoUsbAdapter::WriteSMBusWord(int16_t, int16_t&, int16_t) { return kNoAdapter; }

int16_t NoUsbAdapter::LastWriteResult() { return kNoAdapter; }

int16_t NoUsbAdapter::ReadSMBusWord(int16_t&, int16_t&, int16_t) { return kNoAdapter; }

int16_t NoUsbAdapter::ReadSMBusBlock(int16_t&, BlockBuffer&, int16_t& iLength, int16_t)
{
    iLength = 0;
    return kNoAdapter;
}

int16_t NoUsbAdapter::I2CWrite(int32_t, int16_t, int16_t&, int16_t&) { return kNoAdapter; }
