// The "Auto Cycling Setup" dialog: its layout, loading the stored triggers and storing them.
#include "engineering/frmAutoCycleOptions.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "app/WindowHelpers.h"
#include "platform/NumberText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The button is created with the group box as its parent (the grid's parent widget), so Qt makes
// the buttons of one group mutually exclusive; it sits in column 0 of the given row.
QRadioButton* option(QGridLayout* grid, int row, const QString& caption, const QString& name)
{
    auto* button = new QRadioButton(caption, grid->parentWidget());
    button->setObjectName(name);
    button->setAccessibleName(caption);
    grid->addWidget(button, row, 0);
    return button;
}

// A value box with its unit on the row of the option button it belongs to; the box is
// announced by that button's caption and its unit.
QLineEdit* valueBox(
    QGridLayout* grid, int row, const QRadioButton* owner, const QString& name, const QString& unit, QLabel*& unitLabel)
{
    // The box goes in column 1 and its unit in column 2 of its option's row; the label comes back
    // through unitLabel so the caller can keep it at the box's index, giving names such as
    // "Battery Voltage drops below mV".
    auto* box = new QLineEdit(grid->parentWidget());
    box->setObjectName(name);
    box->setAccessibleName(owner->text() + QLatin1Char(' ') + unit);
    box->setFixedWidth(70);
    unitLabel = new QLabel(unit, grid->parentWidget());
    unitLabel->setAccessibleName(unit);
    grid->addWidget(box, row, 1);
    grid->addWidget(unitLabel, row, 2);
    return box;
}

QLabel* heading(const QString& text)
{
    // Created without a parent; adding it to the column layout makes the dialog its parent.
    auto* label = new QLabel(text);
    label->setAccessibleName(text);
    return label;
}

void storeAutoCycle(const char* key, const QString& value)
{
    // Every trigger is written under section "AutoCycle" of the file named by sIniFile, with the
    // key the caller passes.
    WriteProfileString(QStringLiteral("AutoCycle"), QString::fromLatin1(key), value, sIniFile);
}

} // namespace

