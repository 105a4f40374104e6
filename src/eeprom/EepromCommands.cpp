// Read EEPROM, Write all EEPROM, the cell editors and the sense resistor. While one of the
// bus operations runs, a busy guard locks every control that could start another one or
// change the constants, and puts everything back on every way out.
#include "eeprom/EepromCommands.h"

#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/ControlLock.h"
#include "app/EditorKeys.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/SelectOnFocus.h"
#include "app/Settings.h"
#include "comm/BoardProtocol.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/AutoProgramPrompts.h"
#include "eeprom/ConstantRows.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "eeprom/RowConversions.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"
#include "platform/ProgramEnding.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace p = protocol;

constexpr int16_t kEnter = 13;
constexpr int16_t kEscape = 27;

// The programming pulse that commits one EEPROM row: the GPIO line on, 5 ms, off. The off
// goes out on every way through, also when the window closes during the 5 ms.
void programmingPulse(int32_t& firstFailure)
{
    keepFirstFailure(firstFailure, WriteBoardI2C(p::BOARD_LOAD_SWITCH, p::BOARD_ON, 0, 0));
    Delay(0.005f);
    keepFirstFailure(firstFailure, WriteBoardI2C(p::BOARD_LOAD_SWITCH, p::BOARD_OFF, 0, 0));
}

// Locks everything that could start another bus operation or change the constants while
// one runs, and restores it all when it goes out of scope. Without it a nested Enter write
// could program every row from one stale text, or a units switch could index rows the
// other grid does not have.
class BusyGuard {
public:
    BusyGuard()
    {
        Form2& f = Form2::instance();
        m_wasIdle = bFlashIdle;
        bFlashIdle = false;
        lock(f.cmdReadAllFlash);
        lock(f.cmdWriteAllFlash);
        lock(f.txtFlashWrite[0]);
        lock(f.txtFlashWrite[2]);
        for (auto* box : f.ChkEngUnits)
            lock(box);
        for (auto* box : f.chkUseAsId)
            lock(box);
        for (auto* box : f.chkTestEnable)
            lock(box);
        lock(f.txtRs);
        lockAction(f.mnuFileOpenDataEEPROM);
        lockAction(f.mnuFileSaveDataEEPROM);
        lockAction(f.mnuOptionsCommportSelect[1]);
        lockAction(f.mnuOptionsCommportSelect[2]);
    }
    ~BusyGuard()
    {
        m_controls.release();
        Form2::instance().SetMenuPattern(100);
        bFlashIdle = m_wasIdle;
        bUseTypedValue = false;
        if (m_busyPointer)
            QApplication::restoreOverrideCursor();
    }
    // The hourglass from here to the end of the operation.
    void showBusyPointer()
    {
        if (!m_busyPointer)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busyPointer = true;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    void lock(QWidget* w) { m_controls.lock(w); }
    void lockAction(QAction* a) { m_controls.lock(a); }
    ControlLock m_controls;
    bool m_wasIdle = true;
    bool m_busyPointer = false;
};

bool senseResistorValid(const QString& text) { return senseResistorOfEntry(text) > 0; }

void writeRsSetting()
{
    WriteProfileString(QStringLiteral("System"), QStringLiteral("Rs"), platform::formatFloat(sngRs), sIniFile);
}

void placeEditor(platform::FlexGrid* grid, QLineEdit* editor)
{
    platform::setGeometryTwips(editor, platform::leftTwips(grid) + grid->CellLeft(),
        platform::topTwips(grid) + grid->CellTop(), 820, platform::heightTwips(editor));
    editor->setText(grid->Text());
    editor->show();
    editor->raise();
    editor->setFocus();
}

// A text that is no value of its row would be committed as 0 or as a part of what was meant:
// one message names the row, the text and what the row takes, and nothing is sent. True when
// the text was refused.
bool refuseTextWithoutValue(const ConstantRow& row, const QString& name, const QString& text, const RowContext& context)
{
    const ValueFault fault = rowValueFault(row, text, context);
    if (fault == ValueFault::None)
        return false;
    platform::MsgBox(
        QStringLiteral("Nothing was written to the module: ") + describeValueFault(name, text, fault, rowTakesHex(row, context.customerIds))
            + u'.',
        platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return true;
}

// The customer-ID boxes as they were when the open editor was opened: they decide how its
// row reads the text typed.
CustomerIds editorBoxes {};

// Read EEPROM and Write all EEPROM read or program the module's constants, which the master
// login reserves to the engineer: without it they send nothing, whatever reached them, and
// their end enables the two buttons again only under it (a page left meanwhile keeps them
// as it set them).
void enableButtonsUnderTheLogin(Form2& f)
{
    f.cmdReadAllFlash->setEnabled(constantsEditAllowed);
    f.cmdWriteAllFlash->setEnabled(constantsEditAllowed);
}

// The grid's keys move its current cell away from the cell the editor stands over: the
// editor closes rather than stay over a row the grid has left.
class GridKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End: hideFlashEditors(); break;
            default: break;
            }
        }
        return false;
    }
};

