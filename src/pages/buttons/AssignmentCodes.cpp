/*
 * Converts between list rows and key indexes, from media selectors to table entries, and between
 * DPI values and lock codes, and builds the event sequence of a media key. The functions keep no
 * state of their own.
 */
#include "pages/buttons/AssignmentCodes.h"

namespace AssignmentCodes {

namespace {

// Rows count from 1, so row 4 gives key 4 and row 5 gives key 3; the other rows give row - 1. Each
// key must occur once for KeyIndexToRow to undo RowToKeyIndex.
constexpr std::array<int, kKeys> kRowKeys = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr quint32 kMediaDelayMs = 10;

} // namespace

int RowToKeyIndex(int row)
{
    return row >= 1 && row <= kKeys ? kRowKeys[size_t(row - 1)] : -1;
}

int KeyIndexToRow(int key)
{
    for (int row = 1; row <= kKeys; ++row) {
        if (kRowKeys[size_t(row - 1)] == key)
            return row;
    }
    return -1;
}

std::optional<int> MediaEntryOfSelector(int selector)
{
    for (size_t entry = 0; entry < kMediaUsages.size(); ++entry) {
        // Only the low byte is compared, and the first matching entry wins.
        if ((kMediaUsages[entry] & 0xFF) == selector)
            return int(entry);
    }
    return std::nullopt;
}

KeySequenceRecord MakeMediaKeySequence(quint16 usage)
{
    KeySequenceRecord record{};
    record.Count = 2;
    // Both events carry the same usage and delay and differ only in Action, 0 first and then 1.
    for (quint8 action : {0, 1}) {
        KeyEvent& event = record.Events[action];
        event.Action = action;
        event.Kind = quint8(KeyEventKind::ConsumerUsage);
        event.Code = usage;
        event.DelayMs = kMediaDelayMs;
    }
    return record;
}

int DpiValueToLockCode(const DefineTableView& defines, const QString& model, int dpi)
{
    if (ModelHasDpiEntries(defines, model))
        return LookupDpiCode(defines, model, dpi).value_or(dpi / 50);
    if (model == QLatin1String("S312"))
        return dpi / 50;
    if (model == QLatin1String("OM76"))
        return (dpi / 10 - 1) & 0xFF;
    if (model == QLatin1String("3955"))
        return dpi - 1;
    // Integer division drops to a step of 50: 800 and 825 both give 15, which DpiLockCodeToValue
    // turns back into 800.
    return dpi / 50 - 1;
}

int DpiLockCodeToValue(const DefineTableView& defines, const QString& model, int code)
{
    if (ModelHasDpiEntries(defines, model)) {
        const std::optional<DpiOfCode> found = LookupDpiOfCode(defines, model, code, 0);
        return found ? found->Dpi : 0;
    }
    if (model == QLatin1String("S312"))
        return code * 50;
    if (model == QLatin1String("OM76"))
        return (code + 1) * 10;
    if (model == QLatin1String("3955"))
        return code + 1;
    return (code + 1) * 50;
}

} // namespace AssignmentCodes
