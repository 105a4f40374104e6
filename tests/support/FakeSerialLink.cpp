// In-memory serial port for transport tests (the class lives in the header).
#include "FakeSerialLink.h"
