// Measures one passing START (all four tests, default write delay) against the board
// simulator on a pseudo-terminal: its wall time against the sum of the waits it must make
// (the write delay of every transfer, the explicit delays, the row conversion's own wait per
// row, and whatever of the current test's hold the steps in between have not already spent),
// its CPU time, and the resident memory before and after 20 runs.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/FlexGrid.h"
#include "production/PageTabs.h"
#include "production/StepArithmetic.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Resident memory of this process in KiB, from /proc (0 where there is none).
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

int command(const QByteArray& f) { return static_cast<uint8_t>(f[1]); }

struct Run {
    double wall = 0;
    double cpu = 0;
    double mandated = 0;
    bool passed = false;
};

// One START; the mandated waits follow from the frames the board received.
Run runOnce(sim::PtyBoard& board)
{
    board.clearFrameLog();
    Run run;
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    txtPage_Click(3);
    run.wall = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    run.cpu = cpuSeconds() - cpu0;
    run.passed = !Form2::instance().lblPass->isHidden();

    const QList<QByteArray> log = board.frameLog();
    const double wd = static_cast<double>(sngWriteDelay);
    // The load goes on with Pack- (&H44, 1); the hold ends at the second sample, the first
    // read after the programming's last pulse.
    qsizetype loadOn = -1;
    qsizetype lastPulse = -1;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (loadOn < 0 && command(log[i]) == 0x44 && log[i][2] == 1)
            loadOn = i;
        if (command(log[i]) == 0x41 && log[i][2] == 0 && loadOn >= 0 && i < log.size() - 3)
            lastPulse = i;
    }
    const qsizetype sample = lastPulse + 1;
    // Each of the 13 rows waits 5 ms inside its programming pulse, and the row conversion
    // waits one write delay per row besides its transfers, when programming and when verifying.
    const double pulses = 13 * 0.005;
    const double fieldWaits = 13 * wd;
    const double explicitDelays
        = 0.25 /* power-up */ + 1.8 /* voltage */ + pulses + 2 * fieldWaits + 0.2 /* one power cycle */;
    // From the load's switch-on (its transfer done) to the second sample's first frame.
    const double spentInHold = static_cast<double>(sample - loadOn - 1) * wd + 1.8 + pulses + fieldWaits;
    const double restOfHold = std::max(0.0, currentTestHoldSeconds(sngRs) - spentInHold);
    run.mandated = static_cast<double>(log.size()) * wd + explicitDelays + restOfHold;
    return run;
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
    // A module whose count moves by 6 while its load is on.
    board.withBoard([](sim::BoardSim& b) {
        b.gauge().setCountRate(0);
        b.gauge().setCountJumpOnLoad(6);
    });

    Form2& f = Form2::instance();
    connectHandlers(f);
    InitFlashGrids(0);
    InitTestGrids();
    f.txtRs->setText(QStringLiteral("20"));
    f.ChkEngUnits[0]->setChecked(true);
    // The constants a loaded file would leave: what the module holds.
    for (int r = 1; r < f.gFlash[0]->Rows(); ++r) {
        QString value;
        ReadWriteFlashRow(value, 0, r, false, true);
    }
    bConstantsLoaded = true;

    const Run first = runOnce(board);
    std::printf("START (PASS: %s): wall %.3f s against %.3f s of mandated waits, ratio %.4f (target within 3 %%); "
                "CPU %.3f s, %.2f %% of wall (target < 2 %%)\n",
        first.passed ? "yes" : "NO", first.wall, first.mandated, first.wall / first.mandated, first.cpu,
        100.0 * first.cpu / first.wall);

    constexpr int kRuns = 20;
    const long before = residentKiB();
    double wallSum = 0;
    double mandatedSum = 0;
    double cpuSum = 0;
    int passed = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Run r = runOnce(board);
        wallSum += r.wall;
        mandatedSum += r.mandated;
        cpuSum += r.cpu;
        passed += r.passed;
    }
    const long after = residentKiB();
    std::printf("%d more STARTs (%d passed): wall %.1f s against %.1f s mandated, ratio %.4f; CPU %.3f s, %.2f %% of "
                "wall; resident memory %ld KiB before, %ld KiB after (%+ld KiB; target flat)\n",
        kRuns, passed, wallSum, mandatedSum, wallSum / mandatedSum, cpuSum, 100.0 * cpuSum / wallSum, before, after,
        after - before);
    board.stop();
    return 0;
}
