// Test fixture: the board simulator behind the in-memory serial port, installed as the
// transport's port and opened. Replies arrive through the event loop during the transfer's
// wait, as they would on the wire, without a pseudo-terminal or a thread. Its knobs carry the
// names of the pseudo-terminal board's (PtyBoard), so a test reads the same over either link.
#pragma once

#include "BoardSim.h"
#include "FakeSerialLink.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <utility>

// The write delay the tests over the in-memory link use: a reply arrives through the event
// loop at once, so a short wait suffices. The waits the program adds of its own stay as they
// are; the tests over the pseudo-terminal keep the longer kSimTestWriteDelay.
constexpr float kMemoryTestWriteDelay = 0.005f;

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

    // The simulator's knobs, as PtyBoard has them.
    template <class F> auto withBoard(F&& f) { return std::forward<F>(f)(m_board); }
    void setFault(const sim::Fault& fault) { m_board.setFault(fault); }
    void clearFault() { m_board.clearFault(); }
    std::uint8_t peek(std::uint8_t r) { return m_board.gauge().peek(r); }
    void poke(std::uint8_t r, std::uint8_t value) { m_board.gauge().poke(r, value); }
    void setVariant(sim::Variant v) { m_board.gauge().setVariant(v); }
    void setCellVoltage(int millivolts) { m_board.gauge().setCellVoltage(millivolts); }
    bool packPlus() const { return m_board.packPlus(); }
    bool packMinus() const { return m_board.packMinus(); }
    bool loadSwitch() const { return m_board.loadSwitch(); }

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
