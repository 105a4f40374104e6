// Default message boxes, file choosers and colour chooser over QMessageBox, QFileDialog and
// QColorDialog, the filter helpers, and the switch that lets tests replace them.
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace platform {
namespace {

// A name counts as a pattern when it holds either wildcard, * or ?.
bool isPattern(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

class QtDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        // An operation unwinding while the program ends has no one left to answer it.
        if (programEnding())
            return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        }
        switch (buttons) {
        case MsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        // exec gives the standard button that was pressed; Ok and any result not listed here come
        // back as OK.
        switch (box.exec()) {
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        default: return MsgAnswer::OK;
        }
    }

    std::optional<QString> chooseFile(const FileDialogRequest& request) override
    {
        if (programEnding())
            return std::nullopt;
        // Qt's own dialog on every platform, so listing and extension rules are the same
        // everywhere.
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // Turning off the overwrite question leaves that question to callers such as
        // chooseFileToWrite.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setAcceptMode(
            request.form == FileDialogForm::SaveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // AnyFile accepts a name that does not exist yet, in the Open form too.
        dialog.setFileMode(QFileDialog::AnyFile);
        // Clearing CaseSensitive is what makes the filters match file names in any letter case.
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        // The descriptions already name their patterns, as the caller wrote them.
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        const QStringList filters = qtNameFilters(request.filter);
        dialog.setNameFilters(filters);
        // A pattern as the initial name ("*.GG") only says which files to list, and the first
        // filter lists them already; in the name box it would come back as a name.
        if (!isPattern(request.fileName))
            dialog.selectFile(request.fileName);
        // The chooser stays open after an empty selection, a typed pattern or a missing folder;
        // only a returned name or the person cancelling ends the loop.
        while (dialog.exec() == QDialog::Accepted) {
            const QStringList chosen = dialog.selectedFiles();
            if (chosen.isEmpty())
                continue;
            const QFileInfo typed(chosen.first());
            if (isPattern(typed.fileName())) {
                // A pattern typed as the name lists the files it matches, and the chooser stays.
                dialog.setDirectory(typed.path());
                // The typed pattern goes first in the list, ahead of the caller's filters, which
                // stay available after it.
                dialog.setNameFilters(QStringList {typed.fileName()} + filters);
                // Clearing the name box keeps the pattern from coming back as a name when the
                // person next accepts.
                dialog.selectFile(QString());
                continue;
            }
            // The default extension is added before the path is made absolute; "run1" with the
            // filter "...|*.SUMMARY" becomes run1.SUMMARY in the chosen folder.
            const QString name = QFileInfo(withDefaultExtension(typed.filePath(), request.filter)).absoluteFilePath();
            // This check runs only when the caller set kFilePathMustExist; the warning is shown
            // over the chooser, which then stays open.
            if ((request.flags & kFilePathMustExist) && !QFileInfo(name).absoluteDir().exists()) {
                QMessageBox::warning(&dialog, request.title,
                    QDir::toNativeSeparators(name)
                        + QStringLiteral("\nThe folder does not exist. Check the path and try again."));
                continue;
            }
            return name;
        }
        return std::nullopt;
    }

    std::optional<uint32_t> chooseColor(uint32_t initial) override
    {
        if (programEnding())
            return std::nullopt;
        QColorDialog dialog(vbColor(initial), QApplication::activeWindow());
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        // An invalid selected colour is treated like a cancel.
        if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
            return std::nullopt;
        return vbColorValue(dialog.selectedColor());
    }
};

// g_default answers whenever nothing is installed; g_installed is never owned or deleted here.
QtDialogs g_default;
Dialogs* g_installed = nullptr;

} // namespace

Dialogs& dialogs() { return g_installed ? *g_installed : g_default; }

void setDialogs(Dialogs* d) { g_installed = d; }

QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read in pairs of description and patterns; a final description with no patterns
    // after it is dropped. "A|*.a;*.b|All|*.*" gives "A (*.a *.b)" and "All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // SkipEmptyParts drops the empty pieces that ";;" or a trailing ";" would leave.
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

QString withDefaultExtension(const QString& name, const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return name;
    // Only the first pattern of the first pair decides the extension.
    const QString first = parts[1].split(QLatin1Char(';')).first().trimmed();
    // This matches "*." followed by text without *, ? or a dot: "*.SUMMARY" captures SUMMARY,
    // while "*.*" and "*.tar.gz" do not match.
    static const QRegularExpression plainExtension(QStringLiteral("^\\*\\.([^*?.]+)$"));
    const QRegularExpressionMatch m = plainExtension.match(first);
    if (!m.hasMatch())
        return name;
    const QString fileName = QFileInfo(name).fileName();
    // A dot after the first character counts as an extension: "a.b" stays as it is, but ".profile"
    // has no dot past position 0 and gains one. A name ending in a separator has an empty file
    // name and stays as it is.
    if (fileName.isEmpty() || fileName.lastIndexOf(QLatin1Char('.')) > 0)
        return name;
    return name + QLatin1Char('.') + m.captured(1);
}

std::optional<QString> chooseFileToWrite(FileDialogRequest request, ExistingName asked)
{
    // Each No loops back to the chooser, which opens again on the name just refused.
    for (;;) {
        const std::optional<QString> name = dialogs().chooseFile(request);
        if (!name)
            return std::nullopt;
        const QFileInfo existing(*name);
        // File counts only a regular file; FileOrFolder also counts a folder of that name.
        const bool exists = asked == ExistingName::File ? existing.isFile() : existing.exists();
        // A blank name, or one with nothing existing under it, is returned without asking.
        if (name->trimmed().isEmpty() || !exists)
            return name;
        switch (MsgBox(QStringLiteral("File Exists, Overwrite?"), MsgButtons::YesNoCancel, MsgIcon::Exclamation,
            QStringLiteral("Overwrite File"))) {
        case MsgAnswer::Yes: return name;
        // The refused name becomes the chooser's initial name, so the next showing opens with it
        // already selected.
        case MsgAnswer::No: request.fileName = *name; break;
        // Cancel, and any other answer, gives no value; while the program ends, MsgBox answers
        // Cancel, so this branch is taken then.
        default: return std::nullopt;
        }
    }
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return dialogs().message(text, buttons, icon, title);
}

} // namespace platform
