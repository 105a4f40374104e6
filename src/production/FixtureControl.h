// The fixture's power: Pack+ on for a module under test, and every fixture line off at the
// end of a run, when STOP is pressed and when the main window closes.
#pragma once

// What a failed power-up does to the fixture lines: a production run switches every line off
// (the board may have switched Pack+ on although its reply was spoiled) before the operator
// reads why; the "Engineering" page leaves them as they are.
enum class AfterFailedPowerUp { LeaveLines, SwitchEveryLineOff };

// Switches Pack+ on and lets the module settle (a wait STOP ends). On failure: the lines as
// `after` says, the message (and a power-down's own when a line stays on), and bAbortTest.
void FixturePowerUp(AfterFailedPowerUp after = AfterFailedPowerUp::LeaveLines);

// Switches E2 VCC, the Pack- load and Pack+ off, in that order: every line's command goes
// out whatever happened to the one before, and a line not confirmed off is tried once more.
// One message names every line that still could not be confirmed off, and bAbortTest.
void FixturePowerDown();
