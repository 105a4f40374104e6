// frmEEPROMLoadMsg: the notice START shows while no constants file has been loaded.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// Shows the notice modally over `parent` and unloads it once it is closed.
void showEEPROMLoadMsg(QWidget* parent);

class frmEEPROMLoadMsg : public QDialog {
    Q_OBJECT
public:
    // The global instance, created on first use.
    static frmEEPROMLoadMsg& instance();
    static bool exists();
    // Destroys the global instance; the next instance() creates it anew.
    static void unload();

    // "OK": closes the notice.
    void cmdEELoadOK_Click();

    QLabel* lblEELoadMsg = nullptr;
    QPushButton* cmdEELoadOK = nullptr;

private:
    friend void showEEPROMLoadMsg(QWidget* parent);
    explicit frmEEPROMLoadMsg(QWidget* parent);
    void Form_Load();
};
