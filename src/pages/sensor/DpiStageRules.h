#pragma once

// Decision tables of the DPI stage editor: the range grid a DPI value snaps to, the
// add and reduce steps, the marker drag's step windows and release limits, the
// editor's fixed geometry, and the reading of a stage's value text.

#include <QString>

#include <array>
#include <optional>

inline constexpr int kDpiStageCount = 8;

// Left edge of each stage's value button; its colour button sits 2 px to the right.
inline constexpr std::array<int, kDpiStageCount> kStageButtonX = {15, 106, 197, 288, 379, 470, 561, 652};
// Where the current-stage marker stands under each stage (stage 5 is one pixel off the spacing).
inline constexpr std::array<int, kDpiStageCount> kMarkerSlotX = {27, 118, 209, 300, 391, 483, 573, 664};
inline constexpr std::array<const char*, kDpiStageCount> kDefaultStageColors = {
    "255,0,0", "0,0,255", "0,255,0", "255,255,0", "0,255,255", "255,0,255", "159,0,0", "0,212,252"};

// The ranges as the twelve texts of DPIRange (min, max, step of ranges 1 to 4) with
// their count; a count outside 1..4 leaves every value as it is.
struct DpiGrid {
    int Count = 0;
    std::array<QString, 12> Text;
};

struct GridStep {
    int Value;
    std::optional<int> PageStep; // the slider's new page step, when the value fell in a range
};
// Rounds down to the range's step (counted from 0); a value in the gap after a range
// goes up to the next range's minimum; values outside every range stay.
GridStep SnapDpiToGrid(int value, const DpiGrid& grid);
// One step up; the top of a range goes to the next range's minimum.
int DpiGridAdd(int value, const DpiGrid& grid);
// One step down; a value in a gap goes to the next range's minimum.
int DpiGridReduce(int value, const DpiGrid& grid);

// How many stages a marker released `offset` px from its slot moves (none between windows).
std::optional<int> StageStepsForOffset(int offset);
// The largest release x for a stage-count index; nullopt when only the panel edges limit it.
std::optional<int> ReleaseLimit(int countIndex);

// A stage's value text: one DPI, or in X-Y mode "X <x>\nY <y>". Each line's number is its
// last blank-separated word; text that is no number reads 0.
int StageTextX(const QString& text, bool xy);
int StageTextY(const QString& text);
QString XyStageText(int x, int y);
QString FirstLineValue(const QString& text);
