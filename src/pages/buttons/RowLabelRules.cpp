/*
 * Finds out where a key row's label comes from, given the key's assignment type and value 1.
 * LabelFor first picks out the three types that need more than those two values, then searches a
 * table of chooser buttons for the rest. CombinationLabel builds the text of a key combination
 * from its recorded events.
 */
#include "pages/buttons/RowLabelRules.h"

#include <QStringList>

#include <array>
#include <iterator>

namespace RowLabelRules {
namespace {

struct Row {
    KeyFunctionType type;
    int value1; // -1: any
    const char* button;
};

constexpr std::array<Row, 20> kButtonLabels = {{
    {KeyFunctionType::None, -1, "DPI_5"},
    {KeyFunctionType::MouseButton, 1, "LeftKey_3"},
    {KeyFunctionType::MouseButton, 2, "RightKey_3"},
    {KeyFunctionType::MouseButton, 4, "MidKey"},
    {KeyFunctionType::MouseButton, 8, "BackKey_2"},
    {KeyFunctionType::MouseButton, 16, "ForWardKey"},
    {KeyFunctionType::DpiSwitch, 1, "VolumeUp_8"},
    {KeyFunctionType::DpiSwitch, 2, "VolumeUp_9"},
    {KeyFunctionType::DpiSwitch, 3, "VolumeUp_10"},
    {KeyFunctionType::HorizontalWheel, 1, "VolumeUp_2"},
    {KeyFunctionType::HorizontalWheel, 2, "VolumeDown_2"},
    {KeyFunctionType::FireKey, -1, "DPI_6"},
    {KeyFunctionType::ReportRateSwitch, -1, "DPI_2"},
    {KeyFunctionType::LightSwitch, 0, "VolumeUp_4"},
    {KeyFunctionType::LightSwitch, 1, "VolumeUp_5"},
    {KeyFunctionType::LightSwitch, 3, "VolumeUp_6"},
    {KeyFunctionType::LightSwitch, 4, "VolumeUp_7"},
    {KeyFunctionType::ProfileSwitch, -1, "DPI_3"},
    {KeyFunctionType::VerticalWheel, 1, "VolumeUp_14"},
    {KeyFunctionType::VerticalWheel, 2, "VolumeDown_14"},
}};

} // namespace

Label LabelFor(int type, int value1)
{
    switch (type) {
    case int(KeyFunctionType::KeySequence): return {LabelKind::KeySequence};
    case int(KeyFunctionType::Macro): return {LabelKind::Macro};
    case int(KeyFunctionType::DpiLock): return {LabelKind::DpiLock};
    default: break;
    }
    // The first matching row wins, and a row with -1 takes whatever value 1 holds.
    for (const Row& row : kButtonLabels) {
        if (int(row.type) == type && (row.value1 < 0 || row.value1 == value1))
            return {LabelKind::ButtonText, row.button};
    }
    // A pair without a row, such as LightSwitch with value 2, leaves the row's text unchanged.
    return {};
}

std::optional<QString> CombinationLabel(const KeySequenceRecord& record, QString (*nameOf)(int code, int kind))
{
    const int names = record.Count / 2;
    // Checked before the loop, which would otherwise read past the end of Events.
    if (names > int(std::size(record.Events)))
        return std::nullopt;
    QStringList parts;
    for (int i = 0; i < names; ++i)
        parts.append(nameOf(record.Events[i].Code & 0xFF, record.Events[i].Kind));
    // A Count of 4 joins events 0 and 1; a Count of 0 or 1 gives an empty string, not nullopt.
    return parts.join(QLatin1Char('+'));
}

} // namespace RowLabelRules
