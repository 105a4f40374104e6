// The window frmUSB ("USB Driver Installation"): it holds the USB-to-SMBus adapter Vorlex1
// and the operations over it, a second way to reach a gauge beside the board transport.
// Open the first free adapter, close it, read and write SMBus words, read an SMBus block and
// write over I2C; every adapter failure comes back as the adapter's non-zero status.
#pragma once

#include "comm/UsbAdapter.h"

#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;

class frmUSB : public QWidget {
    Q_OBJECT
public:
    // The window, created on first use with the program's own adapter.
    static frmUSB& instance();

    // Replaces the adapter (tests use a scripted one). Takes ownership.
    void setAdapter(std::unique_ptr<UsbAdapter> adapter);
    UsbAdapter& Vorlex1() { return *m_adapter; }

    bool OpenFirstFreeDevice();
    // Always an empty value.
    QVariant CloseDevice();
    // 0 when the word was written, else the adapter's status.
    int32_t WriteSMBusWord(uint8_t ySubCommand, uint8_t yMSData, uint8_t yLSData);
    // The adapter's result as it came. `iByte2` and `iByte5` take no part in the write.
    int32_t I2CWrite(int16_t& iByte2, int16_t& iByte3, int16_t& iByte4, int16_t& iByte5);
    // 0 when the word was read into the two bytes; otherwise they are left as they were.
    int32_t ReadSMBusWord(uint8_t ySubCommand, uint8_t& yMSData, uint8_t& yLSData);
    // 0 when the block was read; its bytes are then appended to `sResponse` as upper-case
    // hex pairs.
    int32_t ReadSMBusBlock(uint8_t ySubCommand, QString& sResponse);

    QLabel* lblInstructions;
    QLabel* lblVersionCaption;
    QLabel* lblVersion;
    QPushButton* cmdOK;

private:
    frmUSB();

    std::unique_ptr<UsbAdapter> m_adapter;
};
