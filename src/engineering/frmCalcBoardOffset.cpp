// The "Calculate PC Board Offset" dialog: layout and button handlers.
#include "engineering/frmCalcBoardOffset.h"

#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(QHBoxLayout* row, const QString& caption, const QString& name)
{
    // Buttons are appended in call order, which puts Start, Notes, Cancel and Close from left to
    // right.
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    row->addWidget(b);
    return b;
}

// A progress bar announced by the label beside it.
QProgressBar* progress(QGridLayout* grid, int row, QLabel* label, const QString& name)
{
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    // A range of 0..100 makes the value read as a percentage; each bar starts empty.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setMinimumWidth(220);
    // The label passed in must already have its text, since the bar's accessible name is copied
    // from it.
    bar->setAccessibleName(label->text());
    grid->addWidget(bar, row, 1);
    return bar;
}

} // namespace

frmCalcBoardOffset::frmCalcBoardOffset(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalcBoardOffset"));
    setWindowTitle(QStringLiteral("Calculate PC Board Offset"));
    setAccessibleName(windowTitle());
    auto* column = new QVBoxLayout(this);
    // The fixed-size constraint makes the dialog exactly as large as its layout's size hint.
    column->setSizeConstraint(QLayout::SetFixedSize);

    fraAccuracy = new QGroupBox(QStringLiteral("Accuracy Selection"));
    fraAccuracy->setAccessibleName(fraAccuracy->title());
    auto* methods = new QVBoxLayout(fraAccuracy);
    // Index 0 is the complete method and 1 the quick one; the loop runs to OptSpeed.size(), so
    // this array must hold at least that many captions.
    const char* const methodCaptions[2] = {"Complete Method (approx 6 minutes)", "Quick Method (approx 40 seconds)"};
    for (size_t i = 0; i < OptSpeed.size(); ++i) {
        OptSpeed[i] = new QRadioButton(QString::fromLatin1(methodCaptions[i]));
        // The object name carries the index, as "OptSpeed(0)" and "OptSpeed(1)".
        OptSpeed[i]->setObjectName(QStringLiteral("OptSpeed(%1)").arg(i));
        OptSpeed[i]->setAccessibleName(OptSpeed[i]->text());
        methods->addWidget(OptSpeed[i]);
    }
    column->addWidget(fraAccuracy);

    auto* stages = new QGridLayout;
    // Four stage captions but three bars: the "Done" label in row 3 has nothing beside it.
    const char* const stageCaptions[4]
        = {"Calculating external offset", "Calculating internal offset", "Writing offset value to flash", "Done"};
    for (size_t i = 0; i < lblOffset.size(); ++i) {
        lblOffset[i] = new QLabel(QString::fromLatin1(stageCaptions[i]));
        lblOffset[i]->setObjectName(QStringLiteral("lblOffset(%1)").arg(i));
        lblOffset[i]->setAccessibleName(lblOffset[i]->text());
        // Label i goes in column 0 of grid row i; the bars fill column 1 of rows 0..2, next to the
        // first three labels.
        stages->addWidget(lblOffset[i], static_cast<int>(i), 0);
    }
    // Called after the label loop, because each bar takes its accessible name from its row's
    // label.
    pbExtOffset = progress(stages, 0, lblOffset[0], QStringLiteral("pbExtOffset"));
    pbIntOffset = progress(stages, 1, lblOffset[1], QStringLiteral("pbIntOffset"));
    pbCalcBoardOffset = progress(stages, 2, lblOffset[2], QStringLiteral("pbCalcBoardOffset"));
    column->addLayout(stages);

    auto* buttons = new QHBoxLayout;
    cmdCalcBoardOffset = button(buttons, QStringLiteral("Start"), QStringLiteral("cmdCalcBoardOffset"));
    cmdNotes = button(buttons, QStringLiteral("Notes"), QStringLiteral("cmdNotes"));
    cmdCancel = button(buttons, QStringLiteral("Cancel"), QStringLiteral("cmdCancel"));
    cmdClose = button(buttons, QStringLiteral("Close"), QStringLiteral("cmdClose"));
    column->addLayout(buttons);

    // Each lambda forwards one click to its handler, with the dialog as context so the connection
    // ends with it.
    connect(cmdCalcBoardOffset, &QPushButton::clicked, this, [this] { cmdCalcBoardOffset_Click(); });
    connect(cmdNotes, &QPushButton::clicked, this, [this] { cmdNotes_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmCalcBoardOffset::cmdCalcBoardOffset_Click()
{
    // The calibration has no implementation in this program.
}

void frmCalcBoardOffset::cmdNotes_Click()
{
    platform::MsgBox(QStringLiteral(
        "This calibration can only be accurate if absolutely no current is flowing through the sense resistor. "
        "In general, it cannot be done on a battery pack, unless a solid short can be placed across the sense "
        "resistor, which is not easy. The reason is that the current drawn by the device itself will flow through "
        "the sense resistor, causing a board offset calculation error. The recommended method is to perform this "
        "calibration on a module which is powered from Pack+ and Pack- with the cells not present. An "
        "alternative is to power the module from the cells only, but connect the most negative node of the "
        "battery stack to Pack- instead of to Batt-, thereby preventing current flow in the sense resistor."));
}

void frmCalcBoardOffset::cmdCancel_Click()
{
    // Once set, the flag and the disabled button stay that way for as long as this dialog object
    // lives.
    bCancel = true;
    cmdCancel->setEnabled(false);
}

void frmCalcBoardOffset::cmdClose_Click() { close(); }
