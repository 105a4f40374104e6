// frmSerNumRequired: the notice shown when the serial-number entry holds no valid number.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// Shows the notice modally over `parent` and unloads it once it is closed.
void showSerNumRequired(QWidget* parent);

class frmSerNumRequired : public QDialog {
    Q_OBJECT
public:
    // The global instance, created on first use.
    static frmSerNumRequired& instance();
    static bool exists();
    // Destroys the global instance; the next instance() creates it anew.
    static void unload();

    // "OK": closes the notice.
    void cmdSerNumRequired_Click();

    QLabel* lblSerNumRequired = nullptr;
    QPushButton* cmdSerNumRequired = nullptr;

private:
    friend void showSerNumRequired(QWidget* parent);
    explicit frmSerNumRequired(QWidget* parent);
    void Form_Load();
};
