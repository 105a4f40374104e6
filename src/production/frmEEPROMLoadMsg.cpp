// frmEEPROMLoadMsg: caption, label and "OK" button, laid out in twips.
#include "production/frmEEPROMLoadMsg.h"

#include "app/WindowHelpers.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// A guarded pointer to the one notice: it reads null by itself once the dialog is destroyed, so
// exists() and the checks below treat a deleted notice as absent.
QPointer<frmEEPROMLoadMsg> g_instance;
} // namespace

frmEEPROMLoadMsg& frmEEPROMLoadMsg::instance()
{
    // A notice first made here has no parent window, so no other widget owns it; it lives until
    // unload().
    if (!g_instance)
        g_instance = new frmEEPROMLoadMsg(nullptr);
    return *g_instance;
}

bool frmEEPROMLoadMsg::exists() { return !g_instance.isNull(); }

void frmEEPROMLoadMsg::unload()
{
    // The label and button are the dialog's children and go with it; with no instance this delete
    // does nothing.
    delete g_instance.data();
    g_instance.clear();
}

frmEEPROMLoadMsg::frmEEPROMLoadMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmEEPROMLoadMsg"));
    setWindowTitle(QStringLiteral("Before Testing Can Begin"));
    setAccessibleName(windowTitle());
    // 4320 by 1440 twips is three inches by one; the label spans 240 to 4080 and the button 1560
    // to 2760, both centred on 2160.
    setFixedSize(platform::twipsToPixels(4320), platform::twipsToPixels(1440));

    lblEELoadMsg = new QLabel(QStringLiteral("Load EEPROM File before Test Start"), this);
    lblEELoadMsg->setObjectName(QStringLiteral("lblEELoadMsg"));
    lblEELoadMsg->setTextFormat(Qt::PlainText);
    lblEELoadMsg->setAlignment(Qt::AlignCenter);
    lblEELoadMsg->setAccessibleName(lblEELoadMsg->text());
    platform::setGeometryTwips(lblEELoadMsg, 240, 240, 3840, 300);

    cmdEELoadOK = new QPushButton(QStringLiteral("OK"), this);
    cmdEELoadOK->setObjectName(QStringLiteral("cmdEELoadOK"));
    cmdEELoadOK->setDefault(true);
    cmdEELoadOK->setAccessibleName(cmdEELoadOK->text());
    platform::setGeometryTwips(cmdEELoadOK, 1560, 780, 1200, 420);
    connect(cmdEELoadOK, &QPushButton::clicked, this, &frmEEPROMLoadMsg::cmdEELoadOK_Click);

    Form_Load();
}

void frmEEPROMLoadMsg::Form_Load() { CenterForm(*this); }

void frmEEPROMLoadMsg::cmdEELoadOK_Click() { accept(); }

void showEEPROMLoadMsg(QWidget* parent)
{
    // An instance already made by instance() is reused as it is, so `parent` only applies when
    // none exists yet.
    if (!g_instance)
        g_instance = new frmEEPROMLoadMsg(parent);
    g_instance->exec();
    // Closed and discarded: the next START that finds no constants creates it anew.
    frmEEPROMLoadMsg::unload();
}