// Clicks on a tab strip close the editors.
class ClickFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            hideFlashEditors();
        return false;
    }
};

} // namespace

void cmdReadAllFlash_Click()
{
    if (boardBusy() || !constantsEditAllowed)
        return;
    Form2& f = Form2::instance();
    if (!senseResistorValid(f.txtRs->text())) {
        platform::MsgBox(
            QStringLiteral("Using default value of Rs = 20 milliohms. Enter a different value if desired."));
        f.txtRs->setText(QStringLiteral("20.0"));
        f.ChkEngUnits[0]->hide();
        sngRs = 20.0f;
        writeRsSetting();
    }
    int32_t firstFailure = 0;
    {
        BoardBusy busy;
        BusyGuard guard;
        guard.showBusyPointer();
        f.SetMenuPattern(1);
        hideFlashEditors();
        const auto gridIndex = constantsGridInUse(); // fixed for the whole loop
        platform::FlexGrid* grid = f.gFlash[static_cast<size_t>(gridIndex)];
        for (int r = 1; r < grid->Rows(); ++r) {
            DoEvents();
            if (platform::programEnding())
                break; // the window is closing: no more rows
            QString value;
            ReadWriteFlashRow(value, gridIndex, r, false, true, &firstFailure);
            grid->setTextMatrix(r, 1, value);
        }
        ShowEEImage();
    }
    enableButtonsUnderTheLogin(f);
    bFlashDataValid = true;
    f.mnuFileSaveDataEEPROM->setEnabled(true);
    f.cmdReadAllFlash->setFocus();
    f.SetMenuPattern(100);
    // A dead link must not pass for a grid of good readings.
    ShowCommStatus(firstFailure);
}

void cmdWriteAllFlash_Click()
{
    if (boardBusy() || !constantsEditAllowed)
        return;
    Form2& f = Form2::instance();
    // Every row is written, so every named row needs a value first: an empty or unreadable
    // cell would be committed as a byte nobody chose. Nothing is sent otherwise.
    const QString lacking = rowsWithoutValueIn(constantsGridInUse());
    if (!lacking.isEmpty()) {
        platform::MsgBox(QStringLiteral("Nothing was written to the module: ") + lacking + QStringLiteral(". ")
                + rowsWithoutValueRemedy(),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        return;
    }
    // Rows that need the sense resistor would be refused one by one, leaving the module half
    // written: refuse the whole write once, before anything is sent.
    if (senseResistorMissingIn(constantsGridInUse())) {
        platform::MsgBox(QStringLiteral("Invalid Sense Resistor Value"));
        return;
    }
    int32_t firstFailure = 0;
    {
        BoardBusy busy;
        BusyGuard guard;
        f.SetMenuPattern(1);
        // Every row's cell is rewritten and the grid's current row moves to the last: an
        // open editor would write its text to whatever row that is.
        hideFlashEditors();
        f.tmrScan->stop();
        if (bShowAutoProgMsg)
            showAutoProgramMsg(&f);
        guard.showBusyPointer();
        const auto gridIndex = constantsGridInUse();
        platform::FlexGrid* grid = f.gFlash[static_cast<size_t>(gridIndex)];
        // Closing the window stops the rows at the next step, but the gate that was opened
        // is always closed again: the program never ends with the gauge open to writes.
        if (!platform::programEnding()) {
            keepFirstFailure(firstFailure, Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_OPEN));
            for (int r = 1; r < grid->Rows(); ++r) {
                DoEvents();
                if (platform::programEnding())
                    break;
                QString value;
                ReadWriteFlashRow(value, gridIndex, r, true, true, &firstFailure);
                grid->setTextMatrix(r, 1, value);
                if (platform::programEnding())
                    break; // its 5 ms could no longer be kept: no pulse is started
                programmingPulse(firstFailure);
            }
            keepFirstFailure(firstFailure, Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED));
        }
        ShowEEImage();
    }
    enableButtonsUnderTheLogin(f);
    f.SetMenuPattern(100);
    ShowCommStatus(firstFailure);
}

