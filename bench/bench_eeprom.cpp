// Measures Read EEPROM and Write all EEPROM (engineering view, default write delay) against
// the board simulator: wall time against the sum of the waits they must make, and CPU time.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "comm/CommState.h"
#include "comm/frmRS232.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

void measure(const char* name, const std::function<void()>& run, double mandated)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    run();
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    std::printf("%s: wall %.3f s against %.3f s of mandated waits, ratio %.4f (target within 3 %%); "
                "CPU %.3f s, %.2f %% of wall (target < 2 %%)\n",
        name, seconds, mandated, seconds / mandated, cpu, 100.0 * cpu / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    qputenv("KR4470X_INI_DIR", settings.path().toLocal8Bit());
    sIniFile = QStringLiteral("kr4470X.ini");

    sim::PtyBoard board;
    if (!openSimulatedBoard(board))
        return 1;

    Form2& f = Form2::instance();
    connectHandlers(f);
    InitFlashGrids(0);
    InitTestGrids();
    f.txtRs->setText(QStringLiteral("20"));
    f.ChkEngUnits[0]->setChecked(true);
    bShowAutoProgMsg = false;
    constantsEditAllowed = true; // the "Engineering" page after a master login

    const double wait = static_cast<double>(sngWriteDelay);
    // 7 whole-byte rows: the read and the field's wait; 6 bit-field rows: a first read too.
    measure(
        "Read EEPROM", [] { cmdReadAllFlash_Click(); }, (7 * 2 + 6 * 3) * wait);
    // Per row the write, the wait, the read-back (a bit field also a first read) and the
    // two pulse commands with 5 ms between them; the enable and disable writes around.
    measure(
        "Write all EEPROM", [] { cmdWriteAllFlash_Click(); }, (7 * 5 + 6 * 6 + 2) * wait + 13 * 0.005);
    board.stop();
    return 0;
}
