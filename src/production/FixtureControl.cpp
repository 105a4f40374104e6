// Fixture power-up and power-down over the board's switch commands.
#include "production/FixtureControl.h"

#include "app/ProductionState.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "platform/Dialogs.h"

void FixturePowerUp()
{
    if (WriteBoardI2C(protocol::BOARD_PACK_PLUS, protocol::BOARD_ON, 0, 0) == protocol::COMM_OK) {
        Delay(0.25f);
        return;
    }
    platform::MsgBox(QStringLiteral("Problem with Power Up routine, Please check Communication Connections"));
    bAbortTest = true;
}

void FixturePowerDown()
{
    struct Line {
        int16_t command;
        const char* name;
    };
    // The GPIO line first, so no programming pulse can reach an unpowered module.
    const Line lines[] = {{protocol::BOARD_LOAD_SWITCH, "GPIO"}, {protocol::BOARD_PACK_MINUS, "Pack-"},
        {protocol::BOARD_PACK_PLUS, "Pack+"}};
    for (const Line& line : lines) {
        if (WriteBoardI2C(line.command, protocol::BOARD_OFF, 0, 0) != protocol::COMM_OK) {
            platform::MsgBox(
                QStringLiteral("Problem with Power Down routine for %1, Please check Communication Connections")
                    .arg(QLatin1String(line.name)));
            bAbortTest = true;
            return;
        }
    }
}
