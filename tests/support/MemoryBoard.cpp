// The simulator behind the in-memory serial port.
#include "MemoryBoard.h"

#include "comm/CommState.h"
#include "comm/frmRS232.h"

#include <chrono>
#include <memory>

MemoryBoard::MemoryBoard()
{
    auto link = std::make_unique<FakeSerialLink>();
    m_link = link.get();
    // A frame that silentFor matches returns before onFrame and the board, so the board never sees
    // it. The board's delay is stored before the reply is returned, so the link schedules this
    // reply with it.
    m_link->responder = [this](const QByteArray& bytes) {
        if (silentFor && silentFor(bytes))
            return QByteArray();
        if (onFrame)
            onFrame(bytes);
        std::chrono::milliseconds delay {0};
        const QByteArray reply = m_board.receive(bytes, &delay);
        m_link->replyDelayMs = static_cast<int>(delay.count());
        return reply;
    };
    frmRS232& form = frmRS232::instance();
    // The transport takes ownership of the link; m_link stays valid while the transport keeps it.
    form.setSerialLink(std::move(link));
    form.resetForTesting();
    QString description;
    bCommPortOK = m_link->open(QStringLiteral("memory"), description) == 0;
}

MemoryBoard::~MemoryBoard()
{
    // The transport keeps the port; it must not call back into a board that is gone.
    m_link->responder = nullptr;
    m_link->close();
    bCommPortOK = false;
}

void MemoryBoard::stopAnsweringAfter(int frames)
{
    // The counter is shared so every copy of the function counts down together; with frames = 2
    // the first two frames are answered and every later one is dropped.
    auto left = std::make_shared<int>(frames);
    silentFor = [left](const QByteArray&) { return (*left)-- <= 0; };
}

QByteArray boardFrame(int command, int data1, int data2, int data3)
{
    QByteArray f;
    for (int b : {0xAA, command, data1, data2, data3})
        f.append(static_cast<char>(b));
    return f;
}