frmAutoCycleOptions::frmAutoCycleOptions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoCycleOptions"));
    setWindowTitle(QStringLiteral("Auto Cycling Setup"));
    setAccessibleName(windowTitle());
    auto* column = new QVBoxLayout(this);
    // With a fixed-size constraint the dialog takes its layout's size hint and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);

    lblCharging = heading(QStringLiteral("Conditions to start charging"));
    column->addWidget(lblCharging);
    fraAutoCycle[0] = new QGroupBox(QStringLiteral("AX7100 E2 VCC line will go LOW when:"));
    auto* low = new QGridLayout(fraAutoCycle[0]);
    Option1[0] = option(low, 0, QStringLiteral("Relative State of Charge drops below"), QStringLiteral("Option1(0)"));
    // The boxes use indices 0, 2 and 3; txtAutoCycle(1) and lblUnit(1) are never created and stay
    // null, and Form_Load and Command1_Click touch only 0, 2 and 3.
    txtAutoCycle[0] = valueBox(low, 0, Option1[0], QStringLiteral("txtAutoCycle(0)"), QStringLiteral("%"), lblUnit[0]);
    Option1[1] = option(low, 1, QStringLiteral("Battery Voltage drops below"), QStringLiteral("Option1(1)"));
    txtAutoCycle[2] = valueBox(low, 1, Option1[1], QStringLiteral("txtAutoCycle(2)"), QStringLiteral("mV"), lblUnit[2]);
    // This trigger has no value, so its row holds only the button.
    Option1[2] = option(low, 2, QStringLiteral("Low Battery Flag (LB) becomes true"), QStringLiteral("Option1(2)"));
    column->addWidget(fraAutoCycle[0]);

    lblDischarging = heading(QStringLiteral("Conditions to start discharging"));
    column->addWidget(lblDischarging);
    fraAutoCycle[1] = new QGroupBox(QStringLiteral("AX7100 E2 VCC line will go HIGH when:"));
    auto* high = new QGridLayout(fraAutoCycle[1]);
    Option2[0] = option(high, 0, QStringLiteral("Relative State of Charge rises above"), QStringLiteral("Option2(0)"));
    txtAutoCycle[3] = valueBox(high, 0, Option2[0], QStringLiteral("txtAutoCycle(3)"), QStringLiteral("%"), lblUnit[3]);
    // The button for discharge mode 2 sits on grid row 1; Option2(1) is never created and stays
    // null, so only indices 0 and 2 may be dereferenced.
    Option2[2] = option(high, 1, QStringLiteral("Valid Charge Termination is detected"), QStringLiteral("Option2(2)"));
    column->addWidget(fraAutoCycle[1]);
    // Runs after both group boxes exist, since it reads each one's title.
    for (QGroupBox* frame : fraAutoCycle)
        frame->setAccessibleName(frame->title());

    lblNote = heading(QStringLiteral(
        "The AX7100 E2 VCC terminal should be connected to a transistor or relay which will connect your load to "
        "the battery pack when the signal is HIGH (+5V). Your charger should be connected to the battery pack "
        "when the signal is LOW (0V)."));
    lblNote->setWordWrap(true);
    lblNote->setFixedWidth(380);
    column->addWidget(lblNote);

    Command1 = new QPushButton(QStringLiteral("OK"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(Command1->text());
    Command1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    column->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Called last, because it dereferences the buttons and boxes built above.
    Form_Load();
}

void frmAutoCycleOptions::Form_Load()
{
    // The size is settled before centring, so CenterForm works from the final size.
    adjustSize();
    CenterForm(*this);
    // The range check keeps the index inside Option1; a stored 3 or -1 leaves all three buttons
    // unchecked.
    if (iChgTrigMode >= 0 && iChgTrigMode <= 2)
        Option1[static_cast<size_t>(iChgTrigMode)]->setChecked(true);
    // Only modes 0 and 2 have a button; a stored 1 would index the null Option2(1), so it is
    // passed over and nothing is checked.
    if (iDsgTrigMode == 0 || iDsgTrigMode == 2)
        Option2[static_cast<size_t>(iDsgTrigMode)]->setChecked(true);
    txtAutoCycle[0]->setText(platform::formatFloat(sngChgTrigCapacity));
    txtAutoCycle[3]->setText(platform::formatFloat(sngDsgTrigCapacity));
    txtAutoCycle[2]->setText(platform::formatFloat(sngChgTrigVoltage));
}

void frmAutoCycleOptions::Command1_Click()
{
    // Each box gives the number that platform::leadingNumber finds in its text, narrowed to float;
    // the three values are taken even when no mode button is checked.
    sngChgTrigCapacity = static_cast<float>(platform::leadingNumber(txtAutoCycle[0]->text()));
    sngChgTrigVoltage = static_cast<float>(platform::leadingNumber(txtAutoCycle[2]->text()));
    sngDsgTrigCapacity = static_cast<float>(platform::leadingNumber(txtAutoCycle[3]->text()));
    // A group without a selected button leaves its mode as it was.
    for (int16_t i = 0; i < 3; ++i) {
        // The buttons of one group are exclusive, so at most one matches and the loop sets the
        // mode to that button's index.
        if (Option1[static_cast<size_t>(i)]->isChecked())
            iChgTrigMode = i;
    }
    if (Option2[0]->isChecked())
        iDsgTrigMode = 0;
    else if (Option2[2]->isChecked())
        iDsgTrigMode = 2;
    // Modes are stored as integers and values through formatFloat, the same form Form_Load puts in
    // the boxes.
    storeAutoCycle("ChgTrigMode", QString::number(iChgTrigMode));
    storeAutoCycle("DsgTrigMode", QString::number(iDsgTrigMode));
    storeAutoCycle("ChgTrigCapacity", platform::formatFloat(sngChgTrigCapacity));
    storeAutoCycle("ChgTrigVoltage", platform::formatFloat(sngChgTrigVoltage));
    storeAutoCycle("DsgTrigCapacity", platform::formatFloat(sngDsgTrigCapacity));
    // Closes the dialog with the Accepted result only after all five keys are written.
    accept();
}
