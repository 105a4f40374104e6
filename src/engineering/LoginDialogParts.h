// The parts the login and change-password dialogs share: a window without a close box, a
// labelled entry row, the "*" echo of a password box, and the OK / Cancel pair.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace login_parts {

// A fixed-size dialog with a title bar but no close box: the only ways out are OK and
// Cancel (Esc), so every closing is one the dialog's own rules decide.
void setUpDialog(QDialog& dialog, const QString& objectName, const QString& caption);

// Adds row `row` to the grid: a label with `caption` and an entry box beside it; the box is
// announced by the label's caption. Object names are given as the controls are named.
void addRow(QGridLayout& grid, int row, const QString& caption, QLabel*& label, const QString& labelName,
    QLineEdit*& box, const QString& boxName);

// Shows every typed character of the box as "*".
void showStars(QLineEdit& box);

// Changes a row's caption and what its box is announced as.
void setRowCaption(QLabel& label, QLineEdit& box, const QString& caption);

// Adds "OK" (the default button, cmdOK(0)) and "Cancel" (cmdOK(1)) on the grid's last row,
// right-aligned.
std::array<QPushButton*, 2> addOkCancel(QGridLayout& grid, int row);

} // namespace login_parts
