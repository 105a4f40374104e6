// Three eight-entry tables of 16-bit integers that start-up fills once. Nothing in the
// program reads them yet.
#pragma once

#include <array>
#include <cstdint>

inline std::array<std::array<int16_t, 8>, 3> aiConstantTables {};

// Fills the three tables; called once by start-up.
void InitConstantTables();
