// State of the gauge EEPROM constants shared across the program: the sense resistor, the
// units view and the flags of the constants grids.
#pragma once

#include <array>
#include <optional>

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
// The "Engineering" page is shown after a login without the master password (or a Cancel):
// the page disabled Read EEPROM and Write all EEPROM, and nothing enables them again (a
// load included) until a page-tab click ends that visit.
inline bool eepromButtonsLocked = false;
// The constants grids hold data read from the gauge or a file.
inline bool bFlashDataValid = false;
// The auto-programming reminder is shown before Write all EEPROM.
inline bool bShowAutoProgMsg = true;

// How the constants in use were loaded: the view ("Display Engineering Units") and the
// customer-ID boxes chkUseAsId(0..2) of the last file loaded; none before a load. A refusal
// of rows without value names setting these back as the remedy that keeps a run going.
struct LoadedConstantsView {
    bool engineering = false;
    std::array<bool, 3> customerIds {};
};
inline std::optional<LoadedConstantsView> loadedConstantsView;
