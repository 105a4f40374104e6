// The program is ending: waits return at once, nothing more goes out on the serial line and
// message boxes are not shown, so an operation caught in the middle unwinds quickly and
// never drives the bus after its window is gone.
#pragma once

#include <QObject>

namespace platform {

bool programEnding();
void setProgramEnding(bool ending);

// Tells running waits that the program has begun to end.
class EndingNotifier : public QObject {
    Q_OBJECT
public:
    static EndingNotifier& instance();
signals:
    void ending();
};

} // namespace platform
