// Fixture power-up and power-down over the board's switch commands.
#include "production/FixtureControl.h"

#include "app/ProductionState.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "platform/Dialogs.h"

#include <QStringList>

namespace {

struct Line {
    int16_t command;
    const char* name;
};

// The GPIO line first, so no programming pulse can reach an unpowered module.
constexpr Line kLines[] = {
    {protocol::BOARD_LOAD_SWITCH, "GPIO"}, {protocol::BOARD_PACK_MINUS, "Pack-"}, {protocol::BOARD_PACK_PLUS, "Pack+"}};

// Every line's off command goes out whatever happened to the line before, and one that was
// not confirmed is sent once more: a line left on must never keep the others on. The names of
// the lines that still could not be confirmed off, in the order they were switched.
QStringList switchEveryLineOff()
{
    QStringList unconfirmed;
    for (const Line& line : kLines) {
        const bool off = WriteBoardI2C(line.command, protocol::BOARD_OFF, 0, 0) == protocol::COMM_OK
            || WriteBoardI2C(line.command, protocol::BOARD_OFF, 0, 0) == protocol::COMM_OK;
        if (!off)
            unconfirmed << QLatin1String(line.name);
    }
    return unconfirmed;
}

// One message names every line that may still be on ("GPIO, Pack- and Pack+"): an operator
// told only of the first would not know Pack+ may still power the module.
void showPowerDownProblem(const QStringList& lines)
{
    QString names = lines.last();
    if (lines.size() > 1)
        names = lines.mid(0, lines.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names;
    platform::MsgBox(
        QStringLiteral("Problem with Power Down routine for %1, Please check Communication Connections").arg(names));
}

} // namespace

void FixturePowerUp(AfterFailedPowerUp after)
{
    if (WriteBoardI2C(protocol::BOARD_PACK_PLUS, protocol::BOARD_ON, 0, 0) == protocol::COMM_OK) {
        // The module settles; STOP pressed meanwhile needs no settled module.
        Delay(0.25f, [] { return bAbortTest; });
        return;
    }
    const QStringList unconfirmed
        = after == AfterFailedPowerUp::SwitchEveryLineOff ? switchEveryLineOff() : QStringList();
    platform::MsgBox(QStringLiteral("Problem with Power Up routine, Please check Communication Connections"));
    if (!unconfirmed.isEmpty())
        showPowerDownProblem(unconfirmed);
    bAbortTest = true;
}

void FixturePowerDown()
{
    if (const QStringList unconfirmed = switchEveryLineOff(); !unconfirmed.isEmpty()) {
        showPowerDownProblem(unconfirmed);
        bAbortTest = true;
    }
}
