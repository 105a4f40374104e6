// The auto-programming wiring schematic, drawn with QPainter at run time so no image file
// ships with the program.
#pragma once

#include <QPixmap>

// 533 x 325 opaque picture, black on white, the same pixels on every call: the interface
// board's E2 VCC switched by a FET (gate resistor from GPIO, gate pull-down) onto the
// module's programming pin, and the Pack+, Pack- and ground lines to the module in the test
// fixture. The strip below y = 283 stays blank for a note laid over it.
QPixmap autoProgrammingSchematic();
