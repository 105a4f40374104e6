// State of the gauge EEPROM constants shared across the program: the sense resistor, the
// units view and the flags of the constants grids.
#pragma once

// Sense resistor in milliohms; zero or less means none is set.
inline float sngRs = 0.0f;
// The engineering-units view of the constants grids is shown.
inline bool bUseEngUnits = false;
// The constants grids accept in-place editing (false while Read EEPROM runs).
inline bool bFlashIdle = true;
// The constants cell editor may open: only the "Engineering" page opened after a login with
// the master password grants it, and every page-tab click takes it back first. The editor
// programs the module's EEPROM, which the login reserves for the master password.
inline bool constantsEditAllowed = false;
// The constants grids hold data read from the gauge or a file.
inline bool bFlashDataValid = false;
// The auto-programming reminder is shown before Write all EEPROM.
inline bool bShowAutoProgMsg = true;
