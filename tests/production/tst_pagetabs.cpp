// The page tabs after start-up, against the board simulator behind the in-memory port: the
// common part of every click, each page's shown, hidden, enabled and disabled controls and
// File menu items, the tab frames and strips, the sense-resistor default, the Write-NAC entry
// rule, the restricted and unrestricted "Engineering" page with its login and power-up, the
// constants cell editor that only a master login opens, the red caption under the mouse, the
// limit boxes' Enter key, and a click refused while Read EEPROM runs.
#include "MemoryBoard.h"
#include "ModalSteps.h"
#include "ProductionFixture.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "engineering/frmLogin.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "eeprom/ConstantFileCommands.h"
#include "production/PageTabs.h"
#include "production/TestGrids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <optional>

using namespace production_test;

namespace {

// Visible (as its panel would show it) or not, read without showing the window.
bool shown(const QWidget* w) { return !w->isHidden(); }

// Tops of the four tab strips, in pixels, and the pixels the given tops in twips come to.
QList<int> stripTops()
{
    // Collects the strip tops in the order of Form2's txtTab array, so the twips passed to
    // pixelTops in each check must be listed in that same order.
    QList<int> out;
    for (QLineEdit* strip : Form2::instance().txtTab)
        out << strip->y();
    return out;
}
QList<int> pixelTops(std::initializer_list<double> twips)
{
    QList<int> out;
    // Each top is converted on its own by the platform's conversion, so the expected pixels round
    // exactly as twipsToPixels rounds them, strip by strip.
    for (double t : twips)
        out << platform::twipsToPixels(t);
    return out;
}

// Border width and colour of the five tab frames.
QList<QPair<int, uint32_t>> frames()
{
    // Frames are read in shpPage order, one per tab, so position i lines up with the index given
    // to txtPage_Click(i) and to framesMarking(i).
    QList<QPair<int, uint32_t>> out;
    for (platform::ShapeFrame* s : Form2::instance().shpPage)
        out << qMakePair(s->BorderWidth(), s->BorderColor());
    return out;
}

// The expected frames when tab `index` is the marked one: that frame 4 wide in 0xFF, every other
// frame 1 wide in 0xC0C0C0; for example framesMarking(2) is {(1,C0C0C0), (1,C0C0C0), (4,FF),
// (1,C0C0C0), (1,C0C0C0)}.
QList<QPair<int, uint32_t>> framesMarking(int index)
{
    QList<QPair<int, uint32_t>> out;
    // Five entries, one per page tab, as accessibleNames lists them; an index outside 0..4 gives
    // five unmarked frames.
    for (int i = 0; i < 5; ++i)
        out << (i == index ? qMakePair(4, 0xFFu) : qMakePair(1, 0xC0C0C0u));
    return out;
}

} // namespace

