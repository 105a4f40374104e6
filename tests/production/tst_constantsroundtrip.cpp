// Constant files from the save to the module, against the board simulator behind the
// in-memory port: a file saved in one session and loaded in a fresh one (the max-load row
// relabelled in either, a customer-ID box checked, both views, saved over an older file)
// fills the grids again and START programs the saved bytes; a damaged file leaves the file
// loaded before it in use.
#include "MemoryBoard.h"
#include "ModalSteps.h"
#include "ProductionFixture.h"
#include "ScriptedDialogs.h"
#include "app/Form2.h"
#include "app/EepromState.h"
#include "app/ProductionState.h"
#include "eeprom/ConstantFileCommands.h"
#include "eeprom/FlashRows.h"
#include "platform/FlexGrid.h"
#include "production/PageTabs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace production_test;

namespace {

// A module unlike the simulator's own in every byte, each one shown in either view as a text
// that converts back to it (&H76..&H7F).
const sim::GaugeModel::Eeprom kSavedModule {0x20, 0x70, 0x88, 0x0C, 0xB3, 0x0C, 0x43, 0xC9, 0x5A, 0x57};

// The value texts of the grid's named rows (the idle half of a customer-ID byte has no name
// and is not saved).
QStringList valueColumn(int g)
{
    const platform::FlexGrid* grid = Form2::instance().gFlash[static_cast<size_t>(g)];
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r) {
        if (!grid->TextMatrix(r, 0).isEmpty())
            out << grid->TextMatrix(r, 1);
    }
    return out;
}

} // namespace

