// FlexGrid: current-cell state, cell formats, twips geometry, and the mouse, key and focus
// handling that turns Qt's events into the grid control's.
#include "platform/FlexGrid.h"

#include "platform/NumberText.h"
#include "platform/Twips.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QtMath>

#include <algorithm>

namespace platform {

namespace {

// Item role holding a cell's own FlexAlign; cells without one follow their column.
constexpr int kAlignRole = Qt::UserRole + 1;

Qt::Alignment qtAlignment(FlexAlign align, const QString& text)
{
    switch (align) {
    case FlexAlign::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case FlexAlign::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexAlign::LeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case FlexAlign::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case FlexAlign::CenterCenter: return Qt::AlignCenter;
    case FlexAlign::CenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexAlign::RightTop: return Qt::AlignRight | Qt::AlignTop;
    case FlexAlign::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case FlexAlign::RightBottom: return Qt::AlignRight | Qt::AlignBottom;
    case FlexAlign::General: break;
    }
    return (isNumericWhole(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int vbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

// Paints every cell in the colours, alignment and font the grid computes for it, so the
// fixed cells follow FixedRows/FixedCols and the grid-wide colours without per-cell copies.
class FlexCellDelegate : public QStyledItemDelegate {
public:
    explicit FlexCellDelegate(FlexGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        m_grid->styleCell(option, index);
        fitToCell(option);
    }

private:
    // Fonts here can run wider than the ones the grid sizes were chosen for: rather than cut
    // a one-line text short, draw it just small enough to fit the cell.
    static void fitToCell(QStyleOptionViewItem* option)
    {
        if (option->text.isEmpty() || option->text.contains(QLatin1Char('\n')))
            return;
        constexpr int kMargins = 10;
        const int room = option->rect.width() - kMargins;
        const int needed = QFontMetrics(option->font).horizontalAdvance(option->text);
        if (room <= 0 || needed <= room)
            return;
        const double scale = std::max(0.7, static_cast<double>(room) / needed);
        option->font.setPointSizeF(option->font.pointSizeF() * scale);
    }

    FlexGrid* m_grid;
};

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(2, 2, parent)
    , m_colAlign(2, FlexAlign::General)
{
    const QPalette system = palette();
    m_back = system.color(QPalette::Base);
    m_fore = system.color(QPalette::Text);
    m_backFixed = system.color(QPalette::Button);
    m_foreFixed = system.color(QPalette::ButtonText);
    // The viewport paints Base where there are no cells; the cells paint their own colours.
    setPaletteColor(QPalette::Base, system.color(QPalette::Dark));

    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Small rows (270 twips = 18 px) must not be raised to the font-based minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setFrameShape(QFrame::NoFrame);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    // Code moves the current cell to write into it; that must not scroll the grid.
    setAutoScroll(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(new FlexCellDelegate(this));
    // Drop the margins the header views had, so the viewport starts at the grid's corner even
    // before the grid is first shown.
    updateGeometries();
    makeCurrent(m_row, m_col);
}

void FlexGrid::setRows(int n)
{
    if (n < m_fixedRows) {
        qWarning("FlexGrid: Rows %d is less than FixedRows %d", n, m_fixedRows);
        return;
    }
    setRowCount(n);
    makeCurrent(qMin(m_row, qMax(0, n - 1)), m_col);
}

void FlexGrid::setCols(int n)
{
    if (n < m_fixedCols) {
        qWarning("FlexGrid: Cols %d is less than FixedCols %d", n, m_fixedCols);
        return;
    }
    setColumnCount(n);
    m_colAlign.resize(static_cast<size_t>(n), FlexAlign::General);
    makeCurrent(m_row, qMin(m_col, qMax(0, n - 1)));
}

void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || n > rowCount()) {
        qWarning("FlexGrid: FixedRows %d outside 0..Rows", n);
        return;
    }
    m_fixedRows = n;
    viewport()->update();
}

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > columnCount()) {
        qWarning("FlexGrid: FixedCols %d outside 0..Cols", n);
        return;
    }
    m_fixedCols = n;
    viewport()->update();
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= rowCount()) {
        qWarning("FlexGrid: invalid Row value %d", r);
        return;
    }
    makeCurrent(r, m_col);
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= columnCount()) {
        qWarning("FlexGrid: invalid Col value %d", c);
        return;
    }
    makeCurrent(m_row, c);
}

QString FlexGrid::Text() const { return TextMatrix(m_row, m_col); }

void FlexGrid::setText(const QString& text) { setTextMatrix(m_row, m_col, text); }

