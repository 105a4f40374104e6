// Test grids, test selections, the auto-programming option and the cell editor's opening.
#include "production/TestGrids.h"

#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/Settings.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using platform::FlexAlign;
using platform::FlexGrid;

namespace {

// Edit window of the "Pass / Fail" cells of rows 1 and 2, in twips of the grid, bounds
// exclusive.
constexpr float kEditLeft = 1860;
// The window is worked out from buildGrid's sizes. Column 0 is 1860 twips wide, so x starts at the
// Pass / Fail column. The header row is 390 high and data rows are 310 each, so row 1 spans
// 390..700 and row 2 spans 700..1010; a bottom of 1000 keeps the window within rows 1 and 2.
constexpr float kEditRight = 2670;
constexpr float kEditTop = 390;
constexpr float kEditBottom = 1000;

// The grid works on a current cell: setRow/setCol choose the cell that the following setText,
// setCellAlignment and setCellFontSize act on, so each setter must come after the row/col it
// belongs to. `names` must hold four entries, one per data row.
void buildGrid(FlexGrid* g, const char* header0, const char* const names[4], const char* header1)
{
    g->setCols(2);
    g->setRows(5);
    g->setRowHeight(0, 390);
    g->setWordWrap(true);
    for (int r = 1; r < g->Rows(); ++r)
        g->setRowHeight(r, 310);
    g->setRow(0);
    g->setCol(0);
    g->setCellAlignment(FlexAlign::CenterCenter);
    g->setCellFontSize(12);
    g->setText(QString::fromLatin1(header0));
    g->setColWidth(g->Col(), 1860);
    for (int r = 1; r <= 4; ++r) {
        g->setRow(r);
        g->setCellAlignment(FlexAlign::LeftCenter);
        g->setText(QString::fromLatin1(names[r - 1]));
        g->setCellFontSize(12);
        g->setCellBackColor(platform::vbColor(0xF0F0F0));
    }
    g->setRow(0);
    g->setCol(1);
    g->setCellAlignment(FlexAlign::CenterCenter);
    g->setCellFontSize(12);
    g->setText(QString::fromLatin1(header1));
    g->setColWidth(g->Col(), 2000);
    // Each data row's result cell is emptied and centred; the current column stays 1 when
    // buildGrid returns.
    for (int r = 1; r < g->Rows(); ++r) {
        g->setRow(r);
        g->setCellAlignment(FlexAlign::CenterCenter);
        g->setText(QString());
    }
}

bool checked(const QCheckBox* box) { return box->isChecked(); }

} // namespace

void InitTestGrids()
{
    Form2& f = Form2::instance();
    for (QCheckBox* box : f.chkTestEnable)
        box->setChecked(true);
    bConstantsLoaded = false;
    bCommError = false;
    // Serial numbers restart at 1, and the summary's first serial matches.
    gStats.lSerialNumber = 1;
    gStats.lSerialFirst = 1;
    const char* const tests[4] = {"BAT Pin", "Sense Resistor", "EEPROM", "RBI Pin"};
    // Grid 0 holds the per-test results whose Pass / Fail cells open the editor. Grid 1 holds the
    // production data that startNewSummaryPeriod clears.
    buildGrid(f.gSBS[0], "TEST", tests, "Pass / Fail");
    const char* const data[4] = {"Serial Number", "Total Pass", "Total Fail", "Total Yield"};
    buildGrid(f.gSBS[1], "Production Data", data, "Results");
}

// The index is ignored: any change re-reads all four boxes. Box i maps to the test in row i+1 of
// grid 0 (0 BAT Pin, 1 Sense Resistor, 2 EEPROM, 3 RBI Pin), and the unit caption follows
// ChkEngUnits[0].
void chkTestEnable_Click(int16_t)
{
    Form2& f = Form2::instance();
    f.lblUnit->setText(checked(f.ChkEngUnits[0]) ? QStringLiteral("mAh") : QStringLiteral("3uVh"));
    bTestEEPROM = checked(f.chkTestEnable[2]);
    bTestBatPin = checked(f.chkTestEnable[0]);
    bTestSenseRes = checked(f.chkTestEnable[1]);
    bTestRBIPin = checked(f.chkTestEnable[3]);
}

