// The constants grids and views: the three grids as built, the engineering/native switch with
// the two units boxes and the controls it moves, the hex image, the customer-ID boxes against
// the board simulator behind the in-memory port (warnings after real mouse clicks only,
// relabelling, stored choices), and the settings start-up applies to them.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "app/frmAbout.h"
#include "comm/CommState.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using platform::FlexAlign;
using platform::FlexGrid;
using platform::twipsToPixels;
using platform::vbColor;

namespace {

FlexGrid* grid(int index) { return Form2::instance().gFlash[static_cast<size_t>(index)]; }

QColor cellBack(FlexGrid* g, int r, int c)
{
    g->setRow(r);
    g->setCol(c);
    return g->CellBackColor();
}

// A real click on the box's indicator: press and release of the left button.
void mouseClick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

QString setting(const char* key) { return ReadIni("System", QString::fromLatin1(key), QString(), sIniFile); }

} // namespace

class TestFlashGrids : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;

    QString iniPath() const { return iniDir.filePath("kr4470X.ini"); }

    // The constants panel as start-up leaves it before any setting is applied.
    Form2& buildPanel()
    {
        Form2& f = Form2::instance();
        connectFlashGridHandlers(f);
        InitFlashGrids(0);
        return f;
    }

    // The simulator on COM1 with the gauge's pack configuration byte set.
    void openGauge(uint8_t packConfig)
    {
        mem = std::make_unique<MemoryBoard>();
        QVERIFY(bCommPortOK);
        sngWriteDelay = kMemoryTestWriteDelay;
        mem->poke(0x7C, packConfig);
    }

    // Starts the program as Main does, with COM1 on the simulator (its port closed, for Main
    // to open) and the tests' write delay.
    void startProgram()
    {
        mem = std::make_unique<MemoryBoard>();
        mem->link().close();
        bCommPortOK = false;
        WriteProfileString("system", "Write Delay", platform::formatFloat(kMemoryTestWriteDelay), sIniFile);
        Main();
        QVERIFY(mem->link().isOpen());
    }

