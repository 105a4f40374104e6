// The simulated AX7100 interface board: framing, commands, faults, frame log.
#include "BoardSim.h"

#include <algorithm>

namespace sim {

namespace {
QByteArray reply(std::uint8_t status, std::uint8_t byte3 = 0, std::uint8_t byte4 = 0)
{
    QByteArray r(kFrameSize, '\0');
    r[0] = static_cast<char>(cmd::Sync);
    r[1] = static_cast<char>(status);
    r[2] = static_cast<char>(byte3);
    r[3] = static_cast<char>(byte4);
    return r;
}

constexpr GaugeModel::Eeprom kUnprogrammedEeprom = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

bool isBusCommand(std::uint8_t command)
{
    return command == cmd::ReadRegister || command == cmd::WriteRegister || command == cmd::BusBreak;
}
} // namespace

BoardSim::BoardSim() = default;

void BoardSim::setFault(const Fault& fault)
{
    // The module that ignores EEPROM writes was never programmed: it holds FF in every EEPROM
    // byte, so a file of the default bytes (the sample's) cannot pass its verify unwritten.
    // Ending that fault swaps a good module in, holding the default bytes; a board fault that
    // ends swaps nothing, so a module keeps what was programmed into it.
    const bool wasIgnoring = fault_.kind == FaultKind::IgnoreEepromWrites;
    const bool ignoring = fault.kind == FaultKind::IgnoreEepromWrites;
    if (ignoring && !wasIgnoring)
        gauge_.setEeprom(kUnprogrammedEeprom);
    else if (wasIgnoring && !ignoring)
        gauge_.setEeprom(GaugeModel::defaultEeprom());
    fault_ = fault;
    gauge_.setNeverReady(fault.kind == FaultKind::NeverReady);
    gauge_.setEepromWritesIgnored(fault.kind == FaultKind::IgnoreEepromWrites);
}

QByteArray BoardSim::receive(const QByteArray& bytes, std::chrono::milliseconds* replyDelay)
{
    pending_.append(bytes);
    QByteArray out;
    std::chrono::milliseconds delay {0};
    for (;;) {
        // A frame always starts with the sync byte: whatever precedes it is line noise.
        const auto start = pending_.indexOf(static_cast<char>(cmd::Sync));
        if (start < 0) {
            pending_.clear();
            break;
        }
        pending_.remove(0, start);
        if (pending_.size() < kFrameSize)
            break;
        const QByteArray frame = pending_.left(kFrameSize);
        pending_.remove(0, kFrameSize);
        out += answer(frame, delay);
    }
    if (replyDelay)
        *replyDelay = delay;
    return out;
}

QByteArray BoardSim::answer(const QByteArray& frame, std::chrono::milliseconds& delay)
{
    frameLog_.append(frame);
    const auto command = static_cast<std::uint8_t>(frame[1]);
    const auto data1 = static_cast<std::uint8_t>(frame[2]);
    const auto data2 = static_cast<std::uint8_t>(frame[3]);

    const Fault active = fault_;
    // The gauge's own faults last until cleared; the board's may last a number of frames.
    const bool gaugeFault = active.kind == FaultKind::NeverReady || active.kind == FaultKind::IgnoreEepromWrites;
    if (active.kind != FaultKind::None && !gaugeFault && fault_.frames > 0 && --fault_.frames == 0)
        clearFault();

    switch (active.kind) {
    case FaultKind::NoReply: return {};
    case FaultKind::BoardError: return boardError(command, active.errorCode);
    default: break;
    }

    QByteArray r = execute(command, data1, data2);
    switch (active.kind) {
    case FaultKind::LostSync: r[0] = static_cast<char>(0x55); break;
    case FaultKind::LateReply: delay = std::max(delay, std::chrono::milliseconds(std::max(active.lateMs, 0))); break;
    case FaultKind::ShortReply: r.truncate(std::clamp(active.shortLength, 0, kFrameSize)); break;
    case FaultKind::Garbage: r = active.garbageBefore + r + active.garbageAfter; break;
    default: break;
    }
    return r;
}

QByteArray BoardSim::execute(std::uint8_t command, std::uint8_t data1, std::uint8_t data2)
{
    const bool on = data1 != 0;
    switch (command) {
    case cmd::ReadRegister: {
        const auto value = gauge_.read(data1);
        return value ? reply(0, 0, *value) : reply(kStatusError);
    }
    case cmd::WriteRegister:
        if (!gauge_.powered())
            return reply(kStatusError);
        gauge_.write(data1, data2);
        return reply(0);
    case cmd::LoadSwitch: setLoadSwitch(on); break;
    case cmd::PackPlus: gauge_.setPowered(on); break;
    case cmd::PackMinus: gauge_.setLoad(on); break;
    default: // bus break, &H10 and any other board command: acknowledged
        break;
    }
    return reply(0);
}

QByteArray BoardSim::boardError(std::uint8_t command, int code)
{
    if (isBusCommand(command))
        return reply(kStatusError);
    return reply(kStatusError, 4, static_cast<std::uint8_t>(std::clamp(code, 1, 5)));
}

void BoardSim::setLoadSwitch(bool on)
{
    // Taking E2 VCC down after it was up is the EEPROM programming pulse.
    if (loadSwitch_ && !on)
        gauge_.programmingPulse();
    loadSwitch_ = on;
}

} // namespace sim
