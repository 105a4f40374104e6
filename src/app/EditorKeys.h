// In-place cell editors hand Enter (Return or the keypad's Enter) and Esc to their
// key-press handler as the character codes 13 and 27; every other key types as usual.
#pragma once

#include <cstdint>
#include <functional>

class QLineEdit;

void onEnterAndEscape(QLineEdit* editor, std::function<void(int16_t keyAscii)> keyPress);
