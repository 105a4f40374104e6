// The login menu commands and their wiring to the main window.
#include "engineering/LoginCommands.h"

#include "app/Form2.h"
#include "engineering/frmChangePassword.h"
#include "engineering/frmLogin.h"

#include <QAction>

void mnuLogIn_Click()
{
    Form2& form = Form2::instance();
    // The command is chosen by the item's current caption, which serves as the login state, so a
    // caption changed elsewhere without matching it here makes the command do nothing.
    const QString caption = form.mnuLogIn->text();
    if (caption == QLatin1String("&Log In")) {
        showLogin(&form);
    } else if (caption == QLatin1String("&Log Off")) {
        form.mnuLogIn->setText(QStringLiteral("&Log In"));
        form.mnuChangePassword->setEnabled(false);
    }
}

void mnuChangePassword_Click() { showChangePassword(&Form2::instance()); }

void connectLoginHandlers(Form2& form)
{
    QObject::connect(form.mnuLogIn, &QAction::triggered, &form, [] { mnuLogIn_Click(); });
    QObject::connect(form.mnuChangePassword, &QAction::triggered, &form, [] { mnuChangePassword_Click(); });
    // The hook captures the window by reference, so it is only usable while that window lives.
    form.showLogin = [&form] { showLogin(&form); };
}
