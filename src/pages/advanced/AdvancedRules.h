#pragma once

// Decision tables of the advanced page and its panels as pure functions: the sleep codes,
// the first tab's layout and tips-icon places by language, the virtual centre point's
// codes and marker, and the key-calibration pictures.

#include <QString>

#include <array>

namespace advanced {

// The sleep list's items 0..7 and the codes (units of 10 s) they write.
constexpr std::array<int, 8> SleepCodes{1, 3, 6, 12, 18, 30, 60, 90};
// The code of item `index`, or -1 for an index without an item.
int SleepCodeOfIndex(int index);
// The item of `code`, or -1 for a code without an item.
int SleepIndexOfCode(int code);

// Where the first tab's panels stand: y of the 20K panel, the long-range panel and the
// angle panel (the 20K panel keeps its place when hidden).
struct FirstTabPlaces {
    int Fps20KY;
    int LongRangeY;
    int AngleY;
};
FirstTabPlaces FirstTabLayout(bool show20K, bool showLongRange);

// Tips-icon x positions by language code; -1 leaves an icon where it is.
struct TipsPlaces {
    int SleepX = -1;  // `Error`
    int Fps20KX = -1; // `Error_2`
    int AngleX = -1;  // `Error_3`
    int CurveX = -1;  // `Error_4`
};
// Set by the language slot.
TipsPlaces LanguageTipsPlaces(const QString& code);
// Set by the layout; only the both-panels case moves the 20K icon.
TipsPlaces LayoutTipsPlaces(const QString& code, bool show20K, bool showLongRange);

// Virtual centre point: slider value -100..100 <-> position code 0..200.
int VirtualPointCode(int value);
// The slider value that shows a device code (codes above 200 keep the +100 branch).
int VirtualPointValue(int code);
// The marker's y for a slider value, rounded with halves upward.
int VirtualPointMarkerY(int value);
// The marker's y for a device code (codes above 200 fall below the picture).
int VirtualPointMarkerYOfCode(int code);

// The calibration picture for the progress flags; empty when nothing changes.
QString CalibrationPicture(bool leftPressed, bool rightPressed, bool leftDone, bool rightDone);
// The picture after a time-out; empty when it stays.
QString CalibrationTimeoutPicture(bool leftDone, bool rightDone);

} // namespace advanced
