// The main window: its controls (named as the design names them, control arrays as fixed
// arrays), its menus, and the handlers that belong to the frame itself.
#pragma once

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace platform {
class ClickLabel;
class FlexGrid;
class PictureBox;
class ShapeFrame;
class TextButton;
} // namespace platform

// Paints the captions of the page tabs txtPage(0..3) in their resting light grey
// (STOP keeps its colour).
void ResetPageTabColors();

class Form2 : public QMainWindow {
    Q_OBJECT
public:
    // The one main window, created on first use.
    static Form2& instance();
    static bool exists();
    // Destroys the instance (tests start each case from a new window).
    static void unload();

    // Locks the page tabs while a long operation runs: 100 enables all five, any other
    // value n disables all and enables only txtPage(n) (none when n is not a tab).
    void SetMenuPattern(int16_t iMode);

    // Runs when the window closes, before the program ends (set by start-up).
    std::function<void()> onUnload;
    // Shows the login dialog modally and returns once it has closed; bRestricted then tells
    // how it was left (set by start-up).
    std::function<void()> showLogin;

signals:
    // A click on the window's own background.
    void Click();

public:
    // Tests replace what ends the process (the event loop's exit) with their own.
    static void setQuitForTesting(std::function<void()> quit);

    // --- Frame handlers -------------------------------------------------------------
    void Form_MouseMove();
    void Image1_Click();
    void mnuFile_Click();
    void mnuHelp_Click();
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();
    void mnuHelpIndex_Click();
    void mnuHelpPicVersion_Click();

    // --- Page tabs (left edge) and production buttons -------------------------------
    std::array<platform::TextButton*, 5> txtPage {}; // Test Menu, Load EEPROM, Engineering, START, STOP
    std::array<platform::ShapeFrame*, 5> shpPage {};
    std::array<QLineEdit*, 4> txtTab {};
    QPushButton* cmdFocus = nullptr;
    platform::TextButton* txtPageCal3 = nullptr; // "Calibration" tab, never shown
    platform::ShapeFrame* shpPageCal3 = nullptr;

    // --- Panels ---------------------------------------------------------------------
    platform::PictureBox* picSBS = nullptr;   // "Test Menu"
    platform::PictureBox* picFlash = nullptr; // "Load EEPROM" and "Engineering"
    platform::PictureBox* picPro = nullptr;   // register panel, never shown
    platform::PictureBox* picCalibration = nullptr;
    platform::PictureBox* picTest = nullptr;
    platform::PictureBox* picSystem = nullptr;

    // --- "Test Menu" panel ----------------------------------------------------------
    std::array<platform::FlexGrid*, 2> gSBS {};
    QLabel* lblPass = nullptr;
    QLabel* lblFail = nullptr;
    QLabel* lblCancel = nullptr;
    std::array<QCheckBox*, 2> ChkEngUnits {}; // (0) on picFlash, (1) on picSBS
    std::array<QLineEdit*, 24> txtBitBold {}; // 0..15 on picSBS, 16..23 on picFlash
    QLineEdit* txtSbsWrite = nullptr;
    std::array<QCheckBox*, 21> chkSbsLog {};
    std::array<QCheckBox*, 21> chkSbsScan {};
    std::array<QPushButton*, 4> cmdSBS {};
    QWidget* fraSbsRegisters = nullptr; // holds the log and scan boxes; no command shows it

    // Labels of the lblGeneric array; only the indices the design names exist (10, 11 on
    // picSBS; 19, 20, 21 on picFlash; 0..4 at window level), the others stay null.
    std::array<QLabel*, 22> lblGeneric {};
    QLabel* lblextra2 = nullptr;

    // --- "Load EEPROM" panel --------------------------------------------------------
    std::array<platform::FlexGrid*, 3> gFlash {};
    std::array<QLineEdit*, 3> txtFlashWrite {}; // (0) and (2) exist
    QPushButton* cmdReadAllFlash = nullptr;
    QPushButton* cmdWriteAllFlash = nullptr;
    QLabel* lblUnit = nullptr;
    std::array<QCheckBox*, 3> chkUseAsId {};
    QLabel* lblCheckID = nullptr;
    platform::ShapeFrame* shpCustID = nullptr;
    std::array<QCheckBox*, 4> chkTestEnable {};
    QLabel* lblTestEnable = nullptr;
    platform::ShapeFrame* shpTestEnable = nullptr;
    QCheckBox* chkUseAutoprogramming = nullptr;
    platform::ClickLabel* lblAutoprogrammingDwg = nullptr;
    QLabel* lblChgTermVltg = nullptr;
    std::array<QLabel*, 2> Image2 {};
    QLineEdit* txtWriteNac = nullptr;
    QLineEdit* txtRs = nullptr;

    // --- Register panel (never shown) -----------------------------------------------
    std::array<QGroupBox*, 3> Frame1 {}; // (0) "Write Register", (1) "Read Register", (2) spare
    QLineEdit* txtWriteSMBusWordAdr = nullptr;
    QLineEdit* txtWriteSMBusWordDat = nullptr;
    QPushButton* cmdWriteRegister = nullptr;
    QLineEdit* txtReadSMBusWordAdr = nullptr;
    QLineEdit* txtReadSMBusWordHex = nullptr;
    QLineEdit* txtReadSMBusWordDec = nullptr;
    QPushButton* cmdReadRegister = nullptr;
    QPushButton* cmdReadRegisterPair = nullptr;

