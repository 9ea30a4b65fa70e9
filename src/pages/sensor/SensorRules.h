#pragma once

// Decision tables of the sensor page and its option panels: report-rate codes and the
// high rates each receiver class offers, sleep-time codes, the lift-off item lists by
// sensor model, the sensor-mode rule of an image fill and the tips-icon places by language.

#include <QString>

#include <array>
#include <optional>

namespace sensor {

// The seven report rates in button order (125 Hz to 8000 Hz).
struct RateRow {
    int Hz;
    int Code;     // ReportRate field
    int HighRate; // 1 from 2000 Hz up: the page may lock its sensor mode on "Corded"
};
inline constexpr std::array<RateRow, 7> kRates = {
    {{125, 8, 0}, {250, 4, 0}, {500, 2, 0}, {1000, 1, 0}, {2000, 16, 1}, {4000, 32, 1}, {8000, 64, 1}}};
// Button index of a ReportRate code; none for a code outside the table.
std::optional<int> RateIndexOfCode(int code);
bool IsHighRateCode(int code);

// Which of the 2000, 4000 and 8000 Hz buttons a receiver class offers.
struct HighRates {
    bool Show2000, Show4000, Show8000;
};
// Level 0..3 of a receiver class (DeviceType); none for an unknown class.
std::optional<int> HighRateLevel(int deviceType);
// Buttons of a level; none for a level outside 0..3.
std::optional<HighRates> HighRatesOfLevel(int level);
// The receivers whose high rates lock the sensor mode on "Corded" (the 2, 4 and 8 kHz ones).
bool ReceiverLocksCorded(int deviceType);

// Sleep time: combo index 0..7 <-> code in tens of seconds.
inline constexpr std::array<int, 8> kSleepCodes = {1, 3, 6, 12, 18, 30, 60, 90};
std::optional<int> SleepIndexOfCode(int code);

// Lift-off item lists, told apart by their item count.
enum class LodList { Two = 2, Three = 3, Five = 5 };
LodList LodListForModel(const QString& model);
// Item texts of a list, in order.
QStringList LodItems(LodList list);
// Lift-off code of item `index` in a list of `count` items; none outside the list.
std::optional<int> LodCodeOfIndex(int count, int index);
// Item showing `value` (= code - 1) in a list of `count` items (three items: 2, 0, 1 -> 0, 1, 2).
int LodIndexOfValue(int count, int value);

// Sensor-mode combo after an image fill.
struct ModeShown {
    bool Enabled;
    std::optional<int> Index; // index to select (and remember); none keeps the combo
    bool HideCorded;          // hide the "Corded" row of the pop-up
};
inline constexpr int kCordedMode = 2;
ModeShown ModeAfterFill(bool modelHasModes, bool wired, int deviceType, int reportRateCode, int sensorMode);

// Tips-icon x of a toggle panel by language group; none for an unknown language.
struct ToggleTipsX {
    int Chinese, English, Arabic, Others;
};
std::optional<int> TogglePanelTipsX(const QString& languageCode, const ToggleTipsX& places);
// The page's two tips icons (sensor mode, performance), both at y 412.
struct PageTipsX {
    int Mode, Performance;
};
std::optional<PageTipsX> PageTipsPlaces(const QString& languageCode);

} // namespace sensor
