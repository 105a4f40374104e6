// The fixture's power: Pack+ on for a module under test, and every fixture line off at the
// end of a run, when STOP is pressed and when the main window closes.
#pragma once

// Switches Pack+ on and lets the module settle. On failure: a message and bAbortTest.
void FixturePowerUp();

// Switches E2 VCC, the Pack- load and Pack+ off, in that order. The first line that cannot
// be switched ends the sequence with a message and bAbortTest.
void FixturePowerDown();
