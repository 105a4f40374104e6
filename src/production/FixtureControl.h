// The fixture's power: Pack+ on for a module under test, and every fixture line off at the
// end of a run, when STOP is pressed and when the main window closes.
#pragma once

// Switches Pack+ on and lets the module settle. On failure: a message and bAbortTest (the
// board may have switched Pack+ on all the same: a run powers the fixture down after it).
void FixturePowerUp();

// Switches E2 VCC, the Pack- load and Pack+ off, in that order: every line's command goes
// out whatever happened to the one before, and a line not confirmed off is tried once more.
// The first line that still could not be confirmed gets one message, and bAbortTest.
void FixturePowerDown();
