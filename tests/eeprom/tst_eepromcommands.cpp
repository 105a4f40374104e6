// Read EEPROM, Write all EEPROM, the cell editor and the sense resistor against the board
// simulator behind the in-memory port: what is programmed survives a power cycle, the exact
// frames of the programming sequence, the editor's Enter, a failing enable, the default
// sense resistor, the busy lock and a dead link.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/ProductionState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "comm/CommState.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/ConstantFileCommands.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

class TestEepromCommands : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<MemoryBoard> mem;
    std::unique_ptr<ScriptedDialogs> dialogs;

    platform::FlexGrid* grid(int i) { return Form2::instance().gFlash[static_cast<size_t>(i)]; }
    QStringList values(int i)
    {
        QStringList out;
        for (int r = 1; r < grid(i)->Rows(); ++r)
            out << grid(i)->TextMatrix(r, 1);
        return out;
    }
    void useView(bool engineering)
    {
        Form2& f = Form2::instance();
        f.ChkEngUnits[0]->setChecked(engineering);
        QCOMPARE(bUseEngUnits, engineering);
    }
    void powerCycle()
    {
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 0, 0, 0), 0);
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 1, 0, 0), 0);
    }
    // Arms and opens the cell editor over the value cell of `row`.
    QLineEdit* openEditor(int index, int row)
    {
        Form2& f = Form2::instance();
        grid(index)->setRow(row);
        grid(index)->setCol(1);
        gFlash_MouseDown(static_cast<int16_t>(index), 1, 0, 2100, 300);
        gFlash_Click(static_cast<int16_t>(index));
        return f.txtFlashWrite[static_cast<size_t>(index)];
    }

