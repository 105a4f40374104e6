// Open and Save of constant files: the file dialogs (the save asks about an existing file
// through chooseFileToWrite), the busy pointer, what a load fills in and in which order, and
// every failure message. The file format, and whether a file is whole, are ConstantFiles'.
#include "eeprom/ConstantFileCommands.h"

#include "app/BoardBusy.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "eeprom/ConstantFiles.h"
#include "eeprom/ConstantRows.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

using platform::FlexGrid;

namespace {

const QString kFileErrorTitle = QStringLiteral("kr4470X File Error");
const QString kOpenError = QStringLiteral("Error Opening Gas Gauge EEPROM Constants File: ");
const QString kSaveError = QStringLiteral("Error Saving Gas Gauge EEPROM Constants File: ");

// Both choosers hide the read-only box and want an existing folder; the file need not exist.
constexpr int kChooserFlags = platform::kFilePathMustExist | platform::kFileHideReadOnly;

platform::FileDialogRequest openRequest()
{
    return {platform::FileDialogForm::Open,
        QStringLiteral("Gas Gauge EEPROM Constants (*.gg)|*.gg|All Files (*.*)|*.*"), QStringLiteral("*.GG"),
        QStringLiteral("*.GG"), QStringLiteral("Open Gas Gauge EEPROM Constant File"), kChooserFlags};
}

platform::FileDialogRequest saveRequest()
{
    return {platform::FileDialogForm::SaveAs,
        QStringLiteral("Gas Gauge Flash Constant Files (*.gg)|*.gg|All Files (*.*)|*.*"), QStringLiteral("*.GG"),
        QStringLiteral("*.GG"), QStringLiteral("Store Gas Gauge Flash Constant File"), kChooserFlags};
}

// The hourglass until restore() or the end of the scope, then the pointer there was before.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { restore(); }
    void restore()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
        m_shown = false;
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_shown = true;
};

void fileError(const QString& message, const QString& description)
{
    platform::MsgBox(message + description, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kFileErrorTitle);
}

// The texts of column c of the constant rows 1 to (row count - 1).
QStringList column(const FlexGrid* g, int c)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, c);
    return out;
}

void setColumn(FlexGrid* g, int c, const QStringList& texts)
{
    for (int r = 1; r < g->Rows() && r - 1 < texts.size(); ++r)
        g->setTextMatrix(r, c, texts[r - 1]);
}

ConstantsSnapshot snapshotOf(const Form2& f)
{
    ConstantsSnapshot s;
    s.engineering = f.ChkEngUnits[0]->isChecked();
    for (size_t i = 0; i < s.customerIds.size(); ++i)
        s.customerIds[i] = f.chkUseAsId[i]->isChecked();
    const FlexGrid* view = f.gFlash[s.engineering ? 0 : 2];
    const QStringList names = column(view, 0);
    const QStringList values = column(view, 1);
    for (qsizetype i = 0; i < names.size(); ++i)
        s.rows.append({names[i], values[i]});
    const FlexGrid* image = f.gFlash[1];
    for (int c : {0, 2}) {
        const QStringList addresses = column(image, c);
        const QStringList data = column(image, c + 1);
        for (qsizetype i = 0; i < addresses.size(); ++i)
            s.hex.append({addresses[i], data[i]});
    }
    s.senseResistor = f.txtRs->text();
    return s;
}

// Shows what was read from a file, which was judged whole: the boxes first (their handlers
// switch the view and relabel the customer-ID rows, and may read the gauge), then the grids,
// the hex image and the sense resistor.
void showFile(Form2& f, const ConstantsFileContents& file)
{
    f.ChkEngUnits[0]->setChecked(file.engineering);
    for (size_t i = 0; i < file.customerIds.size(); ++i)
        f.chkUseAsId[i]->setChecked(file.customerIds[i]);
    // Only the grid of the file's view: a text in one view's units is no value in the
    // other's, so the other grid is emptied rather than given texts it would misread.
    const auto view = file.engineering ? ConstantView::Engineering : ConstantView::Native;
    const auto otherView = file.engineering ? ConstantView::Native : ConstantView::Engineering;
    setColumn(f.gFlash[static_cast<size_t>(view)], 1, file.rowValues);
    FlexGrid* other = f.gFlash[static_cast<size_t>(otherView)];
    setColumn(other, 1, QStringList(other->Rows() - 1, QString()));
    FlexGrid* image = f.gFlash[1];
    const qsizetype perColumn = image->Rows() - 1;
    setColumn(image, 1, file.hexValues.mid(0, perColumn));
    setColumn(image, 3, file.hexValues.mid(perColumn));
    // The entry's own change handling turns the text into sngRs and the "Rs" setting, so
    // the value used is the one shown, rounded to two decimals.
    f.txtRs->setText(file.senseResistorText);
}