    // --- Never-shown panels ---------------------------------------------------------
    std::array<QGroupBox*, 3> fraTestFrames {};
    std::array<QGroupBox*, 4> fraSystem {};
    std::array<QRadioButton*, 4> optTestMode {};
    std::array<QCheckBox*, 4> chkModuleEnab {};
    QCheckBox* chkLEDenab = nullptr;
    QCheckBox* chkSSE = nullptr;
    QCheckBox* chkVccEnab = nullptr;
    QCheckBox* chkIccEnab = nullptr;
    QLabel* lblStatus = nullptr;
    QListWidget* lstStatusLog = nullptr;
    std::array<QLineEdit*, 9> txtLimit {};
    QProgressBar* pbRSOC = nullptr;

    // --- Window level ---------------------------------------------------------------
    platform::ClickLabel* Image1 = nullptr;
    QLabel* sbrPanel1 = nullptr; // first panel of the status bar sbrStatus
    QTimer* tmrScan = nullptr;
    QTimer* tmrAutotest = nullptr;
    QTimer* tmrLogging = nullptr;

    // --- Menus ----------------------------------------------------------------------
    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpenDataEEPROM = nullptr;
    QAction* mnuFileSaveDataEEPROM = nullptr;
    QAction* mnuSpacer12 = nullptr;
    QAction* mnuLog = nullptr;
    QAction* mnuLogSummary = nullptr;
    QAction* mnuSpacer3 = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuLogIn = nullptr;
    QAction* mnuClearResults = nullptr;
    QAction* mnuChangePassword = nullptr;
    QAction* mnuSpacer0 = nullptr;
    QMenu* mnuOptionsScan = nullptr;
    std::array<QAction*, 2> mnuOptionsScanOnOff {};
    QMenu* mnuOptionsAutoCycle = nullptr;
    std::array<QAction*, 2> mnuOptionsAutoCycleOnOff {};
    QAction* mnuSpacer4 = nullptr;
    QAction* mnuOptionsAutoCycleParams = nullptr;
    QAction* mnuSpacer7 = nullptr;
    std::array<QAction*, 2> mnuOptionsManualLoadOnOff {};
    QAction* mnuSpacer8 = nullptr;
    std::array<QAction*, 2> mnuOptionsManualChgrOnOff {};
    QAction* mnuOptionsLograte = nullptr;
    QMenu* mnuOptionsCommport = nullptr;
    std::array<QAction*, 3> mnuOptionsCommportSelect {}; // (1) and (2) exist
    QAction* mnuSpacer9 = nullptr;
    QAction* mnuSerialNumberStart = nullptr;
    QAction* mnuOptionsSetBackColor = nullptr;
    QAction* mnuOptionsSpacer = nullptr;
    QMenu* mnuSpecialOptions = nullptr;
    QAction* mnuSpecialOptionsReset = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction* mnuHelpIndex = nullptr;
    QAction* mnuHelpPicVersion = nullptr;

    // --- State ----------------------------------------------------------------------
    QString sPicVersion;
    int16_t iSbsEditRow = 0;    // row of the test grid whose cell editor is armed
    bool bSbsEditArmed = false; // a press inside the edit window awaits its release
    // Element i (customer-ID box 0 or 1) is 1 from a mouse press on the unchecked box until
    // the click that follows, so only a mouse click warns about the pack configuration.
    std::array<int16_t, 2> bCustIdClicked {};
    bool bEditArmed = false; // a press right of 1680 twips armed the constants cell editor
    int16_t iEditGrid = 0;   // grid of the last editor click (0 or 2)
    // Row of that grid the open constants cell editor stands over: its Enter writes this row,
    // wherever the grid's current row has moved since.
    int16_t iEditRow = 0;
    QString vBackColor;      // "Background Color" setting, as text until applied
    int16_t iNumSBSRegs = 0;
    // The data log: the open log's file number (0: no log runs), the samples written since
    // it started, and when it started (whole seconds).
    int16_t iLogFile = 0;
    int32_t lSample = 0;
    QDateTime vLogStart;

    // Snaps the window back to 800 x 600 unless it is minimised or maximised. Every resize
    // event runs it; call it after resizing a hidden window, which gets that event only when
    // shown, too late for whatever places it by its size before then.
    void keepFixedSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Form2();
    void buildMenus();
    void buildPageTabs(QWidget* client);
    void buildTestPanel(QWidget* client);
    void buildFlashPanel(QWidget* client);
    void buildRegisterPanel(QWidget* client);
    void buildHiddenPanels(QWidget* client);
    void buildStatusBar();
    // Ends the program once every operation has unwound; `unloadFirst` runs the unload
    // handler (closing the window) or not (File > Exit).
    void endProgram(bool unloadFirst);
    void finishEnding(bool unloadFirst);

    bool m_loaded = false;
    bool m_ending = false;
};
