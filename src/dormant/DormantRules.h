#pragma once

// Decision tables of the alternative option panels, the alternative DPI stage editor and
// the pie chart: which byte each box writes, the sleep steps with their shown time, the
// debounce step buttons, the stage colour text and the pie sector's radius rules.

#include <QString>

#include <array>
#include <optional>

namespace dormant {

// Lift-off boxes by selection index (lift-off code minus one): MM1, MM2, MM0.
inline constexpr std::array<int, 3> kLiftOffCodes = {1, 2, 3};

// DPI light effect rows: which slider rows an effect shows (0 off, 1 steady, 2 breathing).
struct EffectRows {
    bool Speed;
    bool Brightness;
};
std::optional<EffectRows> RowsOfEffect(int effect);

// One position of the sleep slider (1..11): the number shown, whether its unit is the
// minutes unit, and the sleep code (tens of seconds) written.
struct SleepStep {
    int Number;
    bool Minutes;
    int Code;
};
inline constexpr std::array<SleepStep, 11> kSleepSteps = {{{10, false, 1},
                                                           {30, false, 3},
                                                           {1, true, 6},
                                                           {5, true, 30},
                                                           {10, true, 60},
                                                           {15, true, 90},
                                                           {20, true, 120},
                                                           {25, true, 150},
                                                           {30, true, 180},
                                                           {35, true, 210},
                                                           {40, true, 240}}};
std::optional<SleepStep> SleepStepAt(int position);
// A unit kept from the full text of a sleep choice: the text with every `number` removed.
QString UnitOfChoice(QString text, const QString& number);

// The debounce step buttons (1..20 ms): the value after add or reduce, or nothing when
// the button does nothing at that value. Reduce never goes below 0 (0 stays 0).
inline constexpr int kDebounceMax = 20;
std::optional<int> DebounceAfterAdd(int shown);
std::optional<int> DebounceAfterReduce(int shown);

// The report-rate boxes by index (125 Hz up to 8000 Hz): the code written and the
// argument of the high-rate announcement that follows a successful write.
struct RateBox {
    int Code;
    int HighRate;
};
inline constexpr std::array<RateBox, 7> kRateBoxes = {{{8, 0}, {4, 0}, {2, 0}, {1, 0}, {16, 1}, {32, 1}, {64, 1}}};
// Which of the 2000, 4000 and 8000 Hz boxes a level (0..3) shows.
std::optional<std::array<bool, 3>> HighRatesShown(int level);

// A stage colour as "#rrggbb" in lower-case hexadecimal, and its components read back.
QString StageColourText(int red, int green, int blue);
std::array<int, 3> StageColourComponents(const QString& text);

// The pie sector: its radius after a resize, whether a press at `distance` from the
// centre is on the rim, and the radius a rim drag to `distance` gives.
inline constexpr double kPieRimTolerance = 5;
inline constexpr double kPieSmallestRadius = 20;
inline constexpr int kPieMargin = 5;
double PieRadiusForSize(int width, int height);
bool OnPieRim(double distance, double radius);
double PieDragRadius(double distance, int width, int height);

} // namespace dormant
