// The commit of the test grid's cell editor: Enter writes the typed value to the mode
// register (row 1) or to the AT_RATE register pair (row 2), reads it back and shows the
// read-back in the cell; Esc closes the editor.
#pragma once

#include <cstdint>

class Form2;

void txtSbsWrite_KeyPress(int16_t KeyAscii);

// Connects the editor's keys and focus to the handlers above.
void connectSbsCellEditorHandlers(Form2& form);
