#pragma once

// What the button page's writers put into a key: the key index of each row, the fixed
// assignments of the function buttons, the multimedia usages with their key sequence, and
// the DPI lock codes of a sensor model.

#include "FlashDataMap.h"

#include "pages/buttons/ButtonPageRules.h"
#include "pages/sensor/SensorDefinitions.h"

#include <QString>

#include <array>
#include <optional>

namespace AssignmentCodes {

constexpr int kKeys = 16;

// Rows 1 to 16 carry the key indexes 0, 1, 2, 4, 3, 5 to 15 (rows 4 and 5 are swapped);
// -1 for a row outside 1..16.
int RowToKeyIndex(int row);
// The row of a key index 0..15; -1 outside.
int KeyIndexToRow(int key);
constexpr bool IsKeyIndex(int key)
{
    return key >= 0 && key < kKeys;
}

struct Assignment {
    KeyFunctionType type;
    quint8 value1;
};
// The fixed assignments (value 2 is 0 for all of them).
namespace Fixed {
constexpr Assignment Left{KeyFunctionType::MouseButton, 1};
constexpr Assignment Right{KeyFunctionType::MouseButton, 2};
constexpr Assignment Middle{KeyFunctionType::MouseButton, 4};
constexpr Assignment Back{KeyFunctionType::MouseButton, 8};
constexpr Assignment Forward{KeyFunctionType::MouseButton, 16};
constexpr Assignment ReportRate{KeyFunctionType::ReportRateSwitch, 0};
constexpr Assignment Profile{KeyFunctionType::ProfileSwitch, 0};
constexpr Assignment NoFunction{KeyFunctionType::None, 0};
constexpr Assignment DpiCycle{KeyFunctionType::DpiSwitch, 1};
constexpr Assignment DpiUp{KeyFunctionType::DpiSwitch, 2};
constexpr Assignment DpiDown{KeyFunctionType::DpiSwitch, 3};
constexpr Assignment WheelLeft{KeyFunctionType::HorizontalWheel, 1};
constexpr Assignment WheelRight{KeyFunctionType::HorizontalWheel, 2};
constexpr Assignment WheelUp{KeyFunctionType::VerticalWheel, 1};
constexpr Assignment WheelDown{KeyFunctionType::VerticalWheel, 2};
constexpr Assignment AllLights{KeyFunctionType::LightSwitch, 0};
constexpr Assignment DpiLight{KeyFunctionType::LightSwitch, 1};
constexpr Assignment LightStrip{KeyFunctionType::LightSwitch, 3};
constexpr Assignment LightEffect{KeyFunctionType::LightSwitch, 4};
} // namespace Fixed

// The consumer usages of the multimedia list, top to bottom. Their low bytes differ.
constexpr std::array<quint16, ButtonPageRules::MediaUsageTable.size()>
MediaUsagesOf(const decltype(ButtonPageRules::MediaUsageTable)& table)
{
    std::array<quint16, ButtonPageRules::MediaUsageTable.size()> usages{};
    for (size_t entry = 0; entry < table.size(); ++entry)
        usages[entry] = table[entry].Usage;
    return usages;
}
constexpr auto kMediaUsages = MediaUsagesOf(ButtonPageRules::MediaUsageTable);
// The entry whose usage has the low byte `selector` (compared as a whole integer).
std::optional<int> MediaEntryOfSelector(int selector);
// One press and one release of a consumer usage, 10 ms each.
KeySequenceRecord MakeMediaKeySequence(quint16 usage);

// The DPI values of the lock list, top to bottom.
constexpr std::array<int, 12> kDpiLockValues = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
// The lock code of a DPI value for a sensor model: its DPI define when the model has DPI
// defines (dpi / 50 when that value has none), else the model's formula.
int DpiValueToLockCode(const DefineTableView& defines, const QString& model, int dpi);
// The DPI value of a lock code (whole integer compared): the DPI of the model's first
// define holding it, 0 when the model has DPI defines and none holds it, else the formula.
int DpiLockCodeToValue(const DefineTableView& defines, const QString& model, int code);

} // namespace AssignmentCodes
