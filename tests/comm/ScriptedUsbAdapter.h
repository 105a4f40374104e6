// A USB adapter for tests: it records every call with its dispatch identifier and the
// arguments as they were handed in, in order, and answers with scripted statuses and outputs.
#pragma once

#include "comm/UsbAdapter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

class ScriptedUsbAdapter : public UsbAdapter {
public:
    struct Call {
        int id;
        QVariantList args;
    };
    QList<Call> calls;

    // Status by dispatch identifier; 0 for one not scripted.
    QHash<int, int16_t> status;
    // Outputs: the adapter list, the word read, and the block read with its reported length.
    int32_t count = 0;
    QString names;
    int16_t word = 0;
    QByteArray block;
    int16_t blockLength = 0;

    void record(int id, QVariantList args) { calls.append(Call {id, std::move(args)}); }

    QList<int> ids() const
    {
        QList<int> out;
        for (const Call& c : calls)
            out << c.id;
        return out;
    }

    int16_t ListFreeDevices(int32_t iOne, int32_t& lCount, QString& sNames) override
    {
        record(7, {iOne, lCount, sNames});
        lCount = count;
        sNames = names;
        return status.value(7);
    }
    int16_t OpenDevice(QString& sName) override
    {
        record(5, {sName});
        return status.value(5);
    }
    int16_t CloseDevice() override
    {
        record(6, {});
        return status.value(6);
    }
    int16_t WriteSMBusWord(int16_t iCommand, int16_t& iWord, int16_t iAddress) override
    {
        record(1, {iCommand, iWord, iAddress});
        return status.value(1);
    }
    int16_t LastWriteResult() override
    {
        record(13, {});
        return status.value(13);
    }
    int16_t ReadSMBusWord(int16_t& iCommand, int16_t& iWord, int16_t iAddress) override
    {
        record(2, {iCommand, iWord, iAddress});
        iWord = word;
        return status.value(2);
    }
    int16_t ReadSMBusBlock(int16_t& iCommand, BlockBuffer& yBuffer, int16_t& iLength, int16_t iAddress) override
    {
        // The buffer is recorded by its size: what the caller hands the adapter to fill.
        record(4, {iCommand, int(yBuffer.size()), iLength, iAddress});
        for (qsizetype i = 0; i < block.size() && i < qsizetype(yBuffer.size()); ++i)
            yBuffer[size_t(i)] = uint8_t(block[i]);
        iLength = blockLength;
        return status.value(4);
    }
    int16_t I2CWrite(int32_t iOne, int16_t iAddress, int16_t& iData1, int16_t& iData2) override
    {
        record(12, {iOne, iAddress, iData1, iData2});
        return status.value(12);
    }
};
