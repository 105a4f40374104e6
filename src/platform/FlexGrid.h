// FlexGrid: the grid control of the windows, over QTableWidget. Cells are addressed through a
// current row and column, the fixed (header) rows and columns are ordinary cells inside the
// grid, and sizes, offsets and mouse positions are in twips.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <vector>

class QStyleOptionViewItem;

namespace platform {

// Cell alignments, numbered as the grid control numbers them. The windows use CenterCenter
// for "centred" and LeftCenter for "left-aligned, vertically centred". General (the default
// of every column) shows a number right-aligned and any other text left-aligned, both
// vertically centred.
enum class FlexAlign {
    LeftTop = 0,
    LeftCenter = 1,
    LeftBottom = 2,
    CenterTop = 3,
    CenterCenter = 4,
    CenterBottom = 5,
    RightTop = 6,
    RightCenter = 7,
    RightBottom = 8,
    General = 9,
};

class FlexCellDelegate;

// A grid of text cells. Row 0 and column 0 are fixed by default; new grids have 2 rows and
// 2 columns with cell (1, 1) current. The grid draws no frame, so its own top-left corner is
// the corner of cell (0, 0) when unscrolled: mouse positions, CellLeft/CellTop and the
// grid's position in its parent share one origin, and an editor placed at
// Left + CellLeft, Top + CellTop covers the current cell.
//
// Out-of-range rows, columns or counts are refused with a warning and change nothing;
// reading a cell that does not exist gives an empty text.
//
// Use the signals below rather than QAbstractItemView's (pressed, clicked): the grid handles
// the mouse itself. setRowHeight takes twips here, unlike QTableView::setRowHeight.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Size of the grid. Changing a count keeps the texts and formats of the remaining cells;
    // new cells are empty. The current cell moves back inside the grid when it shrinks.
    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    // Header rows at the top and header columns at the left (at most Rows / Cols).
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    // The current cell: code may make any cell current, fixed cells included; a user's click
    // only makes non-fixed cells current.
    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);
    QString Text() const;
    void setText(const QString& text);
    QString TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& text);

    // Format of the current cell. The readers give what the cell shows: its own setting, else
    // the column's alignment, the fixed or normal colours of the grid, the grid's font size.
    FlexAlign CellAlignment() const;
    void setCellAlignment(FlexAlign align);
    QColor CellBackColor() const;
    void setCellBackColor(const QColor& color);
    void setCellForeColor(const QColor& color);
    double CellFontSize() const;
    void setCellFontSize(double points);
    void setCellFontBold(bool bold);
    // Alignment of the cells of column c that have none of their own.
    void setColAlignment(int c, FlexAlign align);

    // Grid-wide look. Defaults: cells on the window base colour with window text, fixed cells
    // on the button face colour with button text, the area outside the cells dark grey.
    // Word wrap (QTableView::setWordWrap) is off by default.
    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor& color);
    QColor BackColorFixed() const { return m_backFixed; }
    void setBackColorFixed(const QColor& color);
    QColor ForeColor() const { return m_fore; }
    void setForeColor(const QColor& color);
    QColor ForeColorFixed() const { return m_foreFixed; }
    void setForeColorFixed(const QColor& color);
    QColor BackColorBkg() const;
    void setBackColorBkg(const QColor& color);
    void setGridColor(const QColor& color);
    void setFontSize(double points);

    // Sizes in twips, kept as whole pixels: a width of 2000 twips becomes 133 pixels and
    // reads back as 1995.
    int ColWidth(int c) const;
    void setColWidth(int c, int twips);
    int RowHeight(int r) const;
    void setRowHeight(int r, int twips);

    // The current cell in twips of the grid's client area, after scrolling.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // Cell (r, c) in pixels of the grid's parent.
    QRect cellRectInParent(int r, int c) const;

signals:
    // Raised on the release of a left-button press on the grid, after MouseUp. A double click
    // counts as two presses and two clicks.
    void Click();
    // Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt (added together); x and
    // y in twips of the client area. A left press on a non-fixed cell has already made that
    // cell current.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // The grid has received the keyboard focus; a handler may move the focus on at once.
    void GotFocus();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class FlexCellDelegate;

    bool isCell(int r, int c) const { return r >= 0 && r < rowCount() && c >= 0 && c < columnCount(); }
    bool checkCell(int r, int c, const char* what) const;
    bool isFixed(int r, int c) const { return r < m_fixedRows || c < m_fixedCols; }
    QTableWidgetItem* cellItem(int r, int c);
    FlexAlign alignmentOf(int r, int c) const;
    QColor backColorOf(int r, int c) const;
    void styleCell(QStyleOptionViewItem* option, const QModelIndex& index) const;
    void makeCurrent(int r, int c);
    void setPaletteColor(QPalette::ColorRole role, const QColor& color);

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    std::vector<FlexAlign> m_colAlign;
    QColor m_back;
    QColor m_backFixed;
    QColor m_fore;
    QColor m_foreFixed;
    bool m_leftPressed = false;
};

} // namespace platform
