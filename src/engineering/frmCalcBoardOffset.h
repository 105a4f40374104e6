// frmCalcBoardOffset, "Calculate PC Board Offset": the board-offset calibration's window with
// its method choice, progress bars and notes. No command opens it, and its Start does
// nothing: the calibration itself is not part of this program.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frmCalcBoardOffset : public QDialog {
    Q_OBJECT
public:
    explicit frmCalcBoardOffset(QWidget* parent = nullptr);

    // "Start": no action.
    void cmdCalcBoardOffset_Click();
    // "Notes": how the calibration must be set up to be accurate.
    void cmdNotes_Click();
    // "Cancel": raises the cancel flag and disables itself.
    void cmdCancel_Click();
    // "Close": closes the dialog.
    void cmdClose_Click();

    QGroupBox* fraAccuracy = nullptr;         // "Accuracy Selection"
    std::array<QRadioButton*, 2> OptSpeed {}; // (0) complete, (1) quick
    QProgressBar* pbExtOffset = nullptr;
    QProgressBar* pbIntOffset = nullptr;
    QProgressBar* pbCalcBoardOffset = nullptr;
    std::array<QLabel*, 4> lblOffset {};
    QPushButton* cmdCalcBoardOffset = nullptr;
    QPushButton* cmdNotes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

    // Set by Cancel; nothing reads it, as no calibration runs.
    bool bCancel = false;
};
