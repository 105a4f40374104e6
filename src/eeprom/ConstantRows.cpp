// The table of the constant rows of the engineering view (13 rows) and the native view
// (10 rows), and what the customer-ID boxes make of a row.
#include "eeprom/ConstantRows.h"

#include "comm/BoardProtocol.h"

namespace {

namespace p = protocol;

// The engineering view's unit conversions, evaluated left to right as written.
double lmdToGauge(double v, double rs) { return v * rs * 1000 / 1000 / 256 / 3; }
// Inverse of lmdToGauge, whose *1000/1000 cancel: with rs 20, 100 mAh goes to 100*20/256/3 ≈
// 2.604, and 2.604*3*256/20 gives back about 100.
double lmdFromGauge(double r, double rs) { return r * 3 * 256 / rs; }
// Offset and scale with the resistor ignored: 2400 mV becomes 2400/8-256 = 44, and edvFromGauge
// turns 44 back into (44+256)*8 = 2400.
double edvToGauge(double v, double) { return v / 8 - 256; }
double edvFromGauge(double r, double) { return (r + 256) * 8; }
// With rs 20, 30 mA becomes 30*20/6 = 100, and standbyFromGauge turns 100 back into 100*6/20 = 30.
double standbyToGauge(double v, double rs) { return v * rs / 6; }
double standbyFromGauge(double r, double rs) { return r * 6 / rs; }
// Scaling by 6 only; the resistor plays no part.
double filterToGauge(double v, double) { return v / 6; }
double filterFromGauge(double r, double) { return r * 6; }
double selfDischargeToGauge(double v, double) { return 2.34 / v; }
double selfDischargeFromGauge(double r, double) { return 2.34 / r; }
// With rs 20, 10 mA becomes 10*20/192 ≈ 1.042, and taperFromGauge turns that back into 10.
double taperToGauge(double v, double rs) { return v * rs / 192; }
double taperFromGauge(double r, double rs) { return r * 192 / rs; }
// A gain of 3.9 becomes 10, and 10*0.39 gives 3.9 back.
double rateGainToGauge(double v, double) { return v / 0.39; }
double rateGainFromGauge(double r, double) { return r * 0.39; }
// A gain of 1 becomes 10.24, and temperatureGainFromGauge divides that by 10.24 again.
double temperatureGainToGauge(double v, double) { return v * 10.24; }
double temperatureGainFromGauge(double r, double) { return r / 10.24; }

// Texts are UTF-8 ("°C"). One row a record, as the table reads best.
// clang-format off
const std::array<ConstantRow, 13> kEngineeringRows {{
    {.name = "Initial LMD", .unit = "mAh", .address = p::REG_EE_INITIAL_LMD, .type = kUnsignedByte,
     .senseCheck = true, .unitsOnly = true, .toGauge = lmdToGauge, .fromGauge = lmdFromGauge, .format = "##0"},
    {.name = "EDVF Threshold", .unit = "mV", .address = p::REG_EE_EDVF, .type = kUnsignedByte, .unitsOnly = true,
     .toGauge = edvToGauge, .fromGauge = edvFromGauge, .format = "##0"},
    {.name = "EDV1 Threshold", .unit = "mV", .address = p::REG_EE_EDV1, .type = kUnsignedByte, .unitsOnly = true,
     .toGauge = edvToGauge, .fromGauge = edvFromGauge, .format = "##0"},
    {.name = "Initial Standby Load", .unit = "mA", .address = p::REG_EE_STANDBY_LOAD, .type = kUnsignedByte,
     .senseCheck = true, .unitsOnly = true, .toGauge = standbyToGauge, .fromGauge = standbyFromGauge,
     .format = "##0.0"},
    {.name = "Digital Filter Threshold", .unit = "uV", .address = p::REG_EE_FILTER_SELF_DISCHARGE,
     .type = kHighNibble, .unitsOnly = true, .toGauge = filterToGauge, .fromGauge = filterFromGauge,
     .format = "##0.0"},
    {.name = "Self Discharge Rate (y)", .unit = "%/day", .address = p::REG_EE_FILTER_SELF_DISCHARGE,
     .type = kLowNibble, .unitsOnly = true, .toGauge = selfDischargeToGauge, .fromGauge = selfDischargeFromGauge,
     .format = "##0.00", .selfDischarge = true},
    {.name = "Taper Current", .unit = "mA", .address = p::REG_EE_TAPER_CURRENT, .type = kUnsignedByte,
     .senseCheck = true, .unitsOnly = true, .toGauge = taperToGauge, .fromGauge = taperFromGauge, .format = "##0.0"},
    {.name = "Pack Configuration", .unit = "hex", .address = p::REG_EE_PACK_CONFIGURATION, .type = kHexByte,
     .packConfiguration = true},
    // A hex byte under either label; the raw layout reads it as an unsigned byte.
    {.name = "Customer ID#3", .unit = "mA", .address = p::REG_EE_MAX_LOAD, .type = kHexByte,
     .customerId = {.box = 2, .idName = "Customer ID #3", .idUnit = "hex", .plainName = "Initial Max Load",
                    .plainUnit = "mA"},
     .rawLayoutType = kUnsignedByte},
    {.name = "Dsg Rate Comp Gain", .unit = "%/C-rate", .address = p::REG_EE_DISCHARGE_RATE_COMP, .type = kBits7to2,
     .toGauge = rateGainToGauge, .fromGauge = rateGainFromGauge, .format = "##0.0",
     .customerId = {.box = 1, .idName = "Customer ID #2", .idUnit = "hex", .plainName = "Dsg Rate Comp Gain",
                    .plainUnit = "%/C-rate"}},
    {.name = "Dsg Rate Comp Thresh", .unit = "mAh Code (0~3)", .address = p::REG_EE_DISCHARGE_RATE_COMP,
     .type = kBits1to0,
     .customerId = {.box = 1, .idleHalf = true, .plainName = "Dsg Rate Comp Thresh", .plainUnit = "mAh Code (0~3)"}},
    {.name = "Temperature Comp Gain", .unit = "%LMD/°C", .address = p::REG_EE_TEMPERATURE_COMP, .type = kHighNibble,
     .toGauge = temperatureGainToGauge, .fromGauge = temperatureGainFromGauge, .format = "##0.0",
     .customerId = {.box = 0, .idName = "Customer ID #1", .idUnit = "hex", .plainName = "Temperature Comp Gain",
                    .plainUnit = "%LMD/°C"}},
    {.name = "Temperature Comp Offset", .unit = "°C", .address = p::REG_EE_TEMPERATURE_COMP, .type = kLowNibble,
     .customerId = {.box = 0, .idleHalf = true, .plainName = "Temperature Comp Offset", .plainUnit = "°C"}},
}};

// Raw values both ways: the native view converts nothing.
const std::array<ConstantRow, 10> kNativeRows {{
    {.name = "Initial LMD", .unit = "768.0uVh", .address = p::REG_EE_INITIAL_LMD, .type = kUnsignedByte,
     .senseCheck = true},
    {.name = "EDVF Threshold", .unit = "", .address = p::REG_EE_EDVF, .type = kUnsignedByte},
    {.name = "EDV1 Threshold", .unit = "", .address = p::REG_EE_EDV1, .type = kUnsignedByte},
    {.name = "Initial Standby Load", .unit = "6.0uV", .address = p::REG_EE_STANDBY_LOAD, .type = kUnsignedByte,
     .senseCheck = true},
    {.name = "Digital Filter / Self Dsg", .unit = "hex", .address = p::REG_EE_FILTER_SELF_DISCHARGE,
     .type = kHexByte, .senseCheck = true},
    {.name = "Taper Current", .unit = "192.0uV", .address = p::REG_EE_TAPER_CURRENT, .type = kUnsignedByte,
     .senseCheck = true},
    {.name = "Pack Configuration", .unit = "hex", .address = p::REG_EE_PACK_CONFIGURATION, .type = kHexByte,
     .packConfiguration = true},
    {.name = "Customer ID#3", .unit = "hex", .address = p::REG_EE_MAX_LOAD, .type = kUnsignedByte,
     .customerId = {.box = 2, .idName = "Customer ID #3", .idUnit = "hex", .plainName = "Initial Max Load",
                    .plainUnit = "390.4uV/Rs"}},
    {.name = "Discharge Rate Comp", .unit = "hex", .address = p::REG_EE_DISCHARGE_RATE_COMP, .type = kHexByte,
     .customerId = {.box = 1, .idName = "Customer ID #2", .idUnit = "hex", .plainName = "Discharge Rate Comp",
                    .plainUnit = "hex"}},
    {.name = "Temperature Comp", .unit = "hex", .address = p::REG_EE_TEMPERATURE_COMP, .type = kHexByte,
     .customerId = {.box = 0, .idName = "Customer ID #1", .idUnit = "hex", .plainName = "Temperature Comp",
                    .plainUnit = "hex"}},
}};
// clang-format on

bool boxChecked(const ConstantRow& row, const CustomerIds& ids)
{
    // A row with box -1 and a box past the array's end both count as unchecked, so rows that
    // depend on no box never read as customer IDs.
    const int box = row.customerId.box;
    // For example, box 2 with ids {false, false, true} is checked.
    return box >= 0 && box < static_cast<int>(ids.size()) && ids[static_cast<size_t>(box)];
}

} // namespace

