// Builds the main window's controls and places them (twips, 15 to a pixel): the page-tab
// column, the "Test Menu" panel, the constants panel, the register panel and the panels
// that are never shown. Behaviour is wired up by the features that own each control.
#include "app/Form2.h"

#include "app/Pictures.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using platform::setGeometryTwips;

namespace {

constexpr uint32_t kPanelColor = 0xEFEFEF;
constexpr uint32_t kTabBack = 0x5A3A1E;    // dark slate blue behind the tab captions
constexpr uint32_t kTabCaption = 0xE0E0E0; // resting caption colour of the page tabs
constexpr uint32_t kRunCaption = 0xC0C0C0; // START and STOP

// A label whose caption never changes; the caption is its accessible name.
QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* lbl = new QLabel(text, parent);
    setGeometryTwips(lbl, l, t, w, h);
    lbl->setAccessibleName(text);
    return lbl;
}

// A label whose caption the program changes as it runs. It gets no fixed accessible name:
// Qt then reads its caption as the name and announces each new caption as a name change,
// so a screen reader never reads an old caption. `purpose` (may be empty) says what the
// caption is about.
QLabel* changingLabel(
    QWidget* parent, const QString& text, const QString& purpose, double l, double t, double w, double h)
{
    auto* lbl = new QLabel(text, parent);
    setGeometryTwips(lbl, l, t, w, h);
    lbl->setAccessibleDescription(purpose);
    return lbl;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* box = new QCheckBox(text, parent);
    setGeometryTwips(box, l, t, w, h);
    box->setAccessibleName(text);
    return box;
}

QPushButton* button(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* b = new QPushButton(text, parent);
    setGeometryTwips(b, l, t, w, h);
    b->setAccessibleName(text);
    return b;
}

// A text box; `name` is what a screen reader announces (the label a person reads beside it).
QLineEdit* textBox(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    auto* box = new QLineEdit(parent);
    setGeometryTwips(box, l, t, w, h);
    box->setAccessibleName(name);
    return box;
}

platform::TextButton* tabButton(
    QWidget* parent, const QString& caption, uint32_t fore, double l, double t, double w, double h)
{
    auto* tab = new platform::TextButton(caption, parent);
    setGeometryTwips(tab, l, t, w, h);
    QFont f = tab->font();
    f.setPointSize(9);
    f.setBold(true);
    tab->setFont(f);
    tab->setFrame(false);
    tab->setTextMargins(0, 0, 0, 0);
    tab->setBackColor(kTabBack);
    tab->setForeColor(fore);
    return tab;
}

platform::ShapeFrame* shape(QWidget* parent, double l, double t, double w, double h, int width, uint32_t color)
{
    auto* s = new platform::ShapeFrame(parent);
    setGeometryTwips(s, l, t, w, h);
    s->setBorderWidth(width);
    s->setBorderColor(color);
    return s;
}

// A bit box of the register bit displays: the bit's name, read-only, small type. The type is
// semi-condensed (narrowed by the font engine when the family has no such face) so that the
// widest names, "EN16S" and "FILDIS", fit whole inside a 24-pixel box: a name wider than
// its box would scroll and lose its first letters.
QLineEdit* bitBox(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    auto* box = new QLineEdit(name, parent);
    setGeometryTwips(box, l, t, w, h);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFocusPolicy(Qt::NoFocus);
    box->setTextMargins(-2, 0, -2, 0); // the names need every pixel of a narrow box
    QFont f = box->font();
    f.setPointSizeF(5.5);
    f.setStretch(QFont::SemiCondensed);
    box->setFont(f);
    box->setAccessibleName(name);
    return box;
}

platform::FlexGrid* grid(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    auto* g = new platform::FlexGrid(parent);
    setGeometryTwips(g, l, t, w, h);
    g->setAccessibleName(name);
    return g;
}

