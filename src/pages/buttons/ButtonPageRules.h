#pragma once

// The button page's rules and tables, free of widgets: where a row marker scrolls the row
// list, what a mouse press on the page does to the function chooser, the multimedia list,
// the factory assignment of the keys and the debounce combo indexes.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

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

// One button of the multimedia list: its object name and the consumer usage it sends.
struct MediaUsage {
    const char* Button;
    quint16 Usage;
};

// The multimedia list top to bottom. The object names do not name the function: the usage does.
constexpr std::array<MediaUsage, 18> MediaUsageTable = {{{"Player", 0x0183},
                                                         {"StartPause_2", 0x00CD},
                                                         {"BackMusic_2", 0x00B5},
                                                         {"TopMusic_2", 0x00B6},
                                                         {"Mute", 0x00B7},
                                                         {"VolumeUp", 0x00E2},
                                                         {"VolumeDown", 0x00E9},
                                                         {"VolumeDown_4", 0x00EA},
                                                         {"VolumeDown_5", 0x018A},
                                                         {"VolumeDown_6", 0x0192},
                                                         {"VolumeDown_3", 0x0194},
                                                         {"VolumeDown_8", 0x0223},
                                                         {"VolumeDown_9", 0x0221},
                                                         {"VolumeDown_7", 0x0225},
                                                         {"VolumeDown_10", 0x0224},
                                                         {"VolumeDown_12", 0x0226},
                                                         {"VolumeDown_13", 0x0227},
                                                         {"VolumeDown_11", 0x022A}}};

// The language key of a usage: "0x" and four upper-case hexadecimal digits.
QString MediaLanguageKey(quint16 usage);

// The factory function of each key (by key index) when no device image is at hand; Value 2 is 0.
struct FactoryAssignment {
    int Type;
    int Value1;
};
constexpr std::array<FactoryAssignment, 16> FactoryKeyAssignments = {{{1, 1},
                                                                      {1, 2},
                                                                      {1, 4},
                                                                      {1, 8},
                                                                      {1, 16},
                                                                      {2, 1},
                                                                      {2, 2},
                                                                      {2, 3},
                                                                      {7, 0},
                                                                      {7, 0},
                                                                      {4, 10},
                                                                      {0, 0},
                                                                      {2, 1},
                                                                      {2, 1},
                                                                      {2, 1},
                                                                      {2, 1}}};

// The keys an image fills the rows with: the model's key count, within the image's 16.
int MirroredKeyCount(int keyNumber);

// The wheel debounce combo lists 10 to 100 ms in steps of 10.
constexpr int WheelDebounceIndex(int ms)
{
    return ms / 10 - 1;
}
constexpr int WheelDebounceMs(int index)
{
    return (index + 1) * 10;
}

} // namespace ButtonPageRules