QString FlexGrid::TextMatrix(int r, int c) const
{
    if (!checkCell(r, c, "TextMatrix"))
        return {};
    const QTableWidgetItem* it = item(r, c);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int r, int c, const QString& text)
{
    if (checkCell(r, c, "TextMatrix"))
        cellItem(r, c)->setText(text);
}

FlexAlign FlexGrid::CellAlignment() const
{
    return isCell(m_row, m_col) ? alignmentOf(m_row, m_col) : FlexAlign::General;
}

void FlexGrid::setCellAlignment(FlexAlign align)
{
    if (checkCell(m_row, m_col, "CellAlignment"))
        cellItem(m_row, m_col)->setData(kAlignRole, static_cast<int>(align));
}

QColor FlexGrid::CellBackColor() const { return isCell(m_row, m_col) ? backColorOf(m_row, m_col) : m_back; }

void FlexGrid::setCellBackColor(const QColor& color)
{
    if (checkCell(m_row, m_col, "CellBackColor"))
        cellItem(m_row, m_col)->setBackground(color);
}

void FlexGrid::setCellForeColor(const QColor& color)
{
    if (checkCell(m_row, m_col, "CellForeColor"))
        cellItem(m_row, m_col)->setForeground(color);
}

double FlexGrid::CellFontSize() const
{
    if (const QTableWidgetItem* it = isCell(m_row, m_col) ? item(m_row, m_col) : nullptr) {
        const QVariant v = it->data(Qt::FontRole);
        // A cell's font holds only what was set on the cell; the rest comes from the grid.
        if (v.isValid() && (qvariant_cast<QFont>(v).resolveMask() & QFont::SizeResolved))
            return qvariant_cast<QFont>(v).pointSizeF();
    }
    return font().pointSizeF();
}

void FlexGrid::setCellFontSize(double points)
{
    if (!checkCell(m_row, m_col, "CellFontSize"))
        return;
    QTableWidgetItem* it = cellItem(m_row, m_col);
    const QVariant v = it->data(Qt::FontRole);
    QFont f = v.isValid() ? qvariant_cast<QFont>(v) : QFont();
    f.setPointSizeF(points);
    it->setFont(f);
}

void FlexGrid::setCellFontBold(bool bold)
{
    if (!checkCell(m_row, m_col, "CellFontBold"))
        return;
    QTableWidgetItem* it = cellItem(m_row, m_col);
    const QVariant v = it->data(Qt::FontRole);
    QFont f = v.isValid() ? qvariant_cast<QFont>(v) : QFont();
    f.setBold(bold);
    it->setFont(f);
}

void FlexGrid::setColAlignment(int c, FlexAlign align)
{
    if (c < 0 || c >= columnCount()) {
        qWarning("FlexGrid: ColAlignment: invalid column %d", c);
        return;
    }
    m_colAlign[static_cast<size_t>(c)] = align;
    viewport()->update();
}

void FlexGrid::setBackColor(const QColor& color)
{
    m_back = color;
    viewport()->update();
}

void FlexGrid::setBackColorFixed(const QColor& color)
{
    m_backFixed = color;
    viewport()->update();
}

void FlexGrid::setForeColor(const QColor& color)
{
    m_fore = color;
    viewport()->update();
}

void FlexGrid::setForeColorFixed(const QColor& color)
{
    m_foreFixed = color;
    viewport()->update();
}

QColor FlexGrid::BackColorBkg() const { return palette().color(QPalette::Base); }

void FlexGrid::setBackColorBkg(const QColor& color) { setPaletteColor(QPalette::Base, color); }

// Styles derive the grid line colour from their own palette rules (Fusion from Window), so
// only a style sheet sets it the same way in every style.
void FlexGrid::setGridColor(const QColor& color)
{
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(color.name()));
}

void FlexGrid::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

int FlexGrid::ColWidth(int c) const
{
    if (c < 0 || c >= columnCount()) {
        qWarning("FlexGrid: ColWidth: invalid column %d", c);
        return 0;
    }
    return columnWidth(c) * kTwipsPerPixel;
}

void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= columnCount()) {
        qWarning("FlexGrid: ColWidth: invalid column %d", c);
        return;
    }
    setColumnWidth(c, twipsToPixels(twips));
}

int FlexGrid::RowHeight(int r) const
{
    if (r < 0 || r >= rowCount()) {
        qWarning("FlexGrid: RowHeight: invalid row %d", r);
        return 0;
    }
    return rowHeight(r) * kTwipsPerPixel;
}

void FlexGrid::setRowHeight(int r, int twips)
{
    if (r < 0 || r >= rowCount()) {
        qWarning("FlexGrid: RowHeight: invalid row %d", r);
        return;
    }
    QTableWidget::setRowHeight(r, twipsToPixels(twips));
}

