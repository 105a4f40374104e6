// The wire protocol named once: the board's command bytes and frame bytes, the gauge
// registers and their command values, the transfer status codes and the production failure
// codes. Everything that talks to the board or judges a module reads its numbers here.
#pragma once

#include <cstdint>

namespace protocol {

// --- Request and reply frames -------------------------------------------------------------
constexpr int16_t FRAME_LENGTH = 5;          // a request and its reply: five bytes each
constexpr uint8_t BOARD_SYNC = 0xAA;         // first byte of every request, echoed by the reply
constexpr uint8_t BOARD_STATUS_ERROR = 0x80; // reply status byte: the board reports an error

// --- Board commands ----------------------------------------------------------------------
constexpr uint8_t BOARD_READ_REGISTER = 0x50;  // data 1: register; reply byte 4: the value
constexpr uint8_t BOARD_WRITE_REGISTER = 0x51; // data 1: register, data 2: value
constexpr uint8_t BOARD_BUS_BREAK = 0x52;      // break on the gauge's single-wire bus
// Switch commands, sent as pass-through frames (data 1: 1 on, 0 off; data 2 and 3: 0).
constexpr int16_t BOARD_LOAD_SWITCH = 0x41; // E2 VCC: load/GPIO line, EEPROM programming pulse
constexpr int16_t BOARD_PACK_PLUS = 0x43;   // Pack+: fixture power
constexpr int16_t BOARD_PACK_MINUS = 0x44;  // Pack-: load line
constexpr int16_t BOARD_CMD_10 = 0x10;      // sent before the fixture power-up
constexpr int16_t BOARD_ON = 1;
constexpr int16_t BOARD_OFF = 0;

// --- Gauge registers (a word is the pair n = low byte, n + 1 = high byte) ----------------
constexpr uint8_t REG_CONTROL = 0x00; // writing CONTROL_EXECUTE runs the mode's command
constexpr uint8_t REG_MODE = 0x01;
constexpr uint8_t REG_AT_RATE = 0x02; // word: the value WRTNAC copies into NAC
constexpr uint8_t REG_AT_RATE_HIGH = 0x03;
constexpr uint8_t REG_VOLTAGE = 0x08; // word: cell voltage in mV
constexpr uint8_t REG_NAC = 0x0C;     // word
constexpr uint8_t REG_NAC_HIGH = 0x0D;
constexpr uint8_t REG_DEVICE_VERSION = 0x2E; // word: the part by the high byte's high nibble
constexpr uint8_t REG_READY_COUNT = 0x3C;
constexpr uint8_t REG_COUNT = 0x6A;         // word: advances while the Pack- load is on
constexpr uint8_t REG_EEPROM_ENABLE = 0x6E; // EEPROM programming gate
constexpr uint8_t REG_LAST = 0xFF;          // no pair starts here: it has no register n + 1

// Bits of REG_MODE.
constexpr uint8_t MODE_FRST = 0x02;
constexpr uint8_t MODE_POR = 0x04;
constexpr uint8_t MODE_WRTNAC = 0x20;
constexpr uint8_t MODE_GP_BITS = 0xC0; // GPSTAT and GPIEN, kept when a command is chosen

constexpr uint8_t CONTROL_EXECUTE = 0xA9; // reads back CONTROL_DONE once the command has finished
constexpr uint8_t CONTROL_DONE = 0x00;
constexpr uint8_t EEPROM_GATE_OPEN = 0xDD;
constexpr uint8_t EEPROM_GATE_CLOSED = 0x00;

// --- Transfer status codes ---------------------------------------------------------------
constexpr int32_t COMM_OK = 0;
constexpr int32_t COMM_LOST_SYNC = 1;         // first reply byte is not the sync echo
constexpr int32_t COMM_NO_RS232_RESPONSE = 3; // pass-through frame: no or short reply
constexpr int32_t COMM_BOARD_ERROR = 8;       // register read: reply status BOARD_STATUS_ERROR
constexpr int32_t COMM_CHECK_PORT = 13;
constexpr int32_t COMM_NO_RESPONSE = 98; // register read, write or break: no reply
// Pass-through board errors arrive as byte 4 x 256 + byte 3 (byte 3 = 4, byte 4 = 1..5).
constexpr int32_t COMM_SMBC_LOCKED_LOW = 0x104;
constexpr int32_t COMM_SMBD_LOCKED_LOW = 0x204;
constexpr int32_t COMM_NO_ACKNOWLEDGE = 0x304;
constexpr int32_t COMM_SMBD_NOT_RELEASED = 0x404;
constexpr int32_t COMM_BUS_LOCKED = 0x504;

// --- Production failure codes (yFailCode) ------------------------------------------------
constexpr uint8_t FAIL_NONE = 0;            // no step produced a result
constexpr uint8_t FAIL_PASSED = 1;          // the last step that ran passed
constexpr uint8_t FAIL_BAT_PIN = 10;        // voltage test, row 1
constexpr uint8_t FAIL_SENSE_RESISTOR = 20; // current test, row 2
constexpr uint8_t FAIL_EEPROM = 30;         // programming and verify, row 3
constexpr uint8_t FAIL_RBI_PIN = 40;        // NAC retention test, row 4
constexpr uint8_t FAIL_INVALID_SENSE = 100; // the row conversion found no valid sense resistor
constexpr uint8_t FAIL_BAD_HEX = 200;       // the row conversion found bad hex text

// --- Gauge EEPROM constants (the constants rows and their commands) ----------------------
// The ten EEPROM constant bytes, committed only while REG_EEPROM_ENABLE holds
// EEPROM_GATE_OPEN and a programming pulse (BOARD_LOAD_SWITCH on, then off) follows.
constexpr uint8_t REG_EEPROM_FIRST = 0x76;
constexpr uint8_t REG_EEPROM_LAST = 0x7F;
constexpr uint8_t REG_EE_INITIAL_LMD = 0x76;
constexpr uint8_t REG_EE_EDVF = 0x77;
constexpr uint8_t REG_EE_EDV1 = 0x78;
constexpr uint8_t REG_EE_STANDBY_LOAD = 0x79;
constexpr uint8_t REG_EE_FILTER_SELF_DISCHARGE = 0x7A; // high nibble: digital filter; low: self-discharge
constexpr uint8_t REG_EE_TAPER_CURRENT = 0x7B;
constexpr uint8_t REG_EE_PACK_CONFIGURATION = 0x7C;
constexpr uint8_t REG_EE_MAX_LOAD = 0x7D;            // or customer ID #3
constexpr uint8_t REG_EE_DISCHARGE_RATE_COMP = 0x7E; // or customer ID #2
constexpr uint8_t REG_EE_TEMPERATURE_COMP = 0x7F;    // or customer ID #1
// Bits of REG_EE_PACK_CONFIGURATION that free a byte for use as a customer ID.
constexpr uint8_t PACKCFG_TCFIX = 0x01; // pkcfg[0]: REG_EE_TEMPERATURE_COMP may be customer ID #1
constexpr uint8_t PACKCFG_DCFIX = 0x02; // pkcfg[1]: REG_EE_DISCHARGE_RATE_COMP may be customer ID #2

} // namespace protocol