private slots:
    void initTestCase()
    {
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
        mem = std::make_unique<MemoryBoard>();
        QVERIFY(bCommPortOK);
    }
    void cleanupTestCase() { mem.reset(); }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        mem->clearFault();
        mem->onFrame = nullptr;
        sngWriteDelay = kMemoryTestWriteDelay;
        Form2& f = Form2::instance();
        connectHandlers(f);
        InitFlashGrids(0);
        InitTestGrids();
        f.txtRs->setText(QStringLiteral("20"));
        bShowAutoProgMsg = false;
        bFlashIdle = true;
        constantsEditAllowed = true; // the "Engineering" page after a master login
        useView(true);
        dialogs->shown.clear();
    }

    void cleanup()
    {
        Form2::unload();
        dialogs.reset();
        Delay(0.1f);
    }

    void programmedValuesSurviveAPowerCycle_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("entry");
        QTest::newRow("engineering view") << true << 1 << "1200";
        QTest::newRow("native view") << false << 1 << "31";
    }
    void programmedValuesSurviveAPowerCycle()
    {
        QFETCH(bool, engineering);
        QFETCH(int, row);
        QFETCH(QString, entry);
        useView(engineering);
        const int g = engineering ? 0 : 2;
        cmdReadAllFlash_Click();
        grid(g)->setTextMatrix(row, 1, entry);
        cmdWriteAllFlash_Click();
        const QStringList written = values(g);
        powerCycle();
        for (int r = 1; r < grid(g)->Rows(); ++r)
            grid(g)->setTextMatrix(r, 1, QString());
        cmdReadAllFlash_Click();
        QCOMPARE(values(g), written);
        const auto committed = mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); });
        for (int i = 0; i < 10; ++i) {
            const int r = 1 + i % 5;
            const int c = i < 5 ? 1 : 3;
            QCOMPARE(grid(1)->TextMatrix(r, c), Hex2(committed[static_cast<size_t>(i)]));
        }
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(CommStatusPanel::instance().text(), QStringLiteral("Communication Status OK"));
    }

    void writeAllSendsTheProgrammingSequence()
    {
        cmdReadAllFlash_Click();
        mem->clearFrames();
        cmdWriteAllFlash_Click();
        const QList<QByteArray> log = mem->frames();
        QCOMPARE(log.first(), boardFrame(0x51, 0x6E, 0xDD));
        QCOMPARE(log.last().left(4), boardFrame(0x51, 0x6E, 0x00).left(4));
        int pulses = 0;
        for (int i = 0; i + 1 < log.size(); ++i) {
            if (log[i] == boardFrame(0x41, 1)) {
                QCOMPARE(log[i + 1], boardFrame(0x41, 0));
                ++pulses;
            }
        }
        QCOMPARE(pulses, 13); // one per row of the engineering view, though only ten bytes
    }

    // Write all writes every row, so it first asks each named row for a value: on a fresh
    // start (nothing read or loaded), after a damaged load (a row left empty) or with a text
    // that is no value, one message names the rows and nothing reaches the board.
    void writeAllRefusesRowsWithoutValue_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<QList<int>>("emptied");
        QTest::addColumn<QString>("typed"); // put into row 3 after the read
        QTest::addColumn<QString>("rows");
        QTest::newRow("fresh start, engineering")
            << true << QList<int> {0} << QString()
            << "\"Initial LMD\" has no value (it takes a number); \"EDVF Threshold\" has no value (it takes a number); \"EDV1 Threshold\" has no value (it takes a number); "
               "\"Initial Standby Load\" has no value (it takes a number); \"Digital Filter Threshold\" has no value (it takes a number); "
               "\"Self Discharge Rate (y)\" has no value (it takes a number); \"Taper Current\" has no value (it takes a number); "
               "\"Pack Configuration\" has no value (it takes one or two hex digits); \"Customer ID#3\" has no value (it takes one or two hex digits); "
               "\"Dsg Rate Comp Gain\" has no value (it takes a number); \"Dsg Rate Comp Thresh\" has no value (it takes a number); "
               "\"Temperature Comp Gain\" has no value (it takes a number); \"Temperature Comp Offset\" has no value (it takes a number)";
        QTest::newRow("one row empty") << true << QList<int> {7} << QString() << "\"Taper Current\" has no value (it takes a number)";
        QTest::newRow("native, a text that is no value")
            << false << QList<int> {} << QStringLiteral("12abc") << "\"EDV1 Threshold\" (\"12abc\") is not a number";
        QTest::newRow("native, two rows empty") << false << QList<int> {1, 10} << QString()
                                                << "\"Initial LMD\" has no value (it takes a number); \"Temperature Comp\" has no value (it takes one or two hex digits)";
    }
    void writeAllRefusesRowsWithoutValue()
    {
        QFETCH(bool, engineering);
        QFETCH(QList<int>, emptied);
        QFETCH(QString, typed);
        QFETCH(QString, rows);
        useView(engineering);
        const int g = engineering ? 0 : 2;
        // Row 0 stands for a fresh start: nothing was read.
        if (!emptied.contains(0))
            cmdReadAllFlash_Click();
        for (int r : emptied) {
            if (r > 0)
                grid(g)->setTextMatrix(r, 1, QString());
        }
        if (!typed.isEmpty())
            grid(g)->setTextMatrix(3, 1, typed);
        const QStringList before = values(g);
        const auto committed = mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); });
        mem->clearFrames();
        cmdWriteAllFlash_Click();
        QCOMPARE(dialogs->texts(),
            QStringList {"Nothing was written to the module: " + rows
                + ". Enter a value in each of these rows, or load a constants file (File > Open Gas Gauge EEPROM "
                  "Constants; a load starts a new production run: the counters are zeroed and serial numbers start "
                  "again from 1)."});
        QCOMPARE(dialogs->shown[0].icon, platform::MsgIcon::Exclamation);
        QCOMPARE(mem->frames(), QList<QByteArray>()); // not even the gate
        QCOMPARE(mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); }), committed);
        QCOMPARE(values(g), before);
        QVERIFY(Form2::instance().cmdWriteAllFlash->isEnabled());
    }

    // Without a sense resistor three rows cannot be computed: the write is refused whole, once,
    // instead of row by row around the others' writes.
    void writeAllWithoutASenseResistorWritesNothing()
    {
        cmdReadAllFlash_Click();
        Form2::instance().txtRs->setText(QStringLiteral("abc"));
        QCOMPARE(sngRs, 0.0f);
        mem->clearFrames();
        cmdWriteAllFlash_Click();
        QCOMPARE(dialogs->texts(), QStringList {"Invalid Sense Resistor Value"});
        QCOMPARE(mem->frames(), QList<QByteArray>());
    }

    void writeAllShowsThePromptFirst()
    {
        cmdReadAllFlash_Click(); // a value in every row
        bShowAutoProgMsg = true;
        bool prompted = false;
        QTimer::singleShot(0, this, [&prompted] {
            QWidget* prompt = QApplication::activeModalWidget();
            prompted = prompt && prompt->windowTitle() == QStringLiteral("EEPROM Programming");
            // The buttons are already locked while the prompt shows.
            QVERIFY(!Form2::instance().cmdReadAllFlash->isEnabled());
            if (prompt)
                prompt->close();
        });
        mem->clearFrames();
        cmdWriteAllFlash_Click();
        QVERIFY(prompted);
        QCOMPARE(mem->frames().first(), boardFrame(0x51, 0x6E, 0xDD));
    }

    void cellEditorWritesOneRowWithItsPulse()
    {
        grid(1)->setTextMatrix(2, 1, QStringLiteral("0A")); // as a loaded file left them
        grid(1)->setTextMatrix(3, 1, QStringLiteral("5B"));
        QLineEdit* editor = openEditor(0, 2);
        QVERIFY(!editor->isHidden());
        editor->setText(QStringLiteral("3200"));
        mem->clearFrames();
        QTest::keyClick(editor, Qt::Key_Return);
        const QList<QByteArray> log = mem->frames();
        QCOMPARE(log.first(), boardFrame(0x51, 0x6E, 0xDD));
        QVERIFY(log.contains(boardFrame(0x41, 1)));
        QCOMPARE(log.last().left(4), boardFrame(0x51, 0x6E, 0x00).left(4));
        QCOMPARE(grid(0)->TextMatrix(2, 1), QStringLiteral("3200"));
        QCOMPARE(int(mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom()[1]; })), 144);
        QVERIFY(!editor->isHidden()); // stays open with the typed text
        QCOMPARE(editor->text(), QStringLiteral("3200"));
        QVERIFY(!bUseTypedValue);
        // The hex image shows the module's byte, as after Read EEPROM and Write all, not what
        // a file put there: a file saved next holds one set of bytes in both sections.
        QCOMPARE(grid(1)->TextMatrix(2, 1), QStringLiteral("90"));
        QCOMPARE(grid(1)->TextMatrix(3, 1), QStringLiteral("5B")); // a byte not read stays
    }

    // A byte of the image's second column pair: &H7F, edited through its high nibble, shows
    // the whole byte read back.
    void cellEditShowsItsWholeByteInTheImage()
    {
        mem->poke(0x7F, 0x23);
        grid(1)->setTextMatrix(5, 3, QStringLiteral("00"));
        QLineEdit* editor = openEditor(0, 12);
        editor->setText(QStringLiteral("0.5")); // 0.5 x 10.24 rounds to 5
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid(1)->TextMatrix(5, 3), QStringLiteral("53"));
    }

    // Enter on a text that is no value of its row would commit 0 or a part of what was meant:
    // it sends nothing, names the row, the text and what the row takes, and leaves the editor
    // open with the text, the cell and the hex image as they were.
    void cellEditRefusesATextThatIsNoValue_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("cleared pack configuration") << true << 8 << ""
                                                    << "\"Pack Configuration\" has no value (it takes one or two hex digits)";
        QTest::newRow("letters") << true << 1 << "abc"
                                 << "\"Initial LMD\" (\"abc\") is not a number";
        QTest::newRow("number and letters") << true << 2 << "12abc"
                                            << "\"EDVF Threshold\" (\"12abc\") is not a number";
        QTest::newRow("decimal comma") << true << 2 << "3,5"
                                       << "\"EDVF Threshold\" (\"3,5\") is not a number";
        QTest::newRow("bad hex") << true << 8 << "1G"
                                 << "\"Pack Configuration\" (\"1G\") is not one or two hex digits";
        QTest::newRow("hex in a decimal row") << false << 8 << "C9"
                                              << "\"Customer ID#3\" (\"C9\") is not a number";
    }
    void cellEditRefusesATextThatIsNoValue()
    {
        QFETCH(bool, engineering);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, phrase);
        useView(engineering);
        const int g = engineering ? 0 : 2;
        mem->poke(0x7C, 0x5A);
        // A loaded file's texts; the image of a module never read would show 00.
        yEEShadow.fill(0);
        grid(g)->setTextMatrix(row, 1, QStringLiteral("5A"));
        for (int r = 1; r <= 5; ++r) {
            grid(1)->setTextMatrix(r, 1, QStringLiteral("5A"));
            grid(1)->setTextMatrix(r, 3, QStringLiteral("5A"));
        }
        QLineEdit* editor = openEditor(g, row);
        QVERIFY(!editor->isHidden());
        editor->setText(typed);
        const auto committed = mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); });
        mem->clearFrames();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(dialogs->texts(), QStringList {"Nothing was written to the module: " + phrase + "."});
        QCOMPARE(mem->frames(), QList<QByteArray>()); // no gate, no row, no pulse
        QCOMPARE(mem->withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); }), committed);
        QVERIFY(!editor->isHidden());
        QCOMPARE(editor->text(), typed);
        QCOMPARE(grid(g)->TextMatrix(row, 1), QStringLiteral("5A"));
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(grid(1)->TextMatrix(r, 1), QStringLiteral("5A"));
            QCOMPARE(grid(1)->TextMatrix(r, 3), QStringLiteral("5A"));
        }
    }

    // A row refused for the missing sense resistor read nothing back: the image keeps what
    // it showed.
    void cellEditWithoutASenseResistorLeavesTheImage()
    {
        yEEShadow.fill(0);
        grid(1)->setTextMatrix(1, 1, QStringLiteral("1A"));
        QLineEdit* editor = openEditor(0, 1);
        editor->setText(QStringLiteral("1000"));
        Form2::instance().txtRs->setText(QStringLiteral("abc"));
        const QString cell = grid(0)->TextMatrix(1, 1);
        mem->clearFrames();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(dialogs->texts(), QStringList {"Invalid Sense Resistor Value"});
        QCOMPARE(grid(1)->TextMatrix(1, 1), QStringLiteral("1A"));
        // Nothing to write, so nothing is sent: no gate opened, no pulse; the typed text is
        // no reading of the module and stays in the editor only.
        QCOMPARE(mem->frames(), QList<QByteArray>());
        QCOMPARE(grid(0)->TextMatrix(1, 1), cell);
        QCOMPARE(editor->text(), QStringLiteral("1000"));
        QVERIFY(!editor->isHidden());
    }

    void failingEnableWritesNoRow()
    {
        QLineEdit* editor = openEditor(0, 2);
        editor->setText(QStringLiteral("3200"));
        sim::Fault fault;
        fault.kind = sim::FaultKind::LostSync;
        fault.frames = 1;
        mem->setFault(fault);
        mem->clearFrames();
        txtFlashWrite_KeyPress(0, 13);
        QCOMPARE(dialogs->texts(), QStringList {"EEPROM Enable Failed"});
        QCOMPARE(mem->frames(), (QList<QByteArray> {boardFrame(0x51, 0x6E, 0xDD), boardFrame(0x51, 0x6E, 0x00)}));
    }

    void escapeClosesBothEditors()
    {
        QLineEdit* editor = openEditor(0, 3);
        Form2::instance().txtFlashWrite[2]->show();
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(editor->isHidden());
        QVERIFY(Form2::instance().txtFlashWrite[2]->isHidden());
    }

    void editorArming()
    {
        Form2& f = Form2::instance();
        // A click without a press right of 1680 twips opens nothing.
        grid(0)->setRow(2);
        grid(0)->setCol(1);
        gFlash_MouseDown(0, 1, 0, 1680, 300);
        gFlash_Click(0);
        QVERIFY(f.txtFlashWrite[0]->isHidden());
        // A press on the hex image arms the next click on a constants grid.
        gFlash_MouseDown(1, 1, 0, 1700, 300);
        gFlash_Click(1);
        gFlash_Click(0);
        QVERIFY(!f.txtFlashWrite[0]->isHidden());
        // A customer-ID byte's idle half is not edited.
        f.txtFlashWrite[0]->hide();
        f.chkUseAsId[1]->setChecked(true);
        QVERIFY(openEditor(0, 11)->isHidden());
        // Nothing opens while Read EEPROM runs.
        bFlashIdle = false;
        QVERIFY(openEditor(0, 2)->isHidden());
    }

    void defaultSenseResistorAtRead_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("trailing letters") << "20x";
        QTest::newRow("past a float's range") << "1e39";
    }
    void defaultSenseResistorAtRead()
    {
        QFETCH(QString, entry);
        Form2& f = Form2::instance();
        f.txtRs->setText(entry);
        f.ChkEngUnits[0]->show();
        cmdReadAllFlash_Click();
        QCOMPARE(dialogs->texts(),
            QStringList {"Using default value of Rs = 20 milliohms. Enter a different value if desired."});
        QCOMPARE(f.txtRs->text(), QStringLiteral("20.0"));
        QCOMPARE(sngRs, 20.0f);
        QVERIFY(f.ChkEngUnits[0]->isHidden());
        QCOMPARE(ReadIni("System", "Rs", QString(), sIniFile), QStringLiteral("20"));
        QVERIFY(bFlashDataValid);
        QVERIFY(f.mnuFileSaveDataEEPROM->isEnabled());
    }

    void senseResistorEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<float>("rs");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole") << "20" << 20.0f << "20";
        QTest::newRow("fraction") << "12.5" << 12.5f << "12.5";
        QTest::newRow("trailing letters") << "12x" << 0.0f << "0";
        QTest::newRow("negative") << "-5" << 0.0f << "0";
        QTest::newRow("fraction 20.5") << "20.5" << 20.5f << "20.5";
        QTest::newRow("largest float") << "3.4e38" << 3.4e38f << "3.4E+38";
        // Past the 32-bit float's range the value would become infinite: invalid.
        QTest::newRow("1e39") << "1e39" << 0.0f << "0";
        QTest::newRow("exponent out of range") << "1e400" << 0.0f << "0";
        QTest::newRow("inf") << "inf" << 0.0f << "0";
        QTest::newRow("nan") << "nan" << 0.0f << "0";
        QTest::newRow("too small for a float") << "1e-50" << 0.0f << "0";
    }
    void senseResistorEntry()
    {
        QFETCH(QString, entry);
        QFETCH(float, rs);
        QFETCH(QString, stored);
        Form2& f = Form2::instance();
        f.txtRs->clear();
        f.ChkEngUnits[0]->show();
        f.ChkEngUnits[1]->show();
        f.txtRs->setText(entry);
        QCOMPARE(sngRs, rs);
        QCOMPARE(ReadIni("System", "Rs", QString(), sIniFile), stored);
        QVERIFY(f.ChkEngUnits[0]->isHidden());
        QVERIFY(f.ChkEngUnits[1]->isHidden());
    }

    void busyReadLocksAndRestores()
    {
        Form2& f = Form2::instance();
        bool sawLocked = false;
        int writeFrames = -1;
        const auto look = [&] {
            sawLocked = !f.ChkEngUnits[0]->isEnabled() && !f.chkUseAsId[0]->isEnabled() && !f.txtRs->isEnabled()
                && !f.cmdWriteAllFlash->isEnabled() && !f.mnuFileOpenDataEEPROM->isEnabled()
                && !f.txtPage[0]->isEnabled() && f.txtPage[1]->isEnabled() && !bFlashIdle;
            // A second operation started in the middle does nothing.
            mem->clearFrames();
            cmdWriteAllFlash_Click();
            writeFrames = 0;
            for (const QByteArray& fr : mem->frames())
                writeFrames += static_cast<uint8_t>(fr[1]) == 0x51 ? 1 : 0;
        };
        // Looks once the read is on its way: in its first frame's wait.
        bool looked = false;
        mem->onFrame = [&](const QByteArray&) {
            if (!std::exchange(looked, true))
                QTimer::singleShot(0, this, look);
        };
        f.mnuFileOpenDataEEPROM->setEnabled(true);
        cmdReadAllFlash_Click();
        QVERIFY(sawLocked);
        QCOMPARE(writeFrames, 0);
        QVERIFY(f.ChkEngUnits[0]->isEnabled());
        QVERIFY(f.txtRs->isEnabled());
        QVERIFY(f.mnuFileOpenDataEEPROM->isEnabled());
        for (auto* tab : f.txtPage)
            QVERIFY(tab->isEnabled());
        QVERIFY(bFlashIdle);
        QVERIFY(!QApplication::overrideCursor());
    }

    void snapshotsOfBothViews()
    {
        // The constants panel as an engineer sees it after Read EEPROM, in either view.
        Form2& f = Form2::instance();
        f.picSBS->hide();
        f.picFlash->show();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString out = qEnvironmentVariable("KR4470X_SCREENSHOT_DIR");
        for (bool engineering : {true, false}) {
            useView(engineering);
            f.ChkEngUnits[0]->show();
            cmdReadAllFlash_Click();
            QVERIFY(!values(engineering ? 0 : 2).contains(QString()));
            if (!out.isEmpty())
                QVERIFY(
                    f.grab().save(out + (engineering ? "/load-eeprom-engineering.png" : "/load-eeprom-native.png")));
        }
    }

    void noCommandInsideAUnitsSwitch()
    {
        // Write all started while the view is switching must not program unconverted text.
        useView(false);
        Form2& f = Form2::instance();
        cmdReadAllFlash_Click();
        const uint8_t before = mem->peek(0x77);
        f.gFlash[0]->setTextMatrix(2, 1, QStringLiteral("3000"));
        mem->clearFrames();
        QTimer::singleShot(50, this, [] { cmdWriteAllFlash_Click(); });
        f.ChkEngUnits[0]->setChecked(true);
        QVERIFY(bUseEngUnits);
        QVERIFY(mem->frames().isEmpty());
        QCOMPARE(mem->peek(0x77), before);
    }

    void enterWritesTheRowItWasTypedAt()
    {
        // A Read EEPROM clicked during the enable write's wait neither runs nor moves the
        // write to another row.
        useView(false);
        cmdReadAllFlash_Click();
        QLineEdit* editor = openEditor(2, 2);
        editor->setText(QStringLiteral("77"));
        const uint8_t lastByte = mem->peek(0x7F);
        bool clicked = false;
        mem->onFrame = [&](const QByteArray& frame) {
            if (frame.startsWith(boardFrame(0x51, 0x6E, 0xDD).left(4)) && !std::exchange(clicked, true))
                QTimer::singleShot(0, this, [] { cmdReadAllFlash_Click(); });
        };
        txtFlashWrite_KeyPress(2, 13);
        QVERIFY(clicked);
        QCOMPARE(int(mem->peek(0x77)), 77);
        QCOMPARE(mem->peek(0x7F), lastByte);
        QCOMPARE(grid(2)->TextMatrix(2, 1), QStringLiteral("77"));
    }

    // Enter writes the row the editor was opened over, whatever row the grid has made
    // current since (a press released off the grid moves it without reopening the editor).
    void enterWritesTheRowTheEditorWasOpenedOver()
    {
        cmdReadAllFlash_Click();
        const QStringList before = values(0);
        QLineEdit* editor = openEditor(0, 1); // "Initial LMD"
        editor->setText(QStringLiteral("100"));
        grid(0)->setRow(7);
        mem->clearFrames();
        QTest::keyClick(editor, Qt::Key_Return);
        QSet<int> written;
        for (const QByteArray& frame : mem->frames()) {
            if (static_cast<uint8_t>(frame[1]) == 0x51)
                written << static_cast<uint8_t>(frame[2]);
        }
        QCOMPARE(written, (QSet<int> {0x6E, 0x76}));
        QCOMPARE(int(mem->peek(0x76)), 3); // 100 mAh at 38.4 mAh a count
        QStringList after = before;
        after[0] = QStringLiteral("115");
        QCOMPARE(values(0), after);
        QVERIFY(!editor->isHidden());
    }

    // Whatever changes the grid under an open editor closes it unwritten: its Enter would
    // write the text to the row the grid has moved to, or read it as that row reads now.
    void whatChangesTheGridClosesTheEditor_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("Write all EEPROM") << "write all";
        QTest::newRow("a customer-ID box") << "box";
        QTest::newRow("a file that checks a customer-ID box") << "load with box";
        QTest::newRow("a file") << "load";
        QTest::newRow("the grid's Down key") << "down";
    }
    void whatChangesTheGridClosesTheEditor()
    {
        QFETCH(QString, change);
        Form2& f = Form2::instance();
        for (QCheckBox* box : f.chkUseAsId)
            box->setChecked(false);
        mem->poke(0x7C, 0x03); // the pack configuration allows both customer IDs
        mem->poke(0x7F, 0xA3);
        cmdReadAllFlash_Click();
        const QString file = iniDir.filePath(change + QStringLiteral(".gg"));
        if (change.startsWith(QLatin1String("load"))) {
            dialogs->fileAnswers.enqueue(file);
            mnuFileSaveDataEEPROM_Click();
            if (change == QLatin1String("load with box")) {
                QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Use CustID1", "True", file));
                QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Customer ID #1", "A3", file));
            }
        }
        QLineEdit* editor = openEditor(0, 12); // "Temperature Comp Gain": the high nibble of &H7F
        QVERIFY(!editor->isHidden());
        editor->setText(QStringLiteral("1"));

        if (change == QLatin1String("write all")) {
            cmdWriteAllFlash_Click();
        } else if (change == QLatin1String("box")) {
            f.chkUseAsId[0]->setChecked(true);
        } else if (change.startsWith(QLatin1String("load"))) {
            dialogs->fileAnswers.enqueue(file);
            mnuFileOpenDataEEPROM_Click();
            QVERIFY(bConstantsLoaded);
            QCOMPARE(f.chkUseAsId[0]->isChecked(), change == QLatin1String("load with box"));
        } else {
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(grid(0), Qt::Key_Down);
        }
        QVERIFY(editor->isHidden());
        QVERIFY(dialogs->texts().isEmpty());

        mem->clearFrames();
        txtFlashWrite_KeyPress(0, 13);
        QVERIFY(mem->frames().isEmpty());
        QCOMPARE(int(mem->peek(0x7F)), 0xA3);
    }

    // The editor programs the module: Enter without the master login writes nothing, however
    // the editor came to be open.
    void enterWithoutTheLoginWritesNothing()
    {
        QLineEdit* editor = openEditor(0, 1);
        QVERIFY(!editor->isHidden());
        editor->setText(QStringLiteral("100"));
        constantsEditAllowed = false;
        mem->clearFrames();
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(mem->frames().isEmpty());
        QVERIFY(editor->isHidden());
    }

    void deadLinkIsShown()
    {
        sim::Fault fault;
        fault.kind = sim::FaultKind::NoReply;
        mem->setFault(fault);
        ShowCommStatus(0);
        cmdReadAllFlash_Click();
        QCOMPARE(CommStatusPanel::instance().text(), QStringLiteral("Target Board Not Responding "));
    }
};

QTEST_MAIN(TestEepromCommands)
#include "tst_eepromcommands.moc"
