// frmLogin, the "Log In" dialog: a user ID and a password; the stored operator password or
// the master password logs in, and the way the dialog is left sets bRestricted.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // 0: OK, the login check; 1: Cancel.
    void cmdOK_Click(int16_t Index);
    // Sets the login captions (those the dialog has anyway) and shows it modally.
    void DoLogin();
    // Sets the captions of the unseal-password mode, marks the dialog as in that mode and
    // shows it modally. Nothing reads the mode.
    void DoPassword();

    // Esc and any other way of closing act as Cancel.
    void reject() override;

    std::array<QLabel*, 2> lblGeneric {}; // "User ID", "Password"
    QLineEdit* txtUID = nullptr;
    QLineEdit* txtPW = nullptr;
    std::array<QPushButton*, 2> cmdOK {}; // "OK", "Cancel"
    bool bPasswordMode = false;

private:
    void setCaptions(const QString& first, const QString& second, const QString& caption);
};

// Creates the login dialog, shows it modally and returns once it has closed (it is
// destroyed then, so every showing starts with empty boxes).
void showLogin(QWidget* parent);
