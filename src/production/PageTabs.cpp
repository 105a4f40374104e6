// The page-tab click: the common part (result column, per-module clear, hidden controls,
// tab frames, focus) and the branches of the three pages; START and STOP run in
// ProductionRun.
#include "production/PageTabs.h"

#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "engineering/frmLogin.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"
#include "production/FixtureControl.h"
#include "production/ProductionRun.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace p = protocol;

constexpr int kTestMenu = 0;
constexpr int kLoadEeprom = 1;
constexpr int kEngineering = 2;
constexpr int kStart = 3;
constexpr int kStop = 4;

constexpr uint32_t kFrameColor = 0xC0C0C0;
constexpr uint32_t kSelectedFrameColor = 0xFF;
constexpr uint32_t kMouseOverCaption = 0xFF;

// Tops of the tab strips (twips): txtTab(0), (2) and (3) share one, txtTab(1) lies lower.
void placeTabStrips(Form2& f, double top, double secondTop)
{
    for (size_t i : {0u, 2u, 3u})
        platform::setTopTwips(f.txtTab[i], top);
    platform::setTopTwips(f.txtTab[1], secondTop);
}

void setShown(QWidget* w, bool shown) { w->setVisible(shown); }

bool isChecked(const QCheckBox* box) { return box->isChecked(); }

// The File menu's constants items on the two constants pages: Open always, Save once the
// grids hold data.
void enableConstantsFileItems(Form2& f)
{
    f.mnuFileOpenDataEEPROM->setEnabled(true);
    f.mnuFileSaveDataEEPROM->setEnabled(bFlashDataValid);
}

void commonPart(Form2& f, int16_t Index)
{
    platform::FlexGrid* results = f.gSBS[0];
    results->setRows(5);
    for (int r = 1; r <= 4; ++r) {
        results->setRow(r);
        results->setCol(1);
        results->setCellAlignment(platform::FlexAlign::CenterCenter);
        results->setText(QString());
    }

    clearModuleState();

    // Whatever page comes next, the constants editor is closed and locked until the
    // "Engineering" branch grants it again. The test grid's register editor closes too: the
    // next page may change the units and the sense resistor its Enter scales by.
    constantsEditAllowed = false;
    eepromButtonsLocked = false;
    for (QWidget* w : {static_cast<QWidget*>(f.cmdReadAllFlash), static_cast<QWidget*>(f.cmdWriteAllFlash),
             static_cast<QWidget*>(f.txtRs), static_cast<QWidget*>(f.lblGeneric[19]),
             static_cast<QWidget*>(f.lblGeneric[20]), static_cast<QWidget*>(f.txtFlashWrite[0]),
             static_cast<QWidget*>(f.txtFlashWrite[2]), static_cast<QWidget*>(f.txtSbsWrite),
             static_cast<QWidget*>(f.lblPass),
             static_cast<QWidget*>(f.lblFail), static_cast<QWidget*>(f.lblCancel),
             static_cast<QWidget*>(f.ChkEngUnits[0]), static_cast<QWidget*>(f.ChkEngUnits[1])})
        w->hide();

    for (platform::ShapeFrame* frame : f.shpPage) {
        frame->setBorderWidth(1);
        frame->setBorderColor(kFrameColor);
    }
    platform::ShapeFrame* selected = f.shpPage[static_cast<size_t>(Index)];
    selected->setBorderWidth(4);
    selected->setBorderColor(kSelectedFrameColor);
}

void testMenuPage(Form2& f)
{
    placeTabStrips(f, 2510, 3320);
    f.picFlash->hide();
    f.picSBS->show();
    f.mnuFileOpenDataEEPROM->setEnabled(false);
    f.mnuFileSaveDataEEPROM->setEnabled(false);
}

void loadEepromPage(Form2& f)
{
    f.picSBS->hide();
    f.picFlash->show();
    for (QWidget* w : {static_cast<QWidget*>(f.lblTestEnable), static_cast<QWidget*>(f.shpTestEnable),
             static_cast<QWidget*>(f.ChkEngUnits[1]), static_cast<QWidget*>(f.shpCustID),
             static_cast<QWidget*>(f.lblCheckID)})
        w->hide();
    for (QCheckBox* box : f.chkTestEnable)
        box->hide();
    for (QCheckBox* box : f.chkUseAsId)
        box->hide();
    f.txtRs->show();
    f.lblGeneric[19]->show();
    f.lblGeneric[20]->show();

    const QString rs = f.txtRs->text();
    if (platform::leadingNumber(rs) <= 0 || !platform::isNumericWhole(rs)) {
        platform::MsgBox(
            QStringLiteral("Using default value of Rs = 20 milliohms. Enter a different value if desired."));
        f.txtRs->setText(QStringLiteral("20.0"));
        f.ChkEngUnits[0]->hide();
        sngRs = 20.0f;
        WriteProfileString(QStringLiteral("System"), QStringLiteral("Rs"), platform::formatFloat(sngRs), sIniFile);
    }

    placeTabStrips(f, 3710, 4520);
    enableConstantsFileItems(f);

    // The NAC entry is offered only when "EEPROM Programming" is the one test selected.
    const auto& t = f.chkTestEnable;
    if (isChecked(t[0]) || !isChecked(t[2]) || isChecked(t[3]) || isChecked(t[1])) {
        f.lblUnit->hide();
        f.txtWriteNac->hide();
        f.lblGeneric[21]->hide();
    } else if (isChecked(t[2])) {
        f.lblUnit->show();
        f.txtWriteNac->show();
        f.lblGeneric[21]->show();
    }
}

