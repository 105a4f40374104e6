// The register panel and the test grid's cell editor against the board simulator behind the
// in-memory port: entries refused before any bus traffic, a pair read, and the writes of
// the cell editor with their read-backs, failed reads and writes included.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "comm/CommState.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "engineering/RegisterPanel.h"
#include "engineering/SbsCellEditor.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TestRegisterTools : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Made anew in init and dropped in cleanup, so each test starts against a fresh board with its
    // own recorded frames.
    std::unique_ptr<MemoryBoard> mem;
    // Records the dialogs the code under test raises; an empty texts() or shown is how the tests
    // prove that no message appeared.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Opens the cell editor on row `row` of the test grid and types `text` into it.
    void openEditor(int row, const QString& text)
    {
        // The current cell is set before the press so the mouse handlers act on row `row`, column
        // 1; a failing QVERIFY in this helper returns from the helper only, so the caller's own
        // checks still run and fail after it.
        Form2& f = Form2::instance();
        f.gSBS[0]->setRow(row);
        f.gSBS[0]->setCol(1);
        gSBS_MouseDown(0, 1, 0, 1900, row == 1 ? 500 : 800);
        gSBS_MouseUp(0, 1, 0, 1900, 500);
        // The editor must be showing before the text is typed; each test then commits or escapes
        // it, and after that it must be hidden again.
        QVERIFY(!f.txtSbsWrite->isHidden());
        f.txtSbsWrite->setText(text);
    }
    // Reads column 1 of the test grid, the column the editor writes into, so tests see what the
    // commit left in the cell.
    QString cell(int row) { return Form2::instance().gSBS[0]->TextMatrix(row, 1); }
    // The board refuses every read of `reg` with `reply`; everything else reaches the board.
    void refuseReadsOf(int reg, const QByteArray& reply)
    {
        // The current responder is captured by value, so each call wraps the one before: refusing
        // 0x01, 0x02 and 0x03 in turn leaves three layers, each passing on the frames that are not
        // its own.
        auto board = mem->link().responder;
        mem->link().responder = [board, reg, reply](const QByteArray& frame) {
            // Frames shorter than three bytes skip the check and always reach the board.
            if (frame.size() >= 3 && static_cast<uint8_t>(frame[1]) == 0x50 && static_cast<uint8_t>(frame[2]) == reg)
                return reply;
            return board(frame);
        };
    }

