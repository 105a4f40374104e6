// The login and change-password dialogs driven by keys and clicks over the main window: their
// controls, the login rules with bRestricted and the "Security" keys, every way of closing,
// Log Off, and the new passwords that are refused.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "engineering/LoginCommands.h"
#include "engineering/Passwords.h"
#include "engineering/frmChangePassword.h"
#include "engineering/frmLogin.h"
#include "startup/Startup.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Types text as key presses; characters beyond ASCII arrive as the text of a key event, as
// from a keyboard layout that has them.
void type(QWidget* box, const QString& text)
{
    // Each character is sent on its own. For example, "Åse" sends Å as key-event text and s and e
    // as plain key clicks, so the line edit receives the same three characters either way.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A "Security" key as the file holds it; empty when it is missing.
QString securityKey(const char* key)
{
    // The empty default lets a missing key compare equal to QString(), which is how the cases
    // check that "UID" or "PW" was never written.
    return ReadIni(QStringLiteral("Security"), QString::fromLatin1(key), QString(), sIniFile);
}

// The names of the widgets that Tab visits, starting at the one with the focus.
QStringList tabOrder(int count)
{
    // Each step records the focused widget and presses Tab on it. Asking for one more name than
    // there are stops shows whether focus wraps back to the first one. If nothing has the focus,
    // the loop stops and the shorter list fails the comparison.
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            break;
        names << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return names;
}

} // namespace

// Each case runs with a fresh temporary settings directory, a ScriptedDialogs that records message
// boxes, and a watchdog. A modal dialog is driven by registering a whenOnTop handler first and
// then opening the dialog. The handler runs while the dialog is on top, so its findings go into
// locals that are checked after the opening call returns.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> iniDir;
    // Recreated in every case, so its shown list starts empty. Cases read text, buttons, title and
    // icon of each recorded box from that list.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Started in init and stopped in cleanup; its rescued flag fails a case that left a modal
    // window for it to close.
    ModalWatchdog watchdog;
    // Context object passed to whenOnTop; a new one is made in each init and deleted in cleanup.
    QObject* scope = nullptr;

    Form2& form() { return Form2::instance(); }

    // Whether Options > Change Password opens its dialog. The item is hidden, and Qt reports
    // a hidden action as disabled whatever it was set to, so its state shows in what a
    // trigger does.
    bool changePasswordLive()
    {
        // A local context ends with this call, unlike scope, which lasts for the whole case.
        QObject probe;
        bool shown = false;
        // The handler must be registered before the trigger. If the trigger opens nothing, shown
        // stays false.
        whenOnTop<frmChangePassword>(&probe, [&](frmChangePassword* d) {
            shown = true;
            QTest::keyClick(d->txtUID, Qt::Key_Escape);
        });
        form().mnuChangePassword->trigger();
        return shown;
    }

    // Logs in through Options > Log In with `password`; true when the dialog closed by it.
    bool logIn(const QString& password, const QString& uid = QString())
    {
        // closed is read right after OK. A refused password leaves the dialog visible, so Esc
        // closes it and the trigger can return.
        bool closed = false;
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            type(d->txtUID, uid);
            type(d->txtPW, password);
            QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
            closed = !d->isVisible();
            if (!closed)
                QTest::keyClick(d->txtPW, Qt::Key_Escape);
        });
        form().mnuLogIn->trigger();
        return closed;
    }

    // Types the two entries of the change-password dialog and presses OK; returns whether
    // the dialog closed by it (Esc closes it otherwise, after the entries were checked).
    bool changePassword(const QString& password, const QString& confirmation, bool* keptEntries = nullptr)
    {
        // The dialog is opened through the handler, not the menu item, so these cases need no
        // login first. keptEntries is read after OK and before Esc.
        bool closed = false;
        whenOnTop<frmChangePassword>(scope, [&](frmChangePassword* d) {
            type(d->txtUID, QStringLiteral("me"));
            type(d->txtPW[0], password);
            type(d->txtPW[1], confirmation);
            QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
            closed = !d->isVisible();
            if (keptEntries)
                *keptEntries = d->txtPW[0]->text() == password && d->txtPW[1]->text() == confirmation;
            if (!closed)
                QTest::keyClick(d->txtPW[1], Qt::Key_Escape);
        });
        mnuChangePassword_Click();
        return closed;
    }

