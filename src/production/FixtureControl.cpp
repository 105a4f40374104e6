// Fixture power-up and power-down over the board's switch commands.
#include "production/FixtureControl.h"

#include "app/ProductionState.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "platform/Dialogs.h"

namespace {

struct Line {
    int16_t command;
    const char* name;
};

// The GPIO line first, so no programming pulse can reach an unpowered module.
constexpr Line kLines[] = {
    {protocol::BOARD_LOAD_SWITCH, "GPIO"}, {protocol::BOARD_PACK_MINUS, "Pack-"}, {protocol::BOARD_PACK_PLUS, "Pack+"}};

// Every line's off command goes out whatever happened to the line before, and one that was
// not confirmed is sent once more: a line left on must never keep the others on. The name of
// the first line that still could not be confirmed off, or nullptr.
const char* switchEveryLineOff()
{
    const char* unconfirmed = nullptr;
    for (const Line& line : kLines) {
        const bool off = WriteBoardI2C(line.command, protocol::BOARD_OFF, 0, 0) == protocol::COMM_OK
            || WriteBoardI2C(line.command, protocol::BOARD_OFF, 0, 0) == protocol::COMM_OK;
        if (!off && !unconfirmed)
            unconfirmed = line.name;
    }
    return unconfirmed;
}

void showPowerDownProblem(const char* line)
{
    platform::MsgBox(QStringLiteral("Problem with Power Down routine for %1, Please check Communication Connections")
                         .arg(QLatin1String(line)));
}

} // namespace

void FixturePowerUp(AfterFailedPowerUp after)
{
    if (WriteBoardI2C(protocol::BOARD_PACK_PLUS, protocol::BOARD_ON, 0, 0) == protocol::COMM_OK) {
        // The module settles; STOP pressed meanwhile needs no settled module.
        Delay(0.25f, [] { return bAbortTest; });
        return;
    }
    const char* unconfirmed = after == AfterFailedPowerUp::SwitchEveryLineOff ? switchEveryLineOff() : nullptr;
    platform::MsgBox(QStringLiteral("Problem with Power Up routine, Please check Communication Connections"));
    if (unconfirmed)
        showPowerDownProblem(unconfirmed);
    bAbortTest = true;
}

void FixturePowerDown()
{
    if (const char* unconfirmed = switchEveryLineOff()) {
        showPowerDownProblem(unconfirmed);
        bAbortTest = true;
    }
}
