#pragma once

// The button page's navigation rules, free of widgets: where a row marker scrolls the row
// list, and what a mouse press on the page does to the function chooser.

#include <QPoint>
#include <QRect>

#include <array>

namespace ButtonPageRules {

// Slider position of the row list for the markers 1 to 16 (index = marker - 1).
constexpr std::array<int, 16> kMarkerSliderPositions = {0,   20,  40,  60,  80,  100, 120, 140,
                                                        160, 180, 200, 220, 260, 280, 320, 360};

// Pages of the chooser's two stacked widgets that the rules look at.
constexpr int kChooserClosed = 0; // first level: the empty page
constexpr int kNoSubList = 4;     // second level: the debounce options

// The form's rectangles, each in its own parent's coordinates, compared with the press as
// they stand.
struct ChooserRects {
    QRect groupBox; // the panel of rows and chooser
    QRect rowList;  // the rows' scroll area
    QRect chooser;  // the first level
    QRect subList;  // the second level
    QRect picture;  // the mouse picture
};

struct PressEffect {
    bool clearRows = false; // uncheck every key row (done first)
    bool close = false;     // close the chooser
};

// The effect of a press at page position `p` while the first level shows page `first` and
// the second level page `second`.
PressEffect ChooserPressEffect(int first, int second, QPoint p, bool leftButton, const ChooserRects& rects);

} // namespace ButtonPageRules