private slots:
    // The new temporary directory means that no "PW" or "UID" key exists when a case starts.
    void init()
    {
        iniDir = std::make_unique<QTemporaryDir>();
        QVERIFY(iniDir->isValid());
        qputenv("KR4470X_INI_DIR", iniDir->path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
        dialogs = std::make_unique<ScriptedDialogs>();
        // Starting from false lets a case that expects true prove the login code set it.
        bRestricted = false;
        scope = new QObject;
        watchdog.start();
        Form2& f = form();
        // cleanup unloads the form, so the handlers are connected again for each case.
        connectHandlers(f);
        // As start-up leaves them.
        f.mnuLogIn->setVisible(false);
        f.mnuChangePassword->setVisible(false);
    }

    // The watchdog is stopped before anything is torn down, and its rescued flag is checked last,
    // so a dialog it had to close still fails the case.
    void cleanup()
    {
        watchdog.stop();
        delete scope;
        scope = nullptr;
        Form2::unload();
        dialogs.reset();
        QVERIFY2(!watchdog.rescued, "a modal window was left open");
    }

    // The controls exist only while the dialog is shown, so everything is collected inside the
    // handler and compared after the trigger returns.
    void loginDialog()
    {
        QStringList captions;
        QStringList names;
        QStringList order;
        QString stars;
        bool noCloseBox = false;
        bool modalOverMainWindow = false;
        bool namedMembers = false;
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            captions << d->windowTitle() << d->lblGeneric[0]->text() << d->lblGeneric[1]->text() << d->cmdOK[0]->text()
                     << d->cmdOK[1]->text();
            names << d->accessibleName() << d->lblGeneric[0]->accessibleName() << d->txtUID->accessibleName()
                  << d->lblGeneric[1]->accessibleName() << d->txtPW->accessibleName() << d->cmdOK[0]->accessibleName()
                  << d->cmdOK[1]->accessibleName();
            // A missing WindowCloseButtonHint means the title bar offers no close box.
            noCloseBox = !(d->windowFlags() & Qt::WindowCloseButtonHint);
            modalOverMainWindow = d->isModal() && d->parentWidget() == &form();
            namedMembers = d->objectName() == QLatin1String("frmLogin")
                && d->findChild<QLabel*>(QStringLiteral("lblGeneric(0)")) == d->lblGeneric[0]
                && d->findChild<QLabel*>(QStringLiteral("lblGeneric(1)")) == d->lblGeneric[1]
                && d->findChild<QLineEdit*>(QStringLiteral("txtUID")) == d->txtUID
                && d->findChild<QLineEdit*>(QStringLiteral("txtPW")) == d->txtPW
                && d->findChild<QPushButton*>(QStringLiteral("cmdOK(0)")) == d->cmdOK[0]
                && d->findChild<QPushButton*>(QStringLiteral("cmdOK(1)")) == d->cmdOK[1];
            // Five names for four stops: starting at txtUID and returning to it shows where focus
            // begins and that Tab wraps.
            order = tabOrder(5);
            // "a b" is three characters, and the three stars show that the blank is masked too.
            type(d->txtPW, QStringLiteral("a b"));
            stars = d->txtPW->displayText();
            // Leaving text in both boxes before Esc is what makes the empty boxes on the next
            // showing meaningful.
            type(d->txtUID, QStringLiteral("x"));
            QTest::keyClick(d->txtUID, Qt::Key_Escape);
        });
        form().mnuLogIn->trigger();
        QCOMPARE(captions, (QStringList {"Log In", "User ID", "Password", "OK", "Cancel"}));
        QCOMPARE(names, (QStringList {"Log In", "User ID", "User ID", "Password", "Password", "OK", "Cancel"}));
        QVERIFY(noCloseBox);
        QVERIFY(modalOverMainWindow);
        QVERIFY(namedMembers);
        QCOMPARE(order, (QStringList {"txtUID", "txtPW", "cmdOK(0)", "cmdOK(1)", "txtUID"}));
        QCOMPARE(stars, QStringLiteral("***"));

        // The next showing starts with empty boxes.
        QStringList texts;
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            texts << d->txtUID->text() << d->txtPW->text();
            QTest::keyClick(d->txtUID, Qt::Key_Escape);
        });
        form().mnuLogIn->trigger();
        QCOMPARE(texts, (QStringList {"", ""}));
    }

    // The same checks are made for the change-password dialog, opened through its handler.
    void changePasswordDialog()
    {
        QStringList captions;
        QStringList names;
        QStringList order;
        QStringList stars;
        bool noCloseBox = false;
        bool modalOverMainWindow = false;
        bool namedMembers = false;
        whenOnTop<frmChangePassword>(scope, [&](frmChangePassword* d) {
            captions << d->windowTitle() << d->lblGeneric[0]->text() << d->lblGeneric[1]->text()
                     << d->lblGeneric[2]->text() << d->cmdOK[0]->text() << d->cmdOK[1]->text();
            names << d->accessibleName() << d->lblGeneric[0]->accessibleName() << d->txtUID->accessibleName()
                  << d->lblGeneric[1]->accessibleName() << d->txtPW[0]->accessibleName()
                  << d->lblGeneric[2]->accessibleName() << d->txtPW[1]->accessibleName()
                  << d->cmdOK[0]->accessibleName() << d->cmdOK[1]->accessibleName();
            noCloseBox = !(d->windowFlags() & Qt::WindowCloseButtonHint);
            modalOverMainWindow = d->isModal() && d->parentWidget() == &form();
            namedMembers = d->objectName() == QLatin1String("frmChangePassword")
                && d->findChild<QLabel*>(QStringLiteral("lblGeneric(2)")) == d->lblGeneric[2]
                && d->findChild<QLineEdit*>(QStringLiteral("txtUID")) == d->txtUID
                && d->findChild<QLineEdit*>(QStringLiteral("txtPW(0)")) == d->txtPW[0]
                && d->findChild<QLineEdit*>(QStringLiteral("txtPW(1)")) == d->txtPW[1]
                && d->findChild<QPushButton*>(QStringLiteral("cmdOK(1)")) == d->cmdOK[1];
            // Six names for five stops, ending back at txtUID.
            order = tabOrder(6);
            // The two entries differ ("ab" and "abc"), yet no box appears, because nothing is
            // checked until OK.
            type(d->txtPW[0], QStringLiteral("ab"));
            type(d->txtPW[1], QStringLiteral("abc"));
            stars << d->txtPW[0]->displayText() << d->txtPW[1]->displayText();
            QTest::keyClick(d->txtUID, Qt::Key_Escape);
        });
        mnuChangePassword_Click();
        QCOMPARE(captions,
            (QStringList {"Change Password", "User ID", "New Password", "Confirm New Password", "OK", "Cancel"}));
        QCOMPARE(names,
            (QStringList {"Change Password", "User ID", "User ID", "New Password", "New Password",
                "Confirm New Password", "Confirm New Password", "OK", "Cancel"}));
        QVERIFY(noCloseBox);
        QVERIFY(modalOverMainWindow);
        QVERIFY(namedMembers);
        QCOMPARE(order, (QStringList {"txtUID", "txtPW(0)", "txtPW(1)", "cmdOK(0)", "cmdOK(1)", "txtUID"}));
        QCOMPARE(stars, (QStringList {"**", "***"}));
        // Neither typing nor Esc shows a message box.
        QVERIFY(dialogs->shown.isEmpty());

        QStringList texts;
        whenOnTop<frmChangePassword>(scope, [&](frmChangePassword* d) {
            texts << d->txtUID->text() << d->txtPW[0]->text() << d->txtPW[1]->text();
            QTest::keyClick(d->txtUID, Qt::Key_Escape);
        });
        mnuChangePassword_Click();
        QCOMPARE(texts, (QStringList {"", "", ""}));
    }

    // The restricted column is false only in the rows that type "tqzw", whatever password was
    // stored before.
    void login_data()
    {
        QTest::addColumn<QString>("stored"); // the "PW" key's password before; empty: no key
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("initial password, no PW key") << ""
                                                     << "0" << true << true;
        QTest::newRow("master password, no PW key") << ""
                                                    << "tqzw" << true << false;
        QTest::newRow("master in capitals") << ""
                                            << "TQZW" << false << true;
        QTest::newRow("master and a blank") << ""
                                            << "tqzw " << false << true;
        // An empty password is refused even though no "PW" key exists.
        QTest::newRow("nothing typed") << ""
                                       << "" << false << true;
        QTest::newRow("new password") << "Abc"
                                      << "Abc" << true << true;
        QTest::newRow("new password, other case") << "Abc"
                                                  << "abc" << false << true;
        QTest::newRow("initial after a new one") << "Abc"
                                                 << "0" << false << true;
        QTest::newRow("master after a new one") << "Abc"
                                                << "tqzw" << true << false;
    }
    // Each row opens the dialog through the menu with "Op 1" as the user ID and its password.
    void login()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(bool, restricted);
        // An empty stored value leaves the "PW" key absent, so the dialog checks against its
        // initial password.
        if (!stored.isEmpty())
            storePassword(stored);
        Form2& f = form();
        bool keptEntries = false;
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            type(d->txtUID, QStringLiteral("Op 1"));
            type(d->txtPW, typed);
            QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
            // Only a refused attempt leaves the dialog visible. Its entries are checked and then
            // Cancel closes it.
            if (d->isVisible()) {
                keptEntries = d->txtUID->text() == QLatin1String("Op 1") && d->txtPW->text() == typed;
                QTest::mouseClick(d->cmdOK[1], Qt::LeftButton);
            }
        });
        f.mnuLogIn->trigger();
        QCOMPARE(bRestricted, restricted);
        // The stored form is written by the first attempt and is as long as its password.
        QCOMPARE(securityKey("PW"), ScramblePassword(stored.isEmpty() ? QStringLiteral("0") : stored));
        // Acceptance stores the user ID as typed, blank included, and turns the item into Log Off.
        // It also makes Change Password open its dialog.
        if (accepted) {
            QVERIFY(dialogs->shown.isEmpty());
            QCOMPARE(securityKey("UID"), QStringLiteral("Op 1"));
            QCOMPARE(f.mnuLogIn->text(), QStringLiteral("&Log Off"));
            QVERIFY(changePasswordLive());
        } else {
            QCOMPARE(dialogs->shown.size(), 1);
            QCOMPARE(dialogs->shown[0].text, QStringLiteral("Incorrect Password"));
            QCOMPARE(dialogs->shown[0].buttons, platform::MsgButtons::OK);
            QCOMPARE(dialogs->shown[0].title, platform::kAppTitle);
            QVERIFY2(keptEntries, "the dialog stays open with the entries as typed");
            QCOMPARE(securityKey("UID"), QString());
            QCOMPARE(f.mnuLogIn->text(), QStringLiteral("&Log In"));
            QVERIFY(!changePasswordLive());
        }
    }

    // Enter in the password box is OK.
    void enterLogsIn()
    {
        // No OK click here, only Return in the password box.
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            type(d->txtPW, QStringLiteral("tqzw"));
            QTest::keyClick(d->txtPW, Qt::Key_Return);
        });
        form().mnuLogIn->trigger();
        QCOMPARE(bRestricted, false);
        QCOMPARE(form().mnuLogIn->text(), QStringLiteral("&Log Off"));
    }

    // However the dialog is left after a master login, short of another one, the
    // engineering controls end up locked.
    void closingAfterMasterLogin_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("closed by the window system") << "close";
        QTest::newRow("wrong password, then Cancel") << "wrong";
    }
    // The first showing logs in with "tqzw" and clears bRestricted. The second showing is then
    // left without a successful OK.
    void closingAfterMasterLogin()
    {
        QFETCH(QString, closeBy);
        Form2& f = form();
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            type(d->txtPW, QStringLiteral("tqzw"));
            QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
        });
        // The dialog is opened through showLogin directly rather than through the menu item.
        f.showLogin();
        QCOMPARE(bRestricted, false);

        bool closed = false;
        whenOnTop<frmLogin>(scope, [&](frmLogin* d) {
            type(d->txtPW, QStringLiteral("tqzw"));
            if (closeBy == QLatin1String("Cancel")) {
                QTest::mouseClick(d->cmdOK[1], Qt::LeftButton);
            } else if (closeBy == QLatin1String("Esc")) {
                QTest::keyClick(d->txtPW, Qt::Key_Escape);
            } else if (closeBy == QLatin1String("close")) {
                d->close();
            } else {
                // Backspace turns "tqzw" into "tqz", which is refused. bRestricted is already true
                // after that refusal, before Cancel.
                QTest::keyClick(d->txtPW, Qt::Key_Backspace);
                QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
                QVERIFY(d->isVisible());
                QCOMPARE(bRestricted, true);
                QTest::mouseClick(d->cmdOK[1], Qt::LeftButton);
            }
            // Read inside the handler, so it reflects the dialog right after the chosen way of
            // closing.
            closed = !d->isVisible();
        });
        f.showLogin();
        QVERIFY(closed);
        QCOMPARE(bRestricted, true);
    }

    void logOff_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("after a master login") << "tqzw" << false;
        QTest::newRow("after an operator login") << "0" << true;
    }
    // Logging off shows no dialog and leaves bRestricted as the login left it. A later login with
    // "0" restricts again.
    void logOff()
    {
        QFETCH(QString, password);
        QFETCH(bool, restricted);
        Form2& f = form();
        QVERIFY(logIn(password));
        // With the caption "&Log Off", the trigger logs off.
        f.mnuLogIn->trigger();
        QCOMPARE(f.mnuLogIn->text(), QStringLiteral("&Log In"));
        QVERIFY(!changePasswordLive());
        QCOMPARE(bRestricted, restricted);
        // The item logs in again.
        QVERIFY(logIn(QStringLiteral("0")));
        QCOMPARE(f.mnuLogIn->text(), QStringLiteral("&Log Off"));
        QCOMPARE(bRestricted, true);
    }

    // An item caption that is neither "&Log In" nor "&Log Off" does nothing (a dialog shown
    // here would hang the case until the watchdog closed it).
    void otherCaptionDoesNothing()
    {
        Form2& f = form();
        // Without the ampersand, the caption matches neither "&Log In" nor "&Log Off".
        f.mnuLogIn->setText(QStringLiteral("Log In"));
        f.mnuLogIn->trigger();
        QCOMPARE(f.mnuLogIn->text(), QStringLiteral("Log In"));
        QVERIFY(!changePasswordLive());
        // Nothing was written to the settings file, since it does not even exist.
        QVERIFY(!QFile::exists(iniFilePath()));
    }

    // Three rows are accepted, from one character up to 59. Sixty characters is refused, as are
    // empty, unequal or case-differing entries and a character outside Latin-1. In the "scrambles
    // to" rows, the row name says which character the stored form would hold; those rows are
    // refused too.
    void changePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one character") << "a"
                                       << "a" << true;
        QTest::newRow("Latin-1 letters") << QStringLiteral("\u00C5se") << QStringLiteral("\u00C5se") << true;
        QTest::newRow("59 characters") << QString(59, u'k') << QString(59, u'k') << true;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("mismatch") << "abc"
                                  << "abd" << false;
        QTest::newRow("case differs") << "abc"
                                      << "Abc" << false;
        QTest::newRow("scrambles to CR") << "xPx"
                                         << "xPx" << false;
        QTest::newRow("scrambles to LF") << "W"
                                         << "W" << false;
        QTest::newRow("scrambles to NUL") << "a]"
                                          << "a]" << false;
        QTest::newRow("scrambles to ;") << "golf"
                                        << "golf" << false;
        QTest::newRow("scrambles to a leading blank") << "}ab"
                                                      << "}ab" << false;
        QTest::newRow("scrambles to a trailing tab") << "abT"
                                                     << "abT" << false;
        QTest::newRow("60 characters") << QString(60, u'k') << QString(60, u'k') << false;
        QTest::newRow("outside Latin-1") << QStringLiteral("\u20AC5") << QStringLiteral("\u20AC5") << false;
    }
    // storePassword("0") gives every row the same starting key, so a refused row can check that
    // the key is unchanged.
    void changePassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, accepted);
        storePassword(QStringLiteral("0"));
        bool keptEntries = false;
        // Either way exactly one box appears, with the application title.
        QCOMPARE(changePassword(password, confirmation, &keptEntries), accepted);
        QCOMPARE(dialogs->texts(),
            QStringList {
                accepted ? QStringLiteral("New Password Accepted") : QStringLiteral("Invalid Password Entry")});
        QCOMPARE(dialogs->shown[0].title, platform::kAppTitle);
        // The user ID typed in the dialog ("me") is never stored.
        QCOMPARE(securityKey("UID"), QString());
        if (accepted) {
            QCOMPARE(securityKey("PW"), ScramblePassword(password));
            // The stored form has as many characters as the password, for example 59 for the
            // 59-character row.
            QCOMPARE(securityKey("PW").size(), password.size());
        } else {
            QVERIFY2(keptEntries, "the dialog stays open with the entries as typed");
            // "m" is what storePassword("0") left in the key.
            QCOMPARE(securityKey("PW"), QStringLiteral("m"));
        }
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("closed by the window system") << "close";
    }
    // bRestricted is set false to show that closing without OK does not restrict, unlike leaving
    // the login dialog.
    void cancellingChangesNothing()
    {
        QFETCH(QString, closeBy);
        storePassword(QStringLiteral("0"));
        bRestricted = false;
        whenOnTop<frmChangePassword>(scope, [&](frmChangePassword* d) {
            type(d->txtPW[0], QStringLiteral("new"));
            type(d->txtPW[1], QStringLiteral("new"));
            if (closeBy == QLatin1String("Cancel"))
                QTest::mouseClick(d->cmdOK[1], Qt::LeftButton);
            else if (closeBy == QLatin1String("Esc"))
                QTest::keyClick(d->txtPW[1], Qt::Key_Escape);
            else
                d->close();
        });
        mnuChangePassword_Click();
        // No box is shown and the stored key keeps its starting value.
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(securityKey("PW"), QStringLiteral("m"));
        QCOMPARE(bRestricted, false);
    }

    // The whole road through the menu: log in, change the password, log in with it.
    void newPasswordThroughTheMenu()
    {
        Form2& f = form();
        // An accepted login makes the hidden Change Password item open its dialog when triggered.
        QVERIFY(logIn(QStringLiteral("0"), QStringLiteral("op")));
        bool changeShown = false;
        whenOnTop<frmChangePassword>(scope, [&](frmChangePassword* d) {
            changeShown = true;
            type(d->txtPW[0], QStringLiteral("Se7en"));
            type(d->txtPW[1], QStringLiteral("Se7en"));
            QTest::keyClick(d->txtPW[1], Qt::Key_Return);
        });
        f.mnuChangePassword->trigger();
        QVERIFY(changeShown);
        QCOMPARE(securityKey("PW"), ScramblePassword(QStringLiteral("Se7en")));

        // Once "PW" holds the new password, the initial "0" and a case-changed entry are refused.
        f.mnuLogIn->trigger(); // Log Off
        QVERIFY(!logIn(QStringLiteral("0")));
        QVERIFY(!logIn(QStringLiteral("se7en")));
        QVERIFY(logIn(QStringLiteral("Se7en")));
        QCOMPARE(bRestricted, true);
        f.mnuLogIn->trigger();
        // "tqzw" still logs in unrestricted after the new password.
        QVERIFY(logIn(QStringLiteral("tqzw")));
        QCOMPARE(bRestricted, false);
    }

    // The unseal-password mode only changes the captions (and what they announce).
    void passwordMode()
    {
        // A dialog built on the stack, so the same object can be shown twice with different modes.
        frmLogin d(&form());
        QStringList captions;
        whenOnTop<frmLogin>(scope, [&](frmLogin* w) {
            captions << w->windowTitle() << w->lblGeneric[0]->text() << w->txtUID->accessibleName()
                     << w->lblGeneric[1]->text() << w->txtPW->accessibleName();
            QTest::keyClick(w->txtPW, Qt::Key_Escape);
        });
        d.DoPassword();
        QCOMPARE(
            captions, (QStringList {"Set Unseal Passwords", "Password 1", "Password 1", "Password 2", "Password 2"}));
        QVERIFY(d.bPasswordMode);
        // bRestricted was false from init, so leaving the unseal dialog with Esc still leaves it
        // true.
        QCOMPARE(bRestricted, true);

        captions.clear();
        whenOnTop<frmLogin>(scope, [&](frmLogin* w) {
            captions << w->windowTitle() << w->lblGeneric[0]->text() << w->lblGeneric[1]->text();
            QTest::keyClick(w->txtPW, Qt::Key_Escape);
        });
        // DoLogin on the same object puts back the login captions.
        d.DoLogin();
        QCOMPARE(captions, (QStringList {"Log In", "User ID", "Password"}));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
