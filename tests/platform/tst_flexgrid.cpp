// The grid control stand-in: size and texts, the current cell, twips geometry, the order of
// the mouse and focus events the windows rely on, cell formats and how cells are painted.
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <memory>

using namespace platform;

using GridOp = std::function<void(FlexGrid&)>;
// Registering GridOp as a metatype lets a QTest data column hold a lambda, so each row of
// outOfRangeIsRefused_data carries one operation to run against a fresh grid.
Q_DECLARE_METATYPE(GridOp)

namespace {

// The production grids' layout: columns of 1860 and 2000 twips (124 and 133 px, so the second
// reads 1995), a header row of 390 twips and four rows of 310 (21 px, read back as 315), in a
// grid larger than its cells placed at (600, 450) twips = (40, 30) px of its parent.
constexpr int kLeft[] = {0, 1860};
constexpr int kWidth[] = {1860, 1995};
// Each top is the sum of the read-back heights above it: 0, 390, 390 + 315 = 705, 705 + 315 =
// 1020, 1020 + 315 = 1335. Adding the 310 twips as set would drift by 5 twips per row.
constexpr int kTop[] = {0, 390, 705, 1020, 1335};
constexpr int kHeight[] = {390, 315, 315, 315, 315};

// parent is declared first, so it is constructed before the two members whose initialisers pass
// &parent. The QWidget parent then deletes grid and other when the window goes.
struct TestWindow {
    QWidget parent;
    FlexGrid* grid = new FlexGrid(&parent);
    QLineEdit* other = new QLineEdit(&parent);