private slots:
    void initTestCase() { QVERIFY(iniDir.isValid()); }

    void init()
    {
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        QFile::remove(iniPath());
        sIniFile = QStringLiteral("kr4470X.ini");
        dialogs = std::make_unique<ScriptedDialogs>();
        yEEShadow = eepromImageAtStart();
        constantsEditAllowed = false;
        bUseEngUnits = false;
        sngRs = 0.0f;
    }

    void cleanup()
    {
        Form2::unload();
        frmAbout::unload();
        mem.reset();
        dialogs.reset();
        bCommPortOK = false;
    }

    // Sizes read back in whole pixels (2000 twips -> 1995, 1150 -> 1155, 280 -> 285).
    void gridShapes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("headerHeight");
        QTest::addColumn<int>("bodyHeight");
        QTest::newRow("engineering") << 0 << QStringList {"Name", "Value", "Unit"} << QList<int> {1995, 900, 1155} << 14
                                     << 390 << 285;
        QTest::newRow("native") << 2 << QStringList {"Name", "Value", "LSB Value"} << QList<int> {1995, 795, 1350} << 11
                                << 495 << 360;
        QTest::newRow("hex image") << 1 << QStringList {"Addr", "Data", "Addr", "Data"}
                                   << QList<int> {795, 795, 795, 795} << 6 << 390 << 270;
    }
    void gridShapes()
    {
        QFETCH(int, index);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, widths);
        QFETCH(int, rows);
        QFETCH(int, headerHeight);
        QFETCH(int, bodyHeight);
        buildPanel();
        FlexGrid* g = grid(index);
        QCOMPARE(g->Cols(), int(headers.size()));
        QCOMPARE(g->Rows(), rows);
        QVERIFY(!g->isHidden());
        QCOMPARE(g->RowHeight(0), headerHeight);
        for (int r = 1; r < rows; ++r)
            QCOMPARE(g->RowHeight(r), bodyHeight);
        for (int c = 0; c < g->Cols(); ++c) {
            QCOMPARE(g->TextMatrix(0, c), headers[c]);
            QCOMPARE(g->ColWidth(c), widths[c]);
            g->setRow(0);
            g->setCol(c);
            QCOMPARE(g->CellAlignment(), FlexAlign::CenterCenter);
            QCOMPARE(g->CellFontSize(), 10.0);
        }
        // The widget is exactly as large as its cells: no empty area beside or below them.
        int width = 0;
        for (int w : widths)
            width += w;
        QCOMPARE(g->width(), twipsToPixels(width));
        QCOMPARE(g->height(), twipsToPixels(headerHeight + (rows - 1) * bodyHeight));
    }

    void viewsShareOnePlace()
    {
        buildPanel();
        QCOMPARE(grid(0)->pos(), grid(2)->pos());
        QCOMPARE(grid(0)->Col(), 0);
        QCOMPARE(grid(2)->Col(), 0);
    }

    // Columns 0 and 2 of every body row; the value cells of both views start empty.
    void bodyTexts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        const QStringList engineering[13] = {
            {"Initial LMD", "mAh"},
            {"EDVF Threshold", "mV"},
            {"EDV1 Threshold", "mV"},
            {"Initial Standby Load", "mA"},
            {"Digital Filter Threshold", "uV"},
            {"Self Discharge Rate (y)", "%/day"},
            {"Taper Current", "mA"},
            {"Pack Configuration", "hex"},
            {"Customer ID#3", "mA"},
            {"Dsg Rate Comp Gain", "%/C-rate"},
            {"Dsg Rate Comp Thresh", "mAh Code (0~3)"},
            {"Temperature Comp Gain", "%LMD/°C"},
            {"Temperature Comp Offset", "°C"},
        };
        for (int r = 1; r <= 13; ++r)
            QTest::addRow("engineering %d", r) << 0 << r << engineering[r - 1][0] << engineering[r - 1][1];
        const QStringList native[10] = {
            {"Initial LMD", "768.0uVh"},
            {"EDVF Threshold", ""},
            {"EDV1 Threshold", ""},
            {"Initial Standby Load", "6.0uV"},
            {"Digital Filter / Self Dsg", "hex"},
            {"Taper Current", "192.0uV"},
            {"Pack Configuration", "hex"},
            {"Customer ID#3", "hex"},
            {"Discharge Rate Comp", "hex"},
            {"Temperature Comp", "hex"},
        };
        for (int r = 1; r <= 10; ++r)
            QTest::addRow("native %d", r) << 2 << r << native[r - 1][0] << native[r - 1][1];
        const char* const addresses[5][2]
            = {{"0x76", "0x7B"}, {"0x77", "0x7C"}, {"0x78", "0x7D"}, {"0x79", "0x7E"}, {"0x7A", "0x7F"}};
        for (int r = 1; r <= 5; ++r)
            QTest::addRow("hex image %d", r) << 1 << r << addresses[r - 1][0] << addresses[r - 1][1];
    }
    void bodyTexts()
    {
        QFETCH(int, index);
        QFETCH(int, row);
        QFETCH(QString, left);
        QFETCH(QString, right);
        buildPanel();
        FlexGrid* g = grid(index);
        QCOMPARE(g->TextMatrix(row, 0), left);
        QCOMPARE(g->TextMatrix(row, 2), right);
        QCOMPARE(g->TextMatrix(row, 1), QString());
    }

    void cellFormats_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("align");
        QTest::addColumn<QColor>("back"); // invalid: the grid's own cell colour
        const QColor label = vbColor(0xF0F0F0);
        const QColor address = QApplication::palette().color(QPalette::HighlightedText);
        const int left = int(FlexAlign::LeftCenter);
        const int centre = int(FlexAlign::CenterCenter);
        QTest::newRow("engineering name") << 0 << 1 << 0 << left << label;
        QTest::newRow("engineering value") << 0 << 13 << 1 << left << QColor();
        QTest::newRow("engineering unit") << 0 << 11 << 2 << centre << label;
        QTest::newRow("native name") << 2 << 10 << 0 << left << label;
        QTest::newRow("native value") << 2 << 1 << 1 << left << QColor();
        QTest::newRow("native LSB value") << 2 << 5 << 2 << centre << label;
        QTest::newRow("hex address") << 1 << 1 << 0 << centre << address;
        QTest::newRow("hex data") << 1 << 5 << 3 << centre << label;
        QTest::newRow("hex second address") << 1 << 3 << 2 << centre << address;
    }
    void cellFormats()
    {
        QFETCH(int, index);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, align);
        QFETCH(QColor, back);
        buildPanel();
        FlexGrid* g = grid(index);
        g->setRow(row);
        g->setCol(col);
        QCOMPARE(int(g->CellAlignment()), align);
        QCOMPARE(g->CellBackColor(), back.isValid() ? back : g->BackColor());
    }

    // Either box switches both, stores the choice and shows exactly one view.
    void unitsBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("on the constants page") << 0;
        QTest::newRow("on the test page") << 1;
    }
    void unitsBoxes()
    {
        QFETCH(int, box);
        Form2& f = buildPanel();
        QCheckBox* clicked = f.ChkEngUnits[static_cast<size_t>(box)];
        for (bool on : {true, false}) {
            clicked->click();
            QCOMPARE(f.ChkEngUnits[0]->isChecked(), on);
            QCOMPARE(f.ChkEngUnits[1]->isChecked(), on);
            QCOMPARE(bUseEngUnits, on);
            QCOMPARE(setting("Use Eng Units"), on ? QStringLiteral("True") : QStringLiteral("False"));
            QCOMPARE(grid(0)->isHidden(), !on);
            QCOMPARE(grid(2)->isHidden(), on);
            QVERIFY(!grid(1)->isHidden());
            QCOMPARE(f.lblUnit->text(), on ? QStringLiteral("mAh") : QStringLiteral("3uVh"));
        }
    }

    // The pack-configuration and customer-ID controls move to each view's Tops, and the
    // hidden view's cell editor closes.
    void viewPositions_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<QList<int>>("tops"); // Image2(0), Image2(1), bit boxes, ID #1, #2, #3, "Customer ID", frame
        QTest::addColumn<int>("frameHeight");
        QTest::newRow("engineering") << true << QList<int> {2550, 2760, 2640, 3830, 3240, 2970, 2320, 2160} << 2280;
        QTest::newRow("native") << false << QList<int> {2880, 3120, 3600, 4080, 3720, 3360, 2760, 2640} << 1815;
    }
    void viewPositions()
    {
        QFETCH(bool, engineering);
        QFETCH(QList<int>, tops);
        QFETCH(int, frameHeight);
        Form2& f = buildPanel();
        f.txtFlashWrite[0]->show();
        f.txtFlashWrite[2]->show();
        AdjustUnitsColumn(engineering);
        QCOMPARE(f.txtFlashWrite[2]->isHidden(), engineering);
        QCOMPARE(f.txtFlashWrite[0]->isHidden(), !engineering);
        QCOMPARE(f.Image2[0]->y(), twipsToPixels(tops[0]));
        QCOMPARE(f.Image2[1]->y(), twipsToPixels(tops[1]));
        for (size_t i = 16; i <= 23; ++i)
            QCOMPARE(f.txtBitBold[i]->y(), twipsToPixels(tops[2]));
        for (size_t i = 0; i < 3; ++i)
            QCOMPARE(f.chkUseAsId[i]->y(), twipsToPixels(tops[3 + static_cast<int>(i)]));
        QCOMPARE(f.lblCheckID->y(), twipsToPixels(tops[6]));
        QCOMPARE(f.shpCustID->y(), twipsToPixels(tops[7]));
        QCOMPARE(f.shpCustID->height(), twipsToPixels(frameHeight));
        // The charge-termination label stays readable: clear of the bit boxes and buttons.
        if (engineering)
            QCOMPARE(f.lblChgTermVltg->y(), twipsToPixels(3240));
        for (size_t i = 16; i <= 23; ++i)
            QVERIFY(!f.lblChgTermVltg->geometry().intersects(f.txtBitBold[i]->geometry()));
        QVERIFY(!f.lblChgTermVltg->geometry().intersects(f.cmdReadAllFlash->geometry()));
        QVERIFY(!f.lblChgTermVltg->geometry().intersects(f.shpCustID->geometry()));
    }

    // Each byte as two hex digits beside its address; a byte never read shows "00", a byte
    // whose read failed nothing.
    void hexImage()
    {
        buildPanel();
        yEEShadow = {0x00, 0xA5, 0x0F, 0xFF, 0x10, 0x7B, 0x02, std::nullopt, 0xC3, 0x01};
        ShowEEImage();
        FlexGrid* g = grid(1);
        const QStringList left {"00", "A5", "0F", "FF", "10"};
        const QStringList right {"7B", "02", "", "C3", "01"};
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(g->TextMatrix(r, 1), left[r - 1]);
            QCOMPARE(g->TextMatrix(r, 3), right[r - 1]);
        }
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("0x76"));
    }

    // A mouse click that checks box 0 or 1 warns when its pack-configuration bit is clear;
    // box 2 never warns, and unchecking never does.
    void mouseClickWarnings_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("packConfig");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("ID #1, bit 0 clear") << 0 << 0x02 << QStringList {"Must set pkcfg[0]=1"};
        QTest::newRow("ID #1, bit 0 set") << 0 << 0x01 << QStringList {};
        QTest::newRow("ID #2, bit 1 clear") << 1 << 0x01 << QStringList {"Must set pkcfg[1]=1"};
        QTest::newRow("ID #2, bit 1 set") << 1 << 0xFE << QStringList {};
        QTest::newRow("ID #3, both clear") << 2 << 0x00 << QStringList {};
    }
    void mouseClickWarnings()
    {
        QFETCH(int, box);
        QFETCH(int, packConfig);
        QFETCH(QStringList, messages);
        Form2& f = buildPanel();
        openGauge(static_cast<uint8_t>(packConfig));
        constantsEditAllowed = true; // the boxes take clicks only after the master login
        QCheckBox* chk = f.chkUseAsId[static_cast<size_t>(box)];
        mouseClick(chk);
        QVERIFY(chk->isChecked()); // a warning does not refuse the choice
        QCOMPARE(dialogs->texts(), messages);
        for (const ShownMessage& m : dialogs->shown) {
            QCOMPARE(m.buttons, platform::MsgButtons::OK);
            QCOMPARE(m.title, platform::kAppTitle);
        }
        QCOMPARE(f.bCustIdClicked[0], int16_t(0));
        QCOMPARE(f.bCustIdClicked[1], int16_t(0));
        QCOMPARE(yEEShadow[6], std::optional<uint8_t>(packConfig)); // the read refreshed the image

        mouseClick(chk);
        QVERIFY(!chk->isChecked());
        QCOMPARE(dialogs->texts(), messages);
    }

    // Changes that are not mouse clicks never warn, whatever the pack configuration.
    void otherChangesNeverWarn_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("from code") << false;
        QTest::newRow("space key") << true;
    }
    void otherChangesNeverWarn()
    {
        QFETCH(bool, keyboard);
        Form2& f = buildPanel();
        openGauge(0x00);
        for (QCheckBox* chk : f.chkUseAsId) {
            if (keyboard)
                QTest::keyClick(chk, Qt::Key_Space);
            else
                chk->setChecked(true);
            QVERIFY(chk->isChecked());
        }
        QVERIFY(dialogs->shown.isEmpty());
    }

    // Rows 9..13 of the engineering view and 8..10 of the native view follow the three boxes;
    // the current cell is left as it was, and so is each value cell whose text reads alike
    // either way (a hex byte under both labels). A row whose text would be read otherwise
    // (a gain in its unit taken for a hex ID, a decimal byte for a hex one) is emptied.
    // Back to plain, the ID's hex text is no value of the row's unit either: emptied again.
    void aCustomerIdUncheckedEmptiesItsRow()
    {
        Form2& f = buildPanel();
        openGauge(0x03);
        f.chkUseAsId[0]->setChecked(true);
        grid(0)->setTextMatrix(12, 1, QStringLiteral("A3"));
        grid(0)->setTextMatrix(9, 1, QStringLiteral("3C"));
        f.chkUseAsId[0]->setChecked(false);
        QCOMPARE(grid(0)->TextMatrix(12, 0), QStringLiteral("Temperature Comp Gain"));
        QCOMPARE(grid(0)->TextMatrix(12, 1), QString());
        QCOMPARE(grid(0)->TextMatrix(9, 1), QStringLiteral("3C")); // no box of its own changed
    }

    void relabelling_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QStringList>("engineering"); // rows 9..13, name then unit
        QTest::addColumn<QStringList>("native");      // row 8 name and unit, row 9 name, row 10 name
        const QStringList plain9 {"Initial Max Load", "mA"};
        const QStringList plain10 {"Dsg Rate Comp Gain", "%/C-rate"};
        const QStringList plain11 {"Dsg Rate Comp Thresh", "mAh Code (0~3)"};
        const QStringList plain12 {"Temperature Comp Gain", "%LMD/°C"};
        const QStringList plain13 {"Temperature Comp Offset", "°C"};
        const QStringList blank {"", ""};
        QTest::newRow("no box") << QList<int> {}
                                << plain9 + plain10 + plain11 + plain12
                + plain13 << QStringList {"Initial Max Load", "390.4uV/Rs", "Discharge Rate Comp", "Temperature Comp"};
        QTest::newRow("ID #1") << QList<int> {0}
                               << plain9 + plain10 + plain11 + QStringList {"Customer ID #1", "hex"}
                + blank << QStringList {"Initial Max Load", "390.4uV/Rs", "Discharge Rate Comp", "Customer ID #1"};
        QTest::newRow("ID #2") << QList<int> {1}
                               << plain9 + QStringList {"Customer ID #2", "hex"} + blank + plain12 + plain13
                               << QStringList {"Initial Max Load", "390.4uV/Rs", "Customer ID #2", "Temperature Comp"};
        QTest::newRow("ID #3") << QList<int> {2}
                               << QStringList {"Customer ID #3", "hex"} + plain10 + plain11 + plain12 + plain13
                               << QStringList {"Customer ID #3", "hex", "Discharge Rate Comp", "Temperature Comp"};
        QTest::newRow("all three") << QList<int> {0, 1, 2}
                                   << QStringList {"Customer ID #3", "hex", "Customer ID #2", "hex"} + blank
                + QStringList {"Customer ID #1", "hex"} + blank
                                   << QStringList {"Customer ID #3", "hex", "Customer ID #2", "Customer ID #1"};
    }
    void relabelling()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(QStringList, engineering);
        QFETCH(QStringList, native);
        Form2& f = buildPanel();
        openGauge(0x03);
        grid(0)->setRow(4);
        grid(0)->setCol(1);
        // "No box": one box checked and unchecked again, so the handler has run.
        f.chkUseAsId[2]->setChecked(true);
        f.chkUseAsId[2]->setChecked(false);
        for (int r = 9; r <= 13; ++r)
            grid(0)->setTextMatrix(r, 1, QString::number(r));
        for (int r = 8; r <= 10; ++r)
            grid(2)->setTextMatrix(r, 1, QString::number(r));
        for (int b : boxes)
            f.chkUseAsId[static_cast<size_t>(b)]->setChecked(true);
        QCOMPARE(grid(0)->Row(), 4);
        QCOMPARE(grid(0)->Col(), 1);

        QStringList engTexts;
        for (int r = 9; r <= 13; ++r) {
            engTexts << grid(0)->TextMatrix(r, 0) << grid(0)->TextMatrix(r, 2);
            const bool emptied = (r == 10 && boxes.contains(1)) || (r == 12 && boxes.contains(0));
            QCOMPARE(grid(0)->TextMatrix(r, 1), emptied ? QString() : QString::number(r));
        }
        for (int r = 8; r <= 10; ++r)
            QCOMPARE(grid(2)->TextMatrix(r, 1), r == 8 && boxes.contains(2) ? QString() : QString::number(r));
        QCOMPARE(engTexts, engineering);
        const QStringList nativeTexts {grid(2)->TextMatrix(8, 0), grid(2)->TextMatrix(8, 2), grid(2)->TextMatrix(9, 0),
            grid(2)->TextMatrix(10, 0)};
        QCOMPARE(nativeTexts, native);
        QCOMPARE(grid(2)->TextMatrix(9, 2), QStringLiteral("hex"));
        QCOMPARE(grid(2)->TextMatrix(10, 2), QStringLiteral("hex"));

        // Rows 11 (box 1) and 13 (box 0): darkened while blank, else their usual colours.
        for (auto [row, box] : {std::pair {11, 1}, std::pair {13, 0}}) {
            const QList<QColor> expected = boxes.contains(box)
                ? QList<QColor> {vbColor(0x000001), vbColor(0x000001), vbColor(0x000001)}
                : QList<QColor> {vbColor(0xF0F0F0), vbColor(0xFFFFFF), vbColor(0xF0F0F0)};
            const QList<QColor> actual {
                cellBack(grid(0), row, 0), cellBack(grid(0), row, 1), cellBack(grid(0), row, 2)};
            QCOMPARE(actual, expected);
        }
    }

    // All three keys are written on every change, "Use CustID3" first.
    void choicesAreStored()
    {
        Form2& f = buildPanel();
        openGauge(0x03);
        mouseClick(f.chkUseAsId[1]);
        QFile ini(iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(ini.readAll());
        QVERIFY2(text.contains("Use CustID3=False\r\nUse CustID2=True\r\nUse CustID1=False\r\n"), qPrintable(text));
        ini.close();
        f.chkUseAsId[0]->setChecked(true);
        QCOMPARE(setting("Use CustID1"), QStringLiteral("True"));
        QCOMPARE(setting("Use CustID2"), QStringLiteral("True"));
        QCOMPARE(setting("Use CustID3"), QStringLiteral("False"));
    }

    // The first box's handler rewrites all three keys; start-up has read them all before.
    void startUpAppliesAllCustomerIds()
    {
        for (const char* key : {"Use CustID1", "Use CustID2", "Use CustID3"})
            WriteProfileString("System", key, "True", sIniFile);
        startProgram();
        Form2& f = Form2::instance();
        for (QCheckBox* chk : f.chkUseAsId)
            QVERIFY2(chk->isChecked(), qPrintable(chk->text()));
        for (const char* key : {"Use CustID1", "Use CustID2", "Use CustID3"})
            QCOMPARE(setting(key), QStringLiteral("True"));
        QCOMPARE(grid(0)->TextMatrix(12, 0), QStringLiteral("Customer ID #1"));
        QVERIFY(dialogs->shown.isEmpty()); // no mouse click, no warning
    }

    void startUpUnitsView_data()
    {
        QTest::addColumn<QString>("rs");
        QTest::addColumn<QString>("useEngUnits");
        QTest::addColumn<QString>("rsText");
        QTest::addColumn<bool>("boxes");
        QTest::addColumn<bool>("engineeringShown");
        QTest::addColumn<bool>("nativeShown");
        QTest::newRow("engineering") << "20"
                                     << "True"
                                     << "20.00" << true << true << false;
        QTest::newRow("native") << "20"
                                << "False"
                                << "20.00" << false << false << true;
        QTest::newRow("other text is native") << "12.5"
                                              << "true"
                                              << "12.50" << false << false << true;
        // Without a sense resistor nothing is applied: both views stay as built.
        QTest::newRow("no sense resistor") << "0"
                                           << "True"
                                           << "" << false << true << true;
    }
    void startUpUnitsView()
    {
        QFETCH(QString, rs);
        QFETCH(QString, useEngUnits);
        QFETCH(QString, rsText);
        QFETCH(bool, boxes);
        QFETCH(bool, engineeringShown);
        QFETCH(bool, nativeShown);
        WriteProfileString("System", "Rs", rs, sIniFile);
        WriteProfileString("System", "Use Eng Units", useEngUnits, sIniFile);
        startProgram();
        Form2& f = Form2::instance();
        QCOMPARE(f.txtRs->text(), rsText);
        QCOMPARE(f.ChkEngUnits[0]->isChecked(), boxes);
        QCOMPARE(f.ChkEngUnits[1]->isChecked(), boxes);
        QCOMPARE(bUseEngUnits, boxes);
        QCOMPARE(!grid(0)->isHidden(), engineeringShown);
        QCOMPARE(!grid(2)->isHidden(), nativeShown);
    }
};

QTEST_MAIN(TestFlashGrids)
#include "tst_flashgrids.moc"
