// The simulated kr4470X fuel gauge: register file and behaviour.
#include "GaugeModel.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr std::uint8_t kReadyCap = 16;   // where the ready count settles on a good gauge
constexpr std::uint8_t kNotReadyCap = 8; // one short of the threshold the test waits for
constexpr int kDefaultVoltage = 3700;    // mV, inside the production window 3700..3900
constexpr double kCountWrap = 65536.0;

bool readOnly(std::uint8_t r)
{
    switch (r) {
    case reg::VoltageLow:
    case reg::VoltageHigh:
    case reg::VersionLow:
    case reg::VersionHigh:
    case reg::ReadyCount:
    case reg::CountLow:
    case reg::CountHigh: return true;
    default: return false;
    }
}
} // namespace

std::uint16_t GaugeModel::versionWord(Variant v)
{
    // The production test identifies the part by the high nibble of the high
    // byte: B for kr44700, A for kr44701, anything else is refused.
    switch (v) {
    case Variant::Kr44700: return 0xB301;
    case Variant::Kr44701: return 0xA001;
    case Variant::Unknown: break;
    }
    return 0xC005;
}

GaugeModel::Eeprom GaugeModel::defaultEeprom()
{
    // A module with a 20 mOhm sense resistor:
    return {
        0x1A, // &H76 initial LMD 1000 mAh
        0x77, // &H77 EDVF 3000 mV
        0x90, // &H78 EDV1 3200 mV
        0x0A, // &H79 initial standby load 3 mA
        0xA2, // &H7A digital filter 60 uV | self discharge 1.17 %/day
        0x0A, // &H7B taper current 100 mA
        0x40, // &H7C pack configuration: charge termination 4064 mV
        0x33, // &H7D initial max load 1000 mA
        0x68, // &H7E discharge rate compensation 10 %/C-rate, threshold code 0
        0xA0, // &H7F temperature compensation 1 %LMD/C, offset 0
    };
}

GaugeModel::GaugeModel()
    : clock_([] { return std::chrono::steady_clock::now(); })
    , lastSettle_(clock_())
    , committed_(defaultEeprom())
{
    setVariant(Variant::Kr44700);
    setCellVoltage(kDefaultVoltage);
    storeCount();
    powerOnReset();
}

void GaugeModel::setClock(Clock clock)
{
    clock_ = std::move(clock);
    lastSettle_ = clock_();
}

// Brings the time-dependent registers up to "now".
void GaugeModel::settle()
{
    const auto now = clock_();
    const auto dt = std::max(now - lastSettle_, std::chrono::steady_clock::duration::zero());
    lastSettle_ = now;
    if (!powered_)
        return;

    if (load_) {
        count_ += countRate_ * std::chrono::duration<double>(dt).count();
        storeCount();
    }

    readyElapsed_ += dt;
    const auto steps = readyElapsed_ / readyStep_;
    readyElapsed_ -= steps * readyStep_;
    const std::uint8_t cap = neverReady_ ? kNotReadyCap : kReadyCap;
    std::uint8_t& ready = regs_[reg::ReadyCount];
    if (neverReady_ && ready > cap)
        ready = cap;
    if (ready < cap)
        ready = static_cast<std::uint8_t>(std::min<long long>(cap, ready + static_cast<long long>(steps)));

    if (commandDue_ && !commandStuck_ && now >= *commandDue_) {
        commandDue_.reset();
        execute();
        regs_[reg::Control] = 0;
    }
}

void GaugeModel::powerOnReset()
{
    regs_[reg::Mode] = porNeverSet_ ? 0 : mode::Por;
    if (nacShiftOnPowerUp_ != 0) {
        const int nac = (regs_[reg::NacHigh] * 256 + regs_[reg::NacLow] + nacShiftOnPowerUp_) & 0xFFFF;
        regs_[reg::NacLow] = static_cast<std::uint8_t>(nac & 0xFF);
        regs_[reg::NacHigh] = static_cast<std::uint8_t>(nac >> 8);
    }
    regs_[reg::Control] = 0;
    commandDue_.reset();
    regs_[reg::EepromGate] = 0;
    regs_[reg::ReadyCount] = 0;
    readyElapsed_ = {};
    std::copy(committed_.begin(), committed_.end(), regs_.begin() + reg::EepromFirst);
}

void GaugeModel::execute()
{
    const std::uint8_t m = regs_[reg::Mode];
    if (m & mode::Frst) {
        // A full reset keeps NAC and the EEPROM, clears the command bits,
        // the staged AT_RATE and the programming gate.
        regs_[reg::Mode] = m & mode::GpBits;
        regs_[reg::AtRateLow] = 0;
        regs_[reg::AtRateHigh] = 0;
        regs_[reg::EepromGate] = 0;
    } else if ((m & mode::WrtNac) && !wrtNacIgnored_) {
        regs_[reg::NacLow] = regs_[reg::AtRateLow];
        regs_[reg::NacHigh] = regs_[reg::AtRateHigh];
    }
}

