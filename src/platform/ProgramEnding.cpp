// The process-wide "ending" flag and its notifier.
#include "platform/ProgramEnding.h"

namespace platform {
namespace {
bool g_ending = false;
}

bool programEnding() { return g_ending; }

void setProgramEnding(bool ending)
{
    // Emits only on the change from not ending to ending; a repeated true, or a false, just sets
    // the flag.
    const bool begins = ending && !g_ending;
    g_ending = ending;
    if (begins)
        emit EndingNotifier::instance().ending();
}

EndingNotifier& EndingNotifier::instance()
{
    // Made on first use and never deleted.
    static EndingNotifier* notifier = new EndingNotifier();
    return *notifier;
}

} // namespace platform
