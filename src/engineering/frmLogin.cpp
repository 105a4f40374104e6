// The "Log In" dialog and its login check.
#include "engineering/frmLogin.h"

#include "app/AppState.h"
#include "app/Form2.h"
#include "app/WindowHelpers.h"
#include "engineering/LoginDialogParts.h"
#include "engineering/Passwords.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Each dialog is built fresh with empty boxes; the user ID box takes the focus, and the tab order
// runs ID, password, OK, Cancel.
frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent)
{
    login_parts::setUpDialog(*this, QStringLiteral("frmLogin"), QStringLiteral("Log In"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    login_parts::addRow(*grid, 0, QStringLiteral("User ID"), lblGeneric[0], QStringLiteral("lblGeneric(0)"), txtUID,
        QStringLiteral("txtUID"));
    login_parts::addRow(*grid, 1, QStringLiteral("Password"), lblGeneric[1], QStringLiteral("lblGeneric(1)"), txtPW,
        QStringLiteral("txtPW"));
    login_parts::showStars(*txtPW);
    cmdOK = login_parts::addOkCancel(*grid, 2);
    // Each lambda captures its own index, so cmdOK[0] reports 0 (OK) and cmdOK[1] reports 1
    // (Cancel).
    for (size_t i = 0; i < cmdOK.size(); ++i)
        connect(cmdOK[i], &QPushButton::clicked, this, [this, i] { cmdOK_Click(int16_t(i)); });

    setTabOrder(txtUID, txtPW);
    setTabOrder(txtPW, cmdOK[0]);
    setTabOrder(cmdOK[0], cmdOK[1]);
    txtUID->setFocus();
    adjustSize();
    CenterForm(*this);
}

void frmLogin::cmdOK_Click(int16_t Index)
{
    // Every click sets restricted first, Cancel and a refused password included; only a Master
    // outcome clears it again below.
    bRestricted = true;
    if (Index != 0) {
        // This calls the base reject directly; calling this class's reject() would call
        // cmdOK_Click(1) again and never return.
        QDialog::reject();
        return;
    }
    const LoginOutcome outcome = checkLogin(txtPW->text(), storedPassword());
    // On a refused password only the message shows; the dialog stays open with what was typed, and
    // nothing is stored.
    if (outcome == LoginOutcome::Refused) {
        platform::MsgBox(QStringLiteral("Incorrect Password"));
        return;
    }
    // Any outcome other than Refused logs in: it stores the ID, enables Change Password and turns
    // the Log In menu item into Log Off.
    storeUserId(txtUID->text());
    Form2& form = Form2::instance();
    form.mnuChangePassword->setEnabled(true);
    form.mnuLogIn->setText(QStringLiteral("&Log Off"));
    if (outcome == LoginOutcome::Master)
        bRestricted = false;
    accept();
}

void frmLogin::reject() { cmdOK_Click(1); }

void frmLogin::setCaptions(const QString& first, const QString& second, const QString& caption)
{
    login_parts::setRowCaption(*lblGeneric[0], *txtUID, first);
    login_parts::setRowCaption(*lblGeneric[1], *txtPW, second);
    setWindowTitle(caption);
    setAccessibleName(caption);
}

void frmLogin::DoLogin()
{
    // These are the same captions the constructor sets, so a dialog used earlier for passwords
    // reads as a login again.
    setCaptions(QStringLiteral("User ID"), QStringLiteral("Password"), QStringLiteral("Log In"));
    exec();
}

void frmLogin::DoPassword()
{
    setCaptions(QStringLiteral("Password 1"), QStringLiteral("Password 2"), QStringLiteral("Set Unseal Passwords"));
    bPasswordMode = true;
    exec();
}

void showLogin(QWidget* parent)
{
    // The guard covers a dialog that its parent took down with it while it was open.
    QPointer<frmLogin> dialog(new frmLogin(parent));
    dialog->exec();
    // Once the parent has destroyed the dialog, data() is null, and deleting null does nothing.
    delete dialog.data();
}
