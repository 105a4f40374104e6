// kr4470x-boardsim: a simulated AX7100 board with a kr4470X gauge on a
// pseudo-terminal. Prints the device path, answers until SIGINT or SIGTERM.
#include "PtyBoard.h"

#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <optional>

#include <pthread.h>

namespace {

// Printed to stdout for --help, and to stderr after a parse error message.
const char kUsage[] = "Usage: kr4470x-boardsim [options]\n"
                      "Simulates the AX7100 interface board with a kr4470X gauge on a pseudo-terminal.\n"
                      "Prints the device path on the first line of standard output and answers until\n"
                      "interrupted (SIGINT or SIGTERM). SIGUSR1 swaps in a good module: the fault ends\n"
                      "(a module swapped in for ignoreeeprom holds the default EEPROM bytes).\n"
                      "\n"
                      "  --link PATH        also make PATH a symlink to the device (removed on exit)\n"
                      "  --variant V        kr44700 (default), kr44701 or unknown\n"
                      "  --voltage MV       cell voltage in mV (default 3700)\n"
                      "  --fault F          none (default), noreply, lostsync, boarderror[:k] (k 1..5),\n"
                      "                     late[:ms] (default 200), short[:n] (bytes kept, 0..4, default 3),\n"
                      "                     garbage, neverready, ignoreeeprom (an unprogrammed module:\n"
                      "                     FF in every EEPROM byte, and EEPROM writes do not land)\n"
                      "  --help             show this text\n";

struct Options {
    QString link;
    sim::Variant variant = sim::Variant::Kr44700;
    int voltage = 3700;
    sim::Fault fault;
};

// Accepts only a whole decimal number within [low, high]. For example, "70000" with limits
// 0..65535 gives nullopt, and so does empty text.
std::optional<int> number(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Splits at the first colon, so "late:500" gives name "late" and arg "500". hasArg tells "late"
// (default 200) apart from "late:", whose empty argument number() rejects. Kinds that take no
// parameter reject any colon.
std::optional<sim::Fault> parseFault(const QString& text)
{
    const QString name = text.section(QLatin1Char(':'), 0, 0);
    const QString arg = text.section(QLatin1Char(':'), 1);
    const bool hasArg = text.contains(QLatin1Char(':'));
    sim::Fault f;
    using sim::FaultKind;
    if (name == QLatin1String("none") && !hasArg)
        f.kind = FaultKind::None;
    else if (name == QLatin1String("noreply") && !hasArg)
        f.kind = FaultKind::NoReply;
    else if (name == QLatin1String("lostsync") && !hasArg)
        f.kind = FaultKind::LostSync;
    else if (name == QLatin1String("garbage") && !hasArg)
        f.kind = FaultKind::Garbage;
    else if (name == QLatin1String("neverready") && !hasArg)
        f.kind = FaultKind::NeverReady;
    else if (name == QLatin1String("ignoreeeprom") && !hasArg)
        f.kind = FaultKind::IgnoreEepromWrites;
    else if (name == QLatin1String("boarderror")) {
        f.kind = FaultKind::BoardError;
        // "boarderror" with no colon means code 1.
        const auto k = hasArg ? number(arg, 1, 5) : std::optional<int>(1);
        if (!k)
            return std::nullopt;
        f.errorCode = *k;
    } else if (name == QLatin1String("late")) {
        f.kind = FaultKind::LateReply;
        const auto ms = hasArg ? number(arg, 0, 60000) : std::optional<int>(200);
        if (!ms)
            return std::nullopt;
        f.lateMs = *ms;
    } else if (name == QLatin1String("short")) {
        f.kind = FaultKind::ShortReply;
        // The bytes kept must stay below kFrameSize, so a short reply is always shorter than a
        // full frame.
        const auto n = hasArg ? number(arg, 0, sim::kFrameSize - 1) : std::optional<int>(3);
        if (!n)
            return std::nullopt;
        f.shortLength = *n;
    } else {
        return std::nullopt;
    }
    return f;
}

// Returns the exit code to stop with, or nothing to go on.
std::optional<int> parse(int argc, char** argv, Options& o)
{
    // Prints the message and the usage text to stderr and yields exit code 2.
    auto bad = [](const QString& what) {
        std::fprintf(stderr, "kr4470x-boardsim: %s\n%s", qPrintable(what), kUsage);
        return std::optional<int>(2);
    };
    // Every option except --help consumes the next argument as its value. A later option overrides
    // an earlier one: "--voltage 3000 --voltage 3500" ends at 3500. --help exits 0 only if no
    // error is met before it.
    for (int i = 1; i < argc; ++i) {
        const QString opt = QString::fromLocal8Bit(argv[i]);
        if (opt == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A flag in the last position has no value, so a lone "--link" is reported just like an
        // unknown trailing flag.
        if (i + 1 >= argc)
            return bad(QStringLiteral("unknown option or missing value: %1").arg(opt));
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (opt == QLatin1String("--link")) {
            o.link = value;
        } else if (opt == QLatin1String("--variant")) {
            if (value == QLatin1String("kr44700"))
                o.variant = sim::Variant::Kr44700;
            else if (value == QLatin1String("kr44701"))
                o.variant = sim::Variant::Kr44701;
            else if (value == QLatin1String("unknown"))
                o.variant = sim::Variant::Unknown;
            else
                return bad(QStringLiteral("bad variant: %1").arg(value));
        } else if (opt == QLatin1String("--voltage")) {
            const auto mv = number(value, 0, 65535);
            if (!mv)
                return bad(QStringLiteral("bad voltage: %1").arg(value));
            o.voltage = *mv;
        } else if (opt == QLatin1String("--fault")) {
            const auto f = parseFault(value);
            if (!f)
                return bad(QStringLiteral("bad fault: %1").arg(value));
            o.fault = *f;
        } else {
            return bad(QStringLiteral("unknown option: %1").arg(opt));
        }
    }
    // No exit code means the whole command line parsed and the program goes on.
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Exits with 0 after --help, or with 2 after a bad option.
    if (const auto exitCode = parse(argc, argv, options))
        return *exitCode;

    // Block the stop signals before the server thread exists, so it inherits
    // the mask and the main thread alone takes them with sigwait().
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGUSR1 is blocked too, so it arrives through sigwait rather than by its default action,
    // which ends the process.
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::PtyBoard board;
    // The board is set up before start(), so the very first request already sees this variant,
    // voltage and fault.
    board.withBoard([&](sim::BoardSim& b) {
        b.gauge().setVariant(options.variant);
        b.gauge().setCellVoltage(options.voltage);
        b.setFault(options.fault);
    });

    QString error;
    if (!board.start(&error)) {
        std::fprintf(stderr, "kr4470x-boardsim: %s\n", qPrintable(error));
        return 1;
    }
    // Returning here still stops the board, because the destructor calls stop(), which joins the
    // thread and closes the terminal.
    if (!options.link.isEmpty() && !board.makeSymlink(options.link, &error)) {
        std::fprintf(stderr, "kr4470x-boardsim: %s\n", qPrintable(error));
        return 1;
    }
    // The path is printed only once the symlink exists. The flush lets a parent reading through a
    // pipe see the line at once.
    std::printf("%s\n", qPrintable(board.devicePath()));
    std::fflush(stdout);

    int signal = 0;
    // Each SIGUSR1 clears the fault and waits again. SIGINT, SIGTERM or a sigwait failure leaves
    // the loop, and stop() also removes the symlink.
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGUSR1)
        board.withBoard([](sim::BoardSim& b) { b.clearFault(); });
    board.stop();
    return 0;
}
