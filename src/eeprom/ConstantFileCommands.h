// The File menu commands on constant files "*.gg": Open fills the three constants grids,
// the units and customer-ID boxes and the sense resistor from a file and starts a new
// production run; Save writes the visible constants, the hex image and the sense resistor.
#pragma once

class Form2;

void mnuFileOpenDataEEPROM_Click();
void mnuFileSaveDataEEPROM_Click();

// Connects the two menu items to the commands above.
void connectConstantFileHandlers(Form2& form);