// A verdict label; "Cancel" turns into "Error" after a failure, so the caption is the name.
QLabel* verdict(QWidget* parent, const QString& text, uint32_t back, uint32_t fore)
{
    auto* lbl = changingLabel(parent, text, QString(), 4560, 180, 3720, 780);
    lbl->setAlignment(Qt::AlignCenter);
    QFont f = lbl->font();
    f.setPointSize(22);
    f.setBold(true);
    lbl->setFont(f);
    platform::setBackColor(lbl, back);
    platform::setForeColor(lbl, fore);
    lbl->setFrameShape(QFrame::Box);
    lbl->hide();
    return lbl;
}

const char* const kModeBits[8] = {"SHIP", "FRST", "POR", "PRST", "DONE", "WRTNAC", "GPSTAT", "GPIEN"};
const char* const kStatusBits[8] = {"EDVF", "EDV1", "VDQ", "RSVD", "CI", "IMIN", "NOACT", "CHGS"};
const char* const kPackBits[8] = {"TCFIX", "DCFIX", "EN16S", "FILDIS", "AIFIL", "QV0", "QV1", "GPIN"};

} // namespace

void Form2::buildPageTabs(QWidget* client)
{
    const char* const captions[3] = {"Test Menu", "Load EEPROM\r\n", "Engineering"};
    for (int i = 0; i < 3; ++i) {
        const double top = 2510 + 1200.0 * i;
        txtPage[static_cast<size_t>(i)]
            = tabButton(client, QString::fromLatin1(captions[i]), kTabCaption, 75, top, 1485, 1200);
        shpPage[static_cast<size_t>(i)] = shape(client, 15, top - 60, 1605, 1320, i == 0 ? 4 : 1, 0xC0C0C0);
    }

    // White strips that join the selected tab to its panel.
    const double strips[4] = {2510, 3320, 2510, 2510};
    for (int i = 0; i < 4; ++i) {
        txtTab[static_cast<size_t>(i)] = textBox(client, QString(), 1560, strips[i], 120, 400);
        txtTab[static_cast<size_t>(i)]->setReadOnly(true);
        txtTab[static_cast<size_t>(i)]->setFrame(false);
        txtTab[static_cast<size_t>(i)]->setFocusPolicy(Qt::NoFocus);
        platform::setBackColor(txtTab[static_cast<size_t>(i)], 0xFFFFFF);
        QPalette p = txtTab[static_cast<size_t>(i)]->palette();
        p.setColor(QPalette::Base, Qt::white);
        txtTab[static_cast<size_t>(i)]->setPalette(p);
    }

    // Takes the focus at the end of every tab click; small and out of the way.
    cmdFocus = button(client, QString(), 120, 6240, 180, 180);
    cmdFocus->setAccessibleName(QStringLiteral("Focus"));
    cmdFocus->setFlat(true);

    txtPageCal3 = tabButton(client, QStringLiteral("Calibration"), kTabCaption, 120, 6110, 1440, 600);
    txtPageCal3->hide();
    shpPageCal3 = shape(client, 60, 6050, 1560, 720, 1, 0xC0C0C0);
    shpPageCal3->hide();

    for (int i = 0; i < 5; ++i)
        lblGeneric[static_cast<size_t>(i)] = nullptr;
    // Window-level labels that no page of this system shows.
    const char* const windowLabels[5] = {"Rs=", "mOhm", "Fuel Level:", "Time", "min"};
    for (int i = 0; i < 5; ++i) {
        lblGeneric[static_cast<size_t>(i)]
            = label(client, QString::fromLatin1(windowLabels[i]), 120, 7400 + 180.0 * i, 1200, 180);
        lblGeneric[static_cast<size_t>(i)]->hide();
    }
    lblextra2 = label(client, QString(), 120, 8300, 600, 180);
    lblextra2->hide();
}