void offerWriteAllFlash()
{
    // Elsewhere than on a restricted "Engineering" page the button is enabled as before; on
    // another page it is hidden, and the next visit of "Engineering" decides by its login
    // what it offers. The click itself refuses without the master login.
    if (!eepromButtonsLocked)
        Form2::instance().cmdWriteAllFlash->setEnabled(true);
}

void gFlash_MouseDown(int16_t, int16_t, int16_t, float X, float)
{
    if (X > 1680)
        Form2::instance().bEditArmed = true;
}

void gFlash_Click(int16_t Index)
{
    if (!bFlashIdle || (Index != 0 && Index != 2))
        return;
    Form2& f = Form2::instance();
    // The editor writes the module's EEPROM: without the master login it does not open.
    if (!constantsEditAllowed) {
        f.bEditArmed = false;
        return;
    }
    platform::FlexGrid* grid = f.gFlash[static_cast<size_t>(Index)];
    f.iEditGrid = Index;
    // The idle halves of bytes that serve as customer IDs are not edited.
    const ConstantRow* row = constantRow(static_cast<ConstantView>(Index), grid->Row());
    if (row && idleHalfOfCustomerId(*row, customerIdBoxes()))
        f.bEditArmed = false;
    QLineEdit* editor = f.txtFlashWrite[static_cast<size_t>(Index)];
    if (grid->Col() == 1 && f.bEditArmed) {
        f.iEditRow = static_cast<int16_t>(grid->Row());
        editorBoxes = customerIdBoxes();
        placeEditor(grid, editor);
    } else
        editor->hide();
    f.bEditArmed = false;
}

