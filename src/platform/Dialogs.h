// The one seam for message boxes. Every message of the program goes through dialogs(), so
// tests can install a scripted implementation that records texts and answers from a queue.
#pragma once

#include <QString>

namespace platform {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };

// The title a message box shows when its caller gives none.
inline const QString kAppTitle = QStringLiteral("kr4470X");

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
};

// The installed implementation; the QMessageBox one unless a test installed its own.
Dialogs& dialogs();
// Installs `d` (not owned) in place of the default; nullptr restores the default.
void setDialogs(Dialogs* d);

// Shorthand for the common case: OK button, no icon, the application's title.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = kAppTitle);

} // namespace platform
