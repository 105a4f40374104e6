// The engineer's commands on the constants panel: Read EEPROM, Write all EEPROM with the
// programming-enable sequence and a programming pulse per row, the in-place cell editors,
// the clicks that close them, and the sense-resistor entry.
#pragma once

#include <cstdint>

class Form2;

void cmdReadAllFlash_Click();
void cmdWriteAllFlash_Click();
// A load offers Write all EEPROM: it enables the button, except on an "Engineering" page
// opened without the master login.
void offerWriteAllFlash();
void gFlash_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
void gFlash_Click(int16_t Index);
void txtFlashWrite_KeyPress(int16_t Index, int16_t KeyAscii);
// Form_Click, picFlash_Click and txtTab_Click: a click elsewhere closes both editors.
void hideFlashEditors();
void txtRs_Change();

// Connects the handlers above to the main window's controls.
void connectEepromCommandHandlers(Form2& form);
