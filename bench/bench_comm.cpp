// Measures what the link's waits cost against the board simulator: the CPU time a 2-second
// Delay takes, and the wall time of 100 register reads against the waits they must make.
#include "BenchSupport.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "comm/frmRS232.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    sim::PtyBoard board;
    if (!openSimulatedBoard(board))
        return 1;

    // (a) CPU while waiting. The simulator thread shares the process, but it sleeps in poll.
    QElapsedTimer wall;
    double cpu0 = cpuSeconds();
    wall.start();
    Delay(2.0f);
    double cpu = cpuSeconds() - cpu0;
    double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    std::printf(
        "Delay(2.0): wall %.3f s, CPU %.4f s, CPU/wall %.2f %% (target < 2 %%)\n", seconds, cpu, 100.0 * cpu / seconds);

    // (b) 100 register reads at the default write delay. The median read shows what our
    // waits cost; the mean also carries the pseudo-terminal's occasional stalls in write(2)
    // (tens of ms on some kernels, outside this program).
    constexpr int kReads = 100;
    int failures = 0;
    std::vector<double> each;
    cpu0 = cpuSeconds();
    wall.restart();
    for (int i = 0; i < kReads; ++i) {
        QElapsedTimer one;
        one.start();
        uint8_t value = 0;
        if (Filo8Read(0x2E, value) != 0)
            ++failures;
        each.push_back(static_cast<double>(one.nsecsElapsed()) / 1e9);
    }
    seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    cpu = cpuSeconds() - cpu0;
    std::sort(each.begin(), each.end());
    const double median = (each[kReads / 2 - 1] + each[kReads / 2]) / 2;
    const auto slow = std::count_if(each.begin(), each.end(), [](double s) { return s > 0.075; });
    const double wait = static_cast<double>(sngWriteDelay);
    std::printf("%d reads: wall %.3f s against %.3f s of waits, ratio %.4f; median read %.2f ms, ratio %.4f "
                "(target within 3 %%); %d reads over 75 ms; CPU %.4f s (%.2f %% of wall); %d failed\n",
        kReads, seconds, kReads * wait, seconds / (kReads * wait), median * 1000, median / wait, static_cast<int>(slow),
        cpu, 100.0 * cpu / seconds, failures);
    board.stop();
    return failures == 0 ? 0 : 2;
}