std::span<const ConstantRow> constantRows(ConstantView view)
{
    // Any view value other than Engineering gets the native rows.
    if (view == ConstantView::Engineering)
        return kEngineeringRows;
    return kNativeRows;
}

const ConstantRow* constantRow(ConstantView view, int row)
{
    const std::span<const ConstantRow> rows = constantRows(view);
    // Rows count from 1, so 0, negatives and anything past the view's size (14 in the engineering
    // view, 11 in the native view) give nullptr.
    if (row < 1 || row > static_cast<int>(rows.size()))
        return nullptr;
    // Row 1 is element 0 of the table.
    return &rows[static_cast<size_t>(row - 1)];
}

bool usedAsCustomerId(const ConstantRow& row, const CustomerIds& ids)
{
    // An idle half never counts as the customer ID, even while its byte's box is checked.
    return !row.customerId.idleHalf && boxChecked(row, ids);
}

bool customerIdChangesReading(const ConstantRow& row)
{
    // This depends on the table alone, not on the boxes. Engineering "Dsg Rate Comp Gain"
    // (kBits7to2) and native "Customer ID#3" (kUnsignedByte) change their reading. Engineering
    // "Customer ID#3" and native "Temperature Comp" are hex bytes without a conversion, so they
    // read alike either way.
    return row.customerId.box >= 0 && !row.customerId.idleHalf && (row.type != kHexByte || row.toGauge);
}

