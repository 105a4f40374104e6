// frmLogOptions, the "Option Settings" dialog: the data log's rate in seconds, typed or
// picked from a list.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

class frmLogOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmLogOptions(QWidget* parent = nullptr);

    // Fills the list, centres the dialog and shows the current rate.
    void Form_Load();
    // 1 (OK): takes the rate the text starts with (0 when it starts with none), paces the
    // logging timer with it at once and stores it; a rate whose period lies outside
    // 0..65535 ms is refused with a message and the dialog stays. 0 (Cancel): changes
    // nothing. Both close the dialog.
    void cmdOk_Click(int16_t Index);

    QLabel* lblLogRate = nullptr;
    QComboBox* cboLog = nullptr;
    std::array<QPushButton*, 2> cmdOk {}; // (0) "Cancel", (1) "OK"
};

// Creates the dialog, shows it modally and returns once it has closed.
void showLogOptions(QWidget* parent);
