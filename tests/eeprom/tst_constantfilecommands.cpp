// File > Open and Save of constant files on the real window, with the board simulator (behind
// the in-memory port) behind the customer-ID boxes: the dialogs as set up, save and load
// round trips in both views, what a load fills in and resets, the sense resistor, the
// customer-ID rows, the overwrite question, every failure message, and the busy guard.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/Settings.h"
#include "comm/CommState.h"
#include "eeprom/ConstantFileCommands.h"
#include "eeprom/ConstantFiles.h"
#include "eeprom/ConstantRows.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <utility>

using platform::FlexGrid;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// In these cases grid 0 holds the engineering-units texts, grid 2 the raw (native) texts, and grid
// 1 the hex image in its columns 1 and 3.
FlexGrid* grid(int i) { return Form2::instance().gFlash[static_cast<size_t>(i)]; }

// Starts at row 1, so the header row 0 is left out. Grid 0 gives 13 texts, grid 2 gives 10 and
// grid 1 gives 5, which are the sizes of the lists compared against them below.
QStringList column(int g, int c)
{
    QStringList out;
    for (int r = 1; r < grid(g)->Rows(); ++r)
        out << grid(g)->TextMatrix(r, c);
    return out;
}

// value(r - 1) gives an empty string past the end of texts, so a short or empty list blanks the
// remaining rows; clearPanel relies on that. Texts beyond the grid's rows are ignored.
void setColumn(int g, int c, const QStringList& texts)
{
    for (int r = 1; r < grid(g)->Rows(); ++r)
        grid(g)->setTextMatrix(r, c, texts.value(r - 1));
}

// A file that cannot be opened reads as an empty array, so a missing file compares unequal instead
// of stopping the case.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper only; the failure is recorded and the calling case
// carries on with a file that may be incomplete.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// One text per data row of grid 0, in row order. Index 0 is "Initial LMD" (row 1), index 8 the
// max-load row (row 9), and index 9 and 11 are the rows that customer IDs #2 and #1 take over
// (rows 10 and 12).
const QStringList kEngineeringTexts {
    "998", "3000", "2048", "12.0", "1.0", "1.17", "10.5", "0A", "3C", "24.6", "2", "1.0", "3"};
// Native row 8 is a decimal byte until its byte serves as customer ID #3.
const QStringList kNativeTexts {"26", "119", "0", "40", "9F", "11", "0A", "60", "3E", "A3"};
// Column 1 of the hex image; with kHexTexts2 it gives the ten bytes that panelState joins into one
// line.
const QStringList kHexTexts {"1A", "77", "00", "28", "9F"};
// Column 3 of the hex image.
const QStringList kHexTexts2 {"0B", "0A", "3C", "3E", "A3"};

} // namespace

// Every case drives the one main window through the menu commands. MemoryBoard answers the port,
// and ScriptedDialogs gives the queued file names (fileAnswers) and message answers (answers) to
// the dialogs in turn, while recording each fileRequest and each shown message.
class TestConstantFileCommands : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Holds the .gg files of a case. cleanup empties it, so each case starts with no file in place
    // and none triggers the overwrite question unless the case writes it first.
    QTemporaryDir files;
    // Made once in initTestCase and kept for all cases; init only clears its fault and frame hook.
    std::unique_ptr<MemoryBoard> mem;
    // Made again in init, so queues and records never carry over from one case to the next.
    std::unique_ptr<ScriptedDialogs> dialogs;

    QString path(const QString& name) const { return files.filePath(name); }

    // The comparison checks that ticking the units box has already set the global units flag by
    // the time setChecked returns.
    void useView(bool engineering)
    {
        Form2::instance().ChkEngUnits[0]->setChecked(engineering);
        QCOMPARE(bUseEngUnits, engineering);
    }
    // Every named row holds a value of its row; a byte that serves as a customer ID holds a
    // hex byte.
    void fillPanel()
    {
        const Form2& f = Form2::instance();
        QStringList engineering = kEngineeringTexts;
        QStringList native = kNativeTexts;
        // Box 0 makes row 12 customer ID #1, which takes a hex byte, so index 11 gets a hex text
        // instead of its number.
        if (f.chkUseAsId[0]->isChecked())
            engineering[11] = QStringLiteral("A3");
        // Box 1 does the same for row 10, index 9, as customer ID #2.
        if (f.chkUseAsId[1]->isChecked())
            engineering[9] = QStringLiteral("3E");
        // Box 2 turns native row 8 (index 7) into customer ID #3.
        if (f.chkUseAsId[2]->isChecked())
            native[7] = QStringLiteral("3C");
        setColumn(0, 1, engineering);
        setColumn(2, 1, native);
        setColumn(1, 1, kHexTexts);
        setColumn(1, 3, kHexTexts2);
    }
    // Only the value columns are blanked; the row names in column 0 stay, so a load can still find
    // each row.
    void clearPanel()
    {
        setColumn(0, 1, {});
        setColumn(2, 1, {});
        setColumn(1, 1, {});
        setColumn(1, 3, {});
    }
    // The name is queued before the click. A save that is refused before its dialog opens leaves
    // the name in the queue for the next request (see the clear in
    // saveAfterAViewSwitchNamesTheRemedy).
    void save(const QString& file)
    {
        dialogs->fileAnswers.enqueue(file);
        mnuFileSaveDataEEPROM_Click();
    }
    // Same queueing as save, for the Open dialog.
    void load(const QString& file)
    {
        dialogs->fileAnswers.enqueue(file);
        mnuFileOpenDataEEPROM_Click();
    }
    // A file as Save writes it, with the sense resistor given.
    QString savedFile(const QString& name, const QString& rs)
    {
        // The resistor is set before the save so the file's Sense Resistor key carries it.
        Form2::instance().txtRs->setText(rs);
        fillPanel();
        // If the file already exists, the save asks whether to overwrite, and the caller must
        // queue that answer first, as savingOverAFileKeepsItsOtherKeys and overwriteQuestion do.
        save(path(name));
        return path(name);
    }

    // Everything a load may change, one line a thing, so a comparison names what differs.
    QStringList panelState() const
    {
        const Form2& f = Form2::instance();
        // Turns the three flags into marks such as "x-x" for boxes 0 and 2 checked.
        const auto boxes = [](const CustomerIds& ids) {
            return QString("%1%2%3").arg(ids[0] ? 'x' : '-').arg(ids[1] ? 'x' : '-').arg(ids[2] ? 'x' : '-');
        };
        const CustomerIds checked {
            f.chkUseAsId[0]->isChecked(), f.chkUseAsId[1]->isChecked(), f.chkUseAsId[2]->isChecked()};
        // The box and the global flag are listed apart, so a load that changes only one of them
        // still shows as a difference.
        QStringList out {QStringLiteral("view %1").arg(f.ChkEngUnits[0]->isChecked()),
            QStringLiteral("units flag %1").arg(bUseEngUnits), QStringLiteral("boxes ") + boxes(checked)};
        // Names are included because the customer-ID boxes rename and blank rows.
        for (int g : {0, 2})
            out << QStringLiteral("grid %1 names: ").arg(g) + column(g, 0).join('|')
                << QStringLiteral("grid %1 values: ").arg(g) + column(g, 1).join('|');
        out << QStringLiteral("hex image: ") + (column(1, 1) + column(1, 3)).join('|');
        // The three places a load puts the sense resistor: the entry, the float, and the Rs key of
        // the program's settings file.
        out << QStringLiteral("txtRs ") + f.txtRs->text() << QStringLiteral("sngRs %1").arg(double(sngRs))
            << QStringLiteral("Rs setting ") + ReadIni("System", "Rs", QString(), sIniFile);
        // An unset loadedConstantsView, as init leaves it, reads "none".
        const QString loadedView = loadedConstantsView
            ? QStringLiteral("%1 ").arg(loadedConstantsView->engineering) + boxes(loadedConstantsView->customerIds)
            : QStringLiteral("none");
        out << QStringLiteral("loaded %1").arg(bConstantsLoaded) << QStringLiteral("loaded view ") + loadedView;
        // The production run and the NAC entry, both of which a successful load resets.
        out << QStringLiteral("passed %1, next serial %2").arg(gStats.yTotalPass).arg(gStats.lSerialNumber)
            << QStringLiteral("NAC ") + f.txtWriteNac->text();
        return out;
    }

