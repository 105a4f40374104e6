// The constants grids and views: the builder of the three grids, the engineering/native view
// switch with the two "Display Engineering Units" boxes, the hex image, and the customer-ID
// boxes with their relabelling and pack-configuration warnings.
#include "eeprom/FlashGrids.h"

#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/ConstantRows.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashRows.h"
#include "eeprom/RowConversions.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

using platform::FlexAlign;
using platform::FlexGrid;
using platform::vbColor;

namespace {

constexpr uint32_t kLabelBack = 0xF0F0F0; // name and unit cells, hex data cells
constexpr uint32_t kValueBack = 0xFFFFFF;
constexpr uint32_t kBlankedBack = 0x000001; // the idle half of a byte used as customer ID

struct GridShape {
    std::array<const char*, 4> headers;
    std::array<int, 4> widths;
    int cols;
    int headerHeight;
    int bodyHeight;
};

constexpr GridShape kEngineeringShape {{"Name", "Value", "Unit", nullptr}, {2000, 900, 1150, 0}, 3, 390, 280};
constexpr GridShape kNativeShape {{"Name", "Value", "LSB Value", nullptr}, {2000, 800, 1350, 0}, 3, 495, 355};
constexpr GridShape kHexShape {{"Addr", "Data", "Addr", "Data"}, {800, 800, 800, 800}, 4, 390, 270};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

void setCellFormat(FlexGrid* g, int r, int c, FlexAlign align, const QColor* back)
{
    g->setRow(r);
    g->setCol(c);
    g->setCellAlignment(align);
    if (back)
        g->setCellBackColor(*back);
}

// Hides the grid while it is built and gives it its size and header row height.
void buildHeader(FlexGrid* g, const GridShape& shape, int rows)
{
    g->hide();
    g->setCols(shape.cols);
    g->setRows(rows);
    g->setRowHeight(0, shape.headerHeight);
}

void writeHeaderCells(FlexGrid* g, const GridShape& shape)
{
    g->setRow(0);
    for (int c = 0; c < shape.cols; ++c) {
        g->setCol(c);
        g->setText(text(shape.headers[static_cast<size_t>(c)]));
        g->setColWidth(c, shape.widths[static_cast<size_t>(c)]);
        g->setCellAlignment(FlexAlign::CenterCenter);
        g->setCellFontSize(10);
    }
}

// The grid's widget takes exactly the size of its cells, so no empty area shows beside or
// below them (the grid draws no frame).
void fitToCells(FlexGrid* g)
{
    int width = 0;
    for (int c = 0; c < g->Cols(); ++c)
        width += g->ColWidth(c);
    int height = 0;
    for (int r = 0; r < g->Rows(); ++r)
        height += g->RowHeight(r);
    platform::setGeometryTwips(g, platform::leftTwips(g), platform::topTwips(g), width, height);
}

void buildConstantsGrid(FlexGrid* g, const GridShape& shape, std::span<const ConstantRow> rows)
{
    const int rowCount = static_cast<int>(rows.size()) + 1;
    buildHeader(g, shape, rowCount);
    for (int r = 1; r < rowCount; ++r)
        g->setTextMatrix(r, 1, QString());
    writeHeaderCells(g, shape);
    const QColor labelBack = vbColor(kLabelBack);
    for (int r = 1; r < rowCount; ++r) {
        g->setRowHeight(r, shape.bodyHeight);
        setCellFormat(g, r, 0, FlexAlign::LeftCenter, &labelBack);
        setCellFormat(g, r, 1, FlexAlign::LeftCenter, nullptr);
        setCellFormat(g, r, 2, FlexAlign::CenterCenter, &labelBack);
    }
    for (int r = 1; r < rowCount; ++r) {
        g->setTextMatrix(r, 0, text(rows[static_cast<size_t>(r - 1)].name));
        g->setTextMatrix(r, 2, text(rows[static_cast<size_t>(r - 1)].unit));
    }
    g->setCol(0);
    fitToCells(g);
    g->show();
}

// The hex image holds the ten bytes in two address/data column pairs of five rows.
constexpr int kHexRowsPerColumn = 5;

void buildHexGrid(FlexGrid* g)
{
    constexpr int rowCount = kHexRowsPerColumn + 1;
    buildHeader(g, kHexShape, rowCount);
    writeHeaderCells(g, kHexShape);
    const QColor addressBack = QApplication::palette().color(QPalette::HighlightedText);
    const QColor dataBack = vbColor(kLabelBack);
    for (int r = 1; r < rowCount; ++r) {
        g->setRowHeight(r, kHexShape.bodyHeight);
        for (int c = 0; c < kHexShape.cols; ++c)
            setCellFormat(g, r, c, FlexAlign::CenterCenter, c % 2 == 0 ? &addressBack : &dataBack);
    }
    for (int r = 1; r < rowCount; ++r) {
        g->setTextMatrix(r, 0, QStringLiteral("0x") + Hex2(protocol::REG_EEPROM_FIRST + r - 1));
        g->setTextMatrix(r, 2, QStringLiteral("0x") + Hex2(protocol::REG_EEPROM_FIRST + kHexRowsPerColumn + r - 1));
    }
    fitToCells(g);
    g->show();
}

// Top positions (twips) of the controls that move with the view: engineering, native.
struct ViewTops {
    double engineering;
    double native;
};
constexpr ViewTops kImage2Top[2] = {{2550, 2880}, {2760, 3120}};
constexpr ViewTops kBitBoxTop {2640, 3600};
constexpr ViewTops kUseAsIdTop[3] = {{3830, 4080}, {3240, 3720}, {2970, 3360}};
constexpr ViewTops kCheckIdTop {2320, 2760};
constexpr ViewTops kCustIdFrameTop {2160, 2640};
constexpr ViewTops kCustIdFrameHeight {2280, 1815};
// The charge-termination label sits 600 twips under the bit boxes in the engineering view.
// In the native view the boxes move down to its place, and neither side of them has room
// for it (markers and grid to the left, the customer-ID frame to the right), so it goes
// just under them, clear of the buttons below.
constexpr ViewTops kChgTermTop {3240, 3960};

double pick(const ViewTops& t, bool engineering) { return engineering ? t.engineering : t.native; }

// The boxes the rows' labels were last made for; the grids are built with the plain labels.
CustomerIds labelledFor {};

// The text a box change took out of a row because the change made it read otherwise, and
// the reading it is a value in. It goes back when the box does, unless something else has
// filled or emptied the cell since (a read, a write, a load).
struct EmptiedText {
    bool held = false;
    QString text;
    bool asCustomerId = false;
};
constexpr size_t kMostRows = 13;
std::array<std::array<EmptiedText, kMostRows + 1>, 2> emptiedTexts {};

EmptiedText* emptiedTextOf(ConstantView view, int row)
{
    if (row < 1 || row > static_cast<int>(kMostRows))
        return nullptr;
    return &emptiedTexts[view == ConstantView::Engineering ? 0 : 1][static_cast<size_t>(row)];
}

// A row whose text a box change makes read otherwise is emptied: its text, a value in the
// old reading, would be programmed as a byte nobody chose. Set back, the box gives the row
// its text again, so checking and unchecking a box changes nothing.
void rereadValueCell(FlexGrid* g, ConstantView view, int r, bool asCustomerId)
{
    EmptiedText* kept = emptiedTextOf(view, r);
    const QString text = g->TextMatrix(r, 1);
    if (!text.isEmpty()) {
        if (kept)
            *kept = {true, text, !asCustomerId};
        g->setTextMatrix(r, 1, QString());
    } else if (kept && kept->held && kept->asCustomerId == asCustomerId) {
        g->setTextMatrix(r, 1, kept->text);
        *kept = {};
    }
}

// Relabels the customer-ID dependent rows of a view from the boxes. The idle half of a byte
// used as a customer ID is blanked, all three cells darkened; back to plain it gets its
// label colours again.
void relabelCustomerIdRows(FlexGrid* g, ConstantView view, const CustomerIds& before, const CustomerIds& ids)
{
    const std::span<const ConstantRow> rows = constantRows(view);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const ConstantRow& row = rows[static_cast<size_t>(r - 1)];
        if (row.customerId.box < 0)
            continue;
        const RowLabel label = customerIdLabel(row, ids);
        g->setTextMatrix(r, 0, label.name);
        g->setTextMatrix(r, 2, label.unit);
        if (customerIdChangesReading(row) && usedAsCustomerId(row, before) != usedAsCustomerId(row, ids))
            rereadValueCell(g, view, r, usedAsCustomerId(row, ids));
        if (!row.customerId.idleHalf)
            continue;
        const std::array<uint32_t, 3> backs = label.blanked
            ? std::array<uint32_t, 3> {kBlankedBack, kBlankedBack, kBlankedBack}
            : std::array<uint32_t, 3> {kLabelBack, kValueBack, kLabelBack};
        for (int c = 0; c < 3; ++c) {
            g->setRow(r);
            g->setCol(c);
            g->setCellBackColor(vbColor(backs[static_cast<size_t>(c)]));
        }
    }
}

