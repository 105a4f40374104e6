// frmSerNumRequired: caption, label and "OK" button, laid out in twips.
#include "production/frmSerNumRequired.h"

#include "app/WindowHelpers.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// Being a QPointer, it turns null once the dialog is deleted, which is what exists() reports.
QPointer<frmSerNumRequired> g_instance;
} // namespace

frmSerNumRequired& frmSerNumRequired::instance()
{
    // Made with no parent window here, the notice stays until unload() deletes it.
    if (!g_instance)
        g_instance = new frmSerNumRequired(nullptr);
    return *g_instance;
}

bool frmSerNumRequired::exists() { return !g_instance.isNull(); }

void frmSerNumRequired::unload()
{
    // Deleting the dialog takes its label and button with it; with no instance the delete is a
    // no-op.
    delete g_instance.data();
    g_instance.clear();
}

frmSerNumRequired::frmSerNumRequired(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSerNumRequired"));
    setWindowTitle(QStringLiteral("Serial Number Required"));
    setAccessibleName(windowTitle());
    // Three inches by one at 1440 twips to the inch: the 1200-twip button from 1560 and the
    // 3840-twip label from 240 both centre on 2160.
    setFixedSize(platform::twipsToPixels(4320), platform::twipsToPixels(1440));

    lblSerNumRequired = new QLabel(QStringLiteral("Please Enter Valid Serial Number"), this);
    lblSerNumRequired->setObjectName(QStringLiteral("lblSerNumRequired"));
    lblSerNumRequired->setTextFormat(Qt::PlainText);
    lblSerNumRequired->setAlignment(Qt::AlignCenter);
    lblSerNumRequired->setAccessibleName(lblSerNumRequired->text());
    platform::setGeometryTwips(lblSerNumRequired, 240, 240, 3840, 300);

    cmdSerNumRequired = new QPushButton(QStringLiteral("OK"), this);
    cmdSerNumRequired->setObjectName(QStringLiteral("cmdSerNumRequired"));
    cmdSerNumRequired->setDefault(true);
    cmdSerNumRequired->setAccessibleName(cmdSerNumRequired->text());
    platform::setGeometryTwips(cmdSerNumRequired, 1560, 780, 1200, 420);
    connect(cmdSerNumRequired, &QPushButton::clicked, this, &frmSerNumRequired::cmdSerNumRequired_Click);

    Form_Load();
}

void frmSerNumRequired::Form_Load() { CenterForm(*this); }

void frmSerNumRequired::cmdSerNumRequired_Click() { accept(); }

void showSerNumRequired(QWidget* parent)
{
    if (!g_instance)
        g_instance = new frmSerNumRequired(parent);
    // exec() blocks in its own event loop until OK or the close button ends the dialog; the unload
    // that follows means each call shows a freshly built notice.
    g_instance->exec();
    frmSerNumRequired::unload();
}
