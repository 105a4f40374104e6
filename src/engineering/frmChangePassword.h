// frmChangePassword, the "Change Password" dialog: a new operator password typed twice
// replaces the stored one.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget* parent = nullptr);

    // 0: OK, store the new password when it is accepted; 1: Cancel.
    void cmdOK_Click(int16_t Index);

    std::array<QLabel*, 3> lblGeneric {}; // "User ID", "New Password", "Confirm New Password"
    QLineEdit* txtUID = nullptr;
    std::array<QLineEdit*, 2> txtPW {};   // new password, confirmation
    std::array<QPushButton*, 2> cmdOK {}; // "OK", "Cancel"
};

// Creates the dialog, shows it modally and returns once it has closed (it is destroyed
// then, so every showing starts with empty boxes).
void showChangePassword(QWidget* parent);