void Form2::buildTestPanel(QWidget* client)
{
    picSBS = new platform::PictureBox(client);
    setGeometryTwips(picSBS, 1680, 1320, 8535, 6015);
    picSBS->setBackColor(kPanelColor);
    picSBS->setAccessibleName(QStringLiteral("Test Menu"));

    txtPage[3] = tabButton(picSBS, QStringLiteral("START"), kRunCaption, 240, 240, 1800, 720);
    shpPage[3] = shape(picSBS, 180, 180, 1920, 840, 1, 0xC0C0C0);
    txtPage[4] = tabButton(picSBS, QStringLiteral("STOP"), kRunCaption, 2400, 240, 1800, 720);
    shpPage[4] = shape(picSBS, 2340, 180, 1920, 840, 1, 0xC0C0C0);
    for (size_t i = 3; i < 5; ++i) {
        QFont f = txtPage[i]->font();
        f.setPointSize(14);
        txtPage[i]->setFont(f);
    }

    lblPass = verdict(picSBS, QStringLiteral("PASS"), 0x00A000, 0xFFFFFF);
    lblFail = verdict(picSBS, QStringLiteral("FAIL"), 0x0000D0, 0xFFFFFF);
    lblCancel = verdict(picSBS, QStringLiteral("Cancel"), 0x00E0FF, 0x000000);

    // Sized to the cells the test grids get at start-up.
    gSBS[0] = grid(picSBS, QStringLiteral("Test results"), 240, 1260, 3855, 1650);
    gSBS[1] = grid(picSBS, QStringLiteral("Production data"), 4440, 1260, 3855, 1650);

    ChkEngUnits[1] = checkBox(picSBS, QStringLiteral("Display Engineering Units"), 240, 3120, 3000, 255);

    // The mode register and status flags bit rows; hidden for good at start-up.
    lblGeneric[10] = label(picSBS, QStringLiteral("Mode Register"), 240, 3600, 2400, 240);
    lblGeneric[11] = label(picSBS, QStringLiteral("Status Flags"), 240, 4320, 2400, 240);
    for (int bit = 0; bit < 8; ++bit) {
        const double left = 240 + 600.0 * (7 - bit); // bit 7 leftmost
        txtBitBold[static_cast<size_t>(bit)]
            = bitBox(picSBS, QString::fromLatin1(kModeBits[bit]), left, 3870, 585, 285);
        txtBitBold[static_cast<size_t>(8 + bit)]
            = bitBox(picSBS, QString::fromLatin1(kStatusBits[bit]), left, 4590, 585, 285);
    }
    lblGeneric[10]->hide();
    lblGeneric[11]->hide();
    for (int i = 0; i < 16; ++i)
        txtBitBold[static_cast<size_t>(i)]->hide();

    txtSbsWrite = textBox(picSBS, QStringLiteral("Cell value"), 2100, 1650, 730, 300);
    txtSbsWrite->hide();

    // The log and scan selections of the 21 named registers, with their four buttons. They
    // only carry the stored selections: no command of this system shows them. The boxes
    // take the register names as accessible names once the register-name table is filled.
    fraSbsRegisters = new QWidget(picSBS);
    setGeometryTwips(fraSbsRegisters, 240, 5040, 8100, 900);
    for (int i = 0; i < 21; ++i) {
        const double left = 90 + 380.0 * i;
        chkSbsLog[static_cast<size_t>(i)] = checkBox(fraSbsRegisters, QString(), left, 0, 300, 240);
        chkSbsLog[static_cast<size_t>(i)]->setAccessibleName(QStringLiteral("Log register %1").arg(i));
        chkSbsScan[static_cast<size_t>(i)] = checkBox(fraSbsRegisters, QString(), left, 270, 300, 240);
        chkSbsScan[static_cast<size_t>(i)]->setAccessibleName(QStringLiteral("Scan register %1").arg(i));
    }
    const char* const sbsButtons[4] = {"Clear Logs", "Log All", "Clear Scans", "Scan All"};
    for (int i = 0; i < 4; ++i)
        cmdSBS[static_cast<size_t>(i)]
            = button(fraSbsRegisters, QString::fromLatin1(sbsButtons[i]), 90 + 1500.0 * i, 560, 1400, 300);
    fraSbsRegisters->hide();
}