// The client area is the viewport, whose corner is the grid's own corner (no frame, no
// header views), so these offsets are also offsets from the grid's Left and Top.
int FlexGrid::CellLeft() const { return columnViewportPosition(m_col) * kTwipsPerPixel; }

int FlexGrid::CellTop() const { return rowViewportPosition(m_row) * kTwipsPerPixel; }

int FlexGrid::CellWidth() const { return columnWidth(m_col) * kTwipsPerPixel; }

int FlexGrid::CellHeight() const { return rowHeight(m_row) * kTwipsPerPixel; }

QRect FlexGrid::cellRectInParent(int r, int c) const
{
    if (!isCell(r, c))
        return {};
    const QRect inViewport(columnViewportPosition(c), rowViewportPosition(r), columnWidth(c), rowHeight(r));
    return inViewport.translated(pos() + viewport()->pos());
}

// A press makes the cell current before MouseDown, because the handlers read Row and Col.
// Only the left button selects, and never a fixed cell or the empty area beside the cells.
void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF p = event->position();
    m_leftPressed = event->button() == Qt::LeftButton;
    if (m_leftPressed) {
        const int r = rowAt(qFloor(p.y()));
        const int c = columnAt(qFloor(p.x()));
        if (r >= m_fixedRows && c >= m_fixedCols)
            makeCurrent(r, c);
    }
    emit MouseDown(
        vbButton(event->button()), vbShift(event->modifiers()), p.x() * kTwipsPerPixel, p.y() * kTwipsPerPixel);
}

// Click follows MouseUp when a left press on the grid is released over the grid.
void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF p = event->position();
    const bool click = event->button() == Qt::LeftButton && m_leftPressed && viewport()->rect().contains(p.toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    emit MouseUp(
        vbButton(event->button()), vbShift(event->modifiers()), p.x() * kTwipsPerPixel, p.y() * kTwipsPerPixel);
    if (click)
        emit Click();
}

// No caller handles a double click: its second press counts as another press.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// Dragging neither selects nor moves the current cell.
void FlexGrid::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

// Arrow keys move the current cell among the non-fixed cells (so a screen reader can walk
// the cells); every other key goes to the window as the grid does not edit.
void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    int r = m_row;
    int c = m_col;
    switch (event->key()) {
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    if (isCell(r, c) && !isFixed(r, c)) {
        makeCurrent(r, c);
        scrollTo(model()->index(r, c));
    }
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit GotFocus();
}

bool FlexGrid::checkCell(int r, int c, const char* what) const
{
    if (isCell(r, c))
        return true;
    qWarning("FlexGrid: %s: no cell at row %d, column %d", what, r, c);
    return false;
}

QTableWidgetItem* FlexGrid::cellItem(int r, int c)
{
    QTableWidgetItem* it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled);
        setItem(r, c, it);
    }
    return it;
}

FlexAlign FlexGrid::alignmentOf(int r, int c) const
{
    if (const QTableWidgetItem* it = item(r, c)) {
        const QVariant v = it->data(kAlignRole);
        if (v.isValid())
            return static_cast<FlexAlign>(v.toInt());
    }
    return m_colAlign[static_cast<size_t>(c)];
}

QColor FlexGrid::backColorOf(int r, int c) const
{
    if (const QTableWidgetItem* it = item(r, c)) {
        if (it->data(Qt::BackgroundRole).isValid())
            return it->background().color();
    }
    return isFixed(r, c) ? m_backFixed : m_back;
}

void FlexGrid::styleCell(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    const int r = index.row();
    const int c = index.column();
    option->backgroundBrush = backColorOf(r, c);
    if (!index.data(Qt::ForegroundRole).isValid())
        option->palette.setColor(QPalette::Text, isFixed(r, c) ? m_foreFixed : m_fore);
    option->displayAlignment = qtAlignment(alignmentOf(r, c), option->text);
    // Some styles tint the cell under the mouse, which would hide its own back colour.
    option->state &= ~QStyle::State_MouseOver;
}

// Qt's current index follows ours, for the focus rectangle and for screen readers.
void FlexGrid::makeCurrent(int r, int c)
{
    m_row = r;
    m_col = c;
    if (isCell(r, c))
        selectionModel()->setCurrentIndex(model()->index(r, c), QItemSelectionModel::NoUpdate);
}

void FlexGrid::setPaletteColor(QPalette::ColorRole role, const QColor& color)
{
    QPalette p = palette();
    p.setColor(role, color);
    setPalette(p);
}

} // namespace platform