// Runs chkUseAsId_MouseDown on a mouse press, before the box toggles on the release. A
// double click's second press toggles the box too, so it counts as a press.
class UseAsIdPressFilter : public QObject {
public:
    UseAsIdPressFilter(int16_t index, QObject* parent)
        : QObject(parent)
        , m_index(index)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            chkUseAsId_MouseDown(m_index);
        return QObject::eventFilter(watched, event);
    }

private:
    int16_t m_index;
};

} // namespace

void InitFlashGrids(int16_t)
{
    Form2& f = Form2::instance();
    buildConstantsGrid(f.gFlash[0], kEngineeringShape, constantRows(ConstantView::Engineering));
    buildConstantsGrid(f.gFlash[2], kNativeShape, constantRows(ConstantView::Native));
    buildHexGrid(f.gFlash[1]);
    labelledFor = {};
    forgetEmptiedTexts();
}

void forgetEmptiedText(int16_t iGrid, int row)
{
    if (EmptiedText* kept = iGrid == 0 || iGrid == 2 ? emptiedTextOf(static_cast<ConstantView>(iGrid), row) : nullptr)
        *kept = {};
}

void forgetEmptiedTexts() { emptiedTexts = {}; }

void AdjustUnitsColumn(bool bMode)
{
    Delay(0.2f);
    Form2& f = Form2::instance();
    bUseEngUnits = bMode;
    WriteProfileString(QStringLiteral("System"), QStringLiteral("Use Eng Units"), trueFalse(bMode), sIniFile);
    if (bMode) {
        f.gFlash[0]->show();
        f.gFlash[2]->hide();
        f.txtFlashWrite[2]->hide();
    } else {
        f.gFlash[2]->show();
        f.gFlash[0]->hide();
        f.txtFlashWrite[0]->hide();
    }
    using platform::setTopTwips;
    for (size_t i = 0; i < 2; ++i)
        setTopTwips(f.Image2[i], pick(kImage2Top[i], bMode));
    setTopTwips(f.lblChgTermVltg, pick(kChgTermTop, bMode));
    for (size_t i = 16; i <= 23; ++i)
        setTopTwips(f.txtBitBold[i], pick(kBitBoxTop, bMode));
    for (size_t i = 0; i < 3; ++i)
        setTopTwips(f.chkUseAsId[i], pick(kUseAsIdTop[i], bMode));
    setTopTwips(f.lblCheckID, pick(kCheckIdTop, bMode));
    platform::setGeometryTwips(f.shpCustID, platform::leftTwips(f.shpCustID), pick(kCustIdFrameTop, bMode),
        platform::widthTwips(f.shpCustID), pick(kCustIdFrameHeight, bMode));
}

