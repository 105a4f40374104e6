// The one seam for message boxes, file choosers and the colour chooser. Every message and
// every chooser of the program goes through dialogs(), so tests can install a scripted
// implementation that records what was asked and answers from a queue.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };

// The title a message box shows when its caller gives none.
inline const QString kAppTitle = QStringLiteral("kr4470X");

// Option flags of a file chooser, valued as the common file dialog values them.
constexpr int kFileHideReadOnly = 0x4;    // no "open as read-only" box (ours never has one)
constexpr int kFilePathMustExist = 0x800; // the chosen file's folder must exist

enum class FileDialogForm { Open, SaveAs };

// How a file chooser is set up. The filter is written as pairs of description and pattern
// joined by "|" ("Datalog Files (*.SUMMARY)|*.SUMMARY|All Files (*.*)|*.*"); several
// patterns in one pair are separated by ";".
struct FileDialogRequest {
    FileDialogForm form = FileDialogForm::Open;
    QString filter;
    QString defaultExt; // as the caller writes it, e.g. "*.SUMMARY"
    QString fileName;   // initial name; one with a wildcard only names what is listed
    QString title;
    int flags = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
    // The chosen file's full name, or no value when the person cancelled. The chooser lists
    // the files of the selected filter whatever the letter case of their names, and gives a
    // typed name without an extension the extension of the first filter. A pattern typed as
    // the name ("*.txt") lists the files it matches and the chooser stays open. It never asks
    // whether to replace an existing file: its callers ask that themselves.
    virtual std::optional<QString> chooseFile(const FileDialogRequest& request) = 0;
    // The colour the person chose, written &HBBGGRR, or no value when they cancelled. The
    // chooser opens on `initial`.
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
};

// The installed implementation; the QMessageBox one unless a test installed its own.
Dialogs& dialogs();
// Installs `d` (not owned) in place of the default; nullptr restores the default.
void setDialogs(Dialogs* d);

// What chooseFileToWrite asks about: only an existing file, or a folder of the name too.
enum class ExistingName { File, FileOrFolder };

// Asks for a file to write: shows the chooser and, when the chosen name is not blank and a
// file (or, with FileOrFolder, a folder) of that name exists, asks "File Exists, Overwrite?".
// Yes takes the name, No shows the chooser again with that name in it, Cancel (in the chooser
// or the question) gives no value.
std::optional<QString> chooseFileToWrite(FileDialogRequest request, ExistingName asked = ExistingName::File);

// Shorthand for the common case: OK button, no icon, the application's title.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
    const QString& title = kAppTitle);

// The filter's pairs as the Qt file dialog takes them: "description (patterns)" with the
// description as the caller wrote it and the patterns blank-separated, "*.*" written "*"
// (every file, with or without a dot). Qt matches the last bracketed list; the chooser hides
// it, so a person reads each description exactly as written ("All Files (*.*)").
QStringList qtNameFilters(const QString& filter);

// `name` with the extension of the filter's first pattern ("*.SUMMARY" gives ".SUMMARY")
// appended when the name has none; otherwise, or when that pattern has no plain extension,
// `name` as it is.
QString withDefaultExtension(const QString& name, const QString& filter);

} // namespace platform
