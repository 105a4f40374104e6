// Test fixture: the board simulator behind the in-memory serial port, installed as the
// transport's port and opened. Replies arrive through the event loop during the transfer's
// wait, as they would on the wire, without a pseudo-terminal or a thread.
#pragma once

#include "BoardSim.h"
#include "FakeSerialLink.h"

#include <QByteArray>
#include <QList>

#include <functional>

class MemoryBoard {
public:
    MemoryBoard();
    ~MemoryBoard();
    MemoryBoard(const MemoryBoard&) = delete;
    MemoryBoard& operator=(const MemoryBoard&) = delete;

    sim::BoardSim& board() { return m_board; }
    sim::GaugeModel& gauge() { return m_board.gauge(); }
    FakeSerialLink& link() { return *m_link; }

    // Every frame the board received, oldest first.
    QList<QByteArray> frames() const { return m_board.frameLog(); }
    void clearFrames() { m_board.clearFrameLog(); }

    // Frames for which this returns true never reach the board: it stays silent.
    std::function<bool(const QByteArray& frame)> silentFor;
    // The board answers `frames` more frames, then none.
    void stopAnsweringAfter(int frames);
    // Called with every frame the board receives (before it answers).
    std::function<void(const QByteArray& frame)> onFrame;

private:
    sim::BoardSim m_board;
    FakeSerialLink* m_link = nullptr;
};

// A frame as the PC sends it: AA, command, data 1..3.
QByteArray boardFrame(int command, int data1, int data2 = 0, int data3 = 0);
