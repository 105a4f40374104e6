// In-memory serial port for transport tests: records what is written (with a monotonic
// time-stamp per frame, and per open and close) and delivers scripted replies through the
// event loop, as a real port would during the transfer's wait.
#pragma once

#include "comm/SerialLink.h"
#include "platform/Clock.h"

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
    // Monotonic seconds of every open and close.
    QList<double> openedAt;
    QList<double> closedAt;

    QList<QByteArray> written;
    QList<double> writtenAt; // monotonic seconds, one per written frame
    // Called for every write; what it returns arrives `replyDelayMs` later (nothing when empty).
    std::function<QByteArray(const QByteArray&)> responder;
    int replyDelayMs = 0;

    int32_t open(const QString& device, QString& description) override
    {
        ++openCount;
        openedAt.append(platform::monotonicSeconds());
        openedDevice = device;
        description = openDescription;
        m_open = openResult == 0;
        return openResult;
    }
    void close() override
    {
        ++closeCount;
        closedAt.append(platform::monotonicSeconds());
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray& bytes) override
    {
        written.append(bytes);
        writtenAt.append(platform::monotonicSeconds());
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