void Form2::buildFlashPanel(QWidget* client)
{
    picFlash = new platform::PictureBox(client);
    setGeometryTwips(picFlash, 1680, 1320, 8535, 6015);
    picFlash->setBackColor(kPanelColor);
    picFlash->setAccessibleName(QStringLiteral("Load EEPROM"));
    picFlash->hide();

    gFlash[0] = grid(picFlash, QStringLiteral("EEPROM constants, engineering units"), 120, 120, 4110, 4100);
    gFlash[2] = grid(picFlash, QStringLiteral("EEPROM constants, raw values"), 120, 120, 4200, 4120);
    gFlash[1] = grid(picFlash, QStringLiteral("EEPROM hex image"), 4440, 120, 3240, 1800);
    txtFlashWrite[0] = textBox(picFlash, QStringLiteral("Constant value"), 2120, 510, 820, 280);
    txtFlashWrite[2] = textBox(picFlash, QStringLiteral("Constant value"), 2120, 615, 820, 355);
    txtFlashWrite[0]->hide();
    txtFlashWrite[2]->hide();

    ChkEngUnits[0] = checkBox(picFlash, QStringLiteral("Display Engineering Units"), 4440, 2010, 3300, 255);

    // Pack configuration bits (bit 7 leftmost), the charge termination voltage under them,
    // and the two small markers beside them.
    Image2[0] = new QLabel(picFlash);
    Image2[0]->setPixmap(bitMarkerPicture());
    setGeometryTwips(Image2[0], 4440, 2550, 195, 195);
    Image2[0]->setAccessibleName(QStringLiteral("Pack configuration"));
    Image2[1] = new QLabel(picFlash);
    Image2[1]->setPixmap(bitMarkerPicture());
    setGeometryTwips(Image2[1], 4440, 2760, 195, 195);
    Image2[1]->setAccessibleName(QStringLiteral("Pack configuration"));
    // The row must end short of the customer-ID frame (7530), so neighbouring boxes share
    // their one-pixel border: 24 pixels wide, 23 apart.
    for (int bit = 0; bit < 8; ++bit) {
        const double left = 4680 + 345.0 * (7 - bit);
        txtBitBold[static_cast<size_t>(16 + bit)]
            = bitBox(picFlash, QString::fromLatin1(kPackBits[bit]), left, 2640, 360, 285);
    }
    lblChgTermVltg
        = changingLabel(picFlash, QString(), QStringLiteral("Charge termination voltage"), 4680, 3240, 2640, 240);

    // Customer ID group: bytes 7F, 7E, 7D can hold customer IDs instead of constants.
    shpCustID = shape(picFlash, 7530, 2160, 990, 2280, 1, 0x808080);
    lblCheckID = label(picFlash, QStringLiteral("Customer ID"), 7560, 2320, 930, 420);
    lblCheckID->setWordWrap(true);
    lblCheckID->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    chkUseAsId[0] = checkBox(picFlash, QStringLiteral("ID #1"), 7590, 3830, 900, 255);
    chkUseAsId[1] = checkBox(picFlash, QStringLiteral("ID #2"), 7590, 3240, 900, 255);
    chkUseAsId[2] = checkBox(picFlash, QStringLiteral("ID #3"), 7590, 2970, 900, 255);

    // Test selections.
    shpTestEnable = shape(picFlash, 120, 4380, 4380, 1080, 1, 0x808080);
    lblTestEnable = label(picFlash, QStringLiteral("Test Selections"), 240, 4440, 2000, 240);
    const char* const tests[4] = {"BAT Pin Test", "Sense Resistor Test", "EEPROM Programming", "RBI Pin Test"};
    for (int i = 0; i < 4; ++i)
        chkTestEnable[static_cast<size_t>(i)] = checkBox(picFlash, QString::fromLatin1(tests[i]), i % 2 ? 2400 : 180,
            4740 + 330.0 * (i / 2), i % 2 ? 2085 : 2205, 255);

    chkUseAutoprogramming = checkBox(picFlash, QStringLiteral("Use Auto-Programming"), 240, 5580, 2400, 255);
    lblAutoprogrammingDwg = new platform::ClickLabel(QStringLiteral("<u>Schematic</u>"), picFlash);
    setGeometryTwips(lblAutoprogrammingDwg, 2760, 5595, 1000, 240);
    lblAutoprogrammingDwg->setAccessibleName(QStringLiteral("Schematic"));
    lblAutoprogrammingDwg->setCursor(Qt::PointingHandCursor);
    platform::setForeColor(lblAutoprogrammingDwg, 0xC00000);

    cmdReadAllFlash = button(picFlash, QStringLiteral("Read EEPROM"), 4620, 4440, 1800, 420);
    cmdWriteAllFlash = button(picFlash, QStringLiteral("Write all EEPROM"), 6540, 4440, 1860, 420);

    lblGeneric[19] = label(picFlash, QStringLiteral("Sense Resistor ="), 4620, 5040, 1440, 255);
    txtRs = textBox(picFlash, QStringLiteral("Sense Resistor ="), 6060, 5010, 900, 300);
    lblGeneric[20] = label(picFlash, QStringLiteral("mOhm"), 7020, 5040, 700, 255);

    lblGeneric[21] = label(picFlash, QStringLiteral("Write NAC to:"), 4620, 5490, 1440, 255);
    txtWriteNac = textBox(picFlash, QStringLiteral("Write NAC to:"), 6060, 5460, 900, 300);
    lblUnit = changingLabel(picFlash, QString(), QStringLiteral("Unit"), 7020, 5490, 700, 255);
}

