// Start-up's filling of the three constant tables.
#include "engineering/ConstantTables.h"

void InitConstantTables()
{
    for (auto& table : aiConstantTables)
        table.fill(0);
}
