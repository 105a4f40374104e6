// frmSerialNumber: the entry of the next module's serial number (Options > "Serial Number
// Start"), which also becomes the first serial number of the summary period.
#pragma once

#include <QDialog>

class Form2;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSerialNumber : public QDialog {
    Q_OBJECT
public:
    // The global instance, created on first use with an empty entry box.
    static frmSerialNumber& instance();
    static bool exists();
    // Destroys the global instance; the next instance() creates it anew.
    static void unload();

    // "OK": a whole 32-bit number (a fraction rounds halves to even) becomes lSerialNumber
    // and lSerialFirst and the dialog closes; an empty entry, or one that is not such a
    // number, shows frmSerNumRequired and the dialog stays open.
    void cmdSerNumOK_Click();
    // "Cancel": closes the dialog; nothing changes.
    void cmdCancelSerNum_Click();

    QLabel* lblSerNum = nullptr;
    QLineEdit* txtSerNum = nullptr;
    QPushButton* cmdSerNumOK = nullptr;
    QPushButton* cmdCancelSerNum = nullptr;

private:
    explicit frmSerialNumber(QWidget* parent);
    void Form_Load();
};

// Options > "Serial Number Start": shows frmSerialNumber modally and unloads it once it is
// closed. Refused while another board command runs.
void mnuSerialNumberStart_Click();
