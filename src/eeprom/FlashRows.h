// The gauge access of the EEPROM constants: the image of the ten constant bytes
// (&H76..&H7F), one field by address and type, and one row of a constants grid (convert,
// transfer, paint, report). The rows themselves are ConstantRows', their arithmetic
// RowConversions'.
#pragma once

#include "eeprom/ConstantRows.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The EEPROM image: every byte read back, index = address - &H76. A read that fails gives no
// byte, so the byte it was meant to refresh is unknown (nullopt) until a read succeeds; a
// byte never read since start is 0.
using EepromImage = std::array<std::optional<uint8_t>, 10>;
constexpr EepromImage eepromImageAtStart()
{
    EepromImage image;
    image.fill(0);
    return image;
}
inline EepromImage yEEShadow = eepromImageAtStart();

// Take the value text from the caller's argument instead of the grid cell.
inline bool bUseTypedValue = false;
// Hand the read-back text to the caller and leave the grid cell alone.
inline bool bNoGridUpdate = false;

// Writes (bWrite) the field of type iType at yAddr from the number or hex text in sValue,
// waits the write delay, and reads it back into sValue (bRead). Always returns 0; bad input
// is reported through the failure code and a message. When `transferStatus` is given and
// still 0, it receives the first non-zero status of the transfers made. A read whose status
// is not 0 gives no byte: a failed read-back leaves sValue empty, and a bit field whose byte
// could not be read first is not written (its other bits are unknown).
int32_t ReadWriteFlashConstant(
    int16_t iType, uint8_t yAddr, QString& sValue, bool bWrite, bool bRead, int32_t* transferStatus = nullptr);

// The same for one row of a constants grid: iGrid 0 (engineering view, gFlash(0)), 2
// (native view, gFlash(2)), or the raw layouts 10 and 20. Converts between the row's unit
// and the field, and puts the display text into the row's Value cell unless bNoGridUpdate.
// When the read-back fails, a row that was to be written keeps the text it was given (the
// value somebody chose) and a row that was only read gets no text.
int32_t ReadWriteFlashRow(
    QString& sValue, int16_t iGrid, int vRow, bool bWrite, bool bRead, int32_t* transferStatus = nullptr);

// The states of the customer-ID boxes chkUseAsId(0..2) as they are now.
CustomerIds customerIdBoxes();