void Form2::buildRegisterPanel(QWidget* client)
{
    picPro = new platform::PictureBox(client);
    setGeometryTwips(picPro, 1680, 2490, 10415, 8500);
    picPro->setAccessibleName(QStringLiteral("Engineering"));
    picPro->hide();

    Frame1[0] = new QGroupBox(QStringLiteral("Write Register"), picPro);
    setGeometryTwips(Frame1[0], 240, 240, 4200, 1500);
    label(Frame1[0], QStringLiteral("hex address byte"), 1200, 360, 1800, 240);
    txtWriteSMBusWordAdr = textBox(Frame1[0], QStringLiteral("hex address byte"), 240, 330, 840, 300);
    txtWriteSMBusWordAdr->setMaxLength(2);
    label(Frame1[0], QStringLiteral("hex data byte"), 1200, 780, 1800, 240);
    txtWriteSMBusWordDat = textBox(Frame1[0], QStringLiteral("hex data byte"), 240, 750, 840, 300);
    txtWriteSMBusWordDat->setMaxLength(4);
    cmdWriteRegister = button(Frame1[0], QStringLiteral("Write"), 3000, 540, 1000, 420);

    Frame1[1] = new QGroupBox(QStringLiteral("Read Register"), picPro);
    setGeometryTwips(Frame1[1], 4680, 240, 5400, 1900);
    label(Frame1[1], QStringLiteral("hex address byte"), 1200, 360, 1800, 240);
    txtReadSMBusWordAdr = textBox(Frame1[1], QStringLiteral("hex address byte"), 240, 330, 840, 300);
    txtReadSMBusWordAdr->setMaxLength(2);
    cmdReadRegister = button(Frame1[1], QStringLiteral("Read Register"), 3300, 300, 1900, 420);
    cmdReadRegisterPair = button(Frame1[1], QStringLiteral("Read Register Pair"), 3300, 780, 1900, 420);
    label(Frame1[1], QStringLiteral("hex"), 1200, 1020, 900, 240);
    txtReadSMBusWordHex = textBox(Frame1[1], QStringLiteral("hex"), 240, 990, 840, 300);
    label(Frame1[1], QStringLiteral("decimal"), 1200, 1440, 900, 240);
    txtReadSMBusWordDec = textBox(Frame1[1], QStringLiteral("decimal"), 240, 1410, 840, 300);

    Frame1[2] = new QGroupBox(picPro);
    setGeometryTwips(Frame1[2], 240, 2400, 1200, 600);
    Frame1[2]->hide();
}

