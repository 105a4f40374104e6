// The main window's menu tree with the captions, access keys, separators and initial
// states of every item. Items that are hidden here stay hidden for the whole run.
#include "app/Form2.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds a plain item at the end of the menu, so the order of calls sets the order on screen; it is
// visible and enabled unless the caller says otherwise.
QAction* item(QMenu* menu, const QString& caption, bool visible = true, bool enabled = true)
{
    QAction* action = menu->addAction(caption);
    action->setVisible(visible);
    action->setEnabled(enabled);
    return action;
}

// Always visible; `checked` only sets the starting tick, and Qt flips it on each later trigger.
QAction* checkItem(QMenu* menu, const QString& caption, bool checked, bool enabled = true)
{
    QAction* action = item(menu, caption, true, enabled);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// A submenu hidden and disabled together with its item.
QMenu* hiddenSubmenu(QMenu* parent, const QString& caption)
{
    // The submenu is built and filled like any other, so its item fields are never null even
    // though a person can never reach them.
    QMenu* menu = parent->addMenu(caption);
    menu->menuAction()->setVisible(false);
    menu->menuAction()->setEnabled(false);
    return menu;
}

} // namespace

// Fills the bar as File, Options, Help, and keeps every item and separator in a field so other
// code can show, hide, tick or enable it later.
void Form2::buildMenus()
{
    QMenuBar* bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    // Open and Save stay visible but greyed out.
    mnuFileOpenDataEEPROM = item(mnuFile, QStringLiteral("&Open Gas Gauge EEPROM Constants"), true, false);
    mnuFileSaveDataEEPROM = item(mnuFile, QStringLiteral("&Save Gas Gauge EEPROM Constants"), true, false);
    mnuSpacer12 = mnuFile->addSeparator();
    // Hidden and disabled, like every item given `false, false` here.
    mnuLog = item(mnuFile, QStringLiteral("Start Data &Log"), false, false);
    mnuLogSummary = item(mnuFile, QStringLiteral("Log &Test Summary"));
    mnuSpacer3 = mnuFile->addSeparator();
    mnuFileExit = item(mnuFile, QStringLiteral("E&xit"));

    mnuOptions = bar->addMenu(QStringLiteral("&Options"));
    mnuLogIn = item(mnuOptions, QStringLiteral("&Log In"));
    mnuClearResults = item(mnuOptions, QStringLiteral("Clea&r Results List"));
    mnuChangePassword = item(mnuOptions, QStringLiteral("&Change Password"), false, false);
    mnuSpacer0 = mnuOptions->addSeparator();

    mnuOptionsScan = hiddenSubmenu(mnuOptions, QStringLiteral("&Scan"));
    // Both scan choices start unticked and enabled.
    mnuOptionsScanOnOff[0] = checkItem(mnuOptionsScan, QStringLiteral("O&ff"), false);
    mnuOptionsScanOnOff[1] = checkItem(mnuOptionsScan, QStringLiteral("O&n"), false);

    mnuOptionsAutoCycle = hiddenSubmenu(mnuOptions, QStringLiteral("&AutoCycle"));
    // In the AutoCycle pairs, element 0 ("Stop", "Charger", "Disable") starts ticked and disabled,
    // and element 1 starts unticked and enabled.
    mnuOptionsAutoCycleOnOff[0] = checkItem(mnuOptionsAutoCycle, QStringLiteral("&Stop AutoCycle"), true, false);
    mnuOptionsAutoCycleOnOff[1] = checkItem(mnuOptionsAutoCycle, QStringLiteral("Sta&rt AutoCycle"), false);
    mnuSpacer4 = mnuOptionsAutoCycle->addSeparator();
    mnuOptionsAutoCycleParams = item(mnuOptionsAutoCycle, QStringLiteral("Set AutoCycle &Params..."));
    mnuSpacer7 = mnuOptionsAutoCycle->addSeparator();
    mnuOptionsManualLoadOnOff[0]
        = checkItem(mnuOptionsAutoCycle, QStringLiteral("Enable &Charger (E2 VCC=0V)"), true, false);
    mnuOptionsManualLoadOnOff[1] = checkItem(mnuOptionsAutoCycle, QStringLiteral("Enable &Load (E2 VCC=5V)"), false);
    mnuSpacer8 = mnuOptionsAutoCycle->addSeparator();
    mnuOptionsManualChgrOnOff[0] = checkItem(mnuOptionsAutoCycle, QStringLiteral("&Disable Charger"), true, false);
    mnuOptionsManualChgrOnOff[1] = checkItem(mnuOptionsAutoCycle, QStringLiteral("&Enable Charger"), false);
    // This pair is hidden on its own as well as by its hidden submenu.
    mnuOptionsManualChgrOnOff[0]->setVisible(false);
    mnuOptionsManualChgrOnOff[1]->setVisible(false);

    mnuOptionsLograte = item(mnuOptions, QStringLiteral("Set &Logging Options..."), false, false);

    mnuOptionsCommport = mnuOptions->addMenu(QStringLiteral("Comm &Port"));
    // Element 0 is never filled, so the index matches the port number: element 1 is port 1.
    mnuOptionsCommportSelect[1] = checkItem(mnuOptionsCommport, QStringLiteral("Use Comm Port &1"), false);
    mnuOptionsCommportSelect[2] = checkItem(mnuOptionsCommport, QStringLiteral("Use Comm Port &2"), false);

    mnuSpacer9 = mnuOptions->addSeparator();
    mnuSerialNumberStart = item(mnuOptions, QStringLiteral("Serial &Number Start"));
    mnuOptionsSetBackColor = item(mnuOptions, QStringLiteral("Set Background &Color"), false, false);
    mnuOptionsSpacer = mnuOptions->addSeparator();
    mnuSpecialOptions = hiddenSubmenu(mnuOptions, QStringLiteral("Special &Options"));
    // Enabled, yet out of reach, because its submenu's entry is hidden.
    mnuSpecialOptionsReset = item(mnuSpecialOptions, QStringLiteral("&Reset kr510X0"));

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = item(mnuHelp, QStringLiteral("&About"));
    mnuHelpIndex = item(mnuHelp, QStringLiteral("&Topics"));
    mnuHelpPicVersion = item(mnuHelp, QStringLiteral("&Pic Version"), false, false);

    // File and Help run their handlers each time the menu opens, before it shows, not when an item
    // is chosen.
    connect(mnuFile, &QMenu::aboutToShow, this, &Form2::mnuFile_Click);
    connect(mnuHelp, &QMenu::aboutToShow, this, &Form2::mnuHelp_Click);
    // These four run when their item is triggered, by a click or its access key.
    connect(mnuFileExit, &QAction::triggered, this, &Form2::mnuFileExit_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &Form2::mnuHelpAbout_Click);
    connect(mnuHelpIndex, &QAction::triggered, this, &Form2::mnuHelpIndex_Click);
    connect(mnuHelpPicVersion, &QAction::triggered, this, &Form2::mnuHelpPicVersion_Click);
}