void engineeringPage(Form2& f)
{
    // Whatever the login's outcome, the page opens; bRestricted decides what it offers.
    showLogin(&f);
    {
        BoardBusy busy;
        WriteBoardI2C(p::BOARD_CMD_10, p::BOARD_ON, 0, 0); // its status is not examined
        FixturePowerUp(); // a failure shows its message, and the page opens all the same
    }

    f.picSBS->hide();
    f.picFlash->show();
    for (QWidget* w : {static_cast<QWidget*>(f.cmdReadAllFlash), static_cast<QWidget*>(f.lblTestEnable),
             static_cast<QWidget*>(f.shpTestEnable), static_cast<QWidget*>(f.chkUseAsId[0]),
             static_cast<QWidget*>(f.chkUseAsId[1]), static_cast<QWidget*>(f.ChkEngUnits[0]),
             static_cast<QWidget*>(f.shpCustID), static_cast<QWidget*>(f.lblCheckID)})
        w->show();
    // An EVM manufacturer's station never offers Write all EEPROM.
    if (!bEVMMfr)
        f.cmdWriteAllFlash->show();
    for (QCheckBox* box : f.chkTestEnable)
        box->show();
    for (QWidget* w : {static_cast<QWidget*>(f.chkUseAsId[2]), static_cast<QWidget*>(f.ChkEngUnits[1]),
             static_cast<QWidget*>(f.lblUnit), static_cast<QWidget*>(f.txtWriteNac),
             static_cast<QWidget*>(f.lblGeneric[21])})
        w->hide();

    const bool open = !bRestricted;
    f.cmdReadAllFlash->setEnabled(open);
    if (bRestricted)
        f.cmdWriteAllFlash->setEnabled(false); // an unrestricted visit leaves it as it is
    for (QWidget* w : {static_cast<QWidget*>(f.txtRs), static_cast<QWidget*>(f.lblGeneric[19]),
             static_cast<QWidget*>(f.lblGeneric[20]), static_cast<QWidget*>(f.shpTestEnable)})
        setShown(w, open);
    f.lblTestEnable->setEnabled(open);
    for (QCheckBox* box : f.chkTestEnable)
        box->setEnabled(open);
    f.chkUseAsId[0]->setEnabled(open);
    f.chkUseAsId[1]->setEnabled(open);
    f.ChkEngUnits[0]->setEnabled(open);
    constantsEditAllowed = open;
    eepromButtonsLocked = bRestricted;

    placeTabStrips(f, 3710, 4520);
    enableConstantsFileItems(f);
}

} // namespace

void txtPage_Click(int16_t Index)
{
    if (Index < kTestMenu || Index > kStop)
        return;
    // Nothing may clear the module state under a run or start a second one inside its waits;
    // STOP is what ends a run.
    if (Index != kStop && boardBusy())
        return;
    Form2& f = Form2::instance();
    commonPart(f, Index);
    switch (Index) {
    case kTestMenu: testMenuPage(f); break;
    case kLoadEeprom: loadEepromPage(f); break;
    case kEngineering: engineeringPage(f); break;
    case kStart: productionStart(); break;
    case kStop: productionStop(); break;
    default: break;
    }
    f.cmdFocus->setFocus();
}

void txtPage_MouseMove(int16_t Index)
{
    ResetPageTabColors();
    Form2::instance().txtPage[static_cast<size_t>(Index)]->setForeColor(kMouseOverCaption);
}

void connectPageTabHandlers(Form2& f)
{
    for (int i = 0; i < static_cast<int>(f.txtPage.size()); ++i) {
        platform::TextButton* tab = f.txtPage[static_cast<size_t>(i)];
        const auto index = static_cast<int16_t>(i);
        QObject::connect(tab, &platform::TextButton::Click, &f, [index] { txtPage_Click(index); });
        QObject::connect(tab, &platform::TextButton::MouseMove, &f, [index] { txtPage_MouseMove(index); });
    }
    connectLimitBoxHandlers(f);
}
