// Serves a simulated AX7100 board on a POSIX pseudo-terminal.
#include "PtyBoard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {
using SteadyClock = std::chrono::steady_clock;

// Builds "what: message" from the current errno, so it must run before any other call that could
// change errno.
QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Stores the text only when the caller passed a pointer, and returns false so that each failure
// path is a single return statement.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Closes the descriptor only if it is open, then sets it to -1, so stop() followed by the
// destructor closes nothing twice.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
} // namespace

PtyBoard::PtyBoard() = default;

PtyBoard::~PtyBoard() { stop(); }

// Returns true at once while the board is being served. Otherwise it opens the master, grants and
// unlocks it, opens the named slave, sets the slave raw at 19200 baud, creates the wake pipe,
// makes the master non-blocking and starts serve(). If a step fails, closeAll() undoes what is
// already open.
bool PtyBoard::start(QString* error)
{
    if (running())
        return true;

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return fail(error, errnoText("posix_openpt"));
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        // The error text is taken before closeAll(), because its close and filesystem calls may
        // change errno.
        const QString text = errnoText("grantpt/unlockpt");
        closeAll();
        return fail(error, text);
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        const QString text = errnoText("ptsname_r");
        closeAll();
        return fail(error, text);
    }
    path_ = QString::fromLocal8Bit(name);

    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        const QString text = errnoText("open slave");
        closeAll();
        return fail(error, text);
    }
    // Raw, so no echo or line editing turns replies into requests.
    termios tio {};
    // If tcgetattr fails, start goes on with the slave's current settings.
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B19200);
        ::cfsetospeed(&tio, B19200);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }

    // The wake pipe is how stop() breaks serve() out of a poll that may have no timeout.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        const QString text = errnoText("pipe2");
        closeAll();
        return fail(error, text);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // A joinable thread is what running() reports, from here until stop() joins it.
    thread_ = std::thread([this] { serve(); });
    return true;
}

void PtyBoard::stop()
{
    // One byte on the wake pipe makes serve()'s poll return with fds[1] ready, and serve() then
    // returns. The descriptors are closed only after the join, so the thread never touches a
    // closed descriptor.
    if (thread_.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const auto n = ::write(wake_[1], &wake, 1);
        thread_.join();
    }
    closeAll();
}

// Removes the symlink only if it still points at this device, so a link that now points elsewhere
// is left alone.
void PtyBoard::closeAll()
{
    closeFd(master_);
    closeFd(slave_);
    closeFd(wake_[0]);
    closeFd(wake_[1]);
    if (!link_.isEmpty()) {
        std::error_code ec;
        const std::filesystem::path link = link_.toStdString();
        if (std::filesystem::is_symlink(link, ec) && std::filesystem::read_symlink(link, ec) == path_.toStdString())
            std::filesystem::remove(link, ec);
        link_.clear();
    }
    path_.clear();
}

// Needs a running board, because path_ is empty while stopped. A regular file or other non-symlink
// at linkPath is refused rather than replaced.
bool PtyBoard::makeSymlink(const QString& linkPath, QString* error)
{
    if (!running())
        return fail(error, QStringLiteral("the board is not running"));
    const std::filesystem::path link = linkPath.toStdString();
    std::error_code ec;
    if (std::filesystem::is_symlink(link, ec))
        std::filesystem::remove(link, ec);
    else if (std::filesystem::exists(link, ec))
        return fail(error, QStringLiteral("%1 exists and is not a symlink").arg(linkPath));
    std::filesystem::create_symlink(path_.toStdString(), link, ec);
    if (ec)
        return fail(error, QStringLiteral("%1: %2").arg(linkPath, QString::fromStdString(ec.message())));
    link_ = linkPath;
    return true;
}

