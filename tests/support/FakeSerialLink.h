// In-memory serial port for transport tests: records what is written and delivers scripted
// replies through the event loop, as a real port would during the transfer's wait.
#pragma once

#include "comm/SerialLink.h"

#include <QList>
#include <QTimer>

#include <functional>

class FakeSerialLink final : public SerialLink {
    Q_OBJECT
public:
    // Result of the next open, and the description that goes with it.
    int32_t openResult = 0;
    QString openDescription;
    QString openedDevice;
    int openCount = 0;
    int closeCount = 0;

    QList<QByteArray> written;
    // Called for every write; what it returns arrives `replyDelayMs` later (nothing when empty).
    std::function<QByteArray(const QByteArray&)> responder;
    int replyDelayMs = 0;

    int32_t open(const QString& device, QString& description) override
    {
        ++openCount;
        openedDevice = device;
        description = openDescription;
        m_open = openResult == 0;
        return openResult;
    }
    void close() override
    {
        ++closeCount;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray& bytes) override
    {
        written.append(bytes);
        if (!responder)
            return;
        const QByteArray reply = responder(bytes);
        if (!reply.isEmpty())
            QTimer::singleShot(replyDelayMs, this, [this, reply] { arrive(reply); });
    }
    qint64 bytesAvailable() const override { return m_input.size(); }
    QByteArray readAll() override
    {
        QByteArray out = m_input;
        m_input.clear();
        return out;
    }

    // Bytes arrive on the line now.
    void arrive(const QByteArray& bytes)
    {
        m_input.append(bytes);
        emit readyRead();
    }

private:
    bool m_open = false;
    QByteArray m_input;
};
