// The page tabs along the main window's left edge and the START and STOP buttons of the
// "Test Menu" panel: one click handler for all five (a common part, then the page or run
// branch) and the red caption under the mouse.
#pragma once

#include <cstdint>

class Form2;

// Index 0 "Test Menu", 1 "Load EEPROM", 2 "Engineering", 3 START, 4 STOP. While a board
// command runs, every click but STOP's is refused.
void txtPage_Click(int16_t Index);
// Paints every tab caption but STOP's light grey, then the one under the mouse red.
void txtPage_MouseMove(int16_t Index);

// Connects the five tabs and the limit boxes.
void connectPageTabHandlers(Form2& form);
