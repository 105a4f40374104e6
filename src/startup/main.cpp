// The kr4470X Battery Test System program: the application, start-up, and a clean end. When
// the program ends the serial port is closed, so its lock file goes with it; a request to end
// from outside (SIGTERM, SIGINT, SIGHUP) closes the main window as a user's close does.
#include "app/Form2.h"
#include "comm/CommState.h"
#include "comm/frmRS232.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QFont>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX

int g_endPipe[2] = {-1, -1};

void requestEnd(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &byte, 1);
}

// A handler may only write to a pipe; the event loop reads it. A second signal of the same
// kind ends the program at once (the handler resets itself).
void catchEndSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_endPipe) != 0)
        return;
    struct sigaction action { };
    action.sa_handler = requestEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void closeWindowOnEndSignal(QApplication& app)
{
    if (g_endPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_endPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_endPipe[0], &byte, 1);
        Form2::instance().close();
    });
}
#else
void catchEndSignals() { }
void closeWindowOnEndSignal(QApplication&) { }
#endif

} // namespace

int main(int argc, char** argv)
{
    catchEndSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kr4470X"));
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    // The transport lives for the whole process and is never destroyed: close its port here.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        bCommPortOK = false;
        frmRS232::instance().MSComm1().close();
    });
    Main();
    closeWindowOnEndSignal(app);
    return QApplication::exec();
}
