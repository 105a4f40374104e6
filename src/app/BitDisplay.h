// The register bit display: paints the eight bit boxes of one register byte and, for the
// pack configuration byte, names the charge termination voltage.
#pragma once

#include <cstdint>

class Form2;

// Byte index 0 (mode register), 1 (status flags) or 2 (pack configuration byte &H7C);
// boxes 8 x index .. 8 x index + 7 of `form`, bit 0 the last.
void BoldRegisterBits(int16_t iByteIndex, uint8_t yValue, Form2& form);

// Back colour of a set bit's box: light red.
constexpr uint32_t kSetBitColor = 0xC0C0FF;