private slots:
    // Points the program's ini folder at a temporary directory for the whole run, before any test
    // loads the form.
    void initTestCase() { qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit()); }

    void init()
    {
        // Dialogs and board are created before the form is touched, and bCommPortOK must already
        // be set once the board exists, since every test below talks over that port.
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        QVERIFY(bCommPortOK);
        // Globals the tests change are reset here, sngRs back to 20 and bUseEngUnits off, so a
        // data row that sets them leaves no trace in the next test.
        sngWriteDelay = kMemoryTestWriteDelay;
        Form2& f = Form2::instance();
        connectHandlers(f);
        InitTestGrids();
        bUseEngUnits = false;
        sngRs = 20.0f;
        bFlashIdle = true;
    }

    void cleanup()
    {
        // Torn down in reverse of init: the form goes first, then the board it talked to, then the
        // scripted dialogs.
        Form2::unload();
        mem.reset();
        dialogs.reset();
    }

    void refusedEntries_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("message");
        // Both address rows and the pair row share this message; only the data rows have their
        // own.
        const QString address = QStringLiteral("Please enter a valid hex address");
        QTest::newRow("read -1") << "read"
                                 << "-1"
                                 << "" << address;
        QTest::newRow("read G1") << "read"
                                 << "G1"
                                 << "" << address;
        // FF is the top one-byte address, so there is no next register to pair it with.
        QTest::newRow("pair FF has no partner") << "pair"
                                                << "FF"
                                                << "" << address;
        QTest::newRow("write bad address") << "write"
                                           << "-1"
                                           << "12" << address;
        QTest::newRow("write empty data") << "write"
                                          << "08"
                                          << ""
                                          << "Please enter a valid hex data word";
        QTest::newRow("write bad data") << "write"
                                        << "08"
                                        << "12G3"
                                        << "Please enter a valid hex data word";
    }
    void refusedEntries()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        QFETCH(QString, data);
        QFETCH(QString, message);
        Form2& f = Form2::instance();
        // All three entry fields are filled whatever the button, so each handler finds its own
        // field set; the hex result is preset to a marker that must survive the refusal.
        f.txtReadSMBusWordAdr->setText(address);
        f.txtWriteSMBusWordAdr->setText(address);
        f.txtWriteSMBusWordDat->setText(data);
        f.txtReadSMBusWordHex->setText(QStringLiteral("old"));
        // Frames are cleared just before the click, so an empty frame list means the refused entry
        // sent nothing on the bus.
        mem->clearFrames();
        if (button == "read")
            cmdReadRegister_Click();
        else if (button == "pair")
            cmdReadRegisterPair_Click();
        else
            cmdWriteRegister_Click();
        QCOMPARE(dialogs->texts(), QStringList {message});
        QVERIFY(mem->frames().isEmpty());
        QCOMPARE(f.txtReadSMBusWordHex->text(), QStringLiteral("old"));
    }

    void readsAndWrites()
    {
        Form2& f = Form2::instance();
        // 3700 is 0x0E74: the pair read from 08 shows all sixteen bits, while the single read
        // shows only the low byte 0x74, which is 116, padded to four hex digits.
        mem->setCellVoltage(3700);
        f.txtReadSMBusWordAdr->setText(QStringLiteral("08"));
        cmdReadRegisterPair_Click();
        QCOMPARE(f.txtReadSMBusWordHex->text(), QStringLiteral("0E74"));
        QCOMPARE(f.txtReadSMBusWordDec->text(), QStringLiteral("3700"));
        cmdReadRegister_Click();
        QCOMPARE(f.txtReadSMBusWordHex->text(), QStringLiteral("0074"));
        QCOMPARE(f.txtReadSMBusWordDec->text(), QStringLiteral("116"));
        // Only the low byte of a longer entry is written.
        f.txtWriteSMBusWordAdr->setText(QStringLiteral("02"));
        f.txtWriteSMBusWordDat->setText(QStringLiteral("1F4"));
        // 0x1F4 is 500; only its low byte 0xF4 reaches register 0x02.
        cmdWriteRegister_Click();
        QCOMPARE(int(mem->peek(0x02)), 0xF4);
        // None of the three clicks raised a dialog.
        QVERIFY(dialogs->shown.isEmpty());
    }

    void cellEditorRowOneWritesTheModeRegister()
    {
        openEditor(1, QStringLiteral("1F4"));
        // 13 is the carriage-return code; the handler is called directly here, without a key
        // event.
        txtSbsWrite_KeyPress(13);
        QCOMPARE(int(mem->peek(0x01)), 0xF4);
        // The cell shows the byte read back, F4, not the typed 1F4.
        QCOMPARE(cell(1), QStringLiteral("F4"));
        QVERIFY(Form2::instance().txtSbsWrite->isHidden());
    }

    void cellEditorRowOneRefusesBadHex()
    {
        const uint8_t before = mem->peek(0x01);
        openEditor(1, QStringLiteral("ZZ"));
        // Cleared after the editor opens, so the empty list covers the commit alone.
        mem->clearFrames();
        txtSbsWrite_KeyPress(13);
        QCOMPARE(dialogs->texts(), QStringList {"Please enter a valid hex word"});
        QVERIFY(mem->frames().isEmpty());
        QCOMPARE(mem->peek(0x01), before);
        QCOMPARE(cell(1), QStringLiteral("ZZ")); // the cell keeps what was typed
        QVERIFY(Form2::instance().txtSbsWrite->isHidden());
    }

    void cellEditorRowTwo_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("shown");
        // Row 2 writes a 16-bit word, low byte to 0x02 and high byte to 0x03, and the cell shows
        // the read-back as signed: 0xFFFF is -1 and 0x8000 is -32768.
        QTest::newRow("raw FFFF") << false << "65535" << 0xFF << 0xFF << "-1";
        QTest::newRow("raw 8000") << false << "32768" << 0x00 << 0x80 << "-32768";
        QTest::newRow("raw 7FFF") << false << "32767" << 0xFF << 0x7F << "32767";
        // 2.5 is rounded half to even, giving 2, so only 0x02 is written.
        QTest::newRow("raw half to even") << false << "2.5" << 0x02 << 0x00 << "2";
        // At sngRs 20 the entry 100 becomes the word 0x0290, which is 656; the cell shows 100.04,
        // the value converted back from the written word, always with two decimals, as the 0 row
        // shows.
        QTest::newRow("engineering 100 at 20 mOhm") << true << "100" << 0x90 << 0x02 << "100.04";
        QTest::newRow("engineering 0") << true << "0" << 0x00 << 0x00 << "0.00";
    }
    void cellEditorRowTwo()
    {
        QFETCH(bool, engineering);
        QFETCH(QString, entry);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, shown);
        // Set for each row; init turns it off again for the next test.
        bUseEngUnits = engineering;
        openEditor(2, entry);
        txtSbsWrite_KeyPress(13);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(int(mem->peek(0x02)), low);
        QCOMPARE(int(mem->peek(0x03)), high);
        QCOMPARE(cell(2), shown);
    }

    // A refused read carries the board's error bytes, not the register: the cell shows no
    // value and the bar the read's status. A lost write is told on the bar too.
    void cellEditorShowsFailedTransfers_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("status");
        // A refused or unpowered read leaves the cell empty with status 8, while a lost write
        // leaves the typed text (2A or 42) with status 1; the numbers go through commStatusText,
        // so the bar is compared with the program's own wording.
        QTest::newRow("row 1, read refused with an error code") << 1 << "refused" << "" << 8;
        QTest::newRow("row 1, fixture off") << 1 << "unpowered" << "" << 8;
        QTest::newRow("row 2, every read refused") << 2 << "refused" << "" << 8;
        QTest::newRow("row 2, fixture off") << 2 << "unpowered" << "" << 8;
        QTest::newRow("row 1, write lost") << 1 << "lost write" << "2A" << 1;
        QTest::newRow("row 2, low byte's write lost") << 2 << "lost write" << "42" << 1;
    }
    void cellEditorShowsFailedTransfers()
    {
        QFETCH(int, row);
        QFETCH(QString, fault);
        QFETCH(QString, shown);
        QFETCH(int, status);
        // The board's reply for a refused read, returned for each of the three registers the two
        // rows read back.
        const QByteArray refused = QByteArray::fromHex("AA80040300");
        if (fault == "refused") {
            for (int reg : {0x01, 0x02, 0x03})
                refuseReadsOf(reg, refused);
        } else if (fault == "unpowered") {
            // The fixture-off rows are set up by this call alone, and it must return 0 here.
            QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 0, 0, 0), 0);
        } else {
            sim::Fault lost;
            // frames = 1 loses a single frame, which the row names tie to row 1's write and to the
            // low-byte write of row 2.
            lost.kind = sim::FaultKind::LostSync;
            lost.frames = 1;
            mem->setFault(lost);
        }
        // Cleared so the text checked afterwards can only come from this commit.
        CommStatusPanel::instance().setText(QString());
        openEditor(row, row == 1 ? QStringLiteral("2A") : QStringLiteral("42"));
        txtSbsWrite_KeyPress(13);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(cell(row), shown);
        QCOMPARE(CommStatusPanel::instance().text(), commStatusText(status));
        QVERIFY(Form2::instance().txtSbsWrite->isHidden());
    }

    void cellEditorRowTwoRefusals_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<float>("rs");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        // 65536 is one above 65535, the largest 16-bit value, which the raw FFFF row of
        // cellEditorRowTwo accepts.
        QTest::newRow("raw too big") << false << 20.0f << "65536"
                                     << "Please enter a valid integer";
        QTest::newRow("raw letters") << false << 20.0f << "12x"
                                     << "Please enter a valid integer";
        QTest::newRow("engineering too big") << true << 20.0f << "10000"
                                             << "Please enter a valid integer";
        QTest::newRow("engineering letters") << true << 20.0f << "abc"
                                             << "Please enter a valid integer";
        // A comma, a trailing unit and an empty entry are each refused with the integer message
        // rather than read as partial numbers.
        QTest::newRow("engineering decimal comma") << true << 20.0f << "12,5"
                                                   << "Please enter a valid integer";
        QTest::newRow("engineering number and unit") << true << 20.0f << "100mA"
                                                     << "Please enter a valid integer";
        QTest::newRow("engineering empty") << true << 20.0f << ""
                                           << "Please enter a valid integer";
        // A valid entry with sngRs 0 isolates the resistor check, which has its own message.
        QTest::newRow("engineering without Rs") << true << 0.0f << "100"
                                                << "Invalid Sense Resistor Value";
    }
    void cellEditorRowTwoRefusals()
    {
        QFETCH(bool, engineering);
        QFETCH(float, rs);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        bUseEngUnits = engineering;
        sngRs = rs;
        openEditor(2, entry);
        // Cleared after opening, so the empty list covers the commit alone.
        mem->clearFrames();
        txtSbsWrite_KeyPress(13);
        QCOMPARE(dialogs->texts(), QStringList {message});
        QVERIFY(mem->frames().isEmpty());
        QVERIFY(Form2::instance().txtSbsWrite->isHidden());
    }

    // A press and an Enter during the commit's waits are ignored: row 2 gets its own value,
    // written to its own register, and row 1 and the mode register stay as they were.
    void cellEditorCommitIsNotReentered_data()
    {
        QTest::addColumn<bool>("pressRowOne");
        QTest::newRow("Enter again with another text") << false;
        QTest::newRow("press on row 1, then Enter") << true;
    }
    void cellEditorCommitIsNotReentered()
    {
        QFETCH(bool, pressRowOne);
        Form2& f = Form2::instance();
        // 0x10 in register 0x01 and PASS in row 1 are markers that a nested commit on row 1 would
        // change.
        mem->poke(0x01, 0x10);
        f.gSBS[0]->setTextMatrix(1, 1, QStringLiteral("PASS"));
        openEditor(2, QStringLiteral("1000"));
        bool nested = false;
        // The timer fires inside the commit's own waits: txtSbsWrite_KeyPress must not return
        // before nested is set, as the QVERIFY after it checks, and that is also what keeps the
        // by-reference captures valid.
        QTimer::singleShot(20, this, [&] {
            if (pressRowOne) {
                f.gSBS[0]->setRow(1); // where a real press moves the current cell
                gSBS_MouseDown(0, 1, 0, 1900, 500);
                gSBS_MouseUp(0, 1, 0, 1900, 500);
            }
            f.txtSbsWrite->setText(QStringLiteral("42"));
            // A real key event this time, not a direct handler call, so the nested Enter goes the
            // way a user's would.
            QTest::keyClick(f.txtSbsWrite, Qt::Key_Return);
            nested = true;
        });
        txtSbsWrite_KeyPress(13);
        QVERIFY(nested);
        // 1000 is 0x03E8, so 0xE8 sits at 0x02 and 0x03 at 0x03; the nested 42 reached neither
        // register.
        QCOMPARE(mem->peek(0x02) + 256 * mem->peek(0x03), 1000);
        QCOMPARE(cell(2), QStringLiteral("1000"));
        QCOMPARE(int(mem->peek(0x01)), 0x10);
        QCOMPARE(cell(1), QStringLiteral("PASS"));
        QVERIFY(f.txtSbsWrite->isHidden());
    }

    void escapeLeavesTheCell()
    {
        Form2& f = Form2::instance();
        f.gSBS[0]->setTextMatrix(2, 1, QStringLiteral("PASS"));
        openEditor(2, QStringLiteral("123"));
        mem->clearFrames();
        // Escape must close the editor without sending a frame and without touching the cell's
        // text.
        QTest::keyClick(f.txtSbsWrite, Qt::Key_Escape);
        QVERIFY(f.txtSbsWrite->isHidden());
        QCOMPARE(cell(2), QStringLiteral("PASS"));
        QVERIFY(mem->frames().isEmpty());
    }

    void enterKeyCommits()
    {
        Form2& f = Form2::instance();
        openEditor(1, QStringLiteral("20"));
        // Qt::Key_Enter, the keypad key, commits like Return; 0x20 is written and read back as 20.
        QTest::keyClick(f.txtSbsWrite, Qt::Key_Enter);
        QCOMPARE(int(mem->peek(0x01)), 0x20);
        QCOMPARE(cell(1), QStringLiteral("20"));
    }
};

QTEST_MAIN(TestRegisterTools)
#include "tst_registertools.moc"