void chkUseAutoprogramming_Click()
{
    const bool on = Form2::instance().chkUseAutoprogramming->isChecked();
    // Saved on every change, so the option survives a restart without a separate save.
    WriteProfileString(QStringLiteral("System"), QStringLiteral("Use AutoProgramming"),
        on ? QStringLiteral("True") : QStringLiteral("False"), sIniFile);
}

// The grid never keeps keyboard focus; picSBS takes it instead.
void gSBS_GotFocus(int16_t) { Form2::instance().picSBS->setFocus(); }

void gSBS_MouseDown(int16_t Index, int16_t, int16_t, float X, float Y)
{
    // While the editor's commit waits on the bus, a press neither moves its row nor
    // closes it.
    if (Index != 0 || boardBusy())
        return;
    Form2& f = Form2::instance();
    // The press only arms the editor, recording the grid's current row; the editor opens on
    // release. For example, X=2000, Y=500 lies inside the window, so row 1 is armed. A press
    // outside the window closes an open editor.
    if (X > kEditLeft && X < kEditRight && Y > kEditTop && Y < kEditBottom) {
        f.iSbsEditRow = static_cast<int16_t>(f.gSBS[0]->Row());
        f.bSbsEditArmed = true;
    } else {
        f.txtSbsWrite->hide();
    }
}

void gSBS_MouseUp(int16_t Index, int16_t, int16_t, float, float)
{
    if (Index != 0)
        return;
    Form2& f = Form2::instance();
    FlexGrid* g = f.gSBS[0];
    if (boardBusy()) {
        // A release while a command runs disarms, so the editor does not open once the command
        // ends.
        f.bSbsEditArmed = false;
        return;
    }
    // bFlashIdle is false during a production run (RunLock clears it), so the editor cannot open
    // then.
    if (bFlashIdle && f.bSbsEditArmed) {
        g->setRow(f.iSbsEditRow);
        if (g->Col() == 1) {
            QLineEdit* editor = f.txtSbsWrite;
            // The editor is placed at the cell's top-left in its parent's twips, 730 twips wide,
            // keeping its own height, and starts with the cell's text.
            platform::setGeometryTwips(editor, platform::leftTwips(g) + g->CellLeft(),
                platform::topTwips(g) + g->CellTop(), 730, platform::heightTwips(editor));
            editor->setText(g->Text());
            editor->show();
            editor->raise();
            editor->setFocus();
        } else {
            f.txtSbsWrite->hide();
        }
    }
    // Disarmed on every path, so a later release with no armed press opens nothing.
    f.bSbsEditArmed = false;
}

void mnuClearResults_Click() { Form2::instance().lstStatusLog->clear(); }

void connectTestGridHandlers(Form2& f)
{
    // Each lambda captures its own index by value, so each box reports its own position.
    for (int i = 0; i < 4; ++i)
        QObject::connect(f.chkTestEnable[static_cast<size_t>(i)], &QCheckBox::stateChanged, &f,
            [i] { chkTestEnable_Click(static_cast<int16_t>(i)); });
    QObject::connect(f.chkUseAutoprogramming, &QCheckBox::stateChanged, &f, [] { chkUseAutoprogramming_Click(); });
    // Both grids are connected, but the mouse handlers act only for index 0; grid 1 gets just the
    // focus redirect.
    for (int i = 0; i < 2; ++i) {
        FlexGrid* g = f.gSBS[static_cast<size_t>(i)];
        const auto index = static_cast<int16_t>(i);
        QObject::connect(g, &FlexGrid::GotFocus, &f, [index] { gSBS_GotFocus(index); });
        QObject::connect(g, &FlexGrid::MouseDown, &f, [index](int button, int shift, double x, double y) {
            gSBS_MouseDown(index, static_cast<int16_t>(button), static_cast<int16_t>(shift), static_cast<float>(x),
                static_cast<float>(y));
        });
        QObject::connect(g, &FlexGrid::MouseUp, &f, [index](int button, int shift, double x, double y) {
            gSBS_MouseUp(index, static_cast<int16_t>(button), static_cast<int16_t>(shift), static_cast<float>(x),
                static_cast<float>(y));
        });
    }
    QObject::connect(f.mnuClearResults, &QAction::triggered, &f, [] { mnuClearResults_Click(); });
}
