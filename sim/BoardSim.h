// The simulated AX7100 interface board: turns the bytes the PC sends into the
// bytes the board answers, drives the fixture lines and the gauge model, and
// carries fault injection and a log of every frame received. Pure logic, no I/O.
#pragma once

#include "GaugeModel.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <cstdint>

namespace sim {

namespace cmd {
constexpr std::uint8_t Sync = 0xAA;
constexpr std::uint8_t ReadRegister = 0x50;
constexpr std::uint8_t WriteRegister = 0x51;
constexpr std::uint8_t BusBreak = 0x52;
constexpr std::uint8_t LoadSwitch = 0x41; // E2 VCC: load/charger switch and EEPROM programming pulse
constexpr std::uint8_t PackPlus = 0x43;   // fixture power for the gauge
constexpr std::uint8_t PackMinus = 0x44;  // Pack- load line
constexpr std::uint8_t Cmd10 = 0x10;      // unnamed; acknowledged only
} // namespace cmd

constexpr int kFrameSize = 5;
constexpr std::uint8_t kStatusError = 0x80;

enum class FaultKind {
    None,
    NoReply,            // the board stays silent and does nothing
    LostSync,           // the reply's first byte is &H55 instead of the sync echo
    BoardError,         // reads and writes answer status &H80, pass-through AA 80 04 0k 00; nothing is done
    LateReply,          // the reply is due only after lateMs
    ShortReply,         // only the first shortLength bytes of the reply are sent
    Garbage,            // garbageBefore / garbageAfter surround every reply
    NeverReady,         // the gauge's ready count never reaches 9
    IgnoreEepromWrites, // an unprogrammed module (FF in every EEPROM byte) whose EEPROM keeps its bytes
                        // whatever is written; clearing the fault swaps in a good module
};

struct Fault {
    FaultKind kind = FaultKind::None;
    int errorCode = 1;   // BoardError: k = 1..5, the PC sees k * 256 + 4
    int lateMs = 200;    // LateReply
    int shortLength = 3; // ShortReply
    QByteArray garbageBefore = QByteArray::fromHex("13F0");
    QByteArray garbageAfter = QByteArray::fromHex("FE01");
    int frames = 0; // 0: every frame until cleared; n > 0: only the next n frames
};

class BoardSim {
public:
    BoardSim();

    // Feeds received bytes (any split, any junk between frames) and returns
    // the reply bytes for every frame completed by them. When replyDelay is
    // given it receives how long the replies must be held back (0: send now).
    QByteArray receive(const QByteArray& bytes, std::chrono::milliseconds* replyDelay = nullptr);

    GaugeModel& gauge() { return gauge_; }
    const GaugeModel& gauge() const { return gauge_; }

    // Fixture lines. The gauge starts powered, as a module sitting in a live fixture.
    bool packPlus() const { return gauge_.powered(); }
    bool packMinus() const { return gauge_.loadOn(); }
    bool loadSwitch() const { return loadSwitch_; }
    void setPackPlus(bool on) { gauge_.setPowered(on); }

    Fault fault() const { return fault_; }
    void setFault(const Fault& fault);
    void clearFault() { setFault(Fault {}); }

    // Every frame received, five bytes each, oldest first.
    const QList<QByteArray>& frameLog() const { return frameLog_; }
    void clearFrameLog() { frameLog_.clear(); }

private:
    QByteArray answer(const QByteArray& frame, std::chrono::milliseconds& delay);
    QByteArray execute(std::uint8_t command, std::uint8_t data1, std::uint8_t data2);
    static QByteArray boardError(std::uint8_t command, int code);
    void setLoadSwitch(bool on);

    GaugeModel gauge_;
    QByteArray pending_;
    QList<QByteArray> frameLog_;
    Fault fault_;
    bool loadSwitch_ = false;
};

} // namespace sim
