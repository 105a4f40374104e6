// The start-up sequence and the unload handler. Every statement of the load handler runs on
// its own: one that fails (a setting that does not convert, a menu item that does not
// exist) is skipped and the next one runs, so the window always comes up.
#include "startup/Startup.h"

#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "app/WindowHelpers.h"
#include "app/frmAbout.h"
#include "comm/CommState.h"
#include "comm/frmRS232.h"
#include "eeprom/AutoProgramPrompts.h"
#include "eeprom/ConstantFileCommands.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "engineering/ConstantTables.h"
#include "engineering/DataLog.h"
#include "engineering/LoginCommands.h"
#include "engineering/OptionsMenu.h"
#include "engineering/RegisterNames.h"
#include "engineering/RegisterPanel.h"
#include "engineering/SbsCellEditor.h"
#include "platform/Controls.h"
#include "platform/Conversions.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"
#include "production/FixtureControl.h"
#include "production/PageTabs.h"
#include "production/SummaryFile.h"
#include "production/TestGrids.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <exception>

namespace {

// Runs one statement of the load handler; a failure skips just that statement.
template <class F> void step(F&& statement)
{
    try {
        statement();
    } catch (const std::exception&) {
    }
}

QString readSetting(const char* section, const char* key, const char* defaultValue)
{
    return ReadIni(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(defaultValue), sIniFile);
}

// The stored background colour as a colour value; a text that is not a number fails the
// statement that applies it.
uint32_t backColorValue(const QString& text) { return static_cast<uint32_t>(platform::toInt32(text)); }

QAction* checkedAt(const std::array<QAction*, 3>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()) || !items[static_cast<size_t>(index)])
        throw platform::ConversionError("no such menu item");
    return items[static_cast<size_t>(index)];
}

} // namespace

void Main()
{
    frmAbout& splash = frmAbout::instance();
    splash.show();
    QCoreApplication::processEvents();
    Form2& form = Form2::instance();
    Form_Load();
    form.show();
}

void connectHandlers(Form2& f)
{
    f.onUnload = Form_Unload;
    connectTestGridHandlers(f);
    connectSummaryHandlers(f);
    connectFlashGridHandlers(f);
    connectAutoProgramHandlers(f);
    connectEepromCommandHandlers(f);
    connectConstantFileHandlers(f);
    connectRegisterPanelHandlers(f);
    connectSbsCellEditorHandlers(f);
    connectLoginHandlers(f);
    connectDataLogHandlers(f);
    connectOptionsMenuHandlers(f);
    connectPageTabHandlers(f);
}