void ChkEngUnits_Click(int16_t Index)
{
    // Until the switch has set the units flag, the box and the flag disagree: no bus
    // command may start inside the switch's wait and pick a grid by the box.
    BoardBusy busy;
    Form2& f = Form2::instance();
    // Setting the other box runs this handler for it once; the second round finds both
    // boxes equal, so no further change (and no further signal) follows.
    if (Index == 1)
        f.ChkEngUnits[0]->setChecked(f.ChkEngUnits[1]->isChecked());
    else if (Index == 0)
        f.ChkEngUnits[1]->setChecked(f.ChkEngUnits[0]->isChecked());
    if (!f.ChkEngUnits[0]->isChecked()) {
        AdjustUnitsColumn(false);
        f.lblUnit->setText(QStringLiteral("3uVh"));
    } else {
        AdjustUnitsColumn(true);
        f.lblUnit->setText(QStringLiteral("mAh"));
    }
}

int16_t constantsGridInUse() { return Form2::instance().ChkEngUnits[0]->isChecked() ? 0 : 2; }

QString rowsWithoutValueIn(int16_t iGrid)
{
    if (iGrid != 0 && iGrid != 2)
        return QString();
    const FlexGrid* g = Form2::instance().gFlash[static_cast<size_t>(iGrid)];
    QStringList names;
    QStringList values;
    for (int r = 1; r < g->Rows(); ++r) {
        names << g->TextMatrix(r, 0);
        values << g->TextMatrix(r, 1);
    }
    const RowContext context {sngRs, iGrid == 0, customerIdBoxes()};
    return describeRowsWithoutValue(rowsWithoutValue(static_cast<ConstantView>(iGrid), names, values, context));
}