void txtFlashWrite_KeyPress(int16_t, int16_t KeyAscii)
{
    if (KeyAscii == kEscape) {
        hideFlashEditors();
        return;
    }
    if (KeyAscii != kEnter || boardBusy())
        return;
    Form2& f = Form2::instance();
    // The row is the one the editor was opened over and the text the one typed there,
    // wherever the grid's current row has moved since; nothing that runs during the waits
    // below (another click, a nested read) may redirect the write.
    const int16_t gridIndex = f.iEditGrid == 0 ? 0 : 2;
    platform::FlexGrid* grid = f.gFlash[static_cast<size_t>(gridIndex)];
    QLineEdit* editor = f.txtFlashWrite[static_cast<size_t>(gridIndex)];
    // Only an open editor over the grid in use writes, under the master login, and only while
    // its row reads as it did when it opened: a view or customer-ID box changed since gives
    // the text another meaning, or the row another byte. Such an editor closes unwritten.
    if (!constantsEditAllowed || editor->isHidden() || gridIndex != constantsGridInUse()
        || customerIdBoxes() != editorBoxes) {
        hideFlashEditors();
        return;
    }
    const int row = f.iEditRow;
    QString text = editor->text();
    const ConstantRow* edited = constantRow(static_cast<ConstantView>(gridIndex), row);
    // The row reads the text with the resistor, units and boxes as they are now; the guard
    // below keeps them so until the row is written.
    const RowContext context {sngRs, bUseEngUnits, customerIdBoxes()};
    if (edited && refuseTextWithoutValue(*edited, grid->TextMatrix(row, 0), text, context)) {
        editor->setFocus();
        return;
    }
    // Without the resistor the row has no byte to write: refused before anything is sent,
    // as Write all refuses, so the gate is not opened and no pulse commits anything.
    if (edited && senseResistorMissing(*edited, context)) {
        platform::MsgBox(QStringLiteral("Invalid Sense Resistor Value"));
        editor->setFocus();
        return;
    }
    int32_t firstFailure = 0;
    int32_t status = 0;
    {
        BoardBusy busy;
        BusyGuard guard;
        guard.showBusyPointer();
        status = Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_OPEN);
        keepFirstFailure(firstFailure, status);
        if (status == p::COMM_OK) {
            bUseTypedValue = true;
            DoEvents();
            ReadWriteFlashRow(text, gridIndex, row, true, true, &firstFailure);
            grid->setTextMatrix(row, 1, text);
            if (!platform::programEnding()) // a closing window would cut its 5 ms short
                programmingPulse(firstFailure);
            status = Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED);
            keepFirstFailure(firstFailure, status);
            bUseTypedValue = false;
            // The hex image shows the module's byte, as after Read and Write all: a file saved
            // next holds one set of bytes in both sections.
            if (edited)
                ShowEEImageByte(rowField(*edited, context.customerIds).address);
        }
    }
    // A lost write or read-back must not leave "Communication Status OK" under a cell that
    // only looks programmed.
    ShowCommStatus(firstFailure);
    if (status != p::COMM_OK) {
        Filo8Write(p::REG_EEPROM_ENABLE, p::EEPROM_GATE_CLOSED);
        platform::MsgBox(QStringLiteral("EEPROM Enable Failed"));
    }
    // The editor stays open with the typed text, ready for another value; the cell shows
    // what was read back.
    if (!editor->isHidden())
        editor->setFocus();
}

void hideFlashEditors()
{
    Form2& f = Form2::instance();
    f.txtFlashWrite[0]->hide();
    f.txtFlashWrite[2]->hide();
}

void txtRs_Change()
{
    Form2& f = Form2::instance();
    const QString text = f.txtRs->text();
    f.ChkEngUnits[0]->hide();
    f.ChkEngUnits[1]->hide();
    sngRs = senseResistorOfEntry(text);
    writeRsSetting();
}

void connectEepromCommandHandlers(Form2& f)
{
    QObject::connect(f.cmdReadAllFlash, &QPushButton::clicked, &f, [] { cmdReadAllFlash_Click(); });
    QObject::connect(f.cmdWriteAllFlash, &QPushButton::clicked, &f, [] { cmdWriteAllFlash_Click(); });
    for (int i = 0; i < 3; ++i) {
        platform::FlexGrid* grid = f.gFlash[static_cast<size_t>(i)];
        const auto index = static_cast<int16_t>(i);
        QObject::connect(grid, &platform::FlexGrid::MouseDown, &f, [index](int button, int shift, double x, double y) {
            gFlash_MouseDown(index, static_cast<int16_t>(button), static_cast<int16_t>(shift), static_cast<float>(x),
                static_cast<float>(y));
        });
        QObject::connect(grid, &platform::FlexGrid::Click, &f, [index] { gFlash_Click(index); });
        if (i != 1)
            grid->installEventFilter(new GridKeyFilter(grid));
    }
    for (int i : {0, 2}) {
        QLineEdit* editor = f.txtFlashWrite[static_cast<size_t>(i)];
        onEnterAndEscape(editor, [i](int16_t key) { txtFlashWrite_KeyPress(static_cast<int16_t>(i), key); });
        selectAllOnFocus(editor);
    }
    QObject::connect(&f, &Form2::Click, &f, [] { hideFlashEditors(); });
    QObject::connect(f.picFlash, &platform::PictureBox::Click, &f, [] { hideFlashEditors(); });
    for (QLineEdit* strip : f.txtTab)
        strip->installEventFilter(new ClickFilter(strip));
    QObject::connect(f.txtRs, &QLineEdit::textChanged, &f, [] { txtRs_Change(); });
}