namespace {

// Start-up stages, in the order the load handler runs them. Each statement of a stage runs
// under `step`, so one that fails is skipped and the next one runs.

// Settings: the settings file's name, the wait after every frame and the board's COM port.
void readLinkSettings()
{
    step([] { sIniFile = QStringLiteral("kr4470X.ini"); });
    step([] { sngWriteDelay = writeDelayFromText(readSetting("system", "Write Delay", "0.07")); });
    step([] { iCommPort = platform::toInt16(readSetting("System", "Comm Port", "1")); });
}

// Port: opens the board's COM port; an opened port's menu item is checked and disabled.
void openBoardPort(Form2& f)
{
    step([&f] {
        if (frmRS232::instance().ValidateCommPort(iCommPort) == 0) {
            bCommPortOK = true;
            QAction* item = checkedAt(f.mnuOptionsCommportSelect, iCommPort);
            item->setChecked(true);
            item->setEnabled(false);
        } else {
            bCommPortOK = false;
        }
    });
}

// Grids: the constants grids and the stored customer-ID selections.
void buildConstantGrids(Form2& f)
{
    step([] { InitFlashGrids(0); });
    // All three settings are read before any box changes: each box's handler rewrites all
    // three keys from the boxes as they are at that moment.
    step([&f] {
        const QString use[3] = {readSetting("System", "Use CustID1", "False"),
            readSetting("System", "Use CustID2", "False"), readSetting("System", "Use CustID3", "False")};
        for (size_t i = 0; i < 3; ++i) {
            if (use[i] == QLatin1String("True"))
                step([&f, i] { f.chkUseAsId[i]->setChecked(true); });
        }
    });
}

// Layout: the first page tab's frame, the window's place and size and the hidden EEPROM panel.
void placeWindow(Form2& f)
{
    step([&f] { f.shpPage[0]->setBorderWidth(4); });
    step([&f] {
        f.move(0, 0);
        f.resize(platform::twipsToPixels(12000), platform::twipsToPixels(9200));
        // The window is still hidden: snap it to its final size now, so that the centring
        // at the end of start-up works with the size it is shown at.
        f.keepFixedSize();
    });
    step([&f] {
        platform::setGeometryTwips(f.picFlash, 1680, 1320, 8535, 6015);
        f.picFlash->hide();
    });
    step([] { bShowAutoProgMsg = true; });
}

// Colours: the stored background colour for the frames and boxes, light yellow for the two
// working panels.
void paintPanels(Form2& f)
{
    step([&f] { f.vBackColor = readSetting("system", "Background Color", "15724527"); });

    auto paint = [&f](QWidget* w) { step([&f, w] { platform::setBackColor(w, backColorValue(f.vBackColor)); }); };
    for (auto* w : f.fraSystem)
        paint(w);
    for (auto* w : f.optTestMode)
        paint(w);
    for (auto* w : f.chkModuleEnab)
        paint(w);
    for (auto* w : f.fraTestFrames)
        paint(w);
    paint(f.lblStatus);
    step([&f] { f.picSBS->setBackColor(0xC0FFFF); });
    step([&f] { f.picFlash->setBackColor(0xC0FFFF); });
    step([&f] { f.picPro->setBackColor(backColorValue(f.vBackColor)); });
    step([&f] { f.picCalibration->setBackColor(backColorValue(f.vBackColor)); });
    step([&f] { f.picTest->setBackColor(backColorValue(f.vBackColor)); });
    step([&f] { f.picSystem->setBackColor(backColorValue(f.vBackColor)); });
    for (QWidget* w :
        {static_cast<QWidget*>(f.chkLEDenab), static_cast<QWidget*>(f.chkSSE), static_cast<QWidget*>(f.chkVccEnab),
            static_cast<QWidget*>(f.chkIccEnab), static_cast<QWidget*>(f.ChkEngUnits[0]),
            static_cast<QWidget*>(f.ChkEngUnits[1]), static_cast<QWidget*>(f.chkUseAutoprogramming)})
        paint(w);
    for (auto* w : f.chkUseAsId)
        paint(w);
    step([&f] { f.shpCustID->setFillColor(backColorValue(f.vBackColor)); });
    for (auto* w : f.Frame1)
        paint(w);
}

// Menus: the constants grids accept editing (once a master login grants it), the auto-test timer rests and the menu items
// nobody uses are hidden for good.
void setIdleStateAndMenus(Form2& f)
{
    step([] { bFlashIdle = true; });
    step([] { constantsEditAllowed = false; }); // no login yet: the constants editor stays shut
    step([] { eepromButtonsLocked = false; });
    step([&f] { f.tmrAutotest->stop(); });
    // The serial link always hands over raw bytes; there is no text mode to switch off.
    step([&f] {
        f.mnuSpacer0->setVisible(false);
        f.mnuLogIn->setVisible(false);
        f.mnuClearResults->setVisible(false);
        f.mnuChangePassword->setVisible(false);
    });
}

// Settings: the auto-cycle triggers, the log period, the log register count and the EVM
// manufacturer switch (which hides "Write all EEPROM").
void readRunSettings(Form2& f)
{
    step([] { iChgTrigMode = platform::toInt16(readSetting("AutoCycle", "ChgTrigMode", "0")); });
    step([] { iDsgTrigMode = platform::toInt16(readSetting("AutoCycle", "DsgTrigMode", "0")); });
    step([] { sngChgTrigCapacity = platform::toSingle(readSetting("AutoCycle", "ChgTrigCapacity", "6")); });
    step([] { sngDsgTrigCapacity = platform::toSingle(readSetting("AutoCycle", "DsgTrigCapacity", "97")); });
    step([] { sngChgTrigVoltage = platform::toSingle(readSetting("AutoCycle", "ChgTrigVoltage", "12600")); });
    step([] { vLogRate = readSetting("Logging", "Log Rate", "10"); });
    step([&f] { f.iNumSBSRegs = 21; });
    step([&f] {
        bEVMMfr = platform::toBoolean(readSetting("system", "EVM Mfr", "False"));
        if (bEVMMfr)
            f.cmdWriteAllFlash->hide();
    });
}

// Data log: the register-name table and the stored log and scan selections.
void loadLogSelections()
{
    step([] { InitRegisterNames(); });
    step([] { DoLogInfo(false); });
}

// Grids: the production test grids and the stored auto-programming choice.
void buildTestGrids(Form2& f)
{
    step([] { InitTestGrids(); });
    step([&f] {
        if (readSetting("System", "Use AutoProgramming", "False") == QLatin1String("True"))
            f.chkUseAutoprogramming->setChecked(true);
    });
}

// Units and sense resistor: the stored sense resistor and, with a valid one, the stored units
// view of the constants.
void applySenseResistorAndUnits(Form2& f)
{
    step([] { sngRs = platform::toSingle(readSetting("System", "Rs", "0")); });
    // The units view is applied only with a valid sense resistor; each statement of it is
    // skipped on its own when it fails.
    step([&f] {
        if (!(sngRs > 0))
            return;
        step([&f] { f.txtRs->setText(platform::formatNumber(sngRs, QStringLiteral("##0.00"))); });
        QString useEngUnits;
        step([&useEngUnits] { useEngUnits = readSetting("System", "Use Eng Units", "False"); });
        const bool on = useEngUnits == QLatin1String("True");
        step([on] { bUseEngUnits = on; });
        step([on] { AdjustUnitsColumn(on); });
        step([&f, on] { f.ChkEngUnits[0]->setChecked(on); });
        step([&f, on] { f.ChkEngUnits[1]->setChecked(on); });
    });
}

// Layout: the constant tables, the panels' places with the "Test Menu" page shown, the scan
// and auto-cycle menus, the window centred and the splash closed.
void finishLayout(Form2& f)
{
    step([] { InitConstantTables(); });
    step([&f] {
        platform::setGeometryTwips(f.picCalibration, 1680, 2490, 10415, 8500);
        f.picCalibration->hide();
        platform::setGeometryTwips(f.picPro, 1680, 2490, 10415, 8500);
        f.picPro->hide();
        platform::setGeometryTwips(f.picSBS, 1680, 1320, 8535, 6015);
        f.picSBS->show();
    });
    step([&f] { f.pbRSOC->hide(); });
    step([&f] {
        f.mnuOptionsScanOnOff[0]->setChecked(false);
        f.mnuOptionsScanOnOff[0]->setEnabled(true);
        f.mnuOptionsScanOnOff[1]->setChecked(true);
        f.mnuOptionsScanOnOff[1]->setEnabled(false);
        f.mnuOptionsAutoCycleOnOff[0]->setChecked(true);
        f.mnuOptionsAutoCycleOnOff[0]->setEnabled(false);
        f.mnuOptionsAutoCycleOnOff[1]->setChecked(false);
        f.mnuOptionsAutoCycleOnOff[1]->setEnabled(true);
    });
    step([&f] { CenterForm(f); });
    step([] { frmAbout::unload(); });
}

} // namespace

void Form_Load()
{
    Form2& f = Form2::instance();
    connectHandlers(f);

    readLinkSettings();
    openBoardPort(f);
    buildConstantGrids(f);
    placeWindow(f);
    paintPanels(f);
    setIdleStateAndMenus(f);
    readRunSettings(f);
    loadLogSelections();
    buildTestGrids(f);
    applySenseResistorAndUnits(f);
    finishLayout(f);
}

void Form_Unload()
{
    // The window only goes once every operation has unwound, so the link is normally idle
    // here; should a transfer still wait, the power-down follows right after it.
    frmRS232::instance().runWhenIdle(FixturePowerDown);
}
