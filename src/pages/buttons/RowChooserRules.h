#pragma once

// What the function chooser shows when a key row is clicked: the second-level page, the
// checked buttons and the list places for the key's stored function. Buttons and pages are
// named by their object names; a place n is the scroll position 15 x n.

namespace RowChooserRules {

constexpr int kPlacePixels = 15;

struct ChooserView {
    bool known = false;               // a stored type the chooser shows (0..11)
    const char* subPage = nullptr;    // page of the second level
    const char* mainButton = nullptr; // main-list button to check, if any
    int mainPlace = 0;                // place of the main list
    const char* subButton = nullptr;  // second-level button to check, if any
    bool macro = false;               // the macro buttons are matched by the row's label
    bool media = false;               // the media list is placed (else the DPI-lock list)
    int listPlace = 0;                // place of the media or DPI-lock list
};

// The view for a stored type and value 1. `mediaEntry` is the media-list entry of a key
// sequence's first consumer usage (-1 when it is none); `dpi` the DPI value of a DPI lock code.
ChooserView ChooserFor(int type, int value1, int mediaEntry, int dpi);

} // namespace RowChooserRules
