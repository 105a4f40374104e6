// The commit of the test grid's cell editor: Enter writes the typed value to the mode
// register (row 1) or to the AT_RATE register pair (row 2), reads it back and shows the
// read-back in the cell (no value when the read failed, whose status goes to the bar); Esc
// closes the editor. The arithmetic of row 2 (typed text to the AT_RATE word and back) is
// apart from the editor, so it is tested without a window or link.
#pragma once

#include <QString>

#include <cstdint>

// What a typed row-2 entry gives: the AT_RATE word to write, or why there is none.
enum class AtRateEntry {
    Ok,
    InvalidSenseResistor, // engineering units with a sense resistor of zero or less
    NotAWord,             // not a number as a whole, or not 0..65535 (after the scaling)
};
struct AtRateWord {
    AtRateEntry entry = AtRateEntry::Ok;
    int16_t high = 0;
    int16_t low = 0;
};

// The entry must be a number as a whole in either unit. In engineering units it is scaled
// by the sense resistor (one count is 3.05 / Rs) and rounded by the word parser; in raw
// units it must itself be a decimal word.
AtRateWord atRateWordFromText(const QString& text, bool engineeringUnits, float senseResistor);

// The cell text for the word read back: the engineering value "##0.00" (sense resistor
// above zero), or the word as a signed 16-bit decimal.
QString atRateTextFromWord(uint32_t word, bool engineeringUnits, float senseResistor);

class Form2;

void txtSbsWrite_KeyPress(int16_t KeyAscii);

// Connects the editor's keys and focus to the handlers above.
void connectSbsCellEditorHandlers(Form2& form);