class TestConstantsRoundTrip : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    QTemporaryDir files;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;
    ModalWatchdog watchdog;
    QObject* caseScope = nullptr;

    QString file() const { return files.filePath(QStringLiteral("module.gg")); }
    QString otherFile() const { return files.filePath(QStringLiteral("other.gg")); }

    // The program started afresh beside a module as the simulator makes it. `relabelled`:
    // a customer-ID box was checked and unchecked, so the max-load row reads "Initial Max
    // Load" instead of its start-up "Customer ID#3".
    void startSession(bool relabelled)
    {
        if (mem) {
            Form2::unload();
            mem.reset(); // before the next board takes the transport's port
        }
        mem = std::make_unique<MemoryBoard>();
        startProgram(*mem, iniDir.path());
        mem->gauge().setCountRate(0);
        mem->gauge().setCountJumpOnLoad(5);
        Form2& f = Form2::instance();
        f.chkUseAsId[2]->setChecked(relabelled);
        f.chkUseAsId[2]->setChecked(false);
        QCOMPARE(f.gFlash[0]->TextMatrix(9, 0), relabelled ? "Initial Max Load" : "Customer ID#3");
        dialogs->shown.clear();
    }

    // Reads kSavedModule into the view's grid with the box `customerId` (-1: none) checked,
    // saves it, and gives back the view's value texts.
    QStringList saveTheModule(bool engineering, int customerId)
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        f.ChkEngUnits[0]->setChecked(engineering);
        if (customerId >= 0)
            f.chkUseAsId[static_cast<size_t>(customerId)]->setChecked(true);
        for (size_t i = 0; i < kSavedModule.size(); ++i)
            mem->poke(static_cast<uint8_t>(0x76 + i), kSavedModule[i]);
        const int g = engineering ? 0 : 2;
        for (int r = 1; r < f.gFlash[static_cast<size_t>(g)]->Rows(); ++r) {
            QString value;
            ReadWriteFlashRow(value, static_cast<int16_t>(g), r, false, true);
        }
        dialogs->fileAnswers.enqueue(file());
        mnuFileSaveDataEEPROM_Click();
        return valueColumn(g);
    }

    void load(const QString& name = {})
    {
        dialogs->fileAnswers.enqueue(name.isEmpty() ? file() : name);
        mnuFileOpenDataEEPROM_Click();
    }

    // Replaces `from` with `to` in the saved file, as an edit by hand would; false when the
    // file does not hold `from` or cannot be written.
    bool editFile(const QByteArray& from, const QByteArray& to)
    {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = f.readAll();
        f.close();
        if (!bytes.contains(from))
            return false;
        bytes.replace(from, to);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        QVERIFY(files.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        gStats = ProductionStats();
        runHoldsTenTimesFaster();
        caseScope = new QObject;
        watchdog.start();
    }

    void cleanup()
    {
        const bool closedItsWindows = endProductionCase(watchdog, caseScope, mem, dialogs);
        QFile::remove(file());
        QVERIFY2(closedItsWindows, "a modal window was left open");
    }

    void savedBytesReachTheModule_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<bool>("savedRelabelled");
        QTest::addColumn<bool>("loadedRelabelled");
        QTest::addColumn<int>("customerId");
        for (bool engineering : {true, false}) {
            const char* view = engineering ? "engineering" : "raw";
            QTest::addRow("%s, saved as Initial Max Load, loaded as Customer ID#3", view)
                << engineering << true << false << -1;
            QTest::addRow("%s, saved as Customer ID#3, loaded as Initial Max Load", view)
                << engineering << false << true << -1;
            for (int box : {0, 1, 2})
                QTest::addRow("%s, customer ID #%d", view, box + 1) << engineering << false << (box == 1) << box;
        }
    }
    void savedBytesReachTheModule()
    {
        QFETCH(bool, engineering);
        QFETCH(bool, savedRelabelled);
        QFETCH(bool, loadedRelabelled);
        QFETCH(int, customerId);
        startSession(savedRelabelled);
        const QStringList saved = saveTheModule(engineering, customerId);
        QVERIFY(dialogs->shown.isEmpty());

        startSession(loadedRelabelled);
        QCOMPARE(mem->gauge().committedEeprom(), sim::GaugeModel::defaultEeprom());
        load();
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(bConstantsLoaded);
        Form2& f = Form2::instance();
        QCOMPARE(f.ChkEngUnits[0]->isChecked(), engineering);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.chkUseAsId[static_cast<size_t>(i)]->isChecked(), i == customerId);
        QCOMPARE(valueColumn(engineering ? 0 : 2), saved);

        txtPage_Click(3);
        // The idle half of a customer ID, whose cell a load leaves empty, is not written over
        // the ID's low bits.
        QCOMPARE(mem->gauge().committedEeprom(), kSavedModule);
    }

    // A load fills the grid of the file's view only: the other view's texts would be read in
    // the wrong units. START with the other view in use names the rows without a value and
    // sends nothing; back in the file's view it programs the file's bytes.
    void startAfterAViewSwitch_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::newRow("engineering file, native view") << true;
        QTest::newRow("native file, engineering view") << false;
    }
    void startAfterAViewSwitch()
    {
        QFETCH(bool, engineering);
        startSession(false);
        saveTheModule(engineering, -1);
        startSession(false);
        load();
        QCOMPARE(dialogs->texts(), QStringList());
        Form2& f = Form2::instance();
        f.ChkEngUnits[0]->setChecked(!engineering);
        const QList<int> before = counts();
        mem->link().written.clear();
        txtPage_Click(3);
        QCOMPARE(dialogs->shown.size(), 1);
        const QString text = dialogs->shown[0].text;
        QVERIFY2(text.startsWith("The module was not tested: in the constants in use, \"Initial LMD\" has no value (it takes a number); "
                                 "\"EDVF Threshold\" has no value (it takes a number); "),
            qPrintable(text));
        // The remedy that keeps the run's counters and serial numbers comes first.
        const QString remedy = QStringLiteral(". To keep the production run going, switch \"Display Engineering Units\" "
                                              "(on the \"Engineering\" page, after the master-password login) "
                                              "back to %1, as the constants file was loaded. Otherwise load the "
                                              "constants file again (File > Open Gas Gauge EEPROM Constants); a load "
                                              "starts a new production run: the counters are zeroed and serial "
                                              "numbers start again from 1.")
                                   .arg(engineering ? "checked" : "unchecked");
        QVERIFY2(text.endsWith(remedy), qPrintable(text));
        QCOMPARE(dialogs->shown[0].icon, platform::MsgIcon::Exclamation);
        QVERIFY(mem->link().written.isEmpty());
        QCOMPARE(counts(), before);
        QCOMPARE(resultColumn(), QStringList(4, QString()));
        QCOMPARE(mem->gauge().committedEeprom(), sim::GaugeModel::defaultEeprom());
        QVERIFY(bConstantsLoaded); // the file's view runs again

        dialogs->shown.clear();
        f.ChkEngUnits[0]->setChecked(engineering);
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(mem->gauge().committedEeprom(), kSavedModule);
        QCOMPARE(resultColumn()[2], QStringLiteral("PASS"));
    }

    // A customer-ID box checked after a load: the gain's text is no ID, so START names the
    // row instead of programming the gain's digits as the ID's byte.
    void aBoxCheckedAfterALoadLeavesNoValue()
    {
        startSession(false);
        saveTheModule(true, -1);
        startSession(false);
        load();
        Form2& f = Form2::instance();
        QVERIFY(!f.gFlash[0]->TextMatrix(12, 1).isEmpty());
        f.chkUseAsId[0]->setChecked(true);
        QCOMPARE(f.gFlash[0]->TextMatrix(12, 1), QString());
        dialogs->shown.clear();
        mem->link().written.clear();
        txtPage_Click(3);
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY2(dialogs->shown[0].text.startsWith(
                     "The module was not tested: in the constants in use, \"Customer ID #1\" has no value (it takes one or two hex digits). To keep "
                     "the production run going, set the customer-ID boxes back (ID #1 unchecked), as the constants "
                     "file was loaded. Otherwise load "),
            qPrintable(dialogs->shown[0].text));
        QVERIFY(mem->link().written.isEmpty());
        QCOMPARE(mem->gauge().committedEeprom(), sim::GaugeModel::defaultEeprom());
    }

    // A box checked and unchecked again changes nothing: the rows it emptied get their file
    // texts back, and the run goes on with its counters and serial numbers.
    void aBoxCheckedAndUncheckedKeepsTheRun_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("row"); // the row the box empties
        QTest::newRow("engineering, ID #1") << true << 0 << 12;
        QTest::newRow("engineering, ID #2") << true << 1 << 10;
        QTest::newRow("native, ID #3") << false << 2 << 8;
    }
    void aBoxCheckedAndUncheckedKeepsTheRun()
    {
        QFETCH(bool, engineering);
        QFETCH(int, box);
        QFETCH(int, row);
        startSession(false);
        saveTheModule(engineering, -1);
        startSession(false);
        load();
        txtPage_Click(3);
        QCOMPARE(resultColumn()[2], QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, 2}));
        Form2& f = Form2::instance();
        const int g = engineering ? 0 : 2;
        const QStringList loaded = valueColumn(g);
        const QString text = f.gFlash[static_cast<size_t>(g)]->TextMatrix(row, 1);
        QVERIFY(!text.isEmpty());
        f.chkUseAsId[static_cast<size_t>(box)]->setChecked(true);
        QCOMPARE(f.gFlash[static_cast<size_t>(g)]->TextMatrix(row, 1), QString());
        f.chkUseAsId[static_cast<size_t>(box)]->setChecked(false);
        QCOMPARE(f.gFlash[static_cast<size_t>(g)]->TextMatrix(row, 1), text);
        QCOMPARE(valueColumn(g), loaded);
        dialogs->shown.clear();
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(resultColumn()[2], QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {2, 0, 0, 0, 0, 0, 3}));
        QCOMPARE(mem->gauge().committedEeprom(), kSavedModule);
    }

    // A value entered while the box was checked is the row's text from then on: setting the
    // box back empties it (an ID is no gain) and brings back no older text.
    void aValueEnteredMeanwhileIsNotReplaced()
    {
        startSession(false);
        saveTheModule(true, -1);
        startSession(false);
        load();
        Form2& f = Form2::instance();
        f.chkUseAsId[0]->setChecked(true);
        QString id = QStringLiteral("A5");
        f.gFlash[0]->setTextMatrix(12, 1, id); // as the editor leaves it after its write
        ReadWriteFlashRow(id, 0, 12, false, true); // the module's byte replaces the gain's text
        const QString read = f.gFlash[0]->TextMatrix(12, 1);
        QCOMPARE(read.size(), 2);
        f.chkUseAsId[0]->setChecked(false);
        QCOMPARE(f.gFlash[0]->TextMatrix(12, 1), QString());
        f.chkUseAsId[0]->setChecked(true);
        QCOMPARE(f.gFlash[0]->TextMatrix(12, 1), read);
    }

    // A file whose sense resistor is negative loads (the entry then holds 0): START then
    // programs no part of the module rather than every row but the three that need it.
    void startWithoutASenseResistorSendsNothing()
    {
        startSession(false);
        saveTheModule(true, -1);
        QVERIFY(editFile("Sense Resistor=20\r\n", "Sense Resistor=-5\r\n"));
        startSession(false);
        load();
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(bConstantsLoaded);
        QCOMPARE(sngRs, 0.0f);
        const QList<int> before = counts();
        mem->link().written.clear();
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList {"Invalid Sense Resistor Value"});
        QVERIFY(mem->link().written.isEmpty());
        QCOMPARE(counts(), before);
        QCOMPARE(mem->gauge().committedEeprom(), sim::GaugeModel::defaultEeprom());
        // The result column tells why, as for a module the conversion refused.
        QCOMPARE(resultColumn(), (QStringList {QString(), QString(), "Invalid Sense", "Resistor"}));
        QVERIFY(Form2::instance().lblCancel->isVisibleTo(&Form2::instance()));
        QCOMPARE(Form2::instance().lblCancel->text(), QStringLiteral("Error"));
    }

    // A file from before the boxes were saved, holding a customer ID under its name: the box
    // is checked, so the ID reaches its byte instead of the plain row being refused.
    void olderFileWithACustomerIdReachesItsByte()
    {
        startSession(false);
        saveTheModule(false, 1);
        QVERIFY(editFile("Use CustID1=False\r\nUse CustID2=True\r\nUse CustID3=False\r\n", QByteArray()));
        QVERIFY(editFile("Customer ID #2=5A\r\n", "Customer ID #2=A7\r\n"));
        startSession(false);
        load();
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(Form2::instance().chkUseAsId[1]->isChecked());
        txtPage_Click(3);
        sim::GaugeModel::Eeprom expected = kSavedModule;
        expected[8] = 0xA7;
        QCOMPARE(mem->gauge().committedEeprom(), expected);
    }

    // A file from before the boxes were saved, holding both readings of &H7F: the plain row
    // and customer ID #1. The box stays unchecked, as the missing key says, and the plain
    // row's byte is programmed.
    void olderFileWithBothReadingsOfAByteKeepsThePlainOne()
    {
        startSession(false);
        saveTheModule(false, -1);
        QVERIFY(editFile("Use CustID1=False\r\nUse CustID2=False\r\nUse CustID3=False\r\n", QByteArray()));
        QVERIFY(editFile("Temperature Comp=57\r\n", "Temperature Comp=A1\r\nCustomer ID #1=A5\r\n"));
        startSession(false);
        load();
        QCOMPARE(dialogs->texts(), QStringList());
        Form2& f = Form2::instance();
        QVERIFY(!f.chkUseAsId[0]->isChecked());
        QCOMPARE(f.gFlash[2]->TextMatrix(10, 0), QStringLiteral("Temperature Comp"));
        QCOMPARE(f.gFlash[2]->TextMatrix(10, 1), QStringLiteral("A1"));
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        sim::GaugeModel::Eeprom expected = kSavedModule;
        expected[9] = 0xA1;
        QCOMPARE(mem->gauge().committedEeprom(), expected);
    }

    // The max-load row goes by "Customer ID#3" until a box is first clicked and by "Initial
    // Max Load" afterwards. Saved over an older file that holds it under the first name, the
    // file holds the value saved last under both, and a fresh start programs that one.
    void saveOverAnOlderFileKeepsOneValuePerRow()
    {
        startSession(false);
        saveTheModule(false, -1);
        // The older file: the row under the name as built only.
        QVERIFY(editFile("Customer ID#3=201\r\n", "Customer ID#3=51\r\n"));
        editFile("Initial Max Load=201\r\n", QByteArray());
        QFile older(file());
        QVERIFY(older.open(QIODevice::ReadOnly));
        QByteArray other = older.readAll();
        older.close();
        // The file loaded: the row under its relabelled name.
        other.replace("Customer ID#3=51", "Initial Max Load=99");
        QFile out(otherFile());
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(other) == other.size());
        out.close();

        startSession(false);
        load(otherFile());
        QCOMPARE(dialogs->texts(), QStringList());
        Form2& f = Form2::instance();
        QCOMPARE(f.gFlash[2]->TextMatrix(8, 1), QStringLiteral("99"));
        f.chkUseAsId[0]->setChecked(true);
        f.chkUseAsId[0]->setChecked(false);
        QCOMPARE(f.gFlash[2]->TextMatrix(8, 0), QStringLiteral("Initial Max Load"));
        dialogs->answers.enqueue(platform::MsgAnswer::Yes); // "File Exists, Overwrite?"
        dialogs->fileAnswers.enqueue(file());
        mnuFileSaveDataEEPROM_Click();
        QCOMPARE(dialogs->texts(), QStringList {"File Exists, Overwrite?"});

        startSession(false);
        load();
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(Form2::instance().gFlash[2]->TextMatrix(8, 1), QStringLiteral("99"));
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(int(mem->gauge().committedEeprom()[7]), 99);
    }

    // A damaged file loaded after a good one changes nothing: the good file's constants,
    // view, boxes, sense resistor and production run stay, and START programs the good file.
    void damagedFileLeavesTheFileInUse()
    {
        startSession(false);
        saveTheModule(true, -1);
        startSession(false);
        load();
        QVERIFY(bConstantsLoaded); // a whole file first
        txtPage_Click(3);
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        Form2& f = Form2::instance();
        const QStringList values = valueColumn(0);
        const QList<int> before = counts();
        QCOMPARE(before.last(), 2); // the next serial number
        mem->gauge().setEeprom(sim::GaugeModel::defaultEeprom()); // the next module

        QVERIFY(editFile("Taper Current=", "Taper Currents="));
        QVERIFY(editFile("Sense Resistor=20", "Sense Resistor=12"));
        QVERIFY(editFile("Use CustID2=False", "Use CustID2=True"));
        dialogs->shown.clear();
        load();
        QCOMPARE(dialogs->shown.size(), 1);
        const ShownMessage& failure = dialogs->shown[0];
        QCOMPARE(failure.text,
            "Error Opening Gas Gauge EEPROM Constants File: \"Taper Current\" has no value (it takes a number); "
            "\"Customer ID #2\" has no value (it takes one or two hex digits)");
        QCOMPARE(failure.icon, platform::MsgIcon::Exclamation);
        QCOMPARE(failure.title, QStringLiteral("kr4470X File Error"));
        QVERIFY(f.ChkEngUnits[0]->isChecked());
        QVERIFY(!f.chkUseAsId[1]->isChecked());
        QCOMPARE(f.txtRs->text(), QStringLiteral("20.00"));
        QCOMPARE(sngRs, 20.0f);
        QCOMPARE(valueColumn(0), values);
        QCOMPARE(counts(), before);
        QVERIFY(bConstantsLoaded);

        dialogs->shown.clear();
        txtPage_Click(3);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(mem->gauge().committedEeprom(), kSavedModule);
        QCOMPARE(counts().last(), 3);
    }
};

QTEST_MAIN(TestConstantsRoundTrip)
#include "tst_constantsroundtrip.moc"