private slots:
    // Settings are pointed at the temporary folder through the environment before any settings
    // file is read. Constructing the board must leave the comm port marked OK.
    void initTestCase()
    {
        QVERIFY(files.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
        mem = std::make_unique<MemoryBoard>();
        QVERIFY(bCommPortOK);
    }
    void cleanupTestCase() { mem.reset(); }

    // Before each case, the window is set up again in a fixed state: engineering view, a resistor
    // of 20, zeroed stats, constants editing allowed, and no file loaded.
    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        // A fault armed by an earlier case would otherwise fail this case's first frame.
        mem->clearFault();
        mem->onFrame = nullptr;
        // Reset at the start of every case, so no case sees a value an earlier one wrote at this
        // address.
        mem->poke(0x7C, 0x03);
        sngWriteDelay = kMemoryTestWriteDelay;
        Form2& f = Form2::instance();
        // cleanup unloads the window, so the handlers are connected again to the instance this
        // case uses.
        connectHandlers(f);
        InitFlashGrids(0);
        InitTestGrids();
        gStats = ProductionStats {};
        bFlashDataValid = false;
        constantsEditAllowed = true; // the "Engineering" page after a master login
        eepromButtonsLocked = false;
        f.txtRs->setText(QStringLiteral("20"));
        useView(true);
        loadedConstantsView.reset(); // each case starts as a program that has loaded no file
        // Cleared last, so anything shown during setup is not counted as the case's own message.
        dialogs->shown.clear();
    }

    void cleanup()
    {
        // Unloaded before the dialogs go, so nothing the window does while closing reaches a
        // deleted ScriptedDialogs.
        Form2::unload();
        dialogs.reset();
        // Removes every file and folder the case made (folder.gg among them) but keeps the
        // temporary folder itself.
        for (const QFileInfo& entry :
            QDir(files.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        // Each command that set a wait cursor must have restored it, on refusal and failure paths
        // too.
        QVERIFY(!QApplication::overrideCursor());
    }

    // No names are queued, so both dialogs come back as cancelled, and the case checks only the
    // requests the two commands make.
    void dialogsAsSetUp()
    {
        fillPanel();
        mnuFileSaveDataEEPROM_Click();
        mnuFileOpenDataEEPROM_Click();
        // Exactly two requests also means a cancelled Save As was not asked a second time.
        QCOMPARE(dialogs->fileRequests.size(), 2);
        const platform::FileDialogRequest saving = dialogs->fileRequests[0];
        QCOMPARE(saving.form, platform::FileDialogForm::SaveAs);
        QCOMPARE(saving.title, QStringLiteral("Store Gas Gauge Flash Constant File"));
        QCOMPARE(saving.filter, QStringLiteral("Gas Gauge Flash Constant Files (*.gg)|*.gg|All Files (*.*)|*.*"));
        QCOMPARE(saving.defaultExt, QStringLiteral("*.GG"));
        QCOMPARE(saving.fileName, QStringLiteral("*.GG"));
        QCOMPARE(saving.flags, 0x804);
        const platform::FileDialogRequest opening = dialogs->fileRequests[1];
        QCOMPARE(opening.form, platform::FileDialogForm::Open);
        QCOMPARE(opening.title, QStringLiteral("Open Gas Gauge EEPROM Constant File"));
        QCOMPARE(opening.filter, QStringLiteral("Gas Gauge EEPROM Constants (*.gg)|*.gg|All Files (*.*)|*.*"));
        QCOMPARE(opening.defaultExt, QStringLiteral("*.GG"));
        QCOMPARE(opening.fileName, QStringLiteral("*.GG"));
        QCOMPARE(opening.flags, 0x804);
        // Cancelling either dialog is a silent end.
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!bConstantsLoaded);
    }

    // QAction::trigger does nothing on a disabled action, so both actions are enabled first; each
    // triggered action must reach its command, shown by its dialog request.
    void menuItemsRunTheCommands()
    {
        Form2& f = Form2::instance();
        f.mnuFileOpenDataEEPROM->setEnabled(true);
        f.mnuFileSaveDataEEPROM->setEnabled(true);
        fillPanel();
        f.mnuFileSaveDataEEPROM->trigger();
        f.mnuFileOpenDataEEPROM->trigger();
        QCOMPARE(dialogs->fileRequests.size(), 2);
        QCOMPARE(dialogs->fileRequests[0].form, platform::FileDialogForm::SaveAs);
        QCOMPARE(dialogs->fileRequests[1].form, platform::FileDialogForm::Open);
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::newRow("engineering units") << true;
        QTest::newRow("raw") << false;
    }
    void roundTrip()
    {
        QFETCH(bool, engineering);
        Form2& f = Form2::instance();
        useView(engineering);
        // Saved in the view under test with a resistor of 12.5.
        const QString file = savedFile("trip.gg", "12.5");
        QVERIFY(dialogs->shown.isEmpty());
        // The Data Units key records which view the file was written in.
        QCOMPARE(ReadIni("Configuration", "Data Units", QString(), file),
            engineering ? QStringLiteral("Engineering") : QStringLiteral("Native"));

        // The panel is cleared, the resistor changed, and the view flipped, so the load must
        // restore every one of them from the file.
        clearPanel();
        f.txtRs->setText("7");
        useView(!engineering);
        load(file);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(f.ChkEngUnits[0]->isChecked(), engineering);
        QCOMPARE(bUseEngUnits, engineering);
        QCOMPARE(column(1, 1), kHexTexts);
        QCOMPARE(column(1, 3), kHexTexts2);
        // The entry shows the loaded resistor with two decimals.
        QCOMPARE(f.txtRs->text(), QStringLiteral("12.50"));
        QCOMPARE(sngRs, 12.5f);
        // Only the grid of the file's view is filled. The other view's rows are emptied, those
        // that share a name with a saved row too: "998" mAh is no raw byte, nor "26" a
        // capacity in mAh.
        if (engineering) {
            QCOMPARE(column(0, 1), kEngineeringTexts);
            QCOMPARE(column(2, 1), QStringList(10, QString()));
        } else {
            QCOMPARE(column(2, 1), kNativeTexts);
            QCOMPARE(column(0, 1), QStringList(13, QString()));
        }
        QVERIFY(bConstantsLoaded);
    }

    void loadStartsANewProductionRun()
    {
        Form2& f = Form2::instance();
        const QString file = savedFile("run.gg", "20");
        // Nonzero counters and serials, so the reset the load performs can be seen.
        gStats.yTotalPass = 7;
        gStats.yTotalFail = 2;
        gStats.yYield = 77;
        gStats.yModPass = 7;
        gStats.yFailBat = gStats.yFailRs = gStats.yFailEe = gStats.yFailRbi = 1;
        gStats.lSerialNumber = 57;
        gStats.lSerialFirst = 40;
        gStats.lSerialLast = 56;
        // Rows 1 to 4 of the second gSBS grid get text and left alignment, which the load must
        // undo.
        FlexGrid* data = f.gSBS[1];
        for (int r = 1; r <= 4; ++r) {
            data->setRow(r);
            data->setCol(1);
            data->setCellAlignment(platform::FlexAlign::LeftCenter);
            data->setText(QString::number(r * 10));
        }
        f.txtWriteNac->setText("500");
        // Disabled here; a good load enables Write all and Save again.
        f.cmdWriteAllFlash->setEnabled(false);
        f.mnuFileSaveDataEEPROM->setEnabled(false);
        QVERIFY(!bConstantsLoaded);

        load(file);
        QVERIFY(dialogs->shown.isEmpty());
        for (uint8_t counter : {gStats.yTotalPass, gStats.yTotalFail, gStats.yYield, gStats.yModPass, gStats.yFailBat,
                 gStats.yFailRs, gStats.yFailEe, gStats.yFailRbi})
            QCOMPARE(int(counter), 0);
        // The next serial restarts at 1, while the first and last serials of the run are kept.
        QCOMPARE(gStats.lSerialNumber, 1);
        QCOMPARE(gStats.lSerialFirst, 40);
        QCOMPARE(gStats.lSerialLast, 56);
        // The row count stays at 5: the load blanks the cells but does not remove the rows.
        QCOMPARE(data->Rows(), 5);
        for (int r = 1; r <= 4; ++r) {
            data->setRow(r);
            QCOMPARE(data->Text(), QString());
            QCOMPARE(data->CellAlignment(), platform::FlexAlign::CenterCenter);
            QCOMPARE(data->TextMatrix(r, 0).isEmpty(), false); // the row names stay
        }
        QVERIFY(f.cmdWriteAllFlash->isEnabled());
        QVERIFY(f.mnuFileSaveDataEEPROM->isEnabled());
        QVERIFY(bFlashDataValid);
        QVERIFY(bConstantsLoaded);
        QCOMPARE(f.txtWriteNac->text(), QString());
    }

    // How the stored text becomes the entry, the float and the setting. The entry is formatted to
    // two decimals, and the float and the setting follow that rounded text: "12.346" shows "12.35"
    // and stores 12.35. "20.125" rounds up to "20.13". A negative resistor still shows "-5.00" but
    // sets 0. Blanks around the number are ignored.
    void senseResistorOnLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("rs");
        QTest::addColumn<QString>("setting");
        QTest::newRow("whole") << "20"
                               << "20.00" << 20.0f << "20";
        QTest::newRow("negative") << "-5"
                                  << "-5.00" << 0.0f << "0";
        QTest::newRow("three decimals") << "12.346"
                                        << "12.35" << 12.35f << "12.35";
        QTest::newRow("halfway") << "20.125"
                                 << "20.13" << 20.13f << "20.13";
        QTest::newRow("blanks around") << " 15 "
                                       << "15.00" << 15.0f << "15";
    }
    void senseResistorOnLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(float, rs);
        QFETCH(QString, setting);
        // Saved with a resistor of 1, and then the key is overwritten with the text under test.
        const QString file = savedFile("rs.gg", "1");
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Sense Resistor", stored, file));
        load(file);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(Form2::instance().txtRs->text(), shown);
        QCOMPARE(sngRs, rs);
        // The Rs key in the program's settings file, not in the constants file.
        QCOMPARE(ReadIni("System", "Rs", QString(), sIniFile), setting);
    }

    void customerIdRows()
    {
        Form2& f = Form2::instance();
        // Saved while #1 and #2 serve as customer IDs: the idle halves (rows 11 and 13) have
        // no name and are not saved; the boxes are saved with the rows.
        f.chkUseAsId[0]->setChecked(true);
        f.chkUseAsId[1]->setChecked(true);
        QCOMPARE(grid(0)->TextMatrix(11, 0), QString());
        const QString file = savedFile("ids.gg", "20");
        // A row with no name would be written as a line starting with "=", so no such line means
        // the nameless rows were skipped.
        QVERIFY(!readAll(file).contains("\n="));
        // The two customer IDs are saved under their customer-ID names with hex texts, and all
        // three box states are saved as True or False.
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Customer ID #1", QString(), file), QStringLiteral("A3"));
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Customer ID #2", QString(), file), QStringLiteral("3E"));
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Use CustID1", QString(), file), QStringLiteral("True"));
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Use CustID2", QString(), file), QStringLiteral("True"));
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Use CustID3", QString(), file), QStringLiteral("False"));

        // Loaded where no byte serves as a customer ID: the boxes come back, and with them
        // the rows' names and values.
        f.chkUseAsId[0]->setChecked(false);
        f.chkUseAsId[1]->setChecked(false);
        // The boxes are unchecked and the panel cleared, so only the file can bring back the
        // names, the boxes and the values.
        clearPanel();
        load(file);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(f.chkUseAsId[0]->isChecked());
        QVERIFY(f.chkUseAsId[1]->isChecked());
        QVERIFY(!f.chkUseAsId[2]->isChecked());
        // The row's customer-ID name comes back as the load checks box 0.
        QCOMPARE(grid(0)->TextMatrix(12, 0), QStringLiteral("Customer ID #1"));
        // The expected texts for the ID #1 and #2 rows are the hex bytes that fillPanel put there.
        QStringList expected = kEngineeringTexts;
        expected[9] = QStringLiteral("3E");
        expected[11] = QStringLiteral("A3");
        expected[10] = expected[12] = QString(); // the idle halves
        QCOMPARE(column(0, 1), expected);
        QVERIFY(bConstantsLoaded);

        // Keys written by hand check the boxes before the rows are read: the rows are then
        // looked up as customer IDs, and a blanked row's cell is emptied.
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Use CustID1", "False", file));
        // With box 0 now off, rows 12 and 13 are read under their plain names.
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Temperature Comp Gain", "1.5", file));
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Temperature Comp Offset", "2", file));
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Use CustID3", "True", file));
        // With box 2 on, row 9 is read as customer ID #3.
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Customer ID #3", "5C", file));
        // Row 11 stays an idle half, because box 1 is still on, so the load must blank this stale
        // text.
        grid(0)->setTextMatrix(11, 1, "stale");
        load(file);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!f.chkUseAsId[0]->isChecked());
        QVERIFY(f.chkUseAsId[1]->isChecked());
        QVERIFY(f.chkUseAsId[2]->isChecked());
        // Customer ID #2 keeps the value it had when saved.
        QCOMPARE(grid(0)->TextMatrix(10, 1), QStringLiteral("3E"));
        QCOMPARE(grid(0)->TextMatrix(11, 0), QString());
        QCOMPARE(grid(0)->TextMatrix(11, 1), QString());
        QCOMPARE(grid(0)->TextMatrix(12, 1), QStringLiteral("1.5"));
        QCOMPARE(grid(0)->TextMatrix(9, 1), QStringLiteral("5C"));
        QCOMPARE(grid(2)->TextMatrix(8, 1), QString()); // the other view is not filled
        // The boxes' own handling stored the choices in the settings file.
        QCOMPARE(ReadIni("System", "Use CustID2", QString(), sIniFile), QStringLiteral("True"));
    }

    void maxLoadUnderEitherName_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("relabelled name") << QByteArray("Initial Max Load");
        QTest::newRow("name as built") << QByteArray("Customer ID#3");
    }
    void maxLoadUnderEitherName()
    {
        // A file written by hand, loaded where row 9 reads "Customer ID#3" (no box clicked
        // yet) and where it reads "Initial Max Load" (a box was checked and unchecked).
        QFETCH(QByteArray, key);
        const QString file = path("hand.gg");
        // The saved file holds row 9 twice, under both names with the same text and in this order;
        // both lines are replaced by one key under the name under test.
        QByteArray bytes = readAll(savedFile("hand.gg", "20"));
        QVERIFY(bytes.contains("Customer ID#3=3C\r\nInitial Max Load=3C\r\n"));
        bytes.replace("Customer ID#3=3C\r\nInitial Max Load=3C\r\n", key + "=C9\r\n");
        writeFile(file, bytes);
        for (bool relabelled : {false, true}) {
            Form2& f = Form2::instance();
            // Checking and then unchecking box 2 relabels row 9 "Initial Max Load"; two unchecks
            // change nothing, so the row keeps "Customer ID#3".
            f.chkUseAsId[2]->setChecked(relabelled);
            f.chkUseAsId[2]->setChecked(false);
            QCOMPARE(grid(0)->TextMatrix(9, 0), relabelled ? "Initial Max Load" : "Customer ID#3");
            clearPanel();
            load(file);
            QVERIFY(dialogs->shown.isEmpty());
            QCOMPARE(grid(0)->TextMatrix(9, 1), QStringLiteral("C9"));
            QCOMPARE(grid(2)->TextMatrix(8, 1), QString()); // "C9" is no decimal byte
            QVERIFY(bConstantsLoaded);
        }
    }

    // Each row damages a good save by replacing cut with put. description is the text expected
    // after the fixed prefix of the failure message, and several faults are joined by "; ".
    void damagedFile_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<int>("customerId"); // the box checked at the save; -1 none
        QTest::addColumn<QByteArray>("cut"); // what is taken out of the saved file
        QTest::addColumn<QByteArray>("put");
        QTest::addColumn<QString>("description");
        // The whole line is removed, so the key is absent, not empty.
        QTest::newRow("a key missing") << true << -1 << QByteArray("Taper Current=10.5\r\n") << QByteArray()
                                       << "\"Taper Current\" has no value (it takes a number)";
        QTest::newRow("an empty value") << true << -1 << QByteArray("Taper Current=10.5")
                                        << QByteArray("Taper Current=") << "\"Taper Current\" has no value (it takes a number)";
        QTest::newRow("raw view, two keys missing")
            << false << -1 << QByteArray("Initial LMD=26\r\nEDVF Threshold=119\r\n") << QByteArray()
            << "\"Initial LMD\" has no value (it takes a number); \"EDVF Threshold\" has no value (it takes a number)";
        // A text that is no value of its row is no value either: each is named with its text.
        QTest::newRow("hex in a decimal row") << false << -1
                                              << QByteArray("Customer ID#3=60\r\nInitial Max Load=60")
                                              << QByteArray("Customer ID#3=C9")
                                              << "\"Customer ID#3\" (\"C9\") is not a number";
        // A decimal comma and trailing letters are both refused as text that is no number.
        QTest::newRow("decimal comma, trailing letters")
            << true << -1 << QByteArray("Initial Standby Load=12.0\r\nDigital Filter Threshold=1.0")
            << QByteArray("Initial Standby Load=3,5\r\nDigital Filter Threshold=12abc")
            << "\"Initial Standby Load\" (\"3,5\") is not a number; \"Digital Filter Threshold\" (\"12abc\") is not a "
               "number";
        // "1G" has a letter beyond F.
        QTest::newRow("not a hex byte") << false << -1 << QByteArray("Pack Configuration=0A")
                                        << QByteArray("Pack Configuration=1G")
                                        << "\"Pack Configuration\" (\"1G\") is not one or two hex digits";
        QTest::newRow("missing and not a value") << true << -1
                                                 << QByteArray("Initial LMD=998\r\nEDVF Threshold=3000")
                                                 << QByteArray("EDVF Threshold=C9")
                                                 << "\"Initial LMD\" has no value (it takes a number); \"EDVF Threshold\" (\"C9\") is not a number";
        // The box's key says the byte is no customer ID: the row under its plain name lacks.
        QTest::newRow("customer ID #2 with its box off")
            << true << 1 << QByteArray("Use CustID2=True") << QByteArray("Use CustID2=False")
            << "\"Dsg Rate Comp Gain\" has no value (it takes a number); \"Dsg Rate Comp Thresh\" has no value (it takes a number)";
        // One row under two names, one of them edited: which value was meant cannot be told.
        QTest::newRow("two values for one row")
            << true << -1 << QByteArray("Customer ID#3=3C") << QByteArray("Customer ID#3=51")
            << "\"Customer ID#3\" (\"51\") and \"Initial Max Load\" (\"3C\") give one row two different bytes";
        // Each text of a row is a value on its own, not the number it starts with.
        QTest::newRow("raw view, hex text under the other name")
            << false << -1 << QByteArray("Customer ID#3=60\r\nInitial Max Load=60")
            << QByteArray("Customer ID#3=0\r\nInitial Max Load=C9") << "\"Initial Max Load\" (\"C9\") is not a number";
        QTest::newRow("raw view, trailing letters under the other name")
            << false << -1 << QByteArray("Customer ID#3=60\r\nInitial Max Load=60")
            << QByteArray("Customer ID#3=51\r\nInitial Max Load=51abc")
            << "\"Initial Max Load\" (\"51abc\") is not a number";
        QTest::newRow("raw view, no value under either name")
            << false << -1 << QByteArray("Customer ID#3=60\r\nInitial Max Load=60")
            << QByteArray("Customer ID#3=C9\r\nInitial Max Load=51abc")
            << "\"Initial Max Load\" (\"51abc\") is not a number; \"Customer ID#3\" (\"C9\") is not a number";
        QTest::newRow("no hex byte under the other name")
            << true << -1 << QByteArray("Initial Max Load=3C") << QByteArray("Initial Max Load=3G")
            << "\"Initial Max Load\" (\"3G\") is not one or two hex digits";
        QTest::newRow("sense resistor missing")
            << false << -1 << QByteArray("Sense Resistor=20\r\n") << QByteArray() << "\"Sense Resistor\" is missing";
        QTest::newRow("sense resistor not a number")
            << true << -1 << QByteArray("Sense Resistor=20") << QByteArray("Sense Resistor=abc")
            << "\"Sense Resistor\" (\"abc\") is not a number greater than 0";
        // 1e39 is above the largest float (about 3.4e38), so it parses as a number but cannot be
        // stored as the resistor. Box 0 is checked for this save.
        QTest::newRow("sense resistor beyond a float")
            << true << 0 << QByteArray("Sense Resistor=20") << QByteArray("Sense Resistor=1e39")
            << "\"Sense Resistor\" (\"1e39\") is a number too large for a sense resistor";
    }
    // A refused file changes nothing: the file loaded before it stays in use, with its view,
    // boxes, sense resistor and production run.
    void damagedFile()
    {
        QFETCH(bool, engineering);
        QFETCH(int, customerId);
        QFETCH(QByteArray, cut);
        QFETCH(QByteArray, put);
        QFETCH(QString, description);
        Form2& f = Form2::instance();
        useView(engineering);
        // The box under test is checked before the save, so the file records it.
        if (customerId >= 0)
            f.chkUseAsId[static_cast<size_t>(customerId)]->setChecked(true);
        QByteArray bytes = readAll(savedFile("whole.gg", "20"));
        // The check proves the cut text is present, so the replace below is sure to damage the
        // file.
        QVERIFY(bytes.contains(cut));
        bytes.replace(cut, put);
        const QString file = path("damaged.gg");
        writeFile(file, bytes);
        // The file in use was saved and loaded in the other view, with other boxes.
        for (QCheckBox* box : f.chkUseAsId)
            box->setChecked(false);
        // The file in use differs from the damaged one in view, box 2 and a resistor of 15, so a
        // partial load would show in panelState.
        useView(!engineering);
        f.chkUseAsId[2]->setChecked(true);
        load(savedFile("earlier.gg", "15"));
        // The earlier file must load cleanly, or the comparison of states below would start from a
        // refusal.
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(bConstantsLoaded);
        // Run state set after that load, so a refused load that reset the run would change these
        // values.
        gStats.yTotalPass = 3;
        gStats.lSerialNumber = 4;
        f.txtWriteNac->setText("500");
        const QStringList before = panelState();

        load(file);
        // Exactly one message: the refusal. It names the faults and has an OK button and an
        // exclamation icon.
        QCOMPARE(dialogs->shown.size(), 1);
        const ShownMessage& failure = dialogs->shown[0];
        QCOMPARE(failure.text, "Error Opening Gas Gauge EEPROM Constants File: " + description);
        QCOMPARE(failure.title, QStringLiteral("kr4470X File Error"));
        QCOMPARE(failure.buttons, MsgButtons::OK);
        QCOMPARE(failure.icon, MsgIcon::Exclamation);
        QCOMPARE(panelState(), before);
    }

    // The rows are judged with the sense resistor the load leaves in the entry: the file's
    // value formatted "##0.00". 0.004 shows as 0.00, no sense resistor, so the rows that need
    // one are not judged on it (START refuses for the resistor); 0.006 shows as 0.01, with
    // which the capacity no longer fits a byte.
    void rowsJudgedWithTheSenseResistorTheLoadLeaves_data()
    {
        QTest::addColumn<QString>("rs");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<QString>("refusal");
        // Read with 0.00 as the resistor, the huge capacity is not judged, and the text stays as
        // typed.
        QTest::newRow("0.004") << "0.004" << "1e308" << "";
        // With 0.01 as the resistor, 2e307 mAh no longer fits its byte, so the whole load is
        // refused.
        QTest::newRow("0.006") << "0.006" << "2e307"
                               << "Error Opening Gas Gauge EEPROM Constants File: \"Initial LMD\" (\"2e307\") is a "
                                  "number too large for its byte";
    }
    void rowsJudgedWithTheSenseResistorTheLoadLeaves()
    {
        QFETCH(QString, rs);
        QFETCH(QString, capacity);
        QFETCH(QString, refusal);
        const QString file = savedFile("rs.gg", "20");
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Sense Resistor", rs, file));
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Initial LMD", capacity, file));
        // The panel is cleared first, so a refused load shows as an empty row 1.
        clearPanel();
        load(file);
        if (refusal.isEmpty()) {
            QCOMPARE(dialogs->texts(), QStringList());
            QCOMPARE(Form2::instance().txtRs->text(), QStringLiteral("0.00"));
            QCOMPARE(sngRs, 0.0f);
            QCOMPARE(grid(0)->TextMatrix(1, 1), capacity);
            QVERIFY(bConstantsLoaded);
        } else {
            QCOMPARE(dialogs->texts(), QStringList {refusal});
            QCOMPARE(grid(0)->TextMatrix(1, 1), QString());
            QVERIFY(!bConstantsLoaded);
        }
    }

    // A file from before the boxes were saved: its value under a customer-ID name checks that
    // box, so the value reaches its row (and its byte) instead of leaving the plain row empty.
    void olderFileWithACustomerId_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::newRow("engineering units") << true;
        QTest::newRow("raw") << false;
    }
    void olderFileWithACustomerId()
    {
        QFETCH(bool, engineering);
        Form2& f = Form2::instance();
        useView(engineering);
        // Box 1 is on at the save, so the file carries a Customer ID #2 key.
        f.chkUseAsId[1]->setChecked(true);
        QByteArray bytes = readAll(savedFile("ids.gg", "20"));
        // All three box keys are removed, as in a file from before they were saved.
        const QByteArray keys = "Use CustID1=False\r\nUse CustID2=True\r\nUse CustID3=False\r\n";
        QVERIFY(bytes.contains(keys));
        bytes.replace(keys, QByteArray());
        // A new value, so what reaches the row can only have come from this file.
        bytes.replace("Customer ID #2=3E", "Customer ID #2=A7");
        const QString file = path("older.gg");
        writeFile(file, bytes);
        // The box is turned off and the panel cleared before the load.
        f.chkUseAsId[1]->setChecked(false);
        clearPanel();

        load(file);
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(!f.chkUseAsId[0]->isChecked());
        // The load checks box 1 because the file has a value under the Customer ID #2 name.
        QVERIFY(f.chkUseAsId[1]->isChecked());
        QVERIFY(!f.chkUseAsId[2]->isChecked());
        if (engineering)
            QCOMPARE(grid(0)->TextMatrix(10, 1), QStringLiteral("A7"));
        else
            QCOMPARE(grid(2)->TextMatrix(9, 1), QStringLiteral("A7"));
        QVERIFY(bConstantsLoaded);
    }

    // Every file Save writes loads back: a grid with a named row that holds no value is not
    // saved, and no file is asked for.
    void saveRefusesRowsWithoutValue()
    {
        fillPanel();
        // Row 2 ("EDVF Threshold") gets text that is no number, and row 7 ("Taper Current") is
        // left empty.
        grid(0)->setTextMatrix(2, 1, QStringLiteral("12abc"));
        grid(0)->setTextMatrix(7, 1, QString());
        dialogs->fileAnswers.enqueue(path("refused.gg"));
        mnuFileSaveDataEEPROM_Click();
        // The refusal names both rows in row order and then gives the remedy.
        QCOMPARE(dialogs->texts(),
            QStringList {"Error Saving Gas Gauge EEPROM Constants File: \"EDVF Threshold\" (\"12abc\") is not a number; "
                         "\"Taper Current\" has no value (it takes a number). Enter a value in each of these rows, or "
                         "load a constants file (File > Open Gas Gauge EEPROM Constants; a load starts a new production "
                         "run: the counters are zeroed and serial numbers start again from 1)."});
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("kr4470X File Error"));
        QCOMPARE(dialogs->shown[0].icon, MsgIcon::Exclamation);
        // The rows are checked before the Save As dialog, so no file name is asked for.
        QVERIFY(dialogs->fileRequests.isEmpty());
        QVERIFY(!QFile::exists(path("refused.gg")));
    }

    // A view switched after a load empties the grid in use: Save's refusal says how to get
    // the loaded texts back, as START's and Write all's do, and where the units box is.
    void saveAfterAViewSwitchNamesTheRemedy_data()
    {
        QTest::addColumn<bool>("engineering"); // the view of the file loaded
        QTest::newRow("engineering file, raw view") << true;
        QTest::newRow("raw file, engineering view") << false;
    }
    void saveAfterAViewSwitchNamesTheRemedy()
    {
        QFETCH(bool, engineering);
        useView(engineering);
        // A clean load in the view under test.
        load(savedFile("loaded.gg", "20"));
        QCOMPARE(dialogs->texts(), QStringList());
        // Switching the view empties the grid now in use, so the next save finds named rows
        // without values.
        useView(!engineering);
        save(path("refused.gg"));
        QCOMPARE(dialogs->shown.size(), 1);
        const ShownMessage& refusal = dialogs->shown[0];
        // The refusal starts by naming the emptied rows, beginning with "Initial LMD" and "EDVF
        // Threshold".
        QVERIFY2(refusal.text.startsWith("Error Saving Gas Gauge EEPROM Constants File: \"Initial LMD\" has no value "
                                         "(it takes a number); \"EDVF Threshold\" has no value (it takes a number); "),
            qPrintable(refusal.text));
        // The remedy says whether the box must be checked or unchecked to match the loaded file.
        const QString remedy
            = QStringLiteral(". To keep the production run going, switch \"Display Engineering Units\" (on the "
                             "\"Engineering\" page, after the master-password login) back to %1, as the constants "
                             "file was loaded. Otherwise load the constants file again (File > Open Gas Gauge EEPROM "
                             "Constants); a load starts a new production run: the counters are zeroed and serial "
                             "numbers start again from 1.")
                  .arg(engineering ? "checked" : "unchecked");
        QVERIFY2(refusal.text.endsWith(remedy), qPrintable(refusal.text));
        QCOMPARE(refusal.title, QStringLiteral("kr4470X File Error"));
        QCOMPARE(refusal.icon, MsgIcon::Exclamation);
        QCOMPARE(dialogs->fileRequests.size(), 2); // the save and the load before it, not this one
        QVERIFY(!QFile::exists(path("refused.gg")));
        // Done as it says, the loaded texts are saved.
        dialogs->shown.clear();
        dialogs->fileAnswers.clear(); // the name the refused save never asked for
        // Back in the loaded view, the loaded texts are there again and the save succeeds.
        useView(engineering);
        save(path("saved.gg"));
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(QFile::exists(path("saved.gg")));
    }

    // Nor is a sense resistor the load could not convert.
    void saveRefusesASenseResistorTheLoadWouldRefuse_data()
    {
        QTest::addColumn<QString>("rs");
        QTest::addColumn<QString>("description");
        QTest::newRow("empty") << "" << "\"Sense Resistor\" is missing";
        QTest::newRow("not a number") << "abc" << "\"Sense Resistor\" (\"abc\") is not a number greater than 0";
    }
    void saveRefusesASenseResistorTheLoadWouldRefuse()
    {
        QFETCH(QString, rs);
        QFETCH(QString, description);
        fillPanel();
        // Set after fillPanel, so only the resistor can cause the refusal.
        Form2::instance().txtRs->setText(rs);
        dialogs->fileAnswers.enqueue(path("refused.gg"));
        mnuFileSaveDataEEPROM_Click();
        QCOMPARE(dialogs->shown.size(), 1);
        // startsWith, because the refusal goes on after the description.
        QVERIFY2(dialogs->shown[0].text.startsWith("Error Saving Gas Gauge EEPROM Constants File: " + description),
            qPrintable(dialogs->shown[0].text));
        QVERIFY(dialogs->fileRequests.isEmpty());
        QVERIFY(!QFile::exists(path("refused.gg")));
    }

    void savingOverAFileKeepsItsOtherKeys()
    {
        const QString file = path("over.gg");
        // An existing file with a key Save does not write and a section of its own.
        writeFile(file,
            "[Gas Gauge EEPROM Constants]\r\nInitial Max Load=C9\r\nDischarge Rate Comp=3E\r\n"
            "Initial LMD=1\r\n[Bench]\r\nStation=4\r\n");
        // The file exists, so the save asks about overwriting; Yes lets it write.
        dialogs->answers.enqueue(MsgAnswer::Yes);
        savedFile("over.gg", "20");
        // Keys and sections that Save does not write are kept in the file.
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Discharge Rate Comp", QString(), file), QStringLiteral("3E"));
        QCOMPARE(ReadIni("Bench", "Station", QString(), file), QStringLiteral("4"));
        // A key that Save does write takes the panel's value.
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Initial LMD", QString(), file), kEngineeringTexts[0]);
        // The max-load row's other name is one the load finds it by: it gets the row's value,
        // so the file keeps one value for the row.
        QCOMPARE(ReadIni("Gas Gauge EEPROM Constants", "Initial Max Load", QString(), file), kEngineeringTexts[8]);
    }

    // Yes writes the file. No asks for another name, and that second request finds no name queued,
    // so it is cancelled. Cancel ends the save without a second request.
    void overwriteQuestion_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("dialogsShown");
        QTest::newRow("Yes") << MsgAnswer::Yes << true << 1;
        QTest::newRow("No, then cancel") << MsgAnswer::No << false << 2;
        QTest::newRow("Cancel") << MsgAnswer::Cancel << false << 1;
    }
    void overwriteQuestion()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, written);
        QFETCH(int, dialogsShown);
        const QString file = path("exists.gg");
        writeFile(file, "[Bench]\r\nStation=4\r\n");
        dialogs->answers.enqueue(answer);
        // savedFile queues the name; the queued answer goes to the overwrite question.
        savedFile("exists.gg", "20");
        // Only the question is shown: nothing follows a cancel, and a successful write shows
        // nothing.
        QCOMPARE(dialogs->shown.size(), 1);
        const ShownMessage& asked = dialogs->shown.first();
        QCOMPARE(asked.text, QStringLiteral("File Exists, Overwrite?"));
        QCOMPARE(asked.title, QStringLiteral("Overwrite File"));
        QCOMPARE(asked.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(asked.icon, MsgIcon::Exclamation);
        QCOMPARE(dialogs->fileRequests.size(), dialogsShown);
        // "Name=kr4470X" is written only by Save, so its presence shows whether the file was
        // replaced.
        QCOMPARE(readAll(file).contains("Name=kr4470X"), written);
    }

    void noChoosesAnotherName()
    {
        const QString file = path("first.gg");
        writeFile(file, "[Bench]\r\nStation=4\r\n");
        fillPanel();
        // The answer No sends the save back to the dialog, which gets the second name.
        dialogs->answers.enqueue(MsgAnswer::No);
        dialogs->fileAnswers.enqueue(file);
        dialogs->fileAnswers.enqueue(path("second"));
        mnuFileSaveDataEEPROM_Click();
        QCOMPARE(dialogs->fileRequests.size(), 2);
        // The file that was declined is left byte for byte as it was.
        QCOMPARE(readAll(file), QByteArray("[Bench]\r\nStation=4\r\n"));
        // A typed name without an extension gets the first filter's.
        QVERIFY(readAll(path("second.gg")).startsWith("[Device]\r\nName=kr4470X\r\n"));
        // The file was written under the extended name only, with no file under the name as typed.
        QVERIFY(!QFile::exists(path("second")));
    }

    void typedExtensionsStay()
    {
        // A typed extension is kept whatever its case: "upper.GG" does not become "upper.GG.gg",
        // and "notes.txt" stays a .txt.
        savedFile("upper.GG", "20");
        savedFile("notes.txt", "20");
        QVERIFY(QFile::exists(path("upper.GG")));
        QVERIFY(QFile::exists(path("notes.txt")));
        QVERIFY(!QFile::exists(path("upper.GG.gg")));
        // A file saved under a name in capitals opens like any other.
        load(path("upper.GG"));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(bConstantsLoaded);
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("target");
        // Three targets that cannot be written: a path through a regular file, an existing folder,
        // and a name of blanks only.
        QTest::newRow("parent is a regular file") << "plain.txt/x.gg";
        QTest::newRow("a folder") << "folder.gg";
        QTest::newRow("blank name") << "  ";
    }
    void saveFailures()
    {
        QFETCH(QString, target);
        writeFile(path("plain.txt"), "text\n");
        QDir(files.path()).mkpath("folder.gg");
        if (target == QLatin1String("folder.gg"))
            dialogs->answers.enqueue(MsgAnswer::Yes); // it exists: overwrite it
        fillPanel();
        // A blank name is passed as it is, not joined to the folder path.
        dialogs->fileAnswers.enqueue(target.trimmed().isEmpty() ? target : path(target));
        mnuFileSaveDataEEPROM_Click();
        // Two messages for the folder (the question, then the failure); one for each other target.
        QCOMPARE(dialogs->shown.size(), target == QLatin1String("folder.gg") ? 2 : 1);
        const ShownMessage& failure = dialogs->shown.last();
        QVERIFY2(failure.text.startsWith("Error Saving Gas Gauge EEPROM Constants File: "), qPrintable(failure.text));
        // The failure carries a reason after its prefix.
        QVERIFY(failure.text.size() > QStringLiteral("Error Saving Gas Gauge EEPROM Constants File: ").size());
        QCOMPARE(failure.title, QStringLiteral("kr4470X File Error"));
        QCOMPARE(failure.buttons, MsgButtons::OK);
        QCOMPARE(failure.icon, MsgIcon::Exclamation);
        // The regular file in the path is not touched.
        QCOMPARE(readAll(path("plain.txt")), QByteArray("text\n"));
    }

    void failingSaveLeavesTheOldFile()
    {
        // As on a full disk: the new file does not fit, the old one stays whole.
        const QString file = path("full.gg");
        const QByteArray old = "[Device]\r\nName=kr4470X\r\n[Gas Gauge EEPROM Constants]\r\nInitial LMD=1\r\n";
        writeFile(file, old);
        Form2::instance().txtRs->setText("20");
        fillPanel();
        dialogs->answers.enqueue(MsgAnswer::Yes);
        dialogs->fileAnswers.enqueue(file);
        // The process's file-size limit is cut to the old file's size plus 60 bytes, below the
        // size of the new file. SIGXFSZ is ignored so that going past the limit fails the write
        // instead of ending the process; both are restored right after the click.
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        lower.rlim_cur = rlim_t(old.size() + 60);
        setrlimit(RLIMIT_FSIZE, &lower);
        mnuFileSaveDataEEPROM_Click();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        // The overwrite question, then the failure.
        QCOMPARE(dialogs->shown.size(), 2);
        QVERIFY(dialogs->shown[1].text.startsWith("Error Saving Gas Gauge EEPROM Constants File: "));
        // The old file survives whole, and the failed save leaves no other file whose name starts
        // with full.gg.
        QCOMPARE(readAll(file), old);
        QCOMPARE(QDir(files.path()).entryList({"full.gg*"}, QDir::Files), QStringList {"full.gg"});
    }

    void fileDoesNotExist_data()
    {
        QTest::addColumn<QString>("name");
        // A missing file, a blank name and a folder all end in the same message, titled with the
        // program's title.
        QTest::newRow("no such file") << "missing.gg";
        QTest::newRow("blank") << "  ";
        QTest::newRow("a folder") << "folder.gg";
    }
    void fileDoesNotExist()
    {
        QFETCH(QString, name);
        QDir(files.path()).mkpath("folder.gg");
        // A blank name is passed as it is, not joined to the folder path.
        load(name.trimmed().isEmpty() ? name : path(name));
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("File Does Not Exist"));
        QCOMPARE(dialogs->shown[0].title, platform::kAppTitle);
        QCOMPARE(dialogs->shown[0].buttons, MsgButtons::OK);
        QVERIFY(!bConstantsLoaded);
    }

    void invalidFile_data()
    {
        QTest::addColumn<QByteArray>("device");
        // The product name must match exactly, letter case included, and it must sit in the
        // [Device] section.
        QTest::newRow("other letter case") << QByteArray("[Device]\r\nName=KR4470X\r\n");
        QTest::newRow("other product") << QByteArray("[Device]\r\nName=kr4471X\r\n");
        QTest::newRow("no name") << QByteArray("[Devices]\r\nName=kr4470X\r\n");
    }
    void invalidFile()
    {
        QFETCH(QByteArray, device);
        Form2& f = Form2::instance();
        // A good save, so the device name is the only thing wrong with the file.
        const QString good = savedFile("good.gg", "12");
        // The whole file of a good save, but for the product name.
        QByteArray bytes = readAll(good);
        bytes.replace("[Device]\r\nName=kr4470X\r\n", device);
        const QString file = path("bad.gg");
        writeFile(file, bytes);
        // Keys that would switch the view and check box 0 if the file were read.
        QVERIFY(WriteProfileString("Configuration", "Data Units", "Native", file));
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Use CustID1", "True", file));
        // State that a read would change, to show that nothing was read.
        clearPanel();
        f.txtRs->setText("7");
        f.txtWriteNac->setText("500");
        f.cmdWriteAllFlash->setEnabled(false);
        f.mnuFileSaveDataEEPROM->setEnabled(false);
        gStats.yTotalPass = 3;
        gStats.lSerialNumber = 9;

        load(file);
        // The only message is "Invalid File".
        QCOMPARE(dialogs->texts(), QStringList {"Invalid File"});
        QCOMPARE(dialogs->shown[0].title, platform::kAppTitle);
        QCOMPARE(dialogs->shown[0].buttons, MsgButtons::OK);
        // Nothing was read, nothing marked loaded, nothing enabled.
        QVERIFY(f.ChkEngUnits[0]->isChecked());
        QVERIFY(!f.chkUseAsId[0]->isChecked());
        QCOMPARE(column(0, 1), QStringList(13, QString()));
        QCOMPARE(column(1, 1), QStringList(5, QString()));
        QCOMPARE(f.txtRs->text(), QStringLiteral("7"));
        QCOMPARE(f.txtWriteNac->text(), QStringLiteral("500"));
        QVERIFY(!f.cmdWriteAllFlash->isEnabled());
        QVERIFY(!f.mnuFileSaveDataEEPROM->isEnabled());
        QVERIFY(!bConstantsLoaded);
        QVERIFY(!bFlashDataValid);
        QCOMPARE(int(gStats.yTotalPass), 3);
        QCOMPARE(gStats.lSerialNumber, 9);
    }

    void refusedWhileABoardCommandRuns()
    {
        {
            // While a BoardBusy lives, both commands end at once, without asking for a file; a
            // name is queued so that any request would be answered.
            BoardBusy busy;
            dialogs->fileAnswers.enqueue(path("busy.gg"));
            mnuFileSaveDataEEPROM_Click();
            mnuFileOpenDataEEPROM_Click();
        }
        QVERIFY(dialogs->fileRequests.isEmpty());

        // In the middle of Read EEPROM, neither command starts.
        int dialogsDuring = -1;
        // Only the first frame of the read schedules the clicks; std::exchange returns the old
        // value, so later frames return at once.
        bool clicked = false;
        mem->onFrame = [&](const QByteArray&) {
            if (std::exchange(clicked, true))
                return;
            // In the wait of the read's first frame.
            QTimer::singleShot(0, this, [&] {
                // A zero timer runs inside the event loop the read waits in, while the board
                // command is still under way.
                mnuFileOpenDataEEPROM_Click();
                mnuFileSaveDataEEPROM_Click();
                dialogsDuring = int(dialogs->fileRequests.size());
            });
        };
        cmdReadAllFlash_Click();
        // No dialog request was made during the read.
        QCOMPARE(dialogsDuring, 0);
        // The queued name was never used, so no file was written.
        QVERIFY(!QFile::exists(path("busy.gg")));
    }

    void noBoardCommandInsideALoad()
    {
        // The load's box handlers wait; a Write all clicked then must not run on a
        // half-loaded panel.
        Form2& f = Form2::instance();
        // Box 0 is turned on in the file, so the load runs that box's handling, which waits.
        const QString file = savedFile("wait.gg", "20");
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Use CustID1", "True", file));
        QVERIFY(WriteProfileString("Gas Gauge EEPROM Constants", "Customer ID #1", "A3", file));
        // The raw view is chosen, so the load must also switch the view.
        useView(false);
        // The frames are cleared, so only frames sent from here on are checked.
        mem->clearFrames();
        bool busyInside = false;
        // The timer fires inside the load's wait. It records whether the board counts as busy then
        // and clicks Write all.
        QTimer::singleShot(50, this, [&] {
            busyInside = boardBusy();
            cmdWriteAllFlash_Click();
        });
        load(file);
        QVERIFY(busyInside);
        for (const QByteArray& frame : mem->frames())
            QVERIFY(
                static_cast<uint8_t>(frame[1]) != 0x51 && static_cast<uint8_t>(frame[1]) != 0x41); // no write, no pulse
        // The load still finishes: box 0 is checked and the file marked loaded.
        QVERIFY(f.chkUseAsId[0]->isChecked());
        QVERIFY(bConstantsLoaded);
    }
};

// QTEST_MAIN creates the application and runs the slots in order; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestConstantFileCommands)
#include "tst_constantfilecommands.moc"
