// The Options menu commands: the COM port switch, the manual switch of the board's load line,
// the data log's rate dialog, the panels' background colour and the gauge reset, and their
// wiring to the main window.
#pragma once

#include <cstdint>

class Form2;

// "Use Comm Port &1" / "&2": reopens the board's port on COM `Index` (1 or 2); the item of
// the chosen port is marked at once, the port number is stored only when it opened.
void mnuOptionsCommportSelect_Click(int16_t Index);
// "Enable &Charger (E2 VCC=0V)" (0) / "Enable &Load (E2 VCC=5V)" (1).
void mnuOptionsManualLoadOnOff_Click(int16_t Index);
// "Set &Logging Options...": the data log's rate dialog.
void mnuOptionsLograte_Click();
// "Set Background &Color": paints the panels in a chosen colour and stores it.
void mnuOptionsSetBackColor_Click();
// "&Reset kr510X0": a full reset of the gauge.
void mnuSpecialOptionsReset_Click();

// Drives the board's E2 VCC line to 5 V (Index 1, load) or 0 V (Index 0, charger), then
// waits 0.2 s. With iKeepMenus 0 the two manual load items show the new state first. The
// transfer's status is not looked at.
void SetManualLoad(int16_t Index, int16_t iKeepMenus);

// Connects the Options menu items above to their handlers.
void connectOptionsMenuHandlers(Form2& form);