namespace {

QString checkedText(bool checked) { return checked ? QStringLiteral("checked") : QStringLiteral("unchecked"); }

const QString kLoadStartsARun
    = QStringLiteral("a load starts a new production run: the counters are zeroed and serial numbers start again from 1");

} // namespace

QString rowsWithoutValueRemedy()
{
    if (!loadedConstantsView) {
        return QStringLiteral("Enter a value in each of these rows, or load a constants file (File > Open Gas Gauge "
                              "EEPROM Constants; ")
            + kLoadStartsARun + QStringLiteral(").");
    }
    const LoadedConstantsView& loaded = *loadedConstantsView;
    const bool viewDiffers = (constantsGridInUse() == 0) != loaded.engineering;
    const CustomerIds boxes = customerIdBoxes();
    const bool boxesDiffer = boxes != loaded.customerIds;
    QStringList steps;
    if (viewDiffers) {
        // The box shows only on that page, and takes a click only after that login.
        steps << QStringLiteral("switch \"Display Engineering Units\" (on the \"Engineering\" page, after the "
                                "master-password login) back to ")
                + checkedText(loaded.engineering);
    }
    if (boxesDiffer) {
        QStringList states;
        // Only the boxes that changed: the others need nothing, and not every box is shown.
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i] != loaded.customerIds[i])
                states << QStringLiteral("ID #%1 ").arg(i + 1) + checkedText(loaded.customerIds[i]);
        }
        steps << QStringLiteral("set the customer-ID boxes back (") + states.join(QStringLiteral(", ")) + u')';
    }
    const QString reload = QStringLiteral("load the constants file again (File > Open Gas Gauge EEPROM Constants); ")
        + kLoadStartsARun + u'.';
    if (steps.isEmpty())
        return QStringLiteral("Please ") + reload;
    return QStringLiteral("To keep the production run going, ") + steps.join(QStringLiteral(" and "))
        + QStringLiteral(", as the constants file was loaded. Otherwise ") + reload;
}

bool senseResistorMissingIn(int16_t iGrid)
{
    if (iGrid != 0 && iGrid != 2)
        return false;
    const RowContext context {sngRs, bUseEngUnits, customerIdBoxes()};
    const std::span<const ConstantRow> rows = constantRows(static_cast<ConstantView>(iGrid));
    return std::any_of(
        rows.begin(), rows.end(), [&context](const ConstantRow& row) { return senseResistorMissing(row, context); });
}

namespace {

// A byte of the image as two hex digits; a byte whose read failed shows nothing.
QString imageText(size_t index)
{
    const std::optional<uint8_t>& byte = yEEShadow[index];
    return byte ? Hex2(*byte) : QString();
}

} // namespace

void ShowEEImage()
{
    FlexGrid* g = Form2::instance().gFlash[1];
    g->setCol(1);
    for (int r = 1; r <= 5; ++r) {
        g->setRow(r);
        g->setText(imageText(static_cast<size_t>(r - 1)));
    }
    g->setCol(3);
    for (int r = 1; r <= 5; ++r) {
        g->setRow(r);
        g->setText(imageText(static_cast<size_t>(r + 4)));
    }
}