void GaugeModel::storeCount()
{
    count_ = std::fmod(count_, kCountWrap);
    if (count_ < 0)
        count_ += kCountWrap;
    const auto word = static_cast<std::uint16_t>(std::floor(count_));
    regs_[reg::CountLow] = static_cast<std::uint8_t>(word & 0xFF);
    regs_[reg::CountHigh] = static_cast<std::uint8_t>(word >> 8);
}

std::optional<std::uint8_t> GaugeModel::read(std::uint8_t r)
{
    settle();
    if (!powered_)
        return std::nullopt;
    return regs_[r];
}

void GaugeModel::write(std::uint8_t r, std::uint8_t value)
{
    settle();
    if (!powered_ || readOnly(r))
        return;
    if (r == reg::Control) {
        if (value != kExecute || regs_[reg::Control] != 0)
            return; // only the execute code starts a command, and only when idle
        regs_[reg::Control] = kExecute;
        commandDue_ = lastSettle_ + commandDelay_;
        settle();
        return;
    }
    if (r >= reg::EepromFirst && r <= reg::EepromLast && (regs_[reg::EepromGate] != kGateOpen || eepromWritesIgnored_))
        return;
    regs_[r] = value;
}

void GaugeModel::setPowered(bool on)
{
    settle();
    if (on && !powered_) {
        powered_ = true;
        powerOnReset();
    } else if (!on) {
        powered_ = false;
    }
}

void GaugeModel::setLoad(bool on)
{
    settle();
    if (on && !load_ && powered_ && countJumpOnLoad_ != 0) {
        count_ += countJumpOnLoad_;
        storeCount();
    }
    load_ = on;
}

void GaugeModel::programmingPulse()
{
    settle();
    if (!powered_)
        return;
    std::copy(regs_.begin() + reg::EepromFirst, regs_.begin() + reg::EepromLast + 1, committed_.begin());
    if (forgottenEepromByte_ && *forgottenEepromByte_ >= reg::EepromFirst && *forgottenEepromByte_ <= reg::EepromLast) {
        const std::size_t i = *forgottenEepromByte_ - reg::EepromFirst;
        committed_[i] = forgottenKept_;
        regs_[*forgottenEepromByte_] = forgottenKept_;
    }
}

std::uint8_t GaugeModel::peek(std::uint8_t r)
{
    settle();
    return regs_[r];
}

void GaugeModel::poke(std::uint8_t r, std::uint8_t value)
{
    settle();
    regs_[r] = value;
    if (r == reg::CountLow || r == reg::CountHigh)
        count_ = regs_[reg::CountHigh] * 256.0 + regs_[reg::CountLow];
}

void GaugeModel::setVariant(Variant v)
{
    variant_ = v;
    const std::uint16_t word = versionWord(v);
    regs_[reg::VersionLow] = static_cast<std::uint8_t>(word & 0xFF);
    regs_[reg::VersionHigh] = static_cast<std::uint8_t>(word >> 8);
}

int GaugeModel::cellVoltage() const { return regs_[reg::VoltageHigh] * 256 + regs_[reg::VoltageLow]; }

void GaugeModel::setCellVoltage(int millivolts)
{
    const int mv = std::clamp(millivolts, 0, 0xFFFF);
    regs_[reg::VoltageLow] = static_cast<std::uint8_t>(mv & 0xFF);
    regs_[reg::VoltageHigh] = static_cast<std::uint8_t>(mv >> 8);
}

void GaugeModel::setCountRate(double countsPerSecond)
{
    settle();
    countRate_ = countsPerSecond;
}

void GaugeModel::setReadyStep(std::chrono::milliseconds step)
{
    settle();
    readyStep_ = std::max(step, std::chrono::milliseconds(1));
}

void GaugeModel::setNeverReady(bool on)
{
    settle();
    neverReady_ = on;
    settle();
}

void GaugeModel::setCommandDelay(std::chrono::milliseconds delay)
{
    settle();
    commandDelay_ = std::max(delay, std::chrono::milliseconds(0));
}

void GaugeModel::setCommandStuck(bool on)
{
    settle();
    commandStuck_ = on;
    settle();
}

void GaugeModel::setCountJumpOnLoad(int counts)
{
    settle();
    countJumpOnLoad_ = counts;
}

void GaugeModel::setPorNeverSet(bool on) { porNeverSet_ = on; }

void GaugeModel::setNacShiftOnPowerUp(int counts) { nacShiftOnPowerUp_ = counts; }

void GaugeModel::setWrtNacIgnored(bool on) { wrtNacIgnored_ = on; }

void GaugeModel::setEepromWritesIgnored(bool on) { eepromWritesIgnored_ = on; }

void GaugeModel::setEeprom(const Eeprom& bytes)
{
    settle();
    committed_ = bytes;
    std::copy(committed_.begin(), committed_.end(), regs_.begin() + reg::EepromFirst);
}

void GaugeModel::setForgottenEepromByte(std::optional<std::uint8_t> address)
{
    forgottenEepromByte_ = address;
    if (address && *address >= reg::EepromFirst && *address <= reg::EepromLast)
        forgottenKept_ = committed_[*address - reg::EepromFirst];
}

} // namespace sim