bool idleHalfOfCustomerId(const ConstantRow& row, const CustomerIds& ids)
{
    // Both the idle flag and its box being checked are needed; without the box the half is edited
    // as usual.
    return row.customerId.idleHalf && boxChecked(row, ids);
}

RowField rowField(const ConstantRow& row, const CustomerIds& ids)
{
    // While box 0 is checked, engineering "Temperature Comp Gain" is read as the whole hex byte at
    // its address instead of its high nibble.
    return {row.address, usedAsCustomerId(row, ids) ? kHexByte : row.type};
}

RowField rawLayoutField(const ConstantRow& row, const CustomerIds& ids)
{
    if (usedAsCustomerId(row, ids))
        return {row.address, kHexByte};
    // Engineering "Customer ID#3" is a kHexByte in the grid but an unsigned byte in the raw layout
    // while its box is unchecked, and a hex byte once it is checked.
    return {row.address, row.rawLayoutType >= 0 ? static_cast<FieldType>(row.rawLayoutType) : row.type};
}

RowLabel customerIdLabel(const ConstantRow& row, const CustomerIds& ids)
{
    const CustomerIdUse& use = row.customerId;
    // The idle half is tested first, so a blanked row never picks up the customer-ID or plain
    // labels.
    if (idleHalfOfCustomerId(row, ids))
        return {QString(), QString(), true};
    if (usedAsCustomerId(row, ids))
        return {QString::fromUtf8(use.idName), QString::fromUtf8(use.idUnit), false};
    // An unchecked box, or a row with no box, gets the plain labels.
    return {QString::fromUtf8(use.plainName), QString::fromUtf8(use.plainUnit), false};
}

QStringList namesOfRow(const ConstantRow& row, const CustomerIds& ids)
{
    if (idleHalfOfCustomerId(row, ids))
        return {};
    if (usedAsCustomerId(row, ids))
        return {QString::fromUtf8(row.customerId.idName)};
    // The name as built comes first, so first() is always that name here.
    QStringList names {QString::fromUtf8(row.name)};
    const QString plain = QString::fromUtf8(row.customerId.plainName);
    // A second name is added only when it differs. Engineering row 9 gives "Customer ID#3" and
    // "Initial Max Load", while "Dsg Rate Comp Gain" gives one name.
    if (!plain.isEmpty() && plain != names.first())
        names << plain;
    return names;
}

QString customerIdRowName(int box)
{
    // Only the engineering table is searched, since both tables name their customer-ID rows alike.
    for (const ConstantRow& row : kEngineeringRows) {
        // Idle halves share the box but have no idName, so they are skipped. Box 1 finds "Dsg Rate
        // Comp Gain" before its idle half "Dsg Rate Comp Thresh".
        if (row.customerId.box == box && !row.customerId.idleHalf)
            return QString::fromUtf8(row.customerId.idName);
    }
    // A box that no row uses, such as -1 or 3, gives an empty name.
    return QString();
}