void Form2::buildHiddenPanels(QWidget* client)
{
    picCalibration = new platform::PictureBox(client);
    setGeometryTwips(picCalibration, 1680, 2490, 10415, 8500);
    auto* calibration = new QGroupBox(QStringLiteral("Current Calibration"), picCalibration);
    setGeometryTwips(calibration, 240, 240, 4000, 2000);
    picCalibration->hide();

    picTest = new platform::PictureBox(client);
    setGeometryTwips(picTest, 1680, 1320, 8535, 6015);
    const char* const testFrames[3] = {"STATISTICS", "MODULE STATUS", "STBS STATUS"};
    for (int i = 0; i < 3; ++i) {
        fraTestFrames[static_cast<size_t>(i)] = new QGroupBox(QString::fromLatin1(testFrames[i]), picTest);
        setGeometryTwips(fraTestFrames[static_cast<size_t>(i)], 240 + 2700.0 * i, 240, 2600, 2400);
    }
    button(picTest, QStringLiteral("Start"), 240, 2880, 1200, 420);
    button(picTest, QStringLiteral("Stop"), 1560, 2880, 1200, 420);
    lstStatusLog = new QListWidget(picTest);
    setGeometryTwips(lstStatusLog, 240, 3480, 8000, 2200);
    lstStatusLog->setAccessibleName(QStringLiteral("Results list"));
    lblStatus = label(picTest, QString(), 3000, 2940, 5000, 300);
    picTest->hide();

    picSystem = new platform::PictureBox(client);
    setGeometryTwips(picSystem, 1680, 1320, 8535, 6015);
    const char* const systemFrames[4] = {"TEST MODE", "MISCELLANEOUS", "ENABLE MODULE", "TEST CONFIGURATION"};
    for (int i = 0; i < 4; ++i) {
        fraSystem[static_cast<size_t>(i)] = new QGroupBox(QString::fromLatin1(systemFrames[i]), picSystem);
        setGeometryTwips(fraSystem[static_cast<size_t>(i)], 240 + 2040.0 * i, 240, 1980, 3000);
    }
    for (int i = 0; i < 4; ++i) {
        optTestMode[static_cast<size_t>(i)] = new QRadioButton(QStringLiteral("Mode %1").arg(i + 1), fraSystem[0]);
        setGeometryTwips(optTestMode[static_cast<size_t>(i)], 120, 300 + 330.0 * i, 1700, 255);
        chkModuleEnab[static_cast<size_t>(i)]
            = checkBox(fraSystem[2], QStringLiteral("Module %1").arg(i + 1), 120, 300 + 330.0 * i, 1700, 255);
    }
    chkLEDenab = checkBox(fraSystem[1], QStringLiteral("LED"), 120, 300, 1700, 255);
    chkSSE = checkBox(fraSystem[1], QStringLiteral("SSE"), 120, 630, 1700, 255);
    chkVccEnab = checkBox(fraSystem[1], QStringLiteral("VCC"), 120, 960, 1700, 255);
    chkIccEnab = checkBox(fraSystem[1], QStringLiteral("ICC"), 120, 1290, 1700, 255);
    for (int i = 0; i < 9; ++i)
        txtLimit[static_cast<size_t>(i)]
            = textBox(fraSystem[3], QStringLiteral("Limit %1").arg(i + 1), 120, 300 + 290.0 * i, 1700, 270);
    picSystem->hide();

    pbRSOC = new QProgressBar(client);
    setGeometryTwips(pbRSOC, 1680, 7440, 4000, 240);
    pbRSOC->setAccessibleName(QStringLiteral("Fuel Level:"));
    pbRSOC->hide(); // no page of this system shows the fuel level
}

void Form2::buildStatusBar()
{
    // Shows the last transfer's status; its caption is its accessible name (see changingLabel).
    sbrPanel1 = new QLabel(this);
    sbrPanel1->setAccessibleDescription(QStringLiteral("Communication status"));
    sbrPanel1->setMinimumWidth(300);
    statusBar()->addWidget(sbrPanel1, 1);
    statusBar()->setSizeGripEnabled(false);
}
