/*
 * Works out rows and item kinds from the place it is given and touches no list itself. Both
 * inserts handle an empty list first, then an append, where the delay has to lead; elsewhere the
 * current row and its kind decide where the joining delay goes.
 */
#include "pages/macro/MacroListEdits.h"

#include <algorithm>

namespace {

bool IsLastRow(const MacroListPlace& place)
{
    return place.current == place.count - 1;
}

// Appending after the last item: the delay that follows it comes first.
bool AppendsAtEnd(const MacroListPlace& place)
{
    return place.current < 0 ? place.count > 0 : place.current > 0 && IsLastRow(place);
}

} // namespace

MacroInsertion KeyInsertion(const MacroListPlace& place, MacroPart key)
{
    if (place.current < 0 && place.count == 0)
        return {0, {key}};
    if (AppendsAtEnd(place))
        return {place.count, {MacroPart::Delay, key}};
    // After the current key and its delay, or right after the current delay.
    const int row = place.current == 0 || !place.currentIsDelay ? place.current + 2 : place.current + 1;
    // With key 2 of five items current, the new key takes row 4 and its delay parts it from the
    // key that stood there.
    return {std::min(row, place.count), {key, MacroPart::Delay}};
}

MacroInsertion MouseButtonInsertion(const MacroListPlace& place)
{
    const QVector<MacroPart> click = {MacroPart::Press, MacroPart::Delay, MacroPart::Release};
    if (place.current < 0 && place.count == 0)
        return {0, click};
    if (AppendsAtEnd(place))
        return {place.count, QVector<MacroPart>{MacroPart::Delay} + click};
    if (place.current == 0)
        return {std::min(2, place.count), click + QVector<MacroPart>{MacroPart::Delay}};
    if (place.currentIsDelay)
        return {place.current + 1, click + QVector<MacroPart>{MacroPart::Delay}};
    // The current key's old delay ends up after the release, so the new delay leads.
    return {place.current + 1, QVector<MacroPart>{MacroPart::Delay} + click};
}

MacroDelayEdit DelayEdit(const MacroListPlace& place, bool previousIsDelay)
{
    if (place.current <= 0) // the first event has no delay before it
        return {};
    if (place.currentIsDelay)
        return {MacroDelayEdit::Replace, place.current};
    if (previousIsDelay)
        return {MacroDelayEdit::Replace, place.current - 1};
    return {MacroDelayEdit::InsertBefore, place.current};
}

MacroRemoval Removal(const MacroListPlace& place)
{
    if (place.count <= 3)
        return {0, place.count};
    if (place.current < 0)
        return {};
    // A delay goes with the key before it: row 3 of five takes rows 2 and 3, leaving key, delay,
    // key.
    if (place.currentIsDelay && !IsLastRow(place))
        return place.current == 0 ? MacroRemoval{0, 1} : MacroRemoval{place.current - 1, 2};
    // The last key takes the delay before it, as none follows.
    return IsLastRow(place) ? MacroRemoval{place.current - 1, 2} : MacroRemoval{place.current, 2};
}