// The hex keys of a file: the address cells of the hex image, column 0, then column 2.
QStringList hexAddresses(const Form2& f)
{
    const FlexGrid* image = f.gFlash[1];
    return column(image, 0) + column(image, 2);
}

// A new production run: counters zeroed, next serial number 1 (the summary period's first
// number stays), the results column of the production data emptied.
void startProductionRun(Form2& f)
{
    gStats.clearCounters();
    gStats.lSerialNumber = 1;
    FlexGrid* data = f.gSBS[1];
    data->setRows(5);
    for (int r = 1; r <= 4; ++r) {
        data->setRow(r);
        data->setCellAlignment(platform::FlexAlign::CenterCenter);
        data->setText(QString());
    }
}

} // namespace

void mnuFileOpenDataEEPROM_Click()
{
    if (boardBusy())
        return;
    // Held through the dialog and the box handlers' waits, so no other board command starts
    // in the middle of a half-loaded panel.
    BoardBusy busy;
    const std::optional<QString> name = platform::dialogs().chooseFile(openRequest());
    if (!name)
        return;
    if (name->trimmed().isEmpty() || !QFileInfo(*name).isFile()) {
        platform::MsgBox(QStringLiteral("File Does Not Exist"));
        return;
    }
    Form2& f = Form2::instance();
    const ProfileLookup lookup = constantsFileLookup(*name);
    BusyPointer pointer;
    if (!isConstantsFile(lookup)) {
        // Nothing is read and nothing marked loaded: START must not run on this file.
        pointer.restore();
        platform::MsgBox(QStringLiteral("Invalid File"));
        return;
    }
    // The whole file is read and judged before anything changes: a refused file leaves the
    // constants in use, their view, the boxes, the sense resistor and the loaded state as
    // they were, so the file loaded before it still stands behind the panel.
    QString error;
    std::optional<ConstantsFileContents> file;
    try {
        file = readConstantsFile(lookup, hexAddresses(f), &error);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!file) {
        pointer.restore();
        fileError(kOpenError, error);
        return;
    }
    // The file rewrites the grids under an open cell editor, whose Enter would write its text
    // to a row the file has given another value or meaning.
    hideFlashEditors();
    showFile(f, *file);
    startProductionRun(f);
    pointer.restore();
    offerWriteAllFlash();
    bFlashDataValid = true;
    f.mnuFileSaveDataEEPROM->setEnabled(true);
    bConstantsLoaded = true;
    forgetEmptiedTexts(); // the file's texts stand for both readings now
    loadedConstantsView = LoadedConstantsView {f.ChkEngUnits[0]->isChecked(), customerIdBoxes()};
    f.txtWriteNac->clear();
}

void mnuFileSaveDataEEPROM_Click()
{
    if (boardBusy())
        return;
    BoardBusy busy;
    // A file the load would refuse is not written: every file saved loads back.
    const Form2& f = Form2::instance();
    const QString lacking = rowsWithoutValueIn(constantsGridInUse());
    if (!lacking.isEmpty()) {
        // The same way out as START's and Write all's refusals: a view switched after a load
        // empties the grid in use, and the loaded texts wait in the other one.
        fileError(kSaveError, lacking + QStringLiteral(". ") + rowsWithoutValueRemedy());
        return;
    }
    const QString rs = f.txtRs->text().trimmed(); // as the file will hold it
    QString rsError;
    if (!senseResistorOf([&rs](const QString&, const QString&) { return rs; }, &rsError)) {
        fileError(kSaveError, rsError);
        return;
    }
    // A folder of the chosen name is asked about as well; saving over it then fails with the
    // save's own message.
    const std::optional<QString> name
        = platform::chooseFileToWrite(saveRequest(), platform::ExistingName::FileOrFolder);
    if (!name)
        return;
    QString error;
    bool saved = false;
    {
        BusyPointer pointer;
        saved = saveProfileEntries(*name, constantsFileEntries(snapshotOf(Form2::instance())), &error);
    }
    if (!saved)
        fileError(kSaveError, error);
}

void connectConstantFileHandlers(Form2& f)
{
    QObject::connect(f.mnuFileOpenDataEEPROM, &QAction::triggered, &f, [] { mnuFileOpenDataEEPROM_Click(); });
    QObject::connect(f.mnuFileSaveDataEEPROM, &QAction::triggered, &f, [] { mnuFileSaveDataEEPROM_Click(); });
}
