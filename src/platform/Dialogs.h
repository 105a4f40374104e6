// The one seam for message boxes and file choosers. Every message and file dialog of the
// program goes through dialogs(), so tests can install a scripted implementation that
// records texts and answers from a queue.
#pragma once

#include <QString>

#include <optional>

namespace platform {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };

// The title a message box shows when its caller gives none.
inline const QString kAppTitle = QStringLiteral("kr4470X");

enum class FileDialogKind { Open, Save };

// A file chooser as its caller sets it up. The filter is written as description and pattern
// pairs separated by vertical bars ("Text (*.txt)|*.txt|All Files (*.*)|*.*"). The default
// extension is kept as the caller wrote it ("*.GG"); the one a typed name gets is the first
// filter's (see ChooseFile). An initial name that is a pattern only selects what is listed.
struct FileDialogSetup {
    FileDialogKind kind = FileDialogKind::Open;
    QString filter;
    QString defaultExt;
    QString initialName;
    QString title;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
    // The name chosen in a file chooser, as the chooser gives it; nullopt when cancelled.
    // Neither form asks before overwriting (the callers ask themselves), and a name that
    // does not exist is returned too.
    virtual std::optional<QString> chooseFile(const FileDialogSetup& setup) = 0;
};

// The installed implementation; the QMessageBox one unless a test installed its own.
Dialogs& dialogs();
// Installs `d` (not owned) in place of the default; nullptr restores the default.
void setDialogs(Dialogs* d);

// Shorthand for the common case: OK button, no icon, the application's title.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = kAppTitle);

// Shows a file chooser. A chosen name is made absolute, and one without an extension gets
// the extension of the filter's first pattern (".txt" above); a blank name comes back as
// it is. nullopt when cancelled.
std::optional<QString> ChooseFile(const FileDialogSetup& setup);

// `name` with the extension of the first pattern of `filter` when its file name has none.
QString withFilterExtension(const QString& name, const QString& filter);

} // namespace platform