void ShowEEImageByte(uint8_t yAddr)
{
    if (yAddr < protocol::REG_EEPROM_FIRST || yAddr > protocol::REG_EEPROM_LAST)
        return;
    const int index = yAddr - protocol::REG_EEPROM_FIRST;
    Form2::instance().gFlash[1]->setTextMatrix(
        1 + index % kHexRowsPerColumn, index < kHexRowsPerColumn ? 1 : 3, imageText(static_cast<size_t>(index)));
}

void chkUseAsId_MouseDown(int16_t Index)
{
    if (Index != 0 && Index != 1)
        return;
    Form2& f = Form2::instance();
    const auto i = static_cast<size_t>(Index);
    if (!f.chkUseAsId[i]->isChecked())
        f.bCustIdClicked[i] = 1;
}

void chkUseAsId_Click(int16_t Index)
{
    Form2& f = Form2::instance();
    // The box renames rows and changes how they read: an open cell editor would write its
    // text to a row that now means another thing.
    hideFlashEditors();
    const bool id1 = f.chkUseAsId[0]->isChecked();
    const bool id2 = f.chkUseAsId[1]->isChecked();
    const bool id3 = f.chkUseAsId[2]->isChecked();
    const QString system = QStringLiteral("System");
    WriteProfileString(system, QStringLiteral("Use CustID3"), trueFalse(id3), sIniFile);
    WriteProfileString(system, QStringLiteral("Use CustID2"), trueFalse(id2), sIniFile);
    WriteProfileString(system, QStringLiteral("Use CustID1"), trueFalse(id1), sIniFile);

    // The pack configuration is read for the warnings of a click, which only the master
    // login's page offers: the module's EEPROM is that login's. A box a load sets without it
    // reads nothing and warns of nothing (no box was clicked).
    QString packConfig;
    if (constantsEditAllowed) {
        int32_t readStatus = 0;
        ReadWriteFlashConstant(kHexByte, protocol::REG_EE_PACK_CONFIGURATION, packConfig, false, true, &readStatus);
        ShowCommStatus(readStatus); // a lost read must not pass for a byte of 00
    }
    // A read that failed gives no text, judged as 0: nothing says the pack configuration
    // allows the ID, so a click that checks a box warns.
    const int16_t p = std::max<int16_t>(HexToByte(packConfig), 0);
    if ((p & protocol::PACKCFG_DCFIX) == 0 && f.bCustIdClicked[1] == 1)
        platform::MsgBox(QStringLiteral("Must set pkcfg[1]=1"));
    if ((p & protocol::PACKCFG_TCFIX) == 0 && f.bCustIdClicked[0] == 1)
        platform::MsgBox(QStringLiteral("Must set pkcfg[0]=1"));
    if (Index == 0 || Index == 1)
        f.bCustIdClicked[static_cast<size_t>(Index)] = 0;

    // The gauge read and the messages let other events run, so the boxes are read again.
    const CustomerIds ids = customerIdBoxes();
    FlexGrid* eng = f.gFlash[0];
    // Colouring needs the current cell; the row conversions and the cell editor rely on it,
    // so it is put back afterwards.
    const int row = eng->Row();
    const int col = eng->Col();
    relabelCustomerIdRows(eng, ConstantView::Engineering, labelledFor, ids);
    eng->setRow(row);
    eng->setCol(col);
    relabelCustomerIdRows(f.gFlash[2], ConstantView::Native, labelledFor, ids);
    labelledFor = ids;
}

void connectFlashGridHandlers(Form2& f)
{
    for (int i = 0; i < 2; ++i)
        QObject::connect(f.ChkEngUnits[static_cast<size_t>(i)], &QCheckBox::stateChanged, &f,
            [i] { ChkEngUnits_Click(static_cast<int16_t>(i)); });
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = f.chkUseAsId[static_cast<size_t>(i)];
        box->installEventFilter(new UseAsIdPressFilter(static_cast<int16_t>(i), box));
        QObject::connect(box, &QCheckBox::stateChanged, &f, [i] { chkUseAsId_Click(static_cast<int16_t>(i)); });
    }
}
