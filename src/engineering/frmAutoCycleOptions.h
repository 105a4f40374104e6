// frmAutoCycleOptions, "Auto Cycling Setup": the conditions on which automatic cycling would
// switch the board's E2 VCC line between charger and load. No command opens it.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmAutoCycleOptions : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and loads it (Form_Load).
    explicit frmAutoCycleOptions(QWidget* parent = nullptr);

    // Centres the dialog and shows the stored triggers; a stored mode without an option
    // button selects none of its group.
    void Form_Load();
    // OK: takes the triggers from the dialog, stores them in section "AutoCycle" and closes.
    void Command1_Click();

    std::array<QGroupBox*, 2> fraAutoCycle {}; // (0) line goes LOW, (1) line goes HIGH
    std::array<QRadioButton*, 3> Option1 {};   // charge trigger mode 0, 1, 2
    std::array<QRadioButton*, 3> Option2 {};   // discharge trigger mode; (0) and (2) exist
    std::array<QLineEdit*, 4> txtAutoCycle {}; // (0) charge %, (2) charge mV, (3) discharge %
    std::array<QLabel*, 4> lblUnit {};         // unit beside txtAutoCycle(i): "%", "mV", "%"
    QLabel* lblCharging = nullptr;
    QLabel* lblDischarging = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* Command1 = nullptr;
};
