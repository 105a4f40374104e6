// The auto-programming windows: frmAutoProgramMsg, the reminder shown before the EEPROM is
// programmed, and frmAutoProgramming, the wiring schematic; plus the main window's
// "Schematic" label that opens the schematic.
#pragma once

#include <QDialog>

class Form2;
class QCheckBox;
class QLabel;
class QPushButton;

namespace platform {
class ClickLabel;
} // namespace platform

// Creates the reminder, loads it, shows it modally and returns once it is closed (it is
// destroyed then, so every showing starts from a new window). "OK" with the check box
// ticked clears bShowAutoProgMsg; any other way of closing leaves the flag alone.
void showAutoProgramMsg(QWidget* parent);

// Creates the schematic window, loads it, shows it modally and returns once it is closed
// (destroyed then, like the reminder).
void showAutoProgramming(QWidget* parent);

// The main window's "Schematic" label: opens the schematic modally over the main window.
void lblAutoprogrammingDwg_Click();

// Connects the main window's "Schematic" label to lblAutoprogrammingDwg_Click.
void connectAutoProgramHandlers(Form2& form);

class frmAutoProgramMsg : public QDialog {
    Q_OBJECT
public:
    // "Schematic": opens the schematic modally on top of the reminder.
    void Label2_Click();
    // "OK": a ticked check box clears bShowAutoProgMsg; then the reminder closes.
    void Command1_Click();

    QLabel* Label1 = nullptr;
    platform::ClickLabel* Label2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    friend void showAutoProgramMsg(QWidget* parent);
    explicit frmAutoProgramMsg(QWidget* parent);
    void Form_Load();
};

class frmAutoProgramming : public QDialog {
    Q_OBJECT
public:
    // "OK": closes the window.
    void Command1_Click();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the note laid over the bottom of the picture
    QPushButton* Command1 = nullptr;

private:
    friend void showAutoProgramming(QWidget* parent);
    explicit frmAutoProgramming(QWidget* parent);
    void Form_Load();
};
