// The test-result grids of the "Test Menu" page, the test selections and the
// auto-programming option of the constants page, and the opening of the grid's cell editor.
#pragma once

#include <cstdint>

class Form2;

// Builds both test grids and selects every test. Called once at start-up.
void InitTestGrids();

void chkTestEnable_Click(int16_t Index);
void chkUseAutoprogramming_Click();
void gSBS_GotFocus(int16_t Index);
void gSBS_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
void gSBS_MouseUp(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
void mnuClearResults_Click();

// Connects the handlers above to the main window's controls.
void connectTestGridHandlers(Form2& form);
