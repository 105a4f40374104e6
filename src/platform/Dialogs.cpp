// Default message boxes over QMessageBox and file choosers over QFileDialog, and the switch
// that lets tests replace them.
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {
namespace {

bool isPattern(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// The patterns of a "description|pattern|..." filter, in order.
QStringList filterPatterns(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList patterns;
    for (qsizetype i = 1; i < parts.size(); i += 2)
        patterns << parts[i];
    return patterns;
}

// The same filter as the file dialog takes it: "description (patterns)" per pair. The
// description is shown as written; "*.*" stands for every file, as it does on the system
// the filters were written for, also for names without a dot.
QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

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
        switch (box.exec()) {
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        default: return MsgAnswer::OK;
        }
    }

    std::optional<QString> chooseFile(const FileDialogSetup& setup) override
    {
        if (programEnding())
            return std::nullopt;
        QFileDialog dialog(QApplication::activeWindow(), setup.title);
        // Qt's own dialog everywhere, so the filters below match names in any letter case.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // The descriptions already name their patterns.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(setup.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        const QStringList filters = qtNameFilters(setup.filter);
        dialog.setNameFilters(filters);
        // "*.gg" lists "A.GG" too: constant files come from systems where case is no part
        // of a name.
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        // A pattern as the initial name ("*.GG") only says which files to list, and the
        // first filter lists them already; in the name box it would come back as a name.
        if (!setup.initialName.isEmpty() && !isPattern(setup.initialName))
            dialog.selectFile(setup.initialName);
        for (;;) {
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            const QString file = dialog.selectedFiles().value(0);
            const QFileInfo info(file);
            if (!isPattern(info.fileName()))
                return file;
            // A pattern typed as the name lists the files it matches, and the dialog stays.
            dialog.setDirectory(info.path());
            dialog.setNameFilters(QStringList {info.fileName()} + filters);
            dialog.selectFile(QString());
        }
    }
};

QtDialogs g_default;
Dialogs* g_installed = nullptr;

} // namespace

Dialogs& dialogs() { return g_installed ? *g_installed : g_default; }

void setDialogs(Dialogs* d) { g_installed = d; }

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return dialogs().message(text, buttons, icon, title);
}

QString withFilterExtension(const QString& name, const QString& filter)
{
    const QStringList patterns = filterPatterns(filter);
    if (patterns.isEmpty())
        return name;
    const QString first = patterns.first().split(u';').first().trimmed();
    const qsizetype dot = first.lastIndexOf(u'.');
    if (dot < 0)
        return name;
    const QString extension = first.mid(dot);
    if (extension.contains(u'*') || extension.contains(u'?') || extension == QLatin1String("."))
        return name;
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || fileName.contains(u'.'))
        return name;
    return name + extension;
}

std::optional<QString> ChooseFile(const FileDialogSetup& setup)
{
    std::optional<QString> chosen = dialogs().chooseFile(setup);
    if (!chosen || chosen->trimmed().isEmpty())
        return chosen;
    return QFileInfo(withFilterExtension(*chosen, setup.filter)).absoluteFilePath();
}

} // namespace platform
