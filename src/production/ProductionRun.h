// The production run: START (one module through power-up, the version check, the six steps
// in their fixed order, power-down and one report), STOP, the per-module state every page-tab
// click clears, and the Enter key of the limit boxes.
#pragma once

#include "app/ProductionState.h"

#include <QString>

#include <cstdint>

class Form2;

// Clears the per-module state of the production test (the failure code, the run flags, the
// count samples, the typed-value flag). The load's switch-on time is kept.
void clearModuleState();

// START, after the page-tab click's common part: refuses without a loaded constants file
// (frmEEPROMLoadMsg) and when the counters are full or every serial number was given; otherwise
// tests the module in the fixture. Holds the busy guard for the whole run.
void productionStart();
// STOP, after the common part: aborts a run in progress and switches the fixture off, right
// after the transfer in progress when it comes inside one.
void productionStop();

// Part number by the high byte of the version word: 44700 (kr44700, high nibble &HB),
// 44701 (kr44701, &HA), 0 for any other variant.
int32_t partNumberOf(uint8_t versionHigh);
// The message for a gauge of no known variant: the hex digits of the low byte, then those of
// the high byte, each without leading zeros.
QString unknownVersionMessage(uint8_t versionLow, uint8_t versionHigh);
// Why a START may not count another module (the reporter's own messages), or an empty text.
QString startRefusal(const ProductionStats& stats);

// What START shows instead of testing when named rows of the constants grid in use hold no
// value (`lacking`: the rows, as rowsWithoutValueIn describes them).
QString constantsWithoutValueMessage(const QString& lacking);

// Enter in limit box Index (0..7) moves the focus to the next box, after the eighth back to the
// first; Enter in the ninth does nothing. Other keys type as usual.
void txtLimit_KeyPress(int16_t Index, int16_t KeyAscii);

// Connects the limit boxes' Enter key.
void connectLimitBoxHandlers(Form2& form);
