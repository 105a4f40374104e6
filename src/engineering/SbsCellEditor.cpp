// Test-grid cell editor: Enter and Esc, and the arithmetic of row 2. A read that fails
// shows no value in the cell, only its status on the bar.
#include "engineering/SbsCellEditor.h"

#include "app/BoardBusy.h"
#include "app/EditorKeys.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/SelectOnFocus.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/NumberText.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace {

constexpr int16_t kEnter = 13;
constexpr int16_t kEscape = 27;
constexpr double kCountScale = 3.05; // one AT_RATE count is 3.05 / Rs in engineering units

const QString kBadInteger = QStringLiteral("Please enter a valid integer");

// What a commit read back: the value, or none when the read failed, and the status the bar
// shows for the whole commit: the read's when it failed (why the cell holds no value), else
// the first failing write's (the value typed may not have reached the register).
struct ReadBack {
    std::optional<uint32_t> value;
    int32_t status = protocol::COMM_OK;
};

ReadBack readBack(int32_t readStatus, uint32_t value, int32_t writeStatus)
{
    ReadBack out;
    if (readStatus == protocol::COMM_OK)
        out.value = value;
    out.status = readStatus;
    keepFirstFailure(out.status, writeStatus);
    return out;
}

// Writes the word to AT_RATE (low byte, then high byte) and reads it back.
ReadBack writeAtRate(int16_t high, int16_t low)
{
    int32_t writes = Filo8Write(protocol::REG_AT_RATE, static_cast<uint8_t>(low));
    keepFirstFailure(writes, Filo8Write(protocol::REG_AT_RATE_HIGH, static_cast<uint8_t>(high)));
    uint8_t readHigh = 0;
    uint8_t readLow = 0;
    const int32_t read = ReadFiloWordRetry(protocol::REG_AT_RATE, readHigh, readLow);
    return readBack(read, readHigh * 256u + readLow, writes);
}

// A failed read leaves bytes of the board's error reply, never the register's value: the
// cell then shows no value, and the bar says why.
void showReadBack(platform::FlexGrid* grid, int row, const ReadBack& back, const std::function<QString(uint32_t)>& text)
{
    grid->setTextMatrix(row, 1, back.value ? text(*back.value) : QString());
    ShowCommStatus(back.status);
}

void commitModeRegister(platform::FlexGrid* grid, int row, const QString& text)
{
    int16_t high = 0;
    int16_t low = 0;
    if (ParseHexWord(text, high, low) != 0) {
        platform::MsgBox(QStringLiteral("Please enter a valid hex word"));
        return;
    }
    const int32_t write = Filo8Write(protocol::REG_MODE, static_cast<uint8_t>(low));
    uint8_t value = 0;
    const int32_t read = Filo8Read(protocol::REG_MODE, value);
    showReadBack(grid, row, readBack(read, value, write), [](uint32_t v) { return QString::number(v, 16).toUpper(); });
}

void commitAtRate(platform::FlexGrid* grid, int row, const QString& text)
{
    // The units and the resistor as they are at Enter: the entry and its read-back agree.
    const bool engineering = bUseEngUnits;
    const float rs = sngRs;
    const AtRateWord word = atRateWordFromText(text, engineering, rs);
    switch (word.entry) {
    case AtRateEntry::Ok: break;
    case AtRateEntry::InvalidSenseResistor:
        // Without a sense resistor there is no engineering value to write or to show.
        platform::MsgBox(QStringLiteral("Invalid Sense Resistor Value"));
        return;
    case AtRateEntry::NotAWord: platform::MsgBox(kBadInteger); return;
    }
    showReadBack(grid, row, writeAtRate(word.high, word.low),
        [engineering, rs](uint32_t w) { return atRateTextFromWord(w, engineering, rs); });
}

} // namespace

AtRateWord atRateWordFromText(const QString& text, bool engineeringUnits, float senseResistor)
{
    AtRateWord out;
    QString entry = text;
    if (engineeringUnits) {
        // The raw entry is checked whole by the word parser; the scaled one is checked here,
        // before the scaling turns any text into a number.
        if (!platform::isNumericWhole(text)) {
            out.entry = AtRateEntry::NotAWord;
            return out;
        }
        const double rs = static_cast<double>(senseResistor);
        if (!(rs > 0)) {
            out.entry = AtRateEntry::InvalidSenseResistor;
            return out;
        }
        entry = platform::formatDouble(platform::leadingNumber(text) * rs / kCountScale);
    }
    if (ParseDecimalWord(entry, out.high, out.low) != 0)
        out.entry = AtRateEntry::NotAWord;
    return out;
}

QString atRateTextFromWord(uint32_t word, bool engineeringUnits, float senseResistor)
{
    if (engineeringUnits)
        return platform::formatNumber(
            word * kCountScale / static_cast<double>(senseResistor), QStringLiteral("##0.00"));
    return word <= 32767 ? QString::number(word) : QStringLiteral("-") + QString::number(65536 - word);
}

void txtSbsWrite_KeyPress(int16_t KeyAscii)
{
    Form2& f = Form2::instance();
    QLineEdit* editor = f.txtSbsWrite;
    if (KeyAscii == kEscape) {
        editor->hide();
        return;
    }
    // A commit, or a constants operation, already waiting on the bus: this Enter is ignored
    // rather than run inside its waits.
    if (KeyAscii != kEnter || boardBusy())
        return;
    BoardBusy busy; // grid presses and Enter are ignored until the commit is done
    // The row and the text are those the engineer typed at, whatever happens in the wait.
    const int row = f.iSbsEditRow;
    const QString text = editor->text();
    Delay(0.07f);
    platform::FlexGrid* grid = f.gSBS[0];
    grid->setRow(row);
    grid->setTextMatrix(row, 1, text); // the cell shows what was typed even if it proves invalid
    if (row == 1)
        commitModeRegister(grid, row, text);
    else if (row == 2)
        commitAtRate(grid, row, text);
    editor->hide();
}

void connectSbsCellEditorHandlers(Form2& f)
{
    onEnterAndEscape(f.txtSbsWrite, [](int16_t key) { txtSbsWrite_KeyPress(key); });
    selectAllOnFocus(f.txtSbsWrite); // typing replaces the cell's text
}
