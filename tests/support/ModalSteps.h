// Steps that act on a modal window from inside its own event loop, as a person would while
// exec() waits: poll until a window of the wanted type is the one on top, then run the step.
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `step` on the modal window of type W as soon as it is on top (polled every 10 ms,
// for at most `triesLeft` polls). Steps still waiting die with `scope`, so they never touch
// the locals of a finished test case.
template <class W>
void whenOnTop(QObject* scope, std::function<void(W*)> step, int triesLeft = 300)
{
    QTimer::singleShot(10, scope, [scope, step, triesLeft] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()))
            step(w);
        else if (triesLeft > 0)
            whenOnTop<W>(scope, step, triesLeft - 1);
    });
}
