/* The records as a C compiler lays them out: the program's C++ view must match. */
#include "FlashDataMap.h"
#include "HIDUsb.h"

_Static_assert(sizeof(FlashDataMap) == 10544, "FlashDataMap size in C");

size_t c_record_size(int which)
{
    switch (which) {
    case 0: return sizeof(FlashDataMap);
    case 1: return offsetof(FlashDataMap, KeyAssignments);
    case 2: return offsetof(FlashDataMap, KeySequences);
    case 3: return offsetof(FlashDataMap, MacroBlocks);
    case 4: return offsetof(FlashDataMap, CurvePoints);
    case 5: return offsetof(FlashDataMap, VirtualPointValue);
    case 6: return sizeof(MacroBlock);
    case 7: return sizeof(UsbUpgradeMessage);
    default: return 0;
    }
}
