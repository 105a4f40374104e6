// The test grids and test selections: the state start-up leaves, the selection flags and the
// unit label, the stored auto-programming option, the opening of the test grid's cell editor
// by real mouse clicks and its edit window, the focus hand-over and the results list command.
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/Settings.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "production/TestGrids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using platform::FlexAlign;
using platform::FlexGrid;

namespace {

// Pixel points in the grid's client area (twips = pixels x 15). Column 0 spans pixels
// 0..123 and column 1 124..256; row 0 spans 0..25, rows 1..4 21 pixels each from 26.
constexpr int kCol1LeftPart = 130;  // 1950 twips, inside the edit window
constexpr int kCol1RightPart = 190; // 2850 twips, right of it
constexpr int kRowY[5] = {12, 35, 55, 75, 95};

void press(FlexGrid* g, QPoint p) { QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p); }
void release(FlexGrid* g, QPoint p) { QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p); }
void click(FlexGrid* g, QPoint p)
{
    press(g, p);
    release(g, p);
}

} // namespace

class TestTestGrids : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;

    QString iniPath() const { return iniDir.filePath("kr4470X.ini"); }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    // Start-up as the load handler does it, from state that InitTestGrids must overwrite.
    void init()
    {
        QFile::remove(iniPath());
        sIniFile = QStringLiteral("kr4470X.ini");
        dialogs = std::make_unique<ScriptedDialogs>();
        bTestBatPin = bTestSenseRes = bTestEEPROM = bTestRBIPin = false;
        bConstantsLoaded = true;
        bCommError = true;
        gStats.lSerialNumber = 99;
        gStats.lSerialFirst = 98;
        bFlashIdle = true;
        Form2& f = Form2::instance();
        connectTestGridHandlers(f);
        InitTestGrids();
    }

    void cleanup()
    {
        Form2::unload();
        dialogs.reset();
        bFlashIdle = true;
    }

    void stateAfterStartUp()
    {
        Form2& f = Form2::instance();
        for (QCheckBox* box : f.chkTestEnable)
            QVERIFY2(box->isChecked(), qPrintable(box->text()));
        QVERIFY(bTestBatPin && bTestSenseRes && bTestEEPROM && bTestRBIPin);
        QVERIFY(!bConstantsLoaded);
        QVERIFY(!bCommError);
        QCOMPARE(gStats.lSerialNumber, 1);
        QCOMPARE(gStats.lSerialFirst, 1);

        const QStringList texts[2] = {
            {"TEST", "Pass / Fail", "BAT Pin", "Sense Resistor", "EEPROM", "RBI Pin"},
            {"Production Data", "Results", "Serial Number", "Total Pass", "Total Fail", "Total Yield"},
        };
        for (int i = 0; i < 2; ++i) {
            FlexGrid* g = f.gSBS[static_cast<size_t>(i)];
            QCOMPARE(g->Rows(), 5);
            QCOMPARE(g->Cols(), 2);
            QVERIFY(g->wordWrap());
            // Whole pixels: 1860 twips stay 1860, 2000 read back as 1995, 310 as 315.
            QCOMPARE(g->ColWidth(0), 1860);
            QCOMPARE(g->ColWidth(1), 1995);
            QCOMPARE(g->RowHeight(0), 390);
            for (int r = 1; r <= 4; ++r)
                QCOMPARE(g->RowHeight(r), 315);

            const QStringList& t = texts[i];
            QCOMPARE(g->TextMatrix(0, 0), t[0]);
            QCOMPARE(g->TextMatrix(0, 1), t[1]);
            for (int c = 0; c < 2; ++c) {
                g->setRow(0);
                g->setCol(c);
                QCOMPARE(g->CellAlignment(), FlexAlign::CenterCenter);
                QCOMPARE(g->CellFontSize(), 12.0);
            }
            for (int r = 1; r <= 4; ++r) {
                QCOMPARE(g->TextMatrix(r, 0), t[r + 1]);
                QCOMPARE(g->TextMatrix(r, 1), QString());
                g->setRow(r);
                g->setCol(0);
                QCOMPARE(g->CellAlignment(), FlexAlign::LeftCenter);
                QCOMPARE(g->CellFontSize(), 12.0);
                QCOMPARE(g->CellBackColor(), QColor(0xF0, 0xF0, 0xF0));
                g->setCol(1);
                QCOMPARE(g->CellAlignment(), FlexAlign::CenterCenter);
            }
        }
    }

    // Unchecking one box clears its own flag only; checking it again sets it back.
    void testSelection_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("BAT Pin Test") << 0;
        QTest::newRow("Sense Resistor Test") << 1;
        QTest::newRow("EEPROM Programming") << 2;
        QTest::newRow("RBI Pin Test") << 3;
    }
    void testSelection()
    {
        QFETCH(int, box);
        Form2& f = Form2::instance();
        QCheckBox* chk = f.chkTestEnable[static_cast<size_t>(box)];
        chk->click();
        QVERIFY(!chk->isChecked());
        const QList<bool> flags {bTestBatPin, bTestSenseRes, bTestEEPROM, bTestRBIPin};
        QList<bool> expected {true, true, true, true};
        expected[box] = false;
        QCOMPARE(flags, expected);
        chk->setChecked(true);
        QVERIFY(bTestBatPin && bTestSenseRes && bTestEEPROM && bTestRBIPin);
    }

    void unitLabel_data()
    {
        QTest::addColumn<bool>("engineeringUnits");
        QTest::addColumn<QString>("unit");
        QTest::newRow("counts") << false << "3uVh";
        QTest::newRow("engineering units") << true << "mAh";
    }
    void unitLabel()
    {
        QFETCH(bool, engineeringUnits);
        QFETCH(QString, unit);
        Form2& f = Form2::instance();
        f.ChkEngUnits[0]->setChecked(engineeringUnits);
        f.lblUnit->setText(QString());
        f.chkTestEnable[2]->click();
        QCOMPARE(f.lblUnit->text(), unit);
    }

    void autoProgrammingIsStoredAtOnce()
    {
        QCheckBox* box = Form2::instance().chkUseAutoprogramming;
        box->click();
        QVERIFY(box->isChecked());
        QCOMPARE(ReadIni("System", "Use AutoProgramming", QString(), sIniFile), QStringLiteral("True"));
        box->click();
        QCOMPARE(ReadIni("System", "Use AutoProgramming", QString(), sIniFile), QStringLiteral("False"));
    }

    // A click on the left part of a "Pass / Fail" cell of row 1 or 2 opens the editor over
    // that cell with the cell's text.
    void clickOpensTheEditor_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("topTwips"); // grid top 1260 + the cell's top
        QTest::newRow("BAT Pin") << 1 << 1260 + 390;
        QTest::newRow("Sense Resistor") << 2 << 1260 + 390 + 315;
    }
    void clickOpensTheEditor()
    {
        QFETCH(int, row);
        QFETCH(int, topTwips);
        Form2& f = Form2::instance();
        FlexGrid* g = f.gSBS[0];
        g->setTextMatrix(row, 1, "FAIL");
        f.txtSbsWrite->setGeometry(0, 0, 10, 10);

        press(g, {kCol1LeftPart, kRowY[row]});
        QVERIFY(f.bSbsEditArmed);
        QCOMPARE(f.iSbsEditRow, int16_t(row));
        QVERIFY(f.txtSbsWrite->isHidden());
        release(g, {kCol1LeftPart, kRowY[row]});

        QVERIFY(!f.bSbsEditArmed);
        QVERIFY(!f.txtSbsWrite->isHidden());
        QCOMPARE(f.txtSbsWrite->text(), QStringLiteral("FAIL"));
        QCOMPARE(platform::leftTwips(f.txtSbsWrite), 240.0 + 1860);
        QCOMPARE(platform::topTwips(f.txtSbsWrite), double(topTwips));
        QCOMPARE(f.txtSbsWrite->width(), platform::twipsToPixels(730));
        QCOMPARE(f.txtSbsWrite->geometry().topLeft(), g->cellRectInParent(row, 1).topLeft());
    }

    // The edit window's bounds are exclusive. A press inside arms the editor for the current
    // row; a press outside closes an open editor and arms nothing.
    void editWindow_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("inside");
        QTest::newRow("left bound") << 1860.0f << 500.0f << false;
        QTest::newRow("first pixel right of it") << 1875.0f << 500.0f << true;
        QTest::newRow("right bound") << 2670.0f << 500.0f << false;
        QTest::newRow("just left of the right bound") << 2669.0f << 500.0f << true;
        QTest::newRow("top bound") << 1950.0f << 390.0f << false;
        QTest::newRow("first pixel below it") << 1950.0f << 405.0f << true;
        QTest::newRow("bottom bound") << 1950.0f << 1000.0f << false;
        QTest::newRow("just above the bottom bound") << 1950.0f << 999.0f << true;
        QTest::newRow("left part, both corners") << 1875.0f << 405.0f << true;
    }
    void editWindow()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, inside);
        Form2& f = Form2::instance();
        f.gSBS[0]->setRow(2);
        f.gSBS[0]->setCol(1);
        f.txtSbsWrite->show();
        f.iSbsEditRow = 0;
        gSBS_MouseDown(0, 1, 0, x, y);
        QCOMPARE(f.bSbsEditArmed, inside);
        QCOMPARE(f.iSbsEditRow, int16_t(inside ? 2 : 0));
        QCOMPARE(f.txtSbsWrite->isHidden(), !inside);
    }

    // Presses that are outside the edit window, or on the production data grid.
    void clickOpensNothing_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("results, EEPROM") << 0 << QPoint(kCol1LeftPart, kRowY[3]);
        QTest::newRow("results, RBI Pin") << 0 << QPoint(kCol1LeftPart, kRowY[4]);
        QTest::newRow("results, BAT Pin right part") << 0 << QPoint(kCol1RightPart, kRowY[1]);
        QTest::newRow("results, BAT Pin name") << 0 << QPoint(60, kRowY[1]);
        for (int r = 1; r <= 4; ++r)
            QTest::addRow("data, row %d", r) << 1 << QPoint(kCol1LeftPart, kRowY[r]);
        QTest::newRow("data, header") << 1 << QPoint(kCol1LeftPart, kRowY[0]);
    }
    void clickOpensNothing()
    {
        QFETCH(int, grid);
        QFETCH(QPoint, point);
        Form2& f = Form2::instance();
        f.gSBS[1]->setTextMatrix(1, 1, "7");
        click(f.gSBS[static_cast<size_t>(grid)], point);
        QVERIFY(f.txtSbsWrite->isHidden());
        QVERIFY(!f.bSbsEditArmed);
    }

    void pressOutsideClosesAnOpenEditor()
    {
        Form2& f = Form2::instance();
        FlexGrid* g = f.gSBS[0];
        click(g, {kCol1LeftPart, kRowY[1]});
        QVERIFY(!f.txtSbsWrite->isHidden());
        press(g, {kCol1LeftPart, kRowY[3]});
        QVERIFY(f.txtSbsWrite->isHidden());
        QVERIFY(!f.bSbsEditArmed);
        release(g, {kCol1LeftPart, kRowY[3]});
        QVERIFY(f.txtSbsWrite->isHidden());
    }

    // Code may move the current row between press and release (a result written into another
    // row); the editor still opens over the row that was pressed.
    void editorOpensOnThePressedRow()
    {
        Form2& f = Form2::instance();
        FlexGrid* g = f.gSBS[0];
        g->setTextMatrix(1, 1, "PASS");
        g->setTextMatrix(4, 1, "FAIL");
        press(g, {kCol1LeftPart, kRowY[1]});
        g->setRow(4);
        release(g, {kCol1LeftPart, kRowY[1]});
        QVERIFY(!f.txtSbsWrite->isHidden());
        QCOMPARE(f.txtSbsWrite->text(), QStringLiteral("PASS"));
        QCOMPARE(platform::topTwips(f.txtSbsWrite), 1260.0 + 390);
        QCOMPARE(g->Row(), 1);
    }

    // While a commit or a constants operation waits on the bus, presses on the grid neither
    // re-arm the editor on another row nor close or reopen it.
    void pressesAreIgnoredWhileBusy()
    {
        Form2& f = Form2::instance();
        FlexGrid* g = f.gSBS[0];
        click(g, {kCol1LeftPart, kRowY[2]});
        QVERIFY(!f.txtSbsWrite->isHidden());
        f.txtSbsWrite->setText(QStringLiteral("1000"));
        {
            BoardBusy busy;
            click(g, {kCol1LeftPart, kRowY[1]});
            QCOMPARE(int(f.iSbsEditRow), 2);
            QCOMPARE(f.txtSbsWrite->text(), QStringLiteral("1000"));
            press(g, {kCol1LeftPart, kRowY[4]});
            QVERIFY(!f.txtSbsWrite->isHidden());
            release(g, {kCol1LeftPart, kRowY[4]});
            QVERIFY(!f.bSbsEditArmed);
        }
        click(g, {kCol1LeftPart, kRowY[1]});
        QCOMPARE(int(f.iSbsEditRow), 1);
    }

    void releaseOffColumnOneClosesTheEditor()
    {
        Form2& f = Form2::instance();
        FlexGrid* g = f.gSBS[0];
        g->setRow(1);
        g->setCol(1);
        f.txtSbsWrite->show();
        gSBS_MouseDown(0, 1, 0, 1950, 500);
        g->setCol(0);
        gSBS_MouseUp(0, 1, 0, 1950, 500);
        QVERIFY(f.txtSbsWrite->isHidden());
        QVERIFY(!f.bSbsEditArmed);
    }

    // While Read EEPROM runs a release opens nothing, and the press is forgotten: a later
    // release without a new press opens nothing either.
    void releaseWhileReadingDisarms()
    {
        Form2& f = Form2::instance();
        FlexGrid* g = f.gSBS[0];
        const QPoint p(kCol1LeftPart, kRowY[1]);
        press(g, p);
        QVERIFY(f.bSbsEditArmed);
        bFlashIdle = false;
        release(g, p);
        QVERIFY(f.txtSbsWrite->isHidden());
        QVERIFY(!f.bSbsEditArmed);
        bFlashIdle = true;
        release(g, p);
        QVERIFY(f.txtSbsWrite->isHidden());
    }

    void gridsPassTheFocusOn_data()
    {
        QTest::addColumn<int>("grid");
        QTest::newRow("results") << 0;
        QTest::newRow("production data") << 1;
    }
    void gridsPassTheFocusOn()
    {
        QFETCH(int, grid);
        Form2& f = Form2::instance();
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.gSBS[static_cast<size_t>(grid)]->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.picSBS));
    }

    void clearResultsEmptiesTheList()
    {
        Form2& f = Form2::instance();
        f.lstStatusLog->addItems({"module 1", "module 2"});
        f.mnuClearResults->trigger();
        QCOMPARE(f.lstStatusLog->count(), 0);
    }
};

QTEST_MAIN(TestTestGrids)
#include "tst_testgrids.moc"
