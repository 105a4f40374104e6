// Serves a simulated AX7100 board on a POSIX pseudo-terminal, from a thread
// of its own, so the PC side can open the device like a real serial port.
#pragma once

#include "BoardSim.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace sim {

class PtyBoard {
public:
    PtyBoard();
    ~PtyBoard(); // stops
    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;

    // Opens a new pseudo-terminal and starts answering on it. The board and
    // gauge state is kept across stop() and start().
    bool start(QString* error = nullptr);
    // Stops answering, closes the pseudo-terminal and removes the symlink.
    void stop();
    bool running() const { return thread_.joinable(); }

    QString devicePath() const { return path_; } // e.g. /dev/pts/7; empty while stopped
    // Points linkPath at the device (an old symlink there is replaced).
    bool makeSymlink(const QString& linkPath, QString* error = nullptr);

    // Runs f(BoardSim&) under the board's lock; everything touching the
    // board from another thread goes through here.
    template <class F> auto withBoard(F&& f)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::forward<F>(f)(board_);
    }

    void setFault(const Fault& fault);
    void clearFault();
    QList<QByteArray> frameLog() const;
    void clearFrameLog();
    std::uint8_t peek(std::uint8_t r);
    void poke(std::uint8_t r, std::uint8_t value);
    void setVariant(Variant v);
    void setCellVoltage(int millivolts);
    bool packPlus() const;
    bool packMinus() const;
    bool loadSwitch() const;

private:
    void serve();
    void writeOut(const QByteArray& bytes);
    void closeAll();

    mutable std::mutex mutex_;
    BoardSim board_;
    std::thread thread_;
    int master_ = -1;
    int slave_ = -1; // held open so the master never sees a hang-up when the PC closes its side
    int wake_[2] = {-1, -1};
    QString path_;
    QString link_;
};

} // namespace sim
