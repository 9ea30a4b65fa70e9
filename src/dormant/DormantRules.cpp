/*
 * Pure functions that turn a code, position or size into what a panel shows or writes. They keep
 * no state, so calls need no order. Where an input has no entry or a button has no effect, the
 * result is an empty optional, which the caller has to test.
 */
#include "dormant/DormantRules.h"

#include <algorithm>
#include <cmath>

namespace dormant {

std::optional<EffectRows> RowsOfEffect(int effect)
{
    if (effect < 0 || effect > 2)
        return std::nullopt;
    return EffectRows{effect == 2, effect == 1};
}

// Positions count from 1 and the table from 0: position 4 reads entry 3, which is 5 minutes with
// code 30.
std::optional<SleepStep> SleepStepAt(int position)
{
    if (position < 1 || position > int(kSleepSteps.size()))
        return std::nullopt;
    return kSleepSteps[size_t(position - 1)];
}

QString UnitOfChoice(QString text, const QString& number)
{
    return text.remove(number);
}

std::optional<int> DebounceAfterAdd(int shown)
{
    if (shown >= kDebounceMax)
        return std::nullopt;
    return shown + 1;
}

// Only a shown 1 gives nothing. A shown 0 gives max(-1, 0) = 0, which is a value, so a caller
// still acts on it.
std::optional<int> DebounceAfterReduce(int shown)
{
    if (shown == 1)
        return std::nullopt;
    return std::max(shown - 1, 0);
}

std::optional<std::array<bool, 3>> HighRatesShown(int level)
{
    switch (level) {
    case 0: return std::array<bool, 3>{false, false, false};
    case 1: return std::array<bool, 3>{true, true, false};
    case 2: return std::array<bool, 3>{true, false, false};
    case 3: return std::array<bool, 3>{true, true, true};
    default: return std::nullopt;
    }
}

// Each component keeps its low 8 bits and is padded to two digits: 255, 128, 5 gives "#ff8005",
// and 256 becomes "00".
QString StageColourText(int red, int green, int blue)
{
    return QStringLiteral("#%1%2%3")
        .arg(red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(blue & 0xFF, 2, 16, QLatin1Char('0'));
}

// Reads two digits at offsets 1, 3 and 5; a pair that is missing or not hexadecimal becomes 0.
std::array<int, 3> StageColourComponents(const QString& text)
{
    std::array<int, 3> rgb{};
    for (int i = 0; i < 3; ++i)
        rgb[size_t(i)] = text.mid(1 + 2 * i, 2).toInt(nullptr, 16);
    return rgb;
}

double PieRadiusForSize(int width, int height)
{
    const double quarter = std::min(width, height) / 4.0;
    return quarter > kPieSmallestRadius ? quarter : kPieSmallestRadius;
}

bool OnPieRim(double distance, double radius)
{
    return std::abs(distance - radius) < kPieRimTolerance;
}

double PieDragRadius(double distance, int width, int height)
{
    // The halving is in whole pixels: 205 x 300 gives 102 - 5 = 97. The lower bound is applied
    // last and wins in a small widget: 40 x 40 has a limit of 15 but gives a radius of 20.
    const double limit = std::min(width, height) / 2 - kPieMargin;
    const double radius = std::min(distance, limit);
    return radius <= kPieSmallestRadius ? kPieSmallestRadius : radius;
}

} // namespace dormant
