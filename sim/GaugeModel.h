// The simulated kr4470X fuel gauge: its 256-byte register file and the
// behaviour behind it (version, voltage, ready and load counts, mode/control
// commands, EEPROM with programming gate and commit, power cycling). No I/O.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace sim {

enum class Variant { Kr44700, Kr44701, Unknown };

namespace reg {
constexpr std::uint8_t Control = 0x00;
constexpr std::uint8_t Mode = 0x01;
constexpr std::uint8_t AtRateLow = 0x02;
constexpr std::uint8_t AtRateHigh = 0x03;
constexpr std::uint8_t VoltageLow = 0x08;
constexpr std::uint8_t VoltageHigh = 0x09;
constexpr std::uint8_t NacLow = 0x0C;
constexpr std::uint8_t NacHigh = 0x0D;
constexpr std::uint8_t VersionLow = 0x2E;
constexpr std::uint8_t VersionHigh = 0x2F;
constexpr std::uint8_t ReadyCount = 0x3C;
constexpr std::uint8_t CountLow = 0x6A;
constexpr std::uint8_t CountHigh = 0x6B;
constexpr std::uint8_t EepromGate = 0x6E;
constexpr std::uint8_t EepromFirst = 0x76;
constexpr std::uint8_t EepromLast = 0x7F;
} // namespace reg

namespace mode {
constexpr std::uint8_t Frst = 0x02;
constexpr std::uint8_t Por = 0x04;
constexpr std::uint8_t WrtNac = 0x20;
constexpr std::uint8_t GpBits = 0xC0; // GPSTAT, GPIEN
} // namespace mode

constexpr std::uint8_t kExecute = 0xA9;  // written to Control: run the command chosen in Mode
constexpr std::uint8_t kGateOpen = 0xDD; // EepromGate value that lets EEPROM writes land

class GaugeModel {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Eeprom = std::array<std::uint8_t, 10>;

    static std::uint16_t versionWord(Variant v);
    static Eeprom defaultEeprom();

    GaugeModel();

    // Replaces the monotonic clock (tests drive time by hand). Restarts the
    // time-dependent behaviour from the new clock's "now".
    void setClock(Clock clock);

    // Bus access. A read answers nothing while the gauge is unpowered; a write
    // to an unpowered gauge is lost.
    std::optional<std::uint8_t> read(std::uint8_t r);
    void write(std::uint8_t r, std::uint8_t value);

    // Fixture lines as seen by the gauge.
    bool powered() const { return powered_; }
    void setPowered(bool on); // Pack+; off then on is a power-on reset
    bool loadOn() const { return load_; }
    void setLoad(bool on);   // Pack- load: the count word advances while on
    void programmingPulse(); // E2 VCC on-then-off: makes landed EEPROM bytes permanent

    // Register file as it stands, without the bus rules (power, gate, read-only).
    std::uint8_t peek(std::uint8_t r);
    void poke(std::uint8_t r, std::uint8_t value);

    Variant variant() const { return variant_; }
    void setVariant(Variant v);
    int cellVoltage() const;
    void setCellVoltage(int millivolts); // clamped to 0..65535
    Eeprom committedEeprom() const { return committed_; }
    void setEeprom(const Eeprom& bytes); // another module: these bytes committed and in the registers

    // Behaviour knobs.
    void setCountRate(double countsPerSecond);
    void setReadyStep(std::chrono::milliseconds step);     // ready count +1 per step after power-up
    void setNeverReady(bool on);                           // ready count stays below 9
    void setCommandDelay(std::chrono::milliseconds delay); // Control stays busy this long
    void setCommandStuck(bool on);                         // Control never finishes
    void setCountJumpOnLoad(int counts);                   // switching the load on moves the count by this much at once
    void setPorNeverSet(bool on);                          // a power-on reset leaves the POR bit clear
    void setNacShiftOnPowerUp(int counts);                 // a power-on reset moves NAC by this much
    void setWrtNacIgnored(bool on);                        // WRTNAC leaves NAC as it was
    void setEepromWritesIgnored(bool on);                  // EEPROM registers keep their bytes whatever is written
    // A programming pulse does not keep the EEPROM byte at this address: its register falls
    // back to the byte kept before. None: every byte is kept.
    void setForgottenEepromByte(std::optional<std::uint8_t> address);

private:
    void settle();
    void powerOnReset();
    void execute();
    void storeCount();

    Clock clock_;
    std::chrono::steady_clock::time_point lastSettle_;
    std::array<std::uint8_t, 256> regs_ {};
    Eeprom committed_;
    Variant variant_ = Variant::Kr44700;
    bool powered_ = true;
    bool load_ = false;

    double count_ = 0x0200;
    double countRate_ = 1.0;

    std::chrono::milliseconds readyStep_ {25};
    std::chrono::steady_clock::duration readyElapsed_ {};
    bool neverReady_ = false;

    std::chrono::milliseconds commandDelay_ {0};
    std::optional<std::chrono::steady_clock::time_point> commandDue_;
    bool commandStuck_ = false;

    int countJumpOnLoad_ = 0;
    bool porNeverSet_ = false;
    int nacShiftOnPowerUp_ = 0;
    bool wrtNacIgnored_ = false;
    bool eepromWritesIgnored_ = false;
    std::optional<std::uint8_t> forgottenEepromByte_;
    std::uint8_t forgottenKept_ = 0; // what the forgotten byte keeps holding
};

} // namespace sim