// Each poll waits on the master and the wake pipe. The timeout is -1 while nothing is queued;
// otherwise it is the milliseconds until the front reply is due, rounded up. For example, 1.2 ms
// left gives 2, and a reply already overdue gives 0.
void PtyBoard::serve()
{
    struct Pending {
        SteadyClock::time_point due;
        QByteArray bytes;
    };
    std::deque<Pending> queue; // replies held back by a late-reply fault, in line order
    char buffer[4096];

    for (;;) {
        int timeout = -1;
        if (!queue.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(queue.front().due - SteadyClock::now());
            timeout = static_cast<int>(std::max<long long>(wait.count(), 0));
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        // EINTR simply goes round the loop again. Any other poll error ends the thread, and
        // running() stays true until stop() joins it.
        if (ready < 0 && errno != EINTR)
            return;
        // Any event on the wake pipe, hang-up included, stops serving before more input is read.
        if (ready > 0 && fds[1].revents != 0)
            return;

        if (ready > 0 && (fds[0].revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                std::chrono::milliseconds delay {0};
                QByteArray out;
                {
                    // board_ is used under mutex_ because other threads reach it through
                    // withBoard; the lock is not held while replies are written.
                    std::lock_guard<std::mutex> lock(mutex_);
                    out = board_.receive(QByteArray(buffer, static_cast<int>(n)), &delay);
                }
                if (!out.isEmpty()) {
                    auto due = SteadyClock::now() + delay;
                    // A reply is never due before the one queued ahead of it. Example: reply A is
                    // due at t+200 ms under a late fault; the fault is cleared and reply B would
                    // be due at t+50; B is raised to t+200 and goes out after A.
                    if (!queue.empty())
                        due = std::max(due, queue.back().due);
                    queue.push_back({due, out});
                }
            }
        } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            // Should not happen while the slave is held open; never spin on it.
            pollfd wake {wake_[0], POLLIN, 0};
            // Waits up to 20 ms on the wake pipe alone, so a persistent hang-up cannot busy-loop
            // and stop() is still seen.
            if (::poll(&wake, 1, 20) > 0)
                return;
        }

        // Sends every reply whose time has come, in order; the rest wait for the next poll
        // timeout.
        while (!queue.empty() && queue.front().due <= SteadyClock::now()) {
            writeOut(queue.front().bytes);
            queue.pop_front();
        }
    }
}

// A partial write resumes at done. If write fails other than by EINTR, for example EAGAIN when the
// buffer is full, it waits up to 100 ms for space and drops the rest of the reply if none comes.
void PtyBoard::writeOut(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nobody is reading the line and its buffer is full: a real board's
        // bytes would be lost on the wire too.
        pollfd out {master_, POLLOUT, 0};
        if (::poll(&out, 1, 100) <= 0)
            return;
    }
}

// These wrappers lock mutex_, directly or through withBoard, because serve() uses board_ from its
// own thread.
void PtyBoard::setFault(const Fault& fault)
{
    withBoard([&](BoardSim& b) { b.setFault(fault); });
}

void PtyBoard::clearFault()
{
    withBoard([](BoardSim& b) { b.clearFault(); });
}

QList<QByteArray> PtyBoard::frameLog() const
{
    // The const accessors lock directly, since withBoard is not const.
    std::lock_guard<std::mutex> lock(mutex_);
    return board_.frameLog();
}

void PtyBoard::clearFrameLog()
{
    withBoard([](BoardSim& b) { b.clearFrameLog(); });
}

std::uint8_t PtyBoard::peek(std::uint8_t r)
{
    return withBoard([r](BoardSim& b) { return b.gauge().peek(r); });
}

void PtyBoard::poke(std::uint8_t r, std::uint8_t value)
{
    withBoard([=](BoardSim& b) { b.gauge().poke(r, value); });
}

void PtyBoard::setVariant(Variant v)
{
    withBoard([v](BoardSim& b) { b.gauge().setVariant(v); });
}

void PtyBoard::setCellVoltage(int millivolts)
{
    withBoard([millivolts](BoardSim& b) { b.gauge().setCellVoltage(millivolts); });
}

bool PtyBoard::packPlus() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return board_.packPlus();
}

bool PtyBoard::packMinus() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return board_.packMinus();
}

bool PtyBoard::loadSwitch() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return board_.loadSwitch();
}

} // namespace sim
