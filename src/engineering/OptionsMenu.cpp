// The Options menu handlers. The port and load items carry marks that only the program sets:
// the item of the state in force is checked and disabled, the other unchecked and enabled.
#include "engineering/OptionsMenu.h"

#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "comm/BoardProtocol.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "comm/frmRS232.h"
#include "engineering/frmLogOptions.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// The reset command: FRST with the GPSTAT bit set, run by the control register's execute.
constexpr uint8_t kResetMode = 0x42;
// The reset's wait before its first write, whatever the write delay setting says.
constexpr float kResetSettle = 0.07f;
// How long the load line is given to settle after a manual switch.
constexpr float kLoadSettle = 0.2f;

// Marks `chosen` as the state in force and offers `other`.
void markChosen(QAction* chosen, QAction* other)
{
    chosen->setChecked(true);
    chosen->setEnabled(false);
    other->setChecked(false);
    other->setEnabled(true);
}

// A checkable menu item ticks or unticks itself before its handler runs. These items show
// only what their handler decides (and nothing at all when it is refused), so the item's own
// tick is taken back first.
void connectMarkedItem(Form2& form, QAction* item, std::function<void()> handler)
{
    QObject::connect(item, &QAction::triggered, &form, [item, handler](bool checked) {
        item->setChecked(!checked);
        handler();
    });
}

// A text box shows its back colour in the palette's base role.
void paintTextBox(QLineEdit* box, uint32_t color)
{
    platform::setBackColor(box, color);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, platform::vbColor(color));
    box->setPalette(p);
}

} // namespace

void mnuOptionsCommportSelect_Click(int16_t Index)
{
    if (boardBusy() || (Index != 1 && Index != 2))
        return;
    BoardBusy busy;
    Form2& f = Form2::instance();
    f.tmrScan->stop();
    // The marks follow the choice whatever the port does: after a failure the chosen item
    // stays checked while no port is open.
    markChosen(f.mnuOptionsCommportSelect[static_cast<size_t>(Index)],
        f.mnuOptionsCommportSelect[static_cast<size_t>(3 - Index)]);
    if (frmRS232::instance().ValidateCommPort(Index) == 0) {
        bCommPortOK = true;
        iCommPort = Index;
        WriteProfileString(QStringLiteral("System"), QStringLiteral("Comm Port"), QString::number(Index), sIniFile);
    } else {
        bCommPortOK = false;
    }
}

void mnuOptionsManualLoadOnOff_Click(int16_t Index)
{
    if (boardBusy())
        return;
    BoardBusy busy;
    SetManualLoad(Index, 0);
}

void SetManualLoad(int16_t Index, int16_t iKeepMenus)
{
    if (iKeepMenus == 0) {
        Form2& f = Form2::instance();
        if (Index == 1)
            markChosen(f.mnuOptionsManualLoadOnOff[1], f.mnuOptionsManualLoadOnOff[0]);
        else
            markChosen(f.mnuOptionsManualLoadOnOff[0], f.mnuOptionsManualLoadOnOff[1]);
    }
    WriteBoardI2C(protocol::BOARD_LOAD_SWITCH, Index, 0, 0);
    Delay(kLoadSettle);
}

void mnuOptionsLograte_Click() { showLogOptions(&Form2::instance()); }

void mnuOptionsSetBackColor_Click()
{
    Form2& f = Form2::instance();
    // The chooser opens on the panels' present colour, which the register panel always shows.
    const std::optional<uint32_t> chosen = platform::dialogs().chooseColor(f.picPro->backColor());
    if (!chosen)
        return;
    const uint32_t color = *chosen;
    auto paint = [color](QWidget* w) { platform::setBackColor(w, color); };
    for (QLineEdit* box : f.txtTab)
        paintTextBox(box, color);
    for (QGroupBox* frame : f.fraSystem)
        paint(frame);
    for (QCheckBox* box : f.chkModuleEnab)
        paint(box);
    for (QRadioButton* option : f.optTestMode)
        paint(option);
    for (QGroupBox* frame : f.fraTestFrames)
        paint(frame);
    for (QGroupBox* frame : f.Frame1)
        paint(frame);
    paint(f.lblStatus);
    for (platform::PictureBox* panel : {f.picSBS, f.picFlash, f.picPro, f.picCalibration, f.picTest, f.picSystem})
        panel->setBackColor(color);
    for (QWidget* w :
        {static_cast<QWidget*>(f.chkLEDenab), static_cast<QWidget*>(f.chkSSE), static_cast<QWidget*>(f.chkVccEnab),
            static_cast<QWidget*>(f.chkIccEnab), static_cast<QWidget*>(f.fraSystem[1]),
            static_cast<QWidget*>(f.fraSystem[2]), static_cast<QWidget*>(f.ChkEngUnits[0]),
            static_cast<QWidget*>(f.ChkEngUnits[1]), static_cast<QWidget*>(f.chkUseAutoprogramming)})
        paint(w);
    for (QCheckBox* box : f.chkUseAsId)
        paint(box);
    f.shpCustID->setFillColor(color);
    f.vBackColor = QString::number(color);
    WriteProfileString(QStringLiteral("system"), QStringLiteral("Background Color"), f.vBackColor, sIniFile);
}

void mnuSpecialOptionsReset_Click()
{
    if (boardBusy())
        return;
    BoardBusy busy;
    Form2::instance().tmrScan->stop();
    Delay(kResetSettle);
    Filo8Write(protocol::REG_MODE, kResetMode);
    Filo8Write(protocol::REG_CONTROL, protocol::CONTROL_EXECUTE);
}

void connectOptionsMenuHandlers(Form2& f)
{
    for (int16_t i : {int16_t(1), int16_t(2)})
        connectMarkedItem(
            f, f.mnuOptionsCommportSelect[static_cast<size_t>(i)], [i] { mnuOptionsCommportSelect_Click(i); });
    for (int16_t i : {int16_t(0), int16_t(1)})
        connectMarkedItem(
            f, f.mnuOptionsManualLoadOnOff[static_cast<size_t>(i)], [i] { mnuOptionsManualLoadOnOff_Click(i); });
    QObject::connect(f.mnuOptionsLograte, &QAction::triggered, &f, [] { mnuOptionsLograte_Click(); });
    QObject::connect(f.mnuOptionsSetBackColor, &QAction::triggered, &f, [] { mnuOptionsSetBackColor_Click(); });
    QObject::connect(f.mnuSpecialOptionsReset, &QAction::triggered, &f, [] { mnuSpecialOptionsReset_Click(); });
}
