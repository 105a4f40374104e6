// The EEPROM constant model against the board simulator behind the in-memory port: every
// field type's clamps and rounding, the engineering row conversions, the bad-entry and
// sense-resistor reports, the two flags, the EEPROM image and the transfer status handed back.
#include "FieldTypeCases.h"
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "comm/CommState.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/FlashRows.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the EEPROM constant routines, ReadWriteFlashConstant and ReadWriteFlashRow, against
// the MemoryBoard simulator. It sets board bytes with poke and reads back with peek what a write
// left there. One board stays open for the whole run, while init resets the dialogs, the grid
// shapes, the test grids and the global flags before each case so no case leans on another's
// state. Each case checks some of these: the stored byte, the text converted back, the dialogs
// raised, yFailCode, the EEPROM shadow, and whether any frame reached the port at all.
class TestFlashRows : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Created once in initTestCase and released in cleanupTestCase, so board bytes persist between
    // cases unless a case pokes them first.
    std::unique_ptr<MemoryBoard> mem;
    // Rebuilt in init so each case starts with no recorded messages.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Index 0 is the engineering grid (14 rows) and 2 the native one (11 rows); bUseEngUnits
    // decides which view's conversions a row write uses.
    platform::FlexGrid* grid(int index) { return Form2::instance().gFlash[static_cast<size_t>(index)]; }

    // Puts `text` in the value cell of `row` and writes the row with read-back.
    QString writeRow(int index, int row, const QString& text)
    {
        // The cell is what gets written: value is passed empty and bUseTypedValue is false, so
        // ReadWriteFlashRow takes the cell's text.
        grid(index)->setTextMatrix(row, 1, text);
        QString value;
        ReadWriteFlashRow(value, static_cast<int16_t>(index), row, true, true);
        // The cell after the call holds the byte read back and converted, e.g. LMD 1000 is stored
        // as 26 and shows 998.
        return grid(index)->TextMatrix(row, 1);
    }

