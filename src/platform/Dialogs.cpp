// Default message boxes over QMessageBox, and the switch that lets tests replace them.
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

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

} // namespace platform