    TestWindow()
    {
        parent.resize(400, 300);
        // 600, 450, 4500, 2100 twips are 40, 30, 300, 140 px. The 300 by 140 px grid is larger
        // than its 257 by 110 px of cells, which leaves an empty area for pointOf(-1) and the
        // BackColorBkg check.
        setGeometryTwips(grid, 600, 450, 4500, 2100);
        // At y = 200 px the line edit sits below the grid's bottom edge at 30 + 140 = 170 px, so
        // clicks on cells never reach it. It serves only as the widget that takes the focus away.
        other->move(40, 200);
        grid->setRows(5);
        grid->setRowHeight(0, 390);
        for (int r = 1; r < 5; ++r)
            grid->setRowHeight(r, 310);
        grid->setColWidth(0, 1860);
        grid->setColWidth(1, 2000);
    }
};

// Centre of cell (r, c) in the grid's client (viewport) pixels; r = -1 is the empty area
// below and right of the cells.
QPoint pointOf(const FlexGrid& grid, int r, int c)
{
    // (280, 125) lies right of the 124 + 133 = 257 px of columns and below the 26 + 4 × 21 = 110
    // px of rows, but still inside the 300 by 140 px grid.
    if (r < 0)
        return {280, 125};
    // visualRect is in viewport coordinates and follows the scroll offset, so the centre still
    // hits the cell after scrollTo.
    return grid.visualRect(grid.model()->index(r, c)).center();
}

} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    // The header row and column are ordinary model cells at index 0, so Qt's own headers stay
    // hidden. The fixed and body colours come from the application palette's Button, ButtonText
    // and Base roles.
    void newGridHasOneHeaderRowAndColumn()
    {
        FlexGrid grid;
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 1);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        const QPalette system = QApplication::palette(&grid);
        QCOMPARE(grid.BackColorFixed(), system.color(QPalette::Button));
        QCOMPARE(grid.ForeColorFixed(), system.color(QPalette::ButtonText));
        QCOMPARE(grid.BackColor(), system.color(QPalette::Base));
        QVERIFY(grid.horizontalHeader()->isHidden());
        QVERIFY(grid.verticalHeader()->isHidden());
    }

    void resizingKeepsTextsOfRemainingCells()
    {
        FlexGrid grid;
        grid.setRows(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                grid.setTextMatrix(r, c, QString("%1,%2").arg(r).arg(c));

        // Growing to 5 by 4 keeps every text already written at its (row, col) and leaves the new
        // cells empty.
        grid.setRows(5);
        grid.setCols(4);
        QCOMPARE(grid.TextMatrix(2, 1), QString("2,1"));
        QCOMPARE(grid.TextMatrix(0, 0), QString("0,0"));
        QCOMPARE(grid.TextMatrix(4, 1), QString());
        QCOMPARE(grid.TextMatrix(1, 3), QString());

        // Shrinking pulls the current cell back inside; rows regrown later start empty.
        grid.setRow(4);
        grid.setCol(3);
        // Shrinking to 2 by 2 clamps the current cell from (4, 3) to the last row and column, (1,
        // 1). Text then reads that cell's "1,1" from the loop.
        grid.setRows(2);
        grid.setCols(2);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Text(), QString("1,1"));
        // Row 2 comes back empty, so shrinking drops the texts of removed rows rather than keeping
        // them hidden.
        grid.setRows(3);
        QCOMPARE(grid.TextMatrix(2, 1), QString());
    }

    void currentCellTextIsTheTextMatrixCell()
    {
        TestWindow w;
        FlexGrid& grid = *w.grid;
        grid.setRow(2);
        grid.setCol(1);
        grid.setText("PASS");
        QCOMPARE(grid.TextMatrix(2, 1), QString("PASS"));

        // setTextMatrix writes any cell without moving the current cell, as the three checks after
        // it show.
        grid.setTextMatrix(3, 0, "EEPROM");
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Text(), QString("PASS"));

        // Code may make a header cell current to write it.
        grid.setRow(0);
        grid.setCol(0);
        grid.setText("TEST");
        QCOMPARE(grid.TextMatrix(0, 0), QString("TEST"));
        grid.setRow(3);
        QCOMPARE(grid.Text(), QString("EEPROM"));
    }

    void outOfRangeIsRefused_data()
    {
        QTest::addColumn<GridOp>("op");
        QTest::newRow("Row past the end") << GridOp([](FlexGrid& g) { g.setRow(5); });
        QTest::newRow("negative Col") << GridOp([](FlexGrid& g) { g.setCol(-1); });
        QTest::newRow("TextMatrix outside") << GridOp([](FlexGrid& g) { g.setTextMatrix(1, 2, "x"); });
        QTest::newRow("Rows below FixedRows") << GridOp([](FlexGrid& g) { g.setRows(0); });
        QTest::newRow("FixedCols above Cols") << GridOp([](FlexGrid& g) { g.setFixedCols(3); });
        QTest::newRow("ColWidth of no column") << GridOp([](FlexGrid& g) { g.setColWidth(2, 900); });
    }
    // QTest fails unless a warning starting "FlexGrid: " is printed, so every refused call must
    // warn. Afterwards, each checked property must still hold the value TestWindow and the next
    // two lines gave it.
    void outOfRangeIsRefused()
    {
        QFETCH(GridOp, op);
        TestWindow w;
        FlexGrid& grid = *w.grid;
        grid.setRow(4);
        grid.setText("kept");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^FlexGrid: "));
        op(grid);
        QCOMPARE(grid.Rows(), 5);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.FixedCols(), 1);
        QCOMPARE(grid.Row(), 4);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Text(), QString("kept"));
        // 1995 is the read-back of the 2000 twips set in TestWindow, so a refused setColWidth(2,
        // 900) must not touch column 1.
        QCOMPARE(grid.ColWidth(1), 1995);
    }

    void readingOutsideGivesEmpty()
    {
        FlexGrid grid;
        // Reading outside the grid warns too, and the call returns an empty string instead of
        // failing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^FlexGrid: "));
        QCOMPARE(grid.TextMatrix(2, 0), QString());
    }

    // The pixel size is twips / 15 rounded to the nearest whole pixel, and the read-back is pixels
    // × 15. For example, 310 / 15 = 20.67 → 21 → 315, 1358 / 15 = 90.53 → 91 → 1365, and 800 / 15
    // = 53.33 → 53 → 795.
    void sizesAreWholePixelsOfTwips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("readBack");
        QTest::newRow("2000 rounds down") << 2000 << 133 << 1995;
        QTest::newRow("310 rounds up") << 310 << 21 << 315;
        QTest::newRow("exact 390") << 390 << 26 << 390;
        QTest::newRow("exact 1860") << 1860 << 124 << 1860;
        QTest::newRow("800") << 800 << 53 << 795;
        QTest::newRow("just over half a pixel") << 1358 << 91 << 1365;
    }
    void sizesAreWholePixelsOfTwips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QFETCH(int, readBack);
        FlexGrid grid;
        grid.setColWidth(1, twips);
        grid.setRowHeight(1, twips);
        QCOMPARE(grid.columnWidth(1), pixels);
        QCOMPARE(grid.rowHeight(1), pixels);
        QCOMPARE(grid.ColWidth(1), readBack);
        QCOMPARE(grid.RowHeight(1), readBack);
    }

    void cellOffsetIsTheSumOfSizesBefore_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("c");
        QTest::newRow("header corner") << 0 << 0;
        QTest::newRow("row name") << 1 << 0;
        QTest::newRow("result cell") << 2 << 1;
        QTest::newRow("last row") << 4 << 1;
    }
    // CellLeft, CellTop, CellWidth and CellHeight describe the current cell in read-back twips,
    // relative to the grid's client area.
    void cellOffsetIsTheSumOfSizesBefore()
    {
        QFETCH(int, r);
        QFETCH(int, c);
        TestWindow w;
        FlexGrid& grid = *w.grid;
        grid.setRow(r);
        grid.setCol(c);
        QCOMPARE(grid.CellLeft(), kLeft[c]);
        QCOMPARE(grid.CellTop(), kTop[r]);
        QCOMPARE(grid.CellWidth(), kWidth[c]);
        QCOMPARE(grid.CellHeight(), kHeight[r]);

        // An editor placed at Left + CellLeft, Top + CellTop covers the cell.
        const QRect editor(
            QPoint(twipsToPixels(leftTwips(&grid) + grid.CellLeft()), twipsToPixels(topTwips(&grid) + grid.CellTop())),
            QSize(twipsToPixels(grid.CellWidth()), twipsToPixels(grid.CellHeight())));
        // For cell (2, 1), the editor rectangle is left 600 + 1860 = 2460 twips = 164 px, top 450
        // + 705 = 1155 twips = 77 px, 133 by 21 px. cellRectInParent must give that same
        // rectangle.
        QCOMPARE(grid.cellRectInParent(r, c), editor);
        // Mapping the editor's centre back into the viewport and asking rowAt/columnAt shows that
        // the rectangle lands on the same cell.
        const QPoint inGrid = grid.viewport()->mapFrom(&w.parent, editor.center());
        QCOMPARE(grid.rowAt(inGrid.y()), r);
        QCOMPARE(grid.columnAt(inGrid.x()), c);
    }

    void offsetsAndMousePositionsFollowScrolling()
    {
        TestWindow w;
        FlexGrid& grid = *w.grid;
        // 1200 twips = 80 px is shorter than the 110 px of rows, so a vertical scroll bar appears.
        // The 300 px width still holds the 257 px of columns, so no horizontal bar appears.
        setGeometryTwips(&grid, 600, 450, 4500, 1200); // shorter than its rows
        w.parent.show();
        QVERIFY(grid.verticalScrollBar()->isVisible());
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
        grid.scrollTo(grid.model()->index(4, 1));
        QVERIFY(grid.verticalScrollBar()->value() > 0);

        double y = -1;
        connect(&grid, &FlexGrid::MouseDown, this, [&](int, int, double, double yTwips) { y = yTwips; });
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, pointOf(grid, 4, 1));
        QCOMPARE(grid.Row(), 4);
        // After scrolling, CellTop is measured from the visible top, so row 4 reads less than its
        // unscrolled 1335.
        QVERIFY(grid.CellTop() < kTop[4]);
        QVERIFY(y > grid.CellTop() && y < grid.CellTop() + grid.CellHeight());
        // cellRectInParent follows the scroll as well: its top is the grid's y plus the scrolled
        // CellTop converted to pixels.
        QCOMPARE(grid.cellRectInParent(4, 1).top(), grid.y() + grid.CellTop() / kTwipsPerPixel);
    }

    void pressMakesCellCurrentBeforeMouseDown_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("c");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<int>("vbButton");
        QTest::addColumn<int>("vbShift");
        const Qt::KeyboardModifiers none;
        QTest::newRow("result cell") << 2 << 1 << Qt::LeftButton << none << true << 1 << 0;
        QTest::newRow("with Shift and Ctrl")
            << 3 << 1 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << true << 1
            << 3;
        QTest::newRow("header row") << 0 << 1 << Qt::LeftButton << none << false << 1 << 0;
        QTest::newRow("header column") << 3 << 0 << Qt::LeftButton << none << false << 1 << 0;
        QTest::newRow("right button") << 2 << 1 << Qt::RightButton << none << false << 2 << 0;
        QTest::newRow("beside the cells") << -1 << -1 << Qt::LeftButton << none << false << 1 << 0;
    }
    // The press makes the cell current before MouseDown fires, so the handler reads the pressed
    // cell from Row/Col. Only a left press on a non-fixed cell selects. Header cells, the right
    // button and the empty area leave (4, 1). The button arrives as 1 for left and 2 for right,
    // and Shift with Ctrl arrives as 3.
    void pressMakesCellCurrentBeforeMouseDown()
    {
        QFETCH(int, r);
        QFETCH(int, c);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, selects);
        QFETCH(int, vbButton);
        QFETCH(int, vbShift);
        TestWindow w;
        FlexGrid& grid = *w.grid;
        w.parent.show();
        // (4, 1) differs from every row's target cell, so a press that does not select is visible
        // as an unchanged current cell.
        grid.setRow(4);
        grid.setCol(1);

        int downs = 0, row = -1, col = -1, gotButton = -1, gotShift = -1;
        double x = -1, y = -1;
        connect(&grid, &FlexGrid::MouseDown, this, [&](int b, int s, double xTwips, double yTwips) {
            ++downs;
            row = grid.Row();
            col = grid.Col();
            gotButton = b;
            gotShift = s;
            x = xTwips;
            y = yTwips;
        });
        const QPoint at = pointOf(grid, r, c);
        QTest::mousePress(grid.viewport(), button, modifiers, at);

        QCOMPARE(downs, 1);
        QCOMPARE(row, selects ? r : 4);
        QCOMPARE(col, selects ? c : 1);
        QCOMPARE(gotButton, vbButton);
        QCOMPARE(gotShift, vbShift);
        // MouseDown reports viewport pixels times 15, so a point at x = 100 px arrives as 1500.0
        // twips.
        QCOMPARE(x, at.x() * 15.0);
        QCOMPARE(y, at.y() * 15.0);
        if (r >= 0) {
            QVERIFY(x > kLeft[c] && x < kLeft[c] + kWidth[c]);
            QVERIFY(y > kTop[r] && y < kTop[r] + kHeight[r]);
        } else {
            // In the empty area, 280 × 15 = 4200 > 1860 + 1995 = 3855 and 125 × 15 = 1875 > 1335 +
            // 315 = 1650.
            QVERIFY(x > kLeft[1] + kWidth[1] && y > kTop[4] + kHeight[4]);
        }
        QTest::mouseRelease(grid.viewport(), button, modifiers, at);
    }

    void clickFollowsMouseUp_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("releaseOutside");
        QTest::addColumn<QStringList>("events");
        const QStringList all {"down", "up", "click"};
        const QStringList noClick {"down", "up"};
        QTest::newRow("left on a cell") << 2 << Qt::LeftButton << false << all;
        QTest::newRow("left on the header") << 0 << Qt::LeftButton << false << all;
        QTest::newRow("right button") << 2 << Qt::RightButton << false << noClick;
        QTest::newRow("released off the grid") << 2 << Qt::LeftButton << true << noClick;
    }
    // Click follows MouseUp only for the left button released over the grid, and a header click
    // still raises it. A release at x = -5, left of the viewport, or a right-button press gives
    // MouseDown and MouseUp but no Click.
    void clickFollowsMouseUp()
    {
        QFETCH(int, r);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, releaseOutside);
        QFETCH(QStringList, events);
        TestWindow w;
        FlexGrid& grid = *w.grid;
        w.parent.show();

        QStringList seen;
        connect(&grid, &FlexGrid::MouseDown, this, [&] { seen << "down"; });
        connect(&grid, &FlexGrid::MouseUp, this, [&] { seen << "up"; });
        connect(&grid, &FlexGrid::Click, this, [&] { seen << "click"; });
        const QPoint at = pointOf(grid, r, 1);
        QTest::mousePress(grid.viewport(), button, {}, at);
        QTest::mouseRelease(grid.viewport(), button, {}, releaseOutside ? QPoint(-5, at.y()) : at);
        QCOMPARE(seen, events);
    }

    // The test grids hand the focus to their panel at once, also on a click, and the press
    // still goes on to MouseDown, MouseUp and Click.
    void gotFocusMayHandTheFocusAway()
    {
        TestWindow w;
        FlexGrid& grid = *w.grid;
        w.parent.show();
        // Focus events reach only an active window, so without this wait setFocus would not raise
        // GotFocus.
        QVERIFY(QTest::qWaitForWindowActive(&w.parent));
        w.other->setFocus();

        QStringList seen;
        // The handler moves the focus away while GotFocus is still running, so the grid must cope
        // with losing the focus it is just receiving.
        connect(&grid, &FlexGrid::GotFocus, this, [&] {
            seen << "focus";
            w.other->setFocus();
        });
        connect(&grid, &FlexGrid::MouseDown, this, [&] { seen << "down"; });
        connect(&grid, &FlexGrid::Click, this, [&] { seen << "click"; });

        grid.setFocus();
        QCOMPARE(seen, QStringList {"focus"});
        QVERIFY(w.other->hasFocus());

        seen.clear();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, pointOf(grid, 2, 1));
        // No MouseUp handler is connected here, so the expected list has no "up".
        QCOMPARE(seen, (QStringList {"focus", "down", "click"}));
        QVERIFY(w.other->hasFocus());
        // The press still makes row 2 current, although the focus already went to the line edit.
        QCOMPARE(grid.Row(), 2);
    }

    void cellFormatReadsBack()
    {
        TestWindow w;
        FlexGrid& grid = *w.grid;
        const QColor grey = vbColor(0xF0F0F0);
        grid.setFontSize(9);
        grid.setRow(2);
        grid.setCol(1);
        // The colour, size, bold and alignment set next belong only to cell (2, 1). The grid-wide
        // size of 9 applies to every other cell.
        grid.setCellBackColor(grey);
        grid.setCellFontSize(12);
        grid.setCellFontBold(true);
        grid.setCellAlignment(FlexAlign::CenterCenter);
        // The column alignment, set after the cell's own alignment, does not override it.
        grid.setColAlignment(1, FlexAlign::LeftCenter);

        QCOMPARE(grid.CellBackColor(), grey);
        QCOMPARE(grid.CellFontSize(), 12.0);
        QCOMPARE(grid.CellAlignment(), FlexAlign::CenterCenter);

        // A neighbour keeps the grid's colour and size and follows its column's alignment.
        grid.setRow(3);
        QCOMPARE(grid.CellBackColor(), grid.BackColor());
        QCOMPARE(grid.CellFontSize(), 9.0);
        QCOMPARE(grid.CellAlignment(), FlexAlign::LeftCenter);
        grid.setCol(0);
        // Column 0 never had an alignment set, so its cells read General.
        QCOMPARE(grid.CellAlignment(), FlexAlign::General);

        // Header cells take the fixed colour, also when it changes later.
        grid.setRow(0);
        QCOMPARE(grid.CellBackColor(), grid.BackColorFixed());
        // The header colour is looked up when read and not stored per cell, so a later
        // setBackColorFixed shows at once.
        grid.setBackColorFixed(Qt::yellow);
        QCOMPARE(grid.CellBackColor(), QColor(Qt::yellow));
    }

    // The current cell shows its own colour (no selection highlight), header cells the fixed
    // colour, the area beside the cells BackColorBkg, and the lines GridColor.
    void cellsArePaintedInTheirColours()
    {
        TestWindow w;
        FlexGrid& grid = *w.grid;
        grid.setBackColor(Qt::white);
        grid.setBackColorFixed(QColor(200, 200, 200));
        grid.setBackColorBkg(Qt::darkBlue);
        grid.setGridColor(Qt::red);
        grid.setRow(2);
        grid.setCol(1);
        grid.setCellBackColor(Qt::green);
        w.parent.show();
        // With the focus on the grid, a selection highlight would normally show on the current
        // cell. The green check below expects the cell's own colour instead.
        grid.setFocus();

        const QImage image = grid.grab().toImage();
        QCOMPARE(image.pixelColor(pointOf(grid, 2, 1)), QColor(Qt::green));
        QCOMPARE(image.pixelColor(pointOf(grid, 3, 1)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(pointOf(grid, 0, 1)), QColor(200, 200, 200));
        QCOMPARE(image.pixelColor(pointOf(grid, 3, 0)), QColor(200, 200, 200));
        QCOMPARE(image.pixelColor(pointOf(grid, -1, -1)), QColor(Qt::darkBlue));
        // x = 1860 / 15 − 1 = 123 is the last pixel column of column 0. At row 3's height, that
        // pixel is the grid line between columns 0 and 1.
        QCOMPARE(image.pixelColor(kWidth[0] / 15 - 1, pointOf(grid, 3, 0).y()), QColor(Qt::red));
    }

    void screenReadersReadTheCells()
    {
        TestWindow w;
        FlexGrid& grid = *w.grid;
        grid.setAccessibleName("Test results");
        grid.setTextMatrix(0, 1, "Pass / Fail");
        grid.setTextMatrix(2, 1, "PASS");
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
        // The accessible table exposes cells by the same (row, col) as TextMatrix, header row 0
        // included.
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->text(QAccessible::Name), QString("Test results"));
        QCOMPARE(table->tableInterface()->cellAt(2, 1)->text(QAccessible::Name), QString("PASS"));
        QCOMPARE(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), QString("Pass / Fail"));
    }

    void arrowsMoveAmongNonFixedCells_data()
    {
        // The QPoint columns hold (row, col): x is the row and y the column.
        QTest::addColumn<QPoint>("from"); // (row, col)
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("down") << QPoint(1, 1) << int(Qt::Key_Down) << QPoint(2, 1);
        QTest::newRow("up into the header row") << QPoint(1, 1) << int(Qt::Key_Up) << QPoint(1, 1);
        QTest::newRow("left into the header column") << QPoint(2, 1) << int(Qt::Key_Left) << QPoint(2, 1);
        QTest::newRow("down past the last row") << QPoint(4, 1) << int(Qt::Key_Down) << QPoint(4, 1);
        // Starting in header row 0, which code selected, Down moves into the first non-fixed row.
        // Up from row 1 and Left from column 1 stay put.
        QTest::newRow("from a header cell set by code") << QPoint(0, 1) << int(Qt::Key_Down) << QPoint(1, 1);
    }
    void arrowsMoveAmongNonFixedCells()
    {
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        TestWindow w;
        FlexGrid& grid = *w.grid;
        grid.setRow(from.x());
        grid.setCol(from.y());
        QTest::keyClick(&grid, Qt::Key(key));
        QCOMPARE(QPoint(grid.Row(), grid.Col()), to);
        // Qt's own currentIndex is kept in step with Row/Col, so the view's key handling and the
        // grid's cell agree.
        QCOMPARE(grid.currentIndex(), grid.model()->index(to.x(), to.y()));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets under test need.
QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
