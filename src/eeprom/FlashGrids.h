// The constants grids of the "Load EEPROM" panel: building the engineering view, the native
// view and the hex image, switching between the two views, filling the hex image from the
// EEPROM image, and the customer-ID boxes that relabel rows and guard the pack configuration.
#pragma once

#include <QString>

#include <cstdint>

class Form2;

// Builds gFlash(0) (engineering view), gFlash(2) (native view) and gFlash(1) (hex image),
// each sized to its cells; all three are visible afterwards. The argument is not used.
void InitFlashGrids(int16_t iUnused);

// True shows the engineering view, False the native view; stores the choice as
// "Use Eng Units" and moves the pack-configuration and customer-ID controls to the view's
// places. Waits 0.2 s first.
void AdjustUnitsColumn(bool bMode);

// Keeps both "Display Engineering Units" boxes in the same state and applies it.
void ChkEngUnits_Click(int16_t Index);

// The constants grid of the view in use: 0 (engineering) while "Display Engineering Units"
// is checked, else 2 (native).
int16_t constantsGridInUse();

// The named rows of constants grid iGrid (0 or 2) whose Value cells hold no value of their
// row with the customer-ID boxes as they are, described for a message (`no value for "A",
// "B" ("C9")`); an empty text when every named row holds one.
QString rowsWithoutValueIn(int16_t iGrid);

// What to do about rows without value, for the end of a refusal's message. First what keeps
// the production run going: setting "Display Engineering Units" and the customer-ID boxes
// back to how the constants file was loaded, when they differ (the loaded texts are still
// there), saying where the units box is. Then loading the file again, or, before any load,
// entering values or loading a file, with the warning that a load starts a new production
// run.
QString rowsWithoutValueRemedy();

// A row of constants grid iGrid (0 or 2) needs a valid sense resistor and there is none
// (sngRs zero or less): its byte cannot be computed.
bool senseResistorMissingIn(int16_t iGrid);

// Copies the EEPROM image yEEShadow into the data columns of gFlash(1) as two hex digits; a
// byte whose last read failed shows an empty cell.
void ShowEEImage();
// The same for the one byte at yAddr (&H76..&H7F): after a single row was written and read
// back, the other cells keep what they showed (a loaded file's bytes, which the image of a
// module never read would only replace with zeros).
void ShowEEImageByte(uint8_t yAddr);

// A customer-ID box that changes how a row's text reads empties that row and keeps its text,
// which the row gets back when the box is set back. Whatever else fills or empties a Value
// cell (a read, a write, a load) makes the kept text stale: these forget it, for one row of
// grid iGrid (0 or 2) or for every row.
void forgetEmptiedText(int16_t iGrid, int row);
void forgetEmptiedTexts();

// A mouse press on chkUseAsId(0) or (1) while unchecked: the click that follows warns when
// the pack configuration does not allow the byte to be a customer ID.
void chkUseAsId_MouseDown(int16_t Index);

// Any state change of chkUseAsId(Index): stores the three choices, reads the pack
// configuration, warns after a mouse click when needed, and relabels both views.
void chkUseAsId_Click(int16_t Index);

// Connects the handlers above to the main window's controls.
void connectFlashGridHandlers(Form2& f);
