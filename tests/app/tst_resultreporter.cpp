// The result reporter: result cells, verdict labels, counters, yield and serial numbers for
// every failure code, transfer failures, aborts, repeated reports, and the counter and
// serial-number limits.
#include "ScriptedDialogs.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Largest int32 value. The tests use it as the serial-number ceiling: once lSerialNumber and
// lSerialLast both equal it, the next counted module is refused with the serial-number message.
constexpr int32_t kSerialMax = std::numeric_limits<int32_t>::max();

// Column 1, rows 1..4 of a grid.
QStringList dataColumn(platform::FlexGrid* g)
{
    QStringList out;
    // Only rows 1..4 of column 1 are read. Row 0 and column 0 never enter a comparison.
    for (int r = 1; r <= 4; ++r)
        out << g->TextMatrix(r, 1);
    return out;
}

// Returns the font size of cell (r, 1). As a side effect, it moves the grid's current row and
// column there.
double fontSizeAt(platform::FlexGrid* g, int r)
{
    // CellFontSize reads the current cell, so the row and column must be set before it is called.
    g->setRow(r);
    g->setCol(1);
    return g->CellFontSize();
}

// Counters in a fixed order: yTotalPass, yTotalFail, yModPass, yFailBat, yFailRs, yFailEe,
// yFailRbi, yYield.
QList<int> counters()
{
    // This order must match the "counts" column in everyCode_data, the "start" column in
    // limits_data, and the fields array in limits. Those lists are compared to this one position
    // by position.
    return {gStats.yTotalPass, gStats.yTotalFail, gStats.yModPass, gStats.yFailBat, gStats.yFailRs, gStats.yFailEe,
        gStats.yFailRbi, gStats.yYield};
}

// Which verdict labels are shown: "pass", "fail", "cancel", joined by "+", or "none".
QString shownLabels()
{
    Form2& f = Form2::instance();
    QStringList out;
    if (!f.lblPass->isHidden())
        out << "pass";
    if (!f.lblFail->isHidden())
        out << "fail";
    if (!f.lblCancel->isHidden())
        out << "cancel";
    // With pass and cancel visible, this gives "pass+cancel". With nothing visible, it gives
    // "none", so a missing verdict still compares as a distinct string.
    return out.isEmpty() ? QStringLiteral("none") : out.join('+');
}

// Everything the reporter could change except bSkipRemainingSteps.
QStringList snapshot()
{
    Form2& f = Form2::instance();
    QStringList out;
    // Adds four result cells, four data cells, the label string and the cancel caption; eight
    // counters and three serial fields follow. Comparing two snapshots catches a change in any of
    // them.
    out << dataColumn(f.gSBS[0]) << dataColumn(f.gSBS[1]) << shownLabels() << f.lblCancel->text();
    for (int c : counters())
        out << QString::number(c);
    out << QString::number(gStats.lSerialNumber) << QString::number(gStats.lSerialLast)
        << QString::number(gStats.lSerialFirst);
    return out;
}

// One module: the code and flags a test step leaves behind, then the report.
void report(int code, bool moduleFailed = false, bool commError = false)
{
    // Narrowed to uint8_t; every code the tests pass (0 to 200) fits.
    yFailCode = static_cast<uint8_t>(code);
    bModuleFailed = moduleFailed;
    bCommError = commError;
    // Abort and skip are cleared so each call is an ordinary end of step. The tests then check
    // that the reporter itself sets bSkipRemainingSteps.
    bAbortTest = false;
    bSkipRemainingSteps = false;
    ReportStepResult();
}

// What the sequencer does before each START.
void hideVerdicts()
{
    Form2& f = Form2::instance();
    // Without hiding, a label from an earlier report would stay visible, and shownLabels would
    // give something like "pass+fail".
    f.lblPass->hide();
    f.lblFail->hide();
    f.lblCancel->hide();
}

} // namespace

