/*
 * Maps a mouse key's stored function to the view its chooser shows: a page, a main button, a place
 * and, where a value matches, a sub-button. ChooserFor picks the case by type and looks value1,
 * mediaEntry or dpi up in constant tables. Widgets appear just as names, and no state is kept, so
 * equal arguments give equal views.
 */
#include "pages/buttons/RowChooserRules.h"

#include "FlashDataMap.h"

#include <array>

namespace RowChooserRules {
namespace {

// One row of a lookup by value1. WithSub takes its place as an argument, so the zeros in the
// tables it uses are not read.
struct SubButton {
    int value1;
    const char* button;
    int place; // main place, for the mouse buttons
};

// The values are single bits but are compared whole, so 3 matches no button.
constexpr std::array<SubButton, 5> kMouseButtons = {
    {{1, "LeftKey_3", 0}, {2, "RightKey_3", 1}, {4, "MidKey", 2}, {8, "BackKey_2", 3}, {16, "ForWardKey", 4}}};
constexpr std::array<SubButton, 3> kDpiSwitch = {{{1, "VolumeUp_8", 0}, {2, "VolumeUp_9", 0}, {3, "VolumeUp_10", 0}}};
constexpr std::array<SubButton, 2> kHorizontalWheel = {{{1, "VolumeUp_2", 0}, {2, "VolumeDown_2", 0}}};
constexpr std::array<SubButton, 2> kVerticalWheel = {{{1, "VolumeUp_14", 0}, {2, "VolumeDown_14", 0}}};
// Here 0 is a real entry, while 2 has none and selects no sub-button.
constexpr std::array<SubButton, 4> kLightSwitch = {
    {{0, "VolumeUp_4", 0}, {1, "VolumeUp_5", 0}, {3, "VolumeUp_6", 0}, {4, "VolumeUp_7", 0}}};

// The media list, top to bottom (its place is the entry).
constexpr std::array<const char*, 18> kMediaButtons = {
    "Player",       "StartPause_2", "BackMusic_2",   "TopMusic_2",    "Mute",          "VolumeUp",
    "VolumeDown",   "VolumeDown_4", "VolumeDown_5",  "VolumeDown_6",  "VolumeDown_3",  "VolumeDown_8",
    "VolumeDown_9", "VolumeDown_7", "VolumeDown_10", "VolumeDown_12", "VolumeDown_13", "VolumeDown_11"};

// Button numbers do not follow the DPI order (400 is VolumeUp_16, 500 is VolumeUp_15), so the
// pairs are listed, not computed.
struct DpiLockButton {
    int dpi;
    const char* button;
};
// The DPI-lock list, top to bottom (its place is the index).
constexpr std::array<DpiLockButton, 12> kDpiLockButtons = {{{100, "VolumeUp_11"},
                                                            {200, "VolumeUp_12"},
                                                            {300, "VolumeUp_13"},
                                                            {400, "VolumeUp_16"},
                                                            {500, "VolumeUp_15"},
                                                            {600, "VolumeUp_19"},
                                                            {700, "VolumeUp_20"},
                                                            {800, "VolumeUp_22"},
                                                            {900, "VolumeUp_18"},
                                                            {1000, "VolumeUp_24"},
                                                            {1100, "VolumeUp_23"},
                                                            {1200, "VolumeUp_21"}}};

template <size_t N>
const SubButton* Find(const std::array<SubButton, N>& table, int value1)
{
    // The returned pointer leads into the table, which must outlive it; the tables here are
    // static. A value without a row gives nullptr.
    for (const SubButton& entry : table) {
        if (entry.value1 == value1)
            return &entry;
    }
    return nullptr;
}

template <size_t N>
ChooserView WithSub(const char* page, const char* main, int place, const std::array<SubButton, N>& table, int value1)
{
    // An unmatched value still opens the page: DpiSwitch with value1 2 gives page_7 and
    // VolumeUp_9, with 5 the same page and no sub-button.
    const SubButton* sub = Find(table, value1);
    return {true, page, main, place, sub ? sub->button : nullptr};
}

} // namespace

ChooserView ChooserFor(int type, int value1, int mediaEntry, int dpi)
{
    // Checked before the cast, with VerticalWheel as the upper bound: a type added after it needs
    // this line changed too.
    if (type < 0 || type > int(KeyFunctionType::VerticalWheel))
        return {};
    switch (KeyFunctionType(type)) {
    case KeyFunctionType::None: return {true, "page_9", "DPI_5", 9};
    case KeyFunctionType::MouseButton: {
        const SubButton* button = Find(kMouseButtons, value1);
        // An unknown button value keeps page_9 but names no main button and falls back to place 0.
        return {true, "page_9", button ? button->button : nullptr, button ? button->place : 0};
    }
    case KeyFunctionType::DpiSwitch: return WithSub("page_7", "DPI_7", 13, kDpiSwitch, value1);
    case KeyFunctionType::HorizontalWheel: return WithSub("page_4", "DPI_11", 10, kHorizontalWheel, value1);
    case KeyFunctionType::FireKey: return {true, "page_9", "DPI_6", 7};
    case KeyFunctionType::KeySequence:
        // Media keys and combinations share this type, and mediaEntry tells them apart: 4 gives
        // "Mute" on page_3, while -1 or 18 falls through to the combination button on page_9.
        if (mediaEntry >= 0 && mediaEntry < int(kMediaButtons.size()))
            return {true, "page_3", "DPI_12", 16, kMediaButtons[size_t(mediaEntry)], false, true, mediaEntry};
        return {true, "page_9", "DPI_8", 8, nullptr, false, true, 0};
    case KeyFunctionType::Macro: return {true, "page_5", "DPI_10", 15, nullptr, true};
    case KeyFunctionType::ReportRateSwitch: return {true, "page_9", "DPI_2", 5};
    case KeyFunctionType::LightSwitch: return WithSub("page_6", "DPI_9", 12, kLightSwitch, value1);
    case KeyFunctionType::ProfileSwitch: return {true, "page_9", "DPI_3", 6};
    case KeyFunctionType::DpiLock: {
        for (size_t place = 0; place < kDpiLockButtons.size(); ++place) {
            // The match is exact: 300 gives VolumeUp_13 with index 2, while 450 leaves the loop
            // and opens page_8 without a sub-button.
            if (kDpiLockButtons[place].dpi == dpi)
                return {true, "page_8", "DPI_4", 15, kDpiLockButtons[place].button, false, false, int(place)};
        }
        return {true, "page_8", "DPI_4", 15};
    }
    case KeyFunctionType::VerticalWheel: return WithSub("page_10", "DPI_13", 10, kVerticalWheel, value1);
    }
    // Catches a type inside the range that has no case above.
    return {};
}

} // namespace RowChooserRules
