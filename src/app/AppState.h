// Settings and flags that start-up reads into memory and keeps for the whole run, and the
// login's restriction flag that the pages read.
#pragma once

#include <QString>
#include <cstdint>

// The settings file's name, resolved in the settings folder.
inline QString sIniFile;
// COM port number of the interface board ("Comm Port").
inline int16_t iCommPort = 0;
// Auto-cycle triggers; kept for the auto-cycle dialog, which no command opens.
inline int16_t iChgTrigMode = 0;
inline int16_t iDsgTrigMode = 0;
inline float sngChgTrigCapacity = 0.0f;
inline float sngDsgTrigCapacity = 0.0f;
inline float sngChgTrigVoltage = 0.0f;
// Data-log period in seconds, as stored.
inline QString vLogRate;
// "EVM Mfr": hides "Write all EEPROM".
inline bool bEVMMfr = false;
// The engineering controls stay locked: True after a login with the operator password, a
// Cancel or a refused attempt; False at program start and after a login with the master
// password.
inline bool bRestricted = false;
