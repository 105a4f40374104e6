// Building blocks of the login and change-password dialogs.
#include "engineering/LoginDialogParts.h"

#include "app/WindowHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace login_parts {

void setUpDialog(QDialog& dialog, const QString& objectName, const QString& caption)
{
    // CustomizeWindowHint with only the title hint leaves out the close and other title-bar
    // buttons, and the fixed-size hint asks Windows for a border that cannot be resized.
    dialog.setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setAccessibleName(caption);
    dialog.setModal(true);
}

void addRow(QGridLayout& grid, int row, const QString& caption, QLabel*& label, const QString& labelName,
    QLineEdit*& box, const QString& boxName)
{
    // The controls take the grid's widget as parent, which is null when the grid has not yet been
    // set on a widget.
    QWidget* parent = grid.parentWidget();
    label = new QLabel(parent);
    label->setObjectName(labelName);
    label->setTextFormat(Qt::PlainText);
    box = new QLineEdit(parent);
    box->setObjectName(boxName);
    box->setMinimumWidth(180);
    // The buddy lets the label's mnemonic move focus to the box.
    label->setBuddy(box);
    setRowCaption(*label, *box, caption);
    grid.addWidget(label, row, 0);
    grid.addWidget(box, row, 1);
}

void showStars(QLineEdit& box)
{
    box.setEchoMode(QLineEdit::Password);
    // The style's own mask character differs between platforms; the dialogs show "*".
    box.setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

void setRowCaption(QLabel& label, QLineEdit& box, const QString& caption)
{
    label.setText(caption);
    label.setAccessibleName(caption);
    box.setAccessibleName(caption);
}

std::array<QPushButton*, 2> addOkCancel(QGridLayout& grid, int row)
{
    QWidget* parent = grid.parentWidget();
    std::array<QPushButton*, 2> buttons {};
    const QString captions[2] = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    auto* strip = new QHBoxLayout;
    // The stretch placed before the buttons pushes them to the right end of the row.
    strip->addStretch(1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(captions[i], parent);
        button->setObjectName(QStringLiteral("cmdOK(%1)").arg(i));
        button->setAccessibleName(captions[i]);
        strip->addWidget(button);
        buttons[i] = button;
    }
    // As the default button, OK is pressed by Enter from the dialog's entry boxes.
    buttons[0]->setDefault(true);
    // The strip spans both grid columns, so it sits under the label and the box.
    grid.addLayout(strip, row, 0, 1, 2);
    return buttons;
}

} // namespace login_parts