private slots:
    void initTestCase()
    {
        // Points the program's ini file at the temporary directory for the whole run.
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        mem = std::make_unique<MemoryBoard>();
        // Every transfer case depends on the board leaving the port flagged open.
        QVERIFY(bCommPortOK);
    }
    void cleanupTestCase() { mem.reset(); }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        // Drops a fault left by an earlier case, such as the NoReply one in
        // transferStatusIsHandedBack.
        mem->clearFault();
        sngWriteDelay = kMemoryTestWriteDelay;
        QCOMPARE(Filo8Write(0x6E, 0xDD), 0); // EEPROM writes land only while the gate is open
        Form2& f = Form2::instance();
        for (int g : {0, 2}) {
            // A header row plus 13 engineering rows or 10 native rows, so row numbers in the cases
            // address body rows directly.
            grid(g)->setRows(g == 0 ? 14 : 11);
            grid(g)->setCols(3);
        }
        InitTestGrids();
        // Engineering units with a 20 mOhm sense resistor are the default; cases needing raw text
        // or no resistor change these flags themselves.
        bUseEngUnits = true;
        sngRs = 20.0f;
        bUseTypedValue = false;
        bNoGridUpdate = false;
        bAbortTest = false;
        yFailCode = 0;
        // With every box unchecked, rows 9..13 keep their plain meanings rather than customer-ID
        // bytes.
        for (auto* box : f.chkUseAsId)
            box->setChecked(false);
    }

    void cleanup()
    {
        Form2::unload();
        dialogs.reset();
        Delay(0.1f); // let a reply still on its way land before the next case
    }

    void fieldTypes_data() { addFieldTypeCases(); }
    // Rows come from addFieldTypeCases; each case seeds address 0x79 with `before` so clamps that
    // keep other bits have a known start.
    void fieldTypes()
    {
        QFETCH(int, type);
        QFETCH(int, before);
        QFETCH(QString, entry);
        QFETCH(int, stored);
        QFETCH(QString, readBack);
        mem->poke(0x79, static_cast<uint8_t>(before));
        QString value = entry;
        int32_t status = 0;
        QCOMPARE(ReadWriteFlashConstant(static_cast<int16_t>(type), 0x79, value, true, true, &status), 0);
        QCOMPARE(int(mem->peek(0x79)), stored);
        QCOMPARE(value, readBack);
        // The shadow starts at 0x76, so 0x79 sits at index 3.
        QCOMPARE(yEEShadow[3], std::optional<uint8_t>(stored));
        QCOMPARE(status, 0);
        QVERIFY(dialogs->shown.isEmpty());
    }

    void badHexIsRefusedBeforeAnyTransfer_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("1G") << "1G";
        QTest::newRow("1FF") << "1FF";
    }
    void badHexIsRefusedBeforeAnyTransfer()
    {
        QFETCH(QString, entry);
        mem->clearFrames();
        QString value = entry;
        // Type 2 at 0x7C: "1G" is not hex and "1FF" is more than a byte, so both are refused with
        // code 200 before any frame, and the entry text is left as typed.
        ReadWriteFlashConstant(2, 0x7C, value, true, true);
        QVERIFY(mem->frames().isEmpty());
        QCOMPARE(value, entry);
        QCOMPARE(dialogs->texts(), QStringList {"Bad Hex Data Entry in Configuration File"});
        QCOMPARE(int(yFailCode), 200);
        QCOMPARE(Form2::instance().gSBS[0]->TextMatrix(3, 1), QStringLiteral("Bad Hex Entry"));
    }

    void engineeringRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // The shown text is the stored byte converted back, so rounding shows the exact value only
        // when it is representable.
        QTest::newRow("LMD 1000 mAh at 20 mOhm") << 1 << "1000" << 0x76 << 26 << "998";
        QTest::newRow("EDVF 3000") << 2 << "3000" << 0x77 << 119 << "3000";
        // From the EDVF rows, one step is 8 mV above 2048: 3000 gives (3000−2048)/8 = 119, 2000
        // clamps to 0 and shows 2048, 4100 clamps to 255 and shows 2048 + 2040 = 4088.
        QTest::newRow("EDVF 2000 clamps") << 2 << "2000" << 0x77 << 0 << "2048";
        QTest::newRow("EDV1 4100 clamps") << 3 << "4100" << 0x78 << 255 << "4088";
        QTest::newRow("standby 3 mA") << 4 << "3" << 0x79 << 10 << "3.0";
        QTest::newRow("taper 100 mA") << 7 << "100" << 0x7B << 10 << "96.0";
        QTest::newRow("pack configuration") << 8 << "61" << 0x7C << 0x61 << "61";
        QTest::newRow("max load hex") << 9 << "a0" << 0x7D << 0xA0 << "A0";
        QTest::newRow("temperature gain 1") << 12 << "1" << 0x7F << 0xA0 << "1.0";
    }
    void engineeringRows()
    {
        QFETCH(int, row);
        QFETCH(QString, entry);
        QFETCH(int, address);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        // Sets a known temperature-gain byte, so row 12's write starts from 0.
        mem->poke(0x7F, 0x00);
        QCOMPARE(writeRow(0, row, entry), shown);
        QCOMPARE(int(mem->peek(static_cast<uint8_t>(address))), stored);
        QVERIFY(dialogs->shown.isEmpty());
    }

    void selfDischargeRow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("nibble");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 %/day") << "1" << 2 << "1.17";
        QTest::newRow("0 writes 255, clamps to 15") << "0" << 15 << "0.16";
        QTest::newRow("a zero nibble shows 100") << "1000" << 0 << "100";
    }
    void selfDischargeRow()
    {
        QFETCH(QString, entry);
        QFETCH(int, nibble);
        QFETCH(QString, shown);
        // The high nibble 5 must survive; self discharge lives in the low nibble only.
        mem->poke(0x7A, 0x50);
        QCOMPARE(writeRow(0, 6, entry), shown);
        // E.g. "1" gives nibble 2, stored 0x52.
        QCOMPARE(int(mem->peek(0x7A)), 0x50 + nibble);
    }

    void dischargeRateGainRow()
    {
        mem->poke(0x7E, 0x01);
        QCOMPARE(writeRow(0, 10, QStringLiteral("25")), QStringLiteral("24.6")); // 64.1 clamps to 63
        // 63 × 4 + 1 = 253: the gain goes in bits 2..7 and the low two bits of the seeded 0x01 are
        // kept.
        QCOMPARE(int(mem->peek(0x7E)), 63 * 4 + 1);
    }

    void rawViewPassesTextUnchanged()
    {
        bUseEngUnits = false;
        // With bUseEngUnits off, the native row writes 26 as the byte itself.
        QCOMPARE(writeRow(2, 1, QStringLiteral("26")), QStringLiteral("26"));
        QCOMPARE(int(mem->peek(0x76)), 26);
        QCOMPARE(writeRow(2, 5, QStringLiteral("5b")), QStringLiteral("5B"));
        // Without the units flag the engineering rows pass raw text too.
        QCOMPARE(writeRow(0, 1, QStringLiteral("27")), QStringLiteral("27"));
        QCOMPARE(int(mem->peek(0x76)), 27);
    }

    void customerIdRowsAreHexBytes()
    {
        Form2& f = Form2::instance();
        // Box 1 turns row 10 into a hex byte at 0x7E and box 0 turns row 12 into one at 0x7F.
        f.chkUseAsId[1]->setChecked(true);
        f.chkUseAsId[0]->setChecked(true);
        dialogs->shown.clear();
        QCOMPARE(writeRow(0, 10, QStringLiteral("c3")), QStringLiteral("C3"));
        QCOMPARE(int(mem->peek(0x7E)), 0xC3);
        QCOMPARE(writeRow(0, 12, QStringLiteral("3c")), QStringLiteral("3C"));
        QCOMPARE(int(mem->peek(0x7F)), 0x3C);
        // Box 2 does the same for native row 8, written below with the units flag off.
        f.chkUseAsId[2]->setChecked(true);
        bUseEngUnits = false;
        QCOMPARE(writeRow(2, 8, QStringLiteral("ff")), QStringLiteral("FF"));
    }

    void invalidSenseResistorIsRefused_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::newRow("engineering standby load") << 0 << 4;
        QTest::newRow("native filter byte") << 2 << 5;
    }
    void invalidSenseResistorIsRefused()
    {
        QFETCH(int, grid);
        QFETCH(int, row);
        // Without a sense resistor no scaled conversion is possible, so both views refuse with
        // code 100, send no frame and leave the cell as typed.
        sngRs = 0.0f;
        bUseEngUnits = grid == 0;
        mem->clearFrames();
        QCOMPARE(writeRow(grid, row, QStringLiteral("12")), QStringLiteral("12"));
        QCOMPARE(dialogs->texts(), QStringList {"Invalid Sense Resistor Value"});
        QCOMPARE(int(yFailCode), 100);
        QVERIFY(mem->frames().isEmpty());
    }

    void notAFiniteNumber()
    {
        mem->clearFrames();
        // 1e400 overflows a double, so the write is refused before any transfer and the cell keeps
        // its text.
        QCOMPARE(writeRow(0, 2, QStringLiteral("1e400")), QStringLiteral("1e400"));
        QCOMPARE(dialogs->texts(), QStringList {"6  Overflow Error in ReadWriteFlashConstant"});
        QVERIFY(mem->frames().isEmpty());
        dialogs->shown.clear();
        QString value = QStringLiteral("1e400");
        // The same overflow report comes from the constant routine called directly, with the text
        // left unchanged.
        ReadWriteFlashConstant(1, 0x76, value, true, true);
        QCOMPARE(dialogs->texts(), QStringList {"6  Overflow Error in ReadWriteFlashConstant"});
        QCOMPARE(value, QStringLiteral("1e400"));
    }

    // A cell holding a number that cannot be converted is still refreshed by a read.
    void readOnlyRowsIgnoreAnUnconvertibleCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LMD 1e306") << 1 << "1e306" << 0x76 << 26 << "998";
        QTest::newRow("EDVF 1e400") << 2 << "1e400" << 0x77 << 119 << "3000";
        QTest::newRow("temperature gain 1e308") << 12 << "1e308" << 0x7F << 0xA0 << "1.0";
    }
    void readOnlyRowsIgnoreAnUnconvertibleCell()
    {
        QFETCH(int, row);
        QFETCH(QString, cell);
        QFETCH(int, address);
        QFETCH(int, byte);
        QFETCH(QString, shown);
        mem->poke(static_cast<uint8_t>(address), static_cast<uint8_t>(byte));
        grid(0)->setTextMatrix(row, 1, cell);
        mem->clearFrames();
        QString value;
        // A read (third argument false) replaces the unconvertible cell with the board's value
        // instead of reporting it.
        ReadWriteFlashRow(value, 0, row, false, true);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(grid(0)->TextMatrix(row, 1), shown);
        for (const QByteArray& frame : mem->frames())
            QCOMPARE(int(static_cast<uint8_t>(frame[1])), 0x50); // reads only
        // A write of the same cell is still refused before any transfer.
        grid(0)->setTextMatrix(row, 1, cell);
        mem->clearFrames();
        // Writing that same cell still fails the conversion, so nothing is sent.
        ReadWriteFlashRow(value, 0, row, true, true);
        QCOMPARE(dialogs->texts(), QStringList {"6  Overflow Error in ReadWriteFlashConstant"});
        QVERIFY(mem->frames().isEmpty());
    }

    void flags()
    {
        mem->poke(0x77, 119);
        platform::FlexGrid* g = grid(0);
        g->setTextMatrix(2, 1, QStringLiteral("cell"));
        // Verify-style read: the cell is left alone, the text comes back converted.
        bNoGridUpdate = true;
        QString value;
        // Even with bNoGridUpdate set, value receives the converted text and the current cell
        // moves to the row's value column.
        ReadWriteFlashRow(value, 0, 2, false, true);
        QCOMPARE(value, QStringLiteral("3000"));
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("cell"));
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 1);
        // Editor-style write: the typed text is used, not the cell's.
        bNoGridUpdate = false;
        bUseTypedValue = true;
        value = QStringLiteral("3200");
        ReadWriteFlashRow(value, 0, 2, true, true);
        // By the 8 mV step, (3200 − 2048)/8 = 144; the cell is then set to the typed text.
        QCOMPARE(int(mem->peek(0x77)), 144);
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("3200"));
    }

    void packConfigurationPaintsTheBits()
    {
        Form2& f = Form2::instance();
        writeRow(0, 8, QStringLiteral("61"));
        // Writing the pack configuration repaints the charge-termination label from the new byte.
        QCOMPARE(f.lblChgTermVltg->text(), QStringLiteral("Chg Term = 4112 mV"));
        // A refused entry leaves the bits as they were.
        writeRow(0, 8, QStringLiteral("1FF"));
        QCOMPARE(f.lblChgTermVltg->text(), QStringLiteral("Chg Term = 4112 mV"));
    }

    void readOnlyRowWaitsAndReadsBitFieldsTwice()
    {
        mem->clearFrames();
        QString value;
        ReadWriteFlashRow(value, 0, 5, false, true);
        // Row 5 is read-only: exactly two frames reach the port for one row read.
        QCOMPARE(mem->frames().size(), 2);
        // Index 4 is 0x7A − 0x76; the shadow must match the board after the read.
        QCOMPARE(yEEShadow[4], std::optional<uint8_t>(mem->peek(0x7A)));
    }

    void transferStatusIsHandedBack()
    {
        sim::Fault fault;
        fault.kind = sim::FaultKind::NoReply;
        // With no reply, the row routine must hand back status 98 through its optional
        // out-pointer.
        mem->setFault(fault);
        int32_t status = 0;
        QString value;
        ReadWriteFlashRow(value, 0, 2, false, true, &status);
        QCOMPARE(status, 98);
    }
};

QTEST_MAIN(TestFlashRows)
#include "tst_flashrows.moc"