// Every slot starts from the same state after start-up: init builds a new board and dialogs,
// zeroes the production counters, clears bRestricted and bFlashDataValid, starts the program and
// then drops what start-up showed and sent.
class TestPageTabs : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Scripted answers for the file dialogs and message boxes; shown and texts() record what the
    // program displayed.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // The simulated board behind the in-memory port; cleanup releases it only after Form2::unload.
    std::unique_ptr<MemoryBoard> mem;
    // Started in init and stopped in cleanup; its rescued flag fails the case when a modal window
    // had to be closed for it.
    ModalWatchdog watchdog;
    // Context object for the whenOnTop handlers and timers of one case; it is deleted in cleanup,
    // and Qt drops a singleShot whose context object is gone, so a timer left over cannot fire in
    // the next case.
    QObject* caseScope = nullptr;
    // Counts the login dialogs the helpers answered; zeroed in init so a case can check how many
    // times the page asked.
    int logins = 0;

    // Frames written to the port since the last clear of link().written; init clears the start-up
    // traffic, so a case sees only its own frames.
    QList<QByteArray> sent() const { return mem->link().written; }

    // Answers the next login: the password typed and OK, or Cancel when there is none.
    void answerLogin(std::optional<QString> password)
    {
        // The handler is registered before the click that brings up the login, because that click
        // only returns once the dialog has closed.
        whenOnTop<frmLogin>(caseScope, [this, password](frmLogin* d) {
            ++logins;
            if (!password) {
                // Index 1 is the button these helpers use for Cancel, index 0 the one for OK.
                QTest::mouseClick(d->cmdOK[1], Qt::LeftButton);
                return;
            }
            d->txtPW->setText(*password);
            QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
        });
    }
    void visitEngineering(std::optional<QString> password)
    {
        // Queued first: txtPage_Click(2) brings up the login and only returns after it has closed.
        answerLogin(password);
        txtPage_Click(2);
    }
    // A wrong password ("Incorrect Password", the dialog stays open), then Cancel.
    void visitEngineeringWithAWrongPassword()
    {
        // Both clicks go in one handler: the first OK with a wrong password shows "Incorrect
        // Password" through the scripted dialogs and leaves the login open, so the Cancel that
        // follows is what closes it.
        whenOnTop<frmLogin>(caseScope, [this](frmLogin* d) {
            ++logins;
            d->txtPW->setText(QStringLiteral("wrong"));
            QTest::mouseClick(d->cmdOK[0], Qt::LeftButton);
            QTest::mouseClick(d->cmdOK[1], Qt::LeftButton);
        });
        txtPage_Click(2);
    }
    // A click on Initial LMD's Value cell in the grid in use, as a person makes it; when the
    // editor opens, 100 and Enter. True when it opened.
    bool editInitialLmd()
    {
        Form2& f = Form2::instance();
        // The window is shown and exposed first, because the click goes to the viewport at the
        // cell's on-screen rectangle, which needs real geometry.
        f.show();
        if (!QTest::qWaitForWindowExposed(&f))
            return false;
        // The grid of the view in use (index 0 or 2), so the click reaches whichever constants
        // grid the units box currently selects.
        const auto index = static_cast<size_t>(constantsGridInUse());
        platform::FlexGrid* grid = f.gFlash[index];
        // A real mouse click rather than a call to gFlash_Click, so the page's gate on the editor
        // is reached the way a person reaches it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        QLineEdit* editor = f.txtFlashWrite[index];
        // A hidden editor means the gate refused; nothing is typed, so the caller can check that
        // nothing was sent.
        if (editor->isHidden())
            return false;
        // selectAll first so "100" replaces the cell's old text instead of being appended to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("100"));
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    }
    // A good constants file (engineering units, 20 mOhm), chosen in the open dialog and
    // loaded. With `customerId1` it checks "ID #1": &H7F is customer ID #1, A3.
    void loadAGoodFile(bool customerId1 = false)
    {
        // Written into the ini directory, which lasts for the whole run; QFile's WriteOnly
        // truncates, so each call rewrites the same file.
        const QString path = iniDir.filePath(QStringLiteral("good.gg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Engineering units, a 20 mOhm sense resistor, and the max-load row under its start-up
        // name "Customer ID#3".
        file.write("[Device]\r\nName=kr4470X\r\n[Configuration]\r\nData Units=Engineering\r\n"
                   "[Gas Gauge EEPROM Constants]\r\nInitial LMD=500\r\nEDVF Threshold=3000\r\n"
                   "EDV1 Threshold=3200\r\nInitial Standby Load=3.0\r\nDigital Filter Threshold=60.0\r\n"
                   "Self Discharge Rate (y)=1.17\r\nTaper Current=96.0\r\nPack Configuration=43\r\n"
                   "Customer ID#3=33\r\nDsg Rate Comp Gain=10.1\r\nDsg Rate Comp Thresh=0\r\n"
                   "Sense Resistor=20\r\n");
        // With customerId1 the box key and an ID replace the two temperature-compensation rows, so
        // &H7F is read as customer ID #1 and A3 becomes the last byte; without it the last byte is
        // 0xA0, as eepromButtonsOnlyAfterTheMasterLogin expects.
        file.write(customerId1 ? "Use CustID1=True\r\nCustomer ID #1=A3\r\n"
                               : "Temperature Comp Gain=1.0\r\nTemperature Comp Offset=0\r\n");
        file.close();
        // The open dialog takes its path from this queue; the load itself runs inside
        // mnuFileOpenDataEEPROM_Click.
        dialogs->fileAnswers.enqueue(path);
        mnuFileOpenDataEEPROM_Click();
        // QVERIFY inside a void helper only returns from the helper; the failure is still recorded
        // for the case even though the caller goes on.
        QVERIFY(bConstantsLoaded);
    }
    // The ten bytes the simulated gauge holds as programmed, read through withBoard; cases compare
    // them before and after to see whether anything reached the module.
    std::array<uint8_t, 10> committedEeprom() const
    {
        return mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); });
    }
    uint8_t committedInitialLmd() const
    {
        // Byte 0, which the Initial LMD row's editor writes in the master case: 0x64 after "100"
        // is typed.
        return mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom()[0]; });
    }
    QString iniText() const
    {
        // The program keeps its ini in KR4470X_INI_DIR, which initTestCase points at iniDir; an
        // unreadable file gives an empty text, and senseResistorDefault's contains() check then
        // fails.
        QFile f(iniDir.filePath(QStringLiteral("kr4470X.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        // Set before any startProgram, so every case's program reads and writes its ini in the
        // temporary directory.
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        gStats = ProductionStats();
        // Cleared so each case starts before any login; constantsEditorShutAtStart relies on this
        // flag being false.
        bRestricted = false;
        // No read or loaded data in the grids, so the Save item's state is decided by each case
        // that sets this flag.
        bFlashDataValid = false;
        startProgram(*mem, iniDir.path());
        // Start-up messages and frames are dropped, so the checks see only what the case itself
        // causes.
        dialogs->shown.clear();
        mem->link().written.clear();
        logins = 0;
        caseScope = new QObject;
        // Started last, once the program and its scope exist.
        watchdog.start();
    }

    void cleanup()
    {
        // Stopped first; its rescued flag is kept and checked only at the end, so the teardown
        // below still runs when a modal window was left open.
        watchdog.stop();
        delete caseScope;
        caseScope = nullptr;
        // The form is unloaded before the board is released; the next init builds both again.
        Form2::unload();
        mem.reset();
        dialogs.reset();
        QVERIFY2(!watchdog.rescued, "a modal window was left open");
    }

    void accessibleNames()
    {
        Form2& f = Form2::instance();
        QStringList names;
        for (auto* tab : f.txtPage)
            names << tab->accessibleName();
        // Fixes the index order that txtPage_Click uses throughout: 0 Test Menu, 1 Load EEPROM, 2
        // Engineering, 3 START, 4 STOP.
        QCOMPARE(names, (QStringList {"Test Menu", "Load EEPROM", "Engineering", "START", "STOP"}));
    }

    // There is no Engineering row: that click asks for a login and powers the fixture up, and
    // engineeringPage covers it.
    void everyClickStartsWithTheCommonPart_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("Test Menu") << 0;
        QTest::newRow("Load EEPROM") << 1;
        QTest::newRow("START without constants") << 3;
        QTest::newRow("STOP") << 4;
    }
    void everyClickStartsWithTheCommonPart()
    {
        QFETCH(int, index);
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20")); // no default message on "Load EEPROM"
        // Every result cell is set to PASS so the check below sees the click empty them.
        for (int r = 1; r <= 4; ++r)
            f.gSBS[0]->setTextMatrix(r, 1, QStringLiteral("PASS"));
        // Shown beforehand so that their hidden state afterwards comes from the click.
        for (QWidget* w : {static_cast<QWidget*>(f.lblPass), static_cast<QWidget*>(f.lblFail),
                 static_cast<QWidget*>(f.cmdReadAllFlash), static_cast<QWidget*>(f.txtFlashWrite[0])})
            w->show();
        // Each flag and count is given a value the reset would not leave (30, 7, true), so the
        // checks after the click show that the click reset it.
        yFailCode = 30;
        bModuleFailed = bRBIPinFail = bSenseResFail = bBatPinFail = bEEPROMFail = true;
        vCountStart = vCountEnd = 7;
        bCurrentTestStarted = bSkipRemainingSteps = bCommError = bUseTypedValue = true;
        // Set to 123 to show that the click leaves this one unchanged.
        vCurrentTestStartTime = 123.0f;
        // START without constants brings up a notice; accepting it lets the click return.
        if (index == 3)
            whenOnTop<QDialog>(caseScope, [](QDialog* d) { d->accept(); }); // the notice

        txtPage_Click(static_cast<int16_t>(index));

        QCOMPARE(resultColumn(), QStringList({"", "", "", ""}));
        QCOMPARE(f.gSBS[0]->Rows(), 5);
        QCOMPARE(int(yFailCode), 0);
        QVERIFY(!bModuleFailed && !bRBIPinFail && !bSenseResFail && !bBatPinFail && !bEEPROMFail);
        QCOMPARE(vCountStart, 0);
        QCOMPARE(vCountEnd, 0);
        QVERIFY(!bCurrentTestStarted && !bSkipRemainingSteps && !bCommError && !bUseTypedValue);
        // After the click bAbortTest is true for STOP alone.
        QCOMPARE(bAbortTest, index == 4);
        QCOMPARE(vCurrentTestStartTime, 123.0f); // the load's switch-on time is kept
        for (QWidget* w : {static_cast<QWidget*>(f.lblPass), static_cast<QWidget*>(f.lblFail),
                 static_cast<QWidget*>(f.cmdReadAllFlash), static_cast<QWidget*>(f.cmdWriteAllFlash),
                 static_cast<QWidget*>(f.txtFlashWrite[0]), static_cast<QWidget*>(f.txtFlashWrite[2]),
                 static_cast<QWidget*>(f.ChkEngUnits[0]), static_cast<QWidget*>(f.ChkEngUnits[1])})
            QVERIFY2(!shown(w), qPrintable(w->accessibleName()));
        QCOMPARE(shown(f.lblCancel), index == 4);
        // The clicked tab's frame is the marked one, and all the others are plain.
        QCOMPARE(frames(), framesMarking(index));
    }

    void focusEndsOnTheFocusButton()
    {
        Form2& f = Form2::instance();
        f.show();
        // The window must be active, not just exposed, because hasFocus only reports focus inside
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.txtPage[0], Qt::LeftButton);
        QVERIFY(f.cmdFocus->hasFocus());
    }

    void testMenuPage()
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        // Load EEPROM first, so the menu items start enabled and the Test Menu click is seen to
        // disable them.
        txtPage_Click(1);
        QVERIFY(f.mnuFileOpenDataEEPROM->isEnabled());
        txtPage_Click(0);
        QVERIFY(shown(f.picSBS));
        QVERIFY(!shown(f.picFlash));
        QVERIFY(!f.mnuFileOpenDataEEPROM->isEnabled());
        QVERIFY(!f.mnuFileSaveDataEEPROM->isEnabled());
        // Test Menu places the strips higher than Load EEPROM does: 2510 and 3320 twips against
        // 3710 and 4520.
        QCOMPARE(stripTops(), pixelTops({2510, 3320, 2510, 2510}));
        QCOMPARE(frames(), framesMarking(0));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(sent().isEmpty());
    }

    void loadEepromPage_data()
    {
        QTest::addColumn<bool>("gridsHoldData");
        QTest::newRow("grids empty") << false;
        QTest::newRow("grids hold data") << true;
    }
    void loadEepromPage()
    {
        QFETCH(bool, gridsHoldData);
        Form2& f = Form2::instance();
        // 12.5 is a valid entry, so no default message is shown and sngRs takes the entry's value.
        f.txtRs->setText(QStringLiteral("12.5"));
        // On this page the Save item follows bFlashDataValid, which each row sets.
        bFlashDataValid = gridsHoldData;
        txtPage_Click(1);
        QVERIFY(!shown(f.picSBS));
        QVERIFY(shown(f.picFlash));
        for (QWidget* w : {static_cast<QWidget*>(f.lblTestEnable), static_cast<QWidget*>(f.shpTestEnable),
                 static_cast<QWidget*>(f.chkTestEnable[0]), static_cast<QWidget*>(f.chkTestEnable[3]),
                 static_cast<QWidget*>(f.ChkEngUnits[1]), static_cast<QWidget*>(f.chkUseAsId[0]),
                 static_cast<QWidget*>(f.chkUseAsId[2]), static_cast<QWidget*>(f.shpCustID),
                 static_cast<QWidget*>(f.lblCheckID), static_cast<QWidget*>(f.cmdReadAllFlash),
                 static_cast<QWidget*>(f.cmdWriteAllFlash)})
            QVERIFY2(!shown(w), qPrintable(w->accessibleName()));
        for (QWidget* w : {static_cast<QWidget*>(f.txtRs), static_cast<QWidget*>(f.lblGeneric[19]),
                 static_cast<QWidget*>(f.lblGeneric[20])})
            QVERIFY2(shown(w), qPrintable(w->accessibleName()));
        // The second strip sits 810 twips below the other three, as on the Test Menu page.
        QCOMPARE(stripTops(), pixelTops({3710, 4520, 3710, 3710}));
        QCOMPARE(frames(), framesMarking(1));
        QVERIFY(f.mnuFileOpenDataEEPROM->isEnabled());
        QCOMPARE(f.mnuFileSaveDataEEPROM->isEnabled(), gridsHoldData);
        // A valid sense resistor is left to the box's own handling.
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(f.txtRs->text(), QStringLiteral("12.5"));
        QCOMPARE(sngRs, 12.5f);
        QVERIFY(sent().isEmpty());
    }

    void senseResistorDefault_data()
    {
        QTest::addColumn<QString>("entry");
        // Each row is an entry the page does not accept, and all of them end as 20: empty, letters
        // only, a number with trailing letters, negative, and zero.
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("a number and letters") << "12x";
        QTest::newRow("negative") << "-5";
        QTest::newRow("zero") << "0";
    }
    void senseResistorDefault()
    {
        QFETCH(QString, entry);
        Form2& f = Form2::instance();
        f.txtRs->setText(entry);
        // Shown first so the check proves the click hides it.
        f.ChkEngUnits[0]->show();
        txtPage_Click(1);
        QCOMPARE(dialogs->texts(),
            QStringList {"Using default value of Rs = 20 milliohms. Enter a different value if desired."});
        // The box reads "20.0" while the ini stores the plain "Rs=20".
        QCOMPARE(f.txtRs->text(), QStringLiteral("20.0"));
        QCOMPARE(sngRs, 20.0f);
        QVERIFY(!shown(f.ChkEngUnits[0]));
        // The default is written to the ini as an Rs line with CRLF line ends.
        QVERIFY2(iniText().contains(QStringLiteral("\r\nRs=20\r\n")), qPrintable(iniText()));
    }

    void writeNacEntry_data()
    {
        QTest::addColumn<QList<bool>>("selected"); // BAT pin, sense resistor, EEPROM, RBI pin
        QTest::addColumn<bool>("entryShown");
        // Only EEPROM Programming on its own shows the Write-NAC entry; adding any other test, or
        // selecting none, hides it.
        QTest::newRow("all four") << QList<bool> {true, true, true, true} << false;
        QTest::newRow("only EEPROM Programming") << QList<bool> {false, false, true, false} << true;
        QTest::newRow("EEPROM and BAT pin") << QList<bool> {true, false, true, false} << false;
        QTest::newRow("EEPROM and sense resistor") << QList<bool> {false, true, true, false} << false;
        QTest::newRow("EEPROM and RBI pin") << QList<bool> {false, false, true, true} << false;
        QTest::newRow("none") << QList<bool> {false, false, false, false} << false;
    }
    void writeNacEntry()
    {
        QFETCH(QList<bool>, selected);
        QFETCH(bool, entryShown);
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        // The four boxes are set in the column order given above.
        for (int i = 0; i < 4; ++i)
            f.chkTestEnable[static_cast<size_t>(i)]->setChecked(selected[i]);
        // What an earlier visit left must not decide: start from the other state.
        for (QWidget* w : {static_cast<QWidget*>(f.lblUnit), static_cast<QWidget*>(f.txtWriteNac),
                 static_cast<QWidget*>(f.lblGeneric[21])})
            w->setVisible(!entryShown);
        txtPage_Click(1);
        QCOMPARE(shown(f.lblUnit), entryShown);
        QCOMPARE(shown(f.txtWriteNac), entryShown);
        QCOMPARE(shown(f.lblGeneric[21]), entryShown);
    }

    void engineeringPage_data()
    {
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<bool>("restricted");
        // Operator password and Cancel both leave the page restricted; of these rows only the
        // master password clears bRestricted.
        QTest::newRow("operator password") << std::optional<QString>(QStringLiteral("0")) << true;
        QTest::newRow("Cancel") << std::optional<QString>() << true;
        QTest::newRow("master password") << std::optional<QString>(QStringLiteral("tqzw")) << false;
    }
    void engineeringPage()
    {
        QFETCH(std::optional<QString>, password);
        QFETCH(bool, restricted);
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        // Set so the Save item has data to save, leaving its state to the page; it is enabled in
        // every row.
        bFlashDataValid = true;
        visitEngineering(password);
        // Each visit asks for the login exactly once.
        QCOMPARE(logins, 1);
        QCOMPARE(bRestricted, restricted);
        // BOARD_CMD_10, then the fixture's power.
        QCOMPARE(sent(), kPowerUp);
        // The simulator reports pack power after the power-up frames.
        QVERIFY(mem->board().packPlus());
        QVERIFY(!shown(f.picSBS));
        QVERIFY(shown(f.picFlash));
        for (QWidget* w : {static_cast<QWidget*>(f.cmdReadAllFlash), static_cast<QWidget*>(f.cmdWriteAllFlash),
                 static_cast<QWidget*>(f.lblTestEnable), static_cast<QWidget*>(f.chkTestEnable[0]),
                 static_cast<QWidget*>(f.chkTestEnable[3]), static_cast<QWidget*>(f.chkUseAsId[0]),
                 static_cast<QWidget*>(f.chkUseAsId[1]), static_cast<QWidget*>(f.ChkEngUnits[0]),
                 static_cast<QWidget*>(f.shpCustID), static_cast<QWidget*>(f.lblCheckID)})
            QVERIFY2(shown(w), qPrintable(w->accessibleName()));
        // Hidden on this page whatever the login: the third ID box, the second units box and the
        // Write-NAC entry.
        for (QWidget* w : {static_cast<QWidget*>(f.chkUseAsId[2]), static_cast<QWidget*>(f.ChkEngUnits[1]),
                 static_cast<QWidget*>(f.lblUnit), static_cast<QWidget*>(f.txtWriteNac),
                 static_cast<QWidget*>(f.lblGeneric[21])})
            QVERIFY2(!shown(w), qPrintable(w->accessibleName()));
        // Restricted: the commands and selections locked, the sense resistor out of reach.
        QCOMPARE(f.cmdReadAllFlash->isEnabled(), !restricted);
        QCOMPARE(f.cmdWriteAllFlash->isEnabled(), !restricted);
        QCOMPARE(f.lblTestEnable->isEnabled(), !restricted);
        QCOMPARE(shown(f.shpTestEnable), !restricted);
        for (QCheckBox* box : {f.chkTestEnable[0], f.chkTestEnable[1], f.chkTestEnable[2], f.chkTestEnable[3],
                 f.chkUseAsId[0], f.chkUseAsId[1], f.ChkEngUnits[0]})
            QCOMPARE(box->isEnabled(), !restricted);
        QCOMPARE(shown(f.txtRs), !restricted);
        QCOMPARE(shown(f.lblGeneric[19]), !restricted);
        QCOMPARE(shown(f.lblGeneric[20]), !restricted);
        QCOMPARE(stripTops(), pixelTops({3710, 4520, 3710, 3710}));
        QCOMPARE(frames(), framesMarking(2));
        QVERIFY(f.mnuFileOpenDataEEPROM->isEnabled());
        QVERIFY(f.mnuFileSaveDataEEPROM->isEnabled());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void restrictedVisitLocksWriteAllUntilAReadOrWrite()
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        visitEngineering(QStringLiteral("0"));
        // The operator visit leaves Write all disabled, and the master visit after it does not
        // enable it again.
        QVERIFY(!f.cmdWriteAllFlash->isEnabled());
        visitEngineering(QStringLiteral("tqzw"));
        // Every visit asked for the login and powered the fixture up.
        QCOMPARE(logins, 2);
        QCOMPARE(sent(), kPowerUp + kPowerUp);
        QVERIFY(f.cmdReadAllFlash->isEnabled());
        QVERIFY(!f.cmdWriteAllFlash->isEnabled()); // not enabled again by the page
        QVERIFY(!f.mnuFileSaveDataEEPROM->isEnabled());
        // Read all, which the master visit enables, is what enables Write all and Save again.
        QTest::mouseClick(f.cmdReadAllFlash, Qt::LeftButton);
        QVERIFY(f.cmdWriteAllFlash->isEnabled());
        QVERIFY(f.mnuFileSaveDataEEPROM->isEnabled());
    }

    // Reading and writing the EEPROM constants is the master login's: a load on the page
    // opened without it enables neither button, and neither click sends anything, however
    // it is reached. With the master login a load enables Write all, which writes the file.
    void eepromButtonsOnlyAfterTheMasterLogin_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("customerId1"); // the file checks "ID #1"
        QTest::newRow("Cancel") << "Cancel" << false << false;
        QTest::newRow("Cancel, a file that checks ID #1") << "Cancel" << false << true;
        QTest::newRow("the operator password") << "0" << false << false;
        QTest::newRow("the operator password, a file that checks ID #1") << "0" << false << true;
        QTest::newRow("a wrong password") << "wrong" << false << false;
        QTest::newRow("the master password") << "tqzw" << true << false;
        QTest::newRow("the master password, a file that checks ID #1") << "tqzw" << true << true;
    }
    void eepromButtonsOnlyAfterTheMasterLogin()
    {
        QFETCH(QString, login);
        QFETCH(bool, master);
        QFETCH(bool, customerId1);
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        if (login == "wrong")
            visitEngineeringWithAWrongPassword();
        else
            visitEngineering(login == "Cancel" ? std::nullopt : std::optional<QString>(login));
        // The bytes before the load, so a non-master row can show that nothing was programmed.
        const std::array<uint8_t, 10> before = committedEeprom();
        mem->link().written.clear();
        dialogs->shown.clear(); // "Incorrect Password"
        bShowAutoProgMsg = false;

        loadAGoodFile(customerId1);
        QVERIFY(dialogs->texts().isEmpty());
        QCOMPARE(f.chkUseAsId[0]->isChecked(), customerId1);
        QCOMPARE(f.cmdWriteAllFlash->isEnabled(), master);
        QCOMPARE(f.cmdReadAllFlash->isEnabled(), master);
        if (!master)
            QVERIFY(sent().isEmpty()); // not even the box's read of the pack configuration

        // Called directly rather than clicked, so a disabled button does not stop them: the
        // handlers themselves must refuse.
        cmdWriteAllFlash_Click();
        cmdReadAllFlash_Click();
        if (!master) {
            QVERIFY(sent().isEmpty());
            QCOMPARE(committedEeprom(), before);
            QVERIFY(!f.cmdWriteAllFlash->isEnabled());
            QVERIFY(!f.cmdReadAllFlash->isEnabled());
            return;
        }
        // The good file's bytes as the module must hold them after Write all; the last one is 0xA3
        // when the file checks ID #1 (A3 in the file) and 0xA0 otherwise.
        const std::array<uint8_t, 10> file {
            0x0D, 0x77, 0x90, 0x0A, 0xA2, 0x0A, 0x43, 0x33, 0x68, uint8_t(customerId1 ? 0xA3 : 0xA0)};
        QCOMPARE(committedEeprom(), file);
        QVERIFY(f.cmdWriteAllFlash->isEnabled());
        QVERIFY(f.cmdReadAllFlash->isEnabled());
    }

    // A load on "Load EEPROM" leaves Write all as before for the "Engineering" page's next
    // visit to decide by its login.
    void loadElsewhereLeavesWriteAllToTheNextVisit()
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        txtPage_Click(1);
        loadAGoodFile();
        // An operator visit after a load: Write all stays disabled.
        visitEngineering(QStringLiteral("0"));
        QVERIFY(!f.cmdWriteAllFlash->isEnabled());
        txtPage_Click(1);
        loadAGoodFile();
        // A master visit after a second load enables it, so the visit's login decides rather than
        // the load.
        visitEngineering(QStringLiteral("tqzw"));
        QVERIFY(f.cmdWriteAllFlash->isEnabled());
    }

    // The test grid's register editor closes with the page: the next page may switch the
    // units or the sense resistor its Enter scales by, which would rescale what was typed.
    void registerEditorClosesWithThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Test Menu") << 0;
        QTest::newRow("Load EEPROM") << 1;
        QTest::newRow("Engineering") << 2;
    }
    void registerEditorClosesWithThePage()
    {
        QFETCH(int, page);
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        f.gSBS[0]->setRow(2); // as the press on its "Pass / Fail" cell makes it current
        f.gSBS[0]->setCol(1);
        // A press and release at the same spot on the current cell open the register editor for
        // row 2.
        gSBS_MouseDown(0, 1, 0, 1950, 800);
        gSBS_MouseUp(0, 1, 0, 1950, 800);
        QVERIFY(!f.txtSbsWrite->isHidden());
        QCOMPARE(int(f.iSbsEditRow), 2);
        f.txtSbsWrite->setText(QStringLiteral("100"));
        // Engineering asks for a login; the master password lets the click complete.
        if (page == 2)
            answerLogin(QStringLiteral("tqzw"));
        txtPage_Click(static_cast<int16_t>(page));
        QVERIFY(f.txtSbsWrite->isHidden());
    }

    void evmManufacturerNeverSeesWriteAll()
    {
        // Restarted with an ini line that sets bEVMMfr, reusing the board from init.
        Form2::unload();
        startProgram(*mem, iniDir.path(), "EVM Mfr=True\r\n");
        Form2& f = Form2::instance();
        QVERIFY(bEVMMfr);
        // Hidden from start-up on, and still hidden after a master visit that shows Read all.
        QVERIFY(!shown(f.cmdWriteAllFlash));
        visitEngineering(QStringLiteral("tqzw"));
        QVERIFY(shown(f.cmdReadAllFlash));
        QVERIFY(!shown(f.cmdWriteAllFlash));
    }

    // The cell editor programs the module's EEPROM: only the "Engineering" page opened with
    // the master password opens it. Anywhere else the click opens nothing and sends nothing.
    void constantsEditorOnlyAfterTheMasterLogin_data()
    {
        QTest::addColumn<QString>("login"); // "" for none: the "Load EEPROM" page
        QTest::addColumn<bool>("opens");
        QTest::newRow("Load EEPROM without a login") << "" << false;
        QTest::newRow("Engineering after Cancel") << "Cancel" << false;
        QTest::newRow("Engineering with the operator password") << "0" << false;
        QTest::newRow("Engineering after a wrong password") << "wrong" << false;
        QTest::newRow("Engineering with the master password") << "tqzw" << true;
    }
    void constantsEditorOnlyAfterTheMasterLogin()
    {
        QFETCH(QString, login);
        QFETCH(bool, opens);
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        if (login.isEmpty())
            txtPage_Click(1);
        else if (login == "wrong")
            visitEngineeringWithAWrongPassword();
        else
            visitEngineering(login == "Cancel" ? std::nullopt : std::optional<QString>(login));
        // Load EEPROM asks for no login; every Engineering row asks once.
        QCOMPARE(logins, login.isEmpty() ? 0 : 1);
        const uint8_t before = committedInitialLmd();
        mem->link().written.clear();

        QCOMPARE(editInitialLmd(), opens);

        if (opens) {
            // Only the presence of these frames is checked, not their order or what else was sent.
            QVERIFY(sent().contains(boardFrame(0x51, 0x6E, 0xDD)));
            QVERIFY(sent().contains(boardFrame(0x51, 0x76, 0x64)));
            QVERIFY(sent().contains(boardFrame(0x41, 1)));
            // 0x64 is decimal 100, the text typed into the editor.
            QCOMPARE(int(committedInitialLmd()), 0x64);
        } else {
            QVERIFY(sent().isEmpty());
            QCOMPARE(committedInitialLmd(), before);
        }
    }

    // Before any login the editor stays shut, though the login flag is not yet set.
    void constantsEditorShutAtStart()
    {
        Form2& f = Form2::instance();
        // The flag is false here just as it is before a master login, yet the editor must stay
        // shut.
        QVERIFY(!bRestricted);
        // Both constants grids, 0 and 2, are tried.
        for (int16_t index : {0, 2}) {
            platform::FlexGrid* grid = f.gFlash[static_cast<size_t>(index)];
            grid->setRow(1);
            grid->setCol(1);
            gFlash_MouseDown(index, 1, 0, 2100, 300);
            gFlash_Click(index);
            QVERIFY(f.txtFlashWrite[static_cast<size_t>(index)]->isHidden());
        }
    }

    // An open editor closes with the page; on the page that follows it does not open again.
    void openConstantsEditorClosesWithThePage()
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        visitEngineering(QStringLiteral("tqzw"));
        QVERIFY(editInitialLmd());
        QLineEdit* editor = f.txtFlashWrite[static_cast<size_t>(constantsGridInUse())];
        QVERIFY(!editor->isHidden());
        // Leaving for Load EEPROM hides the editor.
        txtPage_Click(1);
        QVERIFY(editor->isHidden());
        mem->link().written.clear();
        // On Load EEPROM the same click opens nothing and sends nothing.
        QVERIFY(!editInitialLmd());
        QVERIFY(sent().isEmpty());
    }

    void engineeringOpensWhenThePowerUpFails()
    {
        Form2& f = Form2::instance();
        // The board answers nothing, so the power-up that the Engineering visit sends fails.
        mem->stopAnsweringAfter(0);
        visitEngineering(QStringLiteral("tqzw"));
        QCOMPARE(
            dialogs->texts(), QStringList {"Problem with Power Up routine, Please check Communication Connections"});
        // The failure sets bAbortTest, yet the page still opens with Read all enabled and its
        // frame marked.
        QVERIFY(bAbortTest);
        QVERIFY(shown(f.picFlash));
        QVERIFY(f.cmdReadAllFlash->isEnabled());
        QCOMPARE(frames(), framesMarking(2));
    }

    void loadEepromRefusedWhileReadEepromRuns()
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        visitEngineering(QStringLiteral("tqzw"));
        bool loadEepromEnabled = false;
        // Shared flag so only the first frame reacts; the later frames of the read pass through
        // untouched.
        auto done = std::make_shared<bool>(false);
        // Runs as frames reach the board; the tab click is queued with a zero timer, so it runs
        // from the event loop while Read EEPROM is still under way.
        mem->onFrame = [&, done](const QByteArray&) {
            if (*done)
                return;
            *done = true;
            QTimer::singleShot(0, caseScope, [&] {
                // The tab's enabled state is captured at the moment of the click.
                loadEepromEnabled = f.txtPage[1]->isEnabled();
                txtPage_Click(1);
            });
        };
        QTest::mouseClick(f.cmdReadAllFlash, Qt::LeftButton);
        // True only if Read EEPROM sent at least one frame, so the queued click did run during the
        // read.
        QVERIFY(*done);
        QVERIFY(loadEepromEnabled); // the one tab Read EEPROM leaves enabled
        // The click did nothing: the engineering controls are still there.
        QVERIFY(shown(f.cmdReadAllFlash));
        QVERIFY(shown(f.chkTestEnable[0]));
        QCOMPARE(frames(), framesMarking(2));
        QVERIFY(dialogs->shown.isEmpty());
    }

    void captionUnderTheMouseTurnsRed()
    {
        Form2& f = Form2::instance();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto colours = [&f] {
            QList<uint32_t> out;
            for (auto* tab : f.txtPage)
                out << tab->foreColor();
            return out;
        };
        // At rest the first three captions are 0xE0E0E0 and START and STOP are 0xC0C0C0.
        QCOMPARE(colours(), (QList<uint32_t> {0xE0E0E0, 0xE0E0E0, 0xE0E0E0, 0xC0C0C0, 0xC0C0C0}));
        txtPage_MouseMove(1);
        // START takes the tabs' resting grey, not its own.
        QCOMPARE(colours(), (QList<uint32_t> {0xE0E0E0, 0xFF, 0xE0E0E0, 0xE0E0E0, 0xC0C0C0}));
        // A real mouse move over STOP; QTRY_COMPARE waits until the move event has been handled.
        QTest::mouseMove(f.txtPage[4]);
        QTRY_COMPARE(f.txtPage[4]->foreColor(), 0xFFu);
        txtPage_MouseMove(0);
        // STOP keeps its red: the caption reset covers the first four only.
        QCOMPARE(colours(), (QList<uint32_t> {0xFF, 0xE0E0E0, 0xE0E0E0, 0xE0E0E0, 0xFF}));
        // Moving over the form resets the first four captions to 0xE0E0E0 and leaves STOP at 0xFF.
        f.Form_MouseMove();
        QCOMPARE(colours(), (QList<uint32_t> {0xE0E0E0, 0xE0E0E0, 0xE0E0E0, 0xE0E0E0, 0xFF}));
    }

    void limitBoxesEnter_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Enter moves focus to the next limit box, wrapping from 7 back to 0; box 8 keeps the
        // focus.
        QTest::newRow("0 to 1") << 0 << 1;
        QTest::newRow("3 to 4") << 3 << 4;
        QTest::newRow("6 to 7") << 6 << 7;
        QTest::newRow("7 back to 0") << 7 << 0;
        QTest::newRow("8 stays") << 8 << 8;
    }
    void limitBoxesEnter()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Form2& f = Form2::instance();
        f.picSystem->show(); // never shown by the program; here so the boxes can take keys
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QLineEdit* box = f.txtLimit[static_cast<size_t>(from)];
        box->setFocus();
        QVERIFY(box->hasFocus());
        // Digits are typed first so the check after Enter can show that Enter left the text as
        // typed.
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(f.txtLimit[static_cast<size_t>(to)]->hasFocus());
        QCOMPARE(box->text(), QStringLiteral("12")); // other keys type as usual
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn,
// with init and cleanup around each one.
QTEST_MAIN(TestPageTabs)
#include "tst_pagetabs.moc"
