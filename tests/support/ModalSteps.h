// Test helpers for modal windows: run a step inside a modal window's own event loop once it
// is the one on top, and a watchdog that closes a window a failing case left open, so the
// case fails instead of hanging in exec().
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `step` on the modal window of type W as soon as it is the one on top; the step runs
// inside that window's own event loop, so it can click and type like a person. Steps still
// waiting when `scope` is destroyed die with it.
template <class W> void whenOnTop(QObject* scope, std::function<void(W*)> step, int triesLeft = 300)
{
    QTimer::singleShot(10, scope, [scope, step, triesLeft] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()))
            step(w);
        else if (triesLeft > 0)
            whenOnTop<W>(scope, step, triesLeft - 1);
    });
}

// Closes the modal window on top when it has stayed open for a whole interval; `rescued`
// tells a case's cleanup that this happened.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int intervalMs = 5000)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* stray = QApplication::activeModalWidget()) {
                rescued = true;
                stray->close();
            }
        });
    }
    void start()
    {
        rescued = false;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    bool rescued = false;

private:
    QTimer m_timer;
};
