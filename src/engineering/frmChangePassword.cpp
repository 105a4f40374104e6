// The "Change Password" dialog.
#include "engineering/frmChangePassword.h"

#include "app/WindowHelpers.h"
#include "engineering/LoginDialogParts.h"
#include "engineering/Passwords.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

frmChangePassword::frmChangePassword(QWidget* parent)
    : QDialog(parent)
{
    login_parts::setUpDialog(*this, QStringLiteral("frmChangePassword"), QStringLiteral("Change Password"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // addRow creates the label and the edit box for the row and hands them back through the
    // references, so the members are set when it returns.
    login_parts::addRow(*grid, 0, QStringLiteral("User ID"), lblGeneric[0], QStringLiteral("lblGeneric(0)"), txtUID,
        QStringLiteral("txtUID"));
    login_parts::addRow(*grid, 1, QStringLiteral("New Password"), lblGeneric[1], QStringLiteral("lblGeneric(1)"),
        txtPW[0], QStringLiteral("txtPW(0)"));
    login_parts::addRow(*grid, 2, QStringLiteral("Confirm New Password"), lblGeneric[2],
        QStringLiteral("lblGeneric(2)"), txtPW[1], QStringLiteral("txtPW(1)"));
    login_parts::showStars(*txtPW[0]);
    login_parts::showStars(*txtPW[1]);
    // The two buttons come back in index order; cmdOK_Click treats 0 as OK and 1 as Cancel.
    cmdOK = login_parts::addOkCancel(*grid, 3);
    for (size_t i = 0; i < cmdOK.size(); ++i)
        connect(cmdOK[i], &QPushButton::clicked, this, [this, i] { cmdOK_Click(int16_t(i)); });

    // Tab order runs from user ID through both password boxes to OK, then Cancel.
    setTabOrder(txtUID, txtPW[0]);
    setTabOrder(txtPW[0], txtPW[1]);
    setTabOrder(txtPW[1], cmdOK[0]);
    setTabOrder(cmdOK[0], cmdOK[1]);
    txtUID->setFocus();
    adjustSize();
    CenterForm(*this);
}

void frmChangePassword::cmdOK_Click(int16_t Index)
{
    // Any index other than 0 closes the dialog as Cancel and stores nothing.
    if (Index != 0) {
        reject();
        return;
    }
    // Only a password that reads back as it was stored is taken: any other would lock the
    // operator out.
    if (!newPasswordAccepted(txtPW[0]->text(), txtPW[1]->text())) {
        platform::MsgBox(QStringLiteral("Invalid Password Entry"));
        return;
    }
    // The first box is stored; newPasswordAccepted has already checked it against the
    // confirmation.
    storePassword(txtPW[0]->text());
    platform::MsgBox(QStringLiteral("New Password Accepted"));
    accept();
}

void showChangePassword(QWidget* parent)
{
    // The guard covers a dialog that its parent took down with it while it was open.
    QPointer<frmChangePassword> dialog(new frmChangePassword(parent));
    // exec blocks until the dialog closes; if its parent deleted it meanwhile, the guard is null
    // and deleting null does nothing.
    dialog->exec();
    delete dialog.data();
}
