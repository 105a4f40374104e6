// The program is ending: waits return at once, loops stop at their next step and message
// boxes are not shown, so an operation caught in the middle unwinds quickly. Frames still go
// out, so what it opened (the programming gate, the E2 VCC line) is closed on its way out.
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