class TestResultReporter : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Recreated in init, so the messages checked through shown and texts() come from the current
    // test only.
    std::unique_ptr<ScriptedDialogs> dialogs;

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        // Set before any Form2 exists, so the settings file lands in the scratch folder rather
        // than the real one.
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        Form2::instance();
        InitTestGrids();
        // Default stats. firstModulePasses relies on this default giving the first counted module
        // serial 1.
        gStats = ProductionStats();
        yFailCode = 0;
        bSkipRemainingSteps = bAbortTest = bCommError = bModuleFailed = false;
        // A fresh form starts with every verdict hidden, matching what the sequencer does before
        // each START.
        hideVerdicts();
    }

    void cleanup()
    {
        // The form is destroyed, so the next init builds a new one with its initial captions.
        Form2::unload();
        dialogs.reset();
    }

    // Each module starts from a period with 3 passes and 1 failure behind it, so the yield
    // and the counters show what the report added.
    void everyCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("commError");
        QTest::addColumn<bool>("moduleFailed");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("counts"); // as counters()
        QTest::addColumn<int>("serialAfter");
        QTest::addColumn<int>("lastAfter");
        QTest::addColumn<QStringList>("data");

        // For codes that write no result cell; also the data column of a module that is not
        // counted.
        const QStringList noCells {"", "", "", ""};
        // The starting period: 3 passes, 1 BAT failure, yield 75 = 3 / (3 + 1). These are the
        // values everyCode sets before reporting.
        const QList<int> unchanged {3, 1, 3, 1, 0, 0, 0, 75};
        // Serial 41 in row 1 and the new pass total 4 in row 2, with row 3 left blank. Yield 80% =
        // 4 / 5.
        const QStringList passData {"41", "4", "", "80%"};
        // Row 2 stays blank and the failure total 2 goes in row 3. Yield 60% = 3 / 5.
        const QStringList failData {"41", "", "2", "60%"};

        // Codes 0, 1, 100 and 200 give the same result with and without the communication flag.
        for (bool comm : {false, true}) {
            const char* tag = comm ? " comm error" : "";
            QTest::addRow("0%s", tag) << 0 << comm << false << noCells << "cancel" << unchanged << 41 << 40 << noCells;
            // A code-1 module had no failing transfer; the flag does not change its verdict.
            QTest::addRow("1 pass%s", tag) << 1 << comm << false << noCells << "pass"
                                           << QList<int> {4, 1, 4, 1, 0, 0, 0, 80} << 42 << 41 << passData;
            // yModPass still goes from 3 to 4 while the failure total goes from 1 to 2. So the
            // code-1 counter rises whether or not the module failed, and the verdict and yield (3
            // / 5 = 60) follow moduleFailed.
            QTest::addRow("1 failed%s", tag) << 1 << comm << true << noCells << "fail"
                                             << QList<int> {3, 2, 4, 1, 0, 0, 0, 60} << 42 << 41 << failData;
            // Codes 100 and 200 write a two-line message in rows 3 and 4, show the cancel label,
            // count nothing, and keep serial 41.
            QTest::addRow("100%s", tag) << 100 << comm << false << QStringList {"", "", "Invalid Sense", "Resistor"}
                                        << "cancel" << unchanged << 41 << 40 << noCells;
            QTest::addRow("200%s", tag) << 200 << comm << false
                                        << QStringList {"", "", "Bad Hex Entry", "in Config File"} << "cancel"
                                        << unchanged << 41 << 40 << noCells;
        }
        // Codes 10, 20, 30 and 40 write into row code / 10. Each raises its own failure counter
        // (yFailBat, yFailRs, yFailEe, yFailRbi) besides yTotalFail.
        QTest::newRow("10") << 10 << false << true << QStringList {"FAIL", "", "", ""} << "fail"
                            << QList<int> {3, 2, 3, 2, 0, 0, 0, 60} << 42 << 41 << failData;
        QTest::newRow("20") << 20 << false << true << QStringList {"", "FAIL", "", ""} << "fail"
                            << QList<int> {3, 2, 3, 1, 1, 0, 0, 60} << 42 << 41 << failData;
        QTest::newRow("30") << 30 << false << true << QStringList {"", "", "FAIL (EE Verify)", ""} << "fail"
                            << QList<int> {3, 2, 3, 1, 0, 1, 0, 60} << 42 << 41 << failData;
        QTest::newRow("40") << 40 << false << true << QStringList {"", "", "", "FAIL"} << "fail"
                            << QList<int> {3, 2, 3, 1, 0, 0, 1, 60} << 42 << 41 << failData;
        // A transfer failure replaces "FAIL" with "Communication" in the same row. The module
        // shows the cancel label, is not counted and uses no serial number.
        QTest::newRow("10 comm error") << 10 << true << true << QStringList {"Communication", "", "", ""} << "cancel"
                                       << unchanged << 41 << 40 << noCells;
        QTest::newRow("20 comm error") << 20 << true << true << QStringList {"", "Communication", "", ""} << "cancel"
                                       << unchanged << 41 << 40 << noCells;
        QTest::newRow("30 comm error") << 30 << true << true << QStringList {"", "", "Communication", ""} << "cancel"
                                       << unchanged << 41 << 40 << noCells;
        QTest::newRow("40 comm error") << 40 << true << true << QStringList {"", "", "", "Communication"} << "cancel"
                                       << unchanged << 41 << 40 << noCells;
    }
    void everyCode()
    {
        QFETCH(int, code);
        QFETCH(bool, commError);
        QFETCH(bool, moduleFailed);
        QFETCH(QStringList, cells);
        QFETCH(QString, label);
        QFETCH(QList<int>, counts);
        QFETCH(int, serialAfter);
        QFETCH(int, lastAfter);
        QFETCH(QStringList, data);

        // The period that the data rows assume. lSerialLast is one below lSerialNumber, as after a
        // counted module.
        gStats.lSerialNumber = 41;
        gStats.lSerialLast = 40;
        gStats.yTotalPass = 3;
        gStats.yTotalFail = 1;
        gStats.yModPass = 3;
        gStats.yFailBat = 1;
        gStats.yYield = 75;

        report(code, moduleFailed, commError);

        Form2& f = Form2::instance();
        // Set for every code, counted or not.
        QVERIFY(bSkipRemainingSteps);
        QCOMPARE(dataColumn(f.gSBS[0]), cells);
        QCOMPARE(shownLabels(), label);
        // Each row runs on a fresh form, so the caption reads "Cancel" unless this report switched
        // it to "Error".
        QCOMPARE(f.lblCancel->text(), label == "cancel" ? QStringLiteral("Error") : QStringLiteral("Cancel"));
        QCOMPARE(counters(), counts);
        QCOMPARE(gStats.lSerialNumber, serialAfter);
        QCOMPARE(gStats.lSerialLast, lastAfter);
        QCOMPARE(dataColumn(f.gSBS[1]), data);
        // Font size is checked only on cells that hold text; empty cells may keep any size.
        for (int r = 1; r <= 4; ++r) {
            if (!cells[r - 1].isEmpty())
                QCOMPARE(fontSizeAt(f.gSBS[0], r), 12.0);
            if (!data[r - 1].isEmpty())
                QCOMPARE(fontSizeAt(f.gSBS[1], r), 12.0);
        }
        // No code in this table raises a message while the counters and serial numbers have room.
        QVERIFY(dialogs->shown.isEmpty());
    }

    void firstModulePasses()
    {
        // Starting from reset stats: serial 1 is written and lSerialNumber advances to 2, and the
        // yield is 1 / 1 = 100%.
        report(1);
        QCOMPARE(dataColumn(Form2::instance().gSBS[1]), (QStringList {"1", "1", "", "100%"}));
        QCOMPARE(gStats.lSerialNumber, 2);
        QCOMPARE(gStats.lSerialLast, 1);
        QCOMPARE(gStats.yYield, uint8_t(100));
    }

    // Passes come first, then failures through each failing test in turn; the yield is
    // rounded half to even.
    void yield_data()
    {
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("yield");
        // 1 / 8 = 12.5% rounds down to the even 12. 3 / 8 = 37.5% rounds up to the even 38. 2 / 3
        // = 66.7% gives 67.
        QTest::newRow("12.5 rounds down") << 1 << 7 << 12;
        QTest::newRow("37.5 rounds up") << 3 << 5 << 38;
        QTest::newRow("66.7") << 2 << 1 << 67;
        QTest::newRow("no pass") << 0 << 1 << 0;
        QTest::newRow("fails after passes") << 2 << 2 << 50;
    }
    void yield()
    {
        QFETCH(int, passes);
        QFETCH(int, failures);
        QFETCH(int, yield);
        for (int i = 0; i < passes; ++i)
            report(1);
        // Failures cycle through the four failing tests, so every kind counter gets a share; their
        // sum is checked against the total below.
        const int codes[4] = {10, 20, 30, 40};
        for (int i = 0; i < failures; ++i)
            report(codes[i % 4], true);
        QCOMPARE(int(gStats.yYield), yield);
        QCOMPARE(Form2::instance().gSBS[1]->TextMatrix(4, 1), QString::number(yield) + "%");
        QCOMPARE(int(gStats.yTotalPass), passes);
        QCOMPARE(int(gStats.yTotalFail), failures);
        QCOMPARE(gStats.yFailBat + gStats.yFailRs + gStats.yFailEe + gStats.yFailRbi, failures);
        // Each counted module takes one serial number, starting from the default of 1.
        QCOMPARE(gStats.lSerialNumber, 1 + passes + failures);
        QCOMPARE(gStats.lSerialLast, passes + failures);
    }

    void transferFailureKeepsTheSerialNumber()
    {
        gStats.lSerialNumber = 7;
        // A transfer failure neither consumes serial 7 nor counts; the next counted module
        // receives 7.
        report(10, true, true);
        QCOMPARE(gStats.lSerialNumber, 7);
        QCOMPARE(counters(), (QList<int> {0, 0, 0, 0, 0, 0, 0, 0}));

        hideVerdicts();
        report(1);
        Form2& f = Form2::instance();
        QCOMPARE(f.gSBS[1]->TextMatrix(1, 1), QStringLiteral("7"));
        QCOMPARE(gStats.lSerialLast, 7);
        QCOMPARE(gStats.lSerialNumber, 8);
        QCOMPARE(shownLabels(), QStringLiteral("pass"));
    }

    void abortChangesOnlyTheSkipFlag_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("commError");
        // 8 codes times 2 flag values gives 16 rows.
        for (int code : {0, 1, 10, 20, 30, 40, 100, 200})
            for (bool comm : {false, true})
                QTest::addRow("%d%s", code, comm ? " comm error" : "") << code << comm;
    }
    void abortChangesOnlyTheSkipFlag()
    {
        QFETCH(int, code);
        QFETCH(bool, commError);
        // A period with a counted module behind it and cells from the module under test.
        report(1);
        report(20, true);
        Form2& f = Form2::instance();
        // A result cell is filled by hand so that clearing the result column would also change the
        // snapshot.
        f.gSBS[0]->setTextMatrix(1, 1, "PASS");
        const QStringList before = snapshot();

        yFailCode = static_cast<uint8_t>(code);
        bCommError = commError;
        bModuleFailed = true;
        // With bAbortTest set, the expectation is that only bSkipRemainingSteps changes: no cells,
        // labels, counters or serial numbers.
        bAbortTest = true;
        bSkipRemainingSteps = false;
        ReportStepResult();

        QVERIFY(bSkipRemainingSteps);
        QCOMPARE(snapshot(), before);
        QVERIFY(dialogs->shown.isEmpty());
    }

    // The row conversion may report once per row it converts.
    void invalidSenseResistorTwice()
    {
        report(100);
        const QStringList once = snapshot();
        // A second report of the same code leaves everything as the first one left it.
        report(100);
        QCOMPARE(snapshot(), once);
        QCOMPARE(dataColumn(Form2::instance().gSBS[0]), (QStringList {"", "", "Invalid Sense", "Resistor"}));
        QCOMPARE(counters(), (QList<int> {0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(gStats.lSerialNumber, 1);
    }

    void errorCaptionStays()
    {
        Form2& f = Form2::instance();
        // Code 0 switches the cancel caption to "Error".
        report(0);
        QCOMPARE(f.lblCancel->text(), QStringLiteral("Error"));
        for (int code : {1, 10}) {
            hideVerdicts();
            // A pass (code 1) and a failure (code 10) neither restore the caption nor show the
            // cancel label.
            report(code, code != 1);
            QCOMPARE(f.lblCancel->text(), QStringLiteral("Error"));
            QVERIFY(f.lblCancel->isHidden());
        }
    }

    // A module that would take a counter past 255, or find every serial number given, is not
    // counted; the operator is told once per module.
    void limits_data()
    {
        QTest::addColumn<QList<int>>("start"); // as counters()
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("last"); // lSerialLast
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("moduleFailed");
        QTest::addColumn<QString>("cell"); // the failing row's result cell, row code / 10
        QTest::addColumn<QString>("message");

        const QString full
            = QStringLiteral("Production counters are full. Log the test summary to start a new period.");
        const QString serial = QStringLiteral("Serial number limit reached. Set a new starting serial number.");
        // Each row begins at a limit, with counters given in counters() order. The module is
        // refused and the message is shown.
        QTest::newRow("255 passes, pass")
            << QList<int> {255, 0, 255, 0, 0, 0, 0, 100} << 300 << 299 << 1 << false << "" << full;
        // yModPass is already 255, and a code-1 module raises it even when it fails, so it is
        // refused too.
        QTest::newRow("255 passes, code-1 failure")
            << QList<int> {255, 0, 255, 0, 0, 0, 0, 100} << 300 << 299 << 1 << true << "" << full;
        QTest::newRow("255 BAT failures")
            << QList<int> {0, 255, 0, 255, 0, 0, 0, 0} << 300 << 299 << 10 << true << "FAIL" << full;
        // A full kind counter refuses the module even while the totals have room.
        QTest::newRow("code-1 counter full alone")
            << QList<int> {10, 0, 255, 0, 0, 0, 0, 100} << 300 << 299 << 1 << false << "" << full;
        // Totals 10 + 5 have room, but yFailBat is at 255.
        QTest::newRow("BAT counter full alone")
            << QList<int> {10, 5, 10, 255, 0, 0, 0, 67} << 300 << 299 << 10 << true << "FAIL" << full;
        QTest::newRow("255 failures, EE failure")
            << QList<int> {0, 255, 0, 100, 100, 0, 55, 0} << 300 << 299 << 30 << true << "FAIL (EE Verify)" << full;
        // 200 + 55 = 255 modules already counted. One more would take the period total to 256.
        QTest::newRow("sum 255, pass") << QList<int> {200, 55, 200, 55, 0, 0, 0, 78} << 300 << 299 << 1 << false << ""
                                       << full;
        QTest::newRow("sum 255, RBI failure")
            << QList<int> {200, 55, 200, 0, 0, 0, 55, 78} << 300 << 299 << 40 << true << "FAIL" << full;
        // The largest serial number already went to a counted module.
        QTest::newRow("serial numbers used up, pass")
            << QList<int> {1, 0, 1, 0, 0, 0, 0, 100} << kSerialMax << kSerialMax << 1 << false << "" << serial;
        QTest::newRow("serial numbers used up, failure")
            << QList<int> {1, 0, 1, 0, 0, 0, 0, 100} << kSerialMax << kSerialMax << 20 << true << "FAIL" << serial;
    }
    void limits()
    {
        QFETCH(QList<int>, start);
        QFETCH(int, serial);
        QFETCH(int, last);
        QFETCH(int, code);
        QFETCH(bool, moduleFailed);
        QFETCH(QString, cell);
        QFETCH(QString, message);

        // Same order as counters(), so start[i] lands in the field counters() reads at position i.
        uint8_t* fields[8] = {&gStats.yTotalPass, &gStats.yTotalFail, &gStats.yModPass, &gStats.yFailBat,
            &gStats.yFailRs, &gStats.yFailEe, &gStats.yFailRbi, &gStats.yYield};
        for (int i = 0; i < 8; ++i)
            *fields[i] = static_cast<uint8_t>(start[i]);
        gStats.lSerialNumber = serial;
        gStats.lSerialLast = last;

        Form2& f = Form2::instance();
        const QStringList dataBefore = dataColumn(f.gSBS[1]);
        // Two modules in a row. After module n, the message must have been shown exactly n times,
        // once per module.
        for (int module = 1; module <= 2; ++module) {
            hideVerdicts();
            report(code, moduleFailed);
            QVERIFY(bSkipRemainingSteps);
            QCOMPARE(counters(), start);
            QCOMPARE(gStats.lSerialNumber, serial);
            QCOMPARE(gStats.lSerialLast, last);
            QCOMPARE(shownLabels(), QStringLiteral("cancel"));
            QCOMPARE(f.lblCancel->text(), QStringLiteral("Error"));
            // Code-1 modules have no result cell. For the others, row code / 10 maps 10, 20, 30,
            // 40 to rows 1 to 4.
            if (code != 1)
                QCOMPARE(f.gSBS[0]->TextMatrix(code / 10, 1), cell);
            QCOMPARE(dataColumn(f.gSBS[1]), dataBefore);
            // QList<QString>(module, message) holds module copies of the message.
            QCOMPARE(dialogs->texts(), QStringList(QList<QString>(module, message)));
        }
    }

    // The module that fills a counter is still counted, and the yield divides by 255.
    void lastCountableModule_data()
    {
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("moduleFailed");
        QTest::addColumn<int>("yield");
        // 254 + 1 passes gives 255 / 255 = 100%. 127 + 127 + 1 pass gives 128 / 255 = 50.2%, which
        // rounds to 50.
        QTest::newRow("255th pass") << 254 << 0 << false << 100;
        QTest::newRow("255th failure") << 0 << 254 << true << 0;
        QTest::newRow("even split, pass") << 127 << 127 << false << 50;
    }
    void lastCountableModule()
    {
        QFETCH(int, passes);
        QFETCH(int, failures);
        QFETCH(bool, moduleFailed);
        QFETCH(int, yield);
        gStats.yTotalPass = static_cast<uint8_t>(passes);
        gStats.yModPass = static_cast<uint8_t>(passes);
        gStats.yTotalFail = static_cast<uint8_t>(failures);
        // Failures are put on yFailRs because the failing module here reports code 20.
        gStats.yFailRs = static_cast<uint8_t>(failures);
        // The next free serial number, so a counted module leaves lSerialNumber at 255 + 1 = 256.
        gStats.lSerialNumber = passes + failures + 1;
        report(moduleFailed ? 20 : 1, moduleFailed);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(gStats.yTotalPass + gStats.yTotalFail, 255);
        QCOMPARE(int(gStats.yYield), yield);
        QCOMPARE(gStats.lSerialNumber, 256);
        QCOMPARE(shownLabels(), moduleFailed ? QStringLiteral("fail") : QStringLiteral("pass"));
    }

    // Modules that would not be counted anyway get their usual report and no message.
    void uncountedModulesAtTheLimits()
    {
        // Both the pass counter and the serial number are at their limits. Codes 0, 200 and a
        // transfer failure are never counted, so no message appears.
        gStats.yTotalPass = 255;
        gStats.yModPass = 255;
        gStats.lSerialNumber = kSerialMax;
        report(0);
        report(10, true, true);
        report(200);
        // Row 1 comes from the code-10 transfer failure; rows 3 and 4 come from code 200.
        QCOMPARE(dataColumn(Form2::instance().gSBS[0]),
            (QStringList {"Communication", "", "Bad Hex Entry", "in Config File"}));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(gStats.yTotalPass, uint8_t(255));
        QCOMPARE(gStats.lSerialNumber, kSerialMax);
    }

    void serialNumberReachesItsLimit()
    {
        // The next-to-last serial number goes to this module, and lSerialNumber advances to the
        // maximum.
        gStats.lSerialNumber = kSerialMax - 1;
        report(1);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(gStats.lSerialNumber, kSerialMax);
        // kSerialMax - 1.
        QCOMPARE(Form2::instance().gSBS[1]->TextMatrix(1, 1), QStringLiteral("2147483646"));
        // The largest number is given to a counted module and stays put.
        hideVerdicts();
        // This module receives kSerialMax itself. lSerialNumber does not wrap and stays at the
        // maximum, and lSerialLast now equals it.
        report(20, true);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(shownLabels(), QStringLiteral("fail"));
        QCOMPARE(gStats.lSerialNumber, kSerialMax);
        QCOMPARE(gStats.lSerialLast, kSerialMax);
        // One pass, one RS failure, code-1 counter 1, yield 1 / 2 = 50.
        QCOMPARE(counters(), (QList<int> {1, 1, 1, 0, 1, 0, 0, 50}));
        QCOMPARE(Form2::instance().gSBS[1]->TextMatrix(1, 1), QStringLiteral("2147483647"));
        hideVerdicts();
        // The third counted module finds every serial number given out, so it is refused with the
        // message and changes no counters.
        report(1);
        QCOMPARE(dialogs->texts(), QStringList {"Serial number limit reached. Set a new starting serial number."});
        QCOMPARE(gStats.lSerialNumber, kSerialMax);
        QCOMPARE(gStats.lSerialLast, kSerialMax);
        QCOMPARE(counters(), (QList<int> {1, 1, 1, 0, 1, 0, 0, 50}));
    }
};

// QTEST_MAIN provides the full application object that Form2's widgets need.
QTEST_MAIN(TestResultReporter)
#include "tst_resultreporter.moc"
