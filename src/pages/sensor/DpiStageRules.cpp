/*
 * Works out what the stage editor shows from plain numbers and texts, without touching a widget or
 * the device. The grid functions parse the range texts through RangeOf on each call and walk the
 * ranges in ascending order, treating the space between two ranges as a gap. The marker functions
 * look their answer up in fixed tables. The text functions split or build the stage caption, which
 * is the only form in which they see a DPI value.
 */
#include "DpiStageRules.h"

#include <QStringList>

namespace {

struct Range {
    int Min, Max, Step;
};

// Range r takes texts 3r to 3r + 2, so r = 2 reads items 6, 7 and 8. The count check keeps that
// index below 12. Text that is no number becomes 0.
std::optional<Range> RangeOf(const DpiGrid& grid, int r) // r from 0
{
    if (grid.Count < 1 || grid.Count > 4 || r < 0 || r >= grid.Count)
        return std::nullopt;
    const auto at = [&](int k) { return grid.Text[static_cast<size_t>(3 * r + k)].trimmed().toInt(); };
    return Range{at(0), at(1), at(2)};
}

// A step of 0 (or less) in the configuration would divide by zero: no rounding then.
int RoundDown(int value, int step)
{
    // 1234 with a step of 50 gives 1234 - 34 = 1200.
    return step > 0 ? value - value % step : value;
}

struct Window {
    int Steps, From, To;
};
// Pixel windows around multiples of the 91 px stage spacing: an offset of 182 lies in 168..214 and
// means two stages. The windows do not overlap, so their order does not matter.
constexpr std::array<Window, 14> kWindows = {{{1, 78, 129},
                                              {-1, -102, -51},
                                              {2, 168, 214},
                                              {-2, -192, -144},
                                              {3, 264, 317},
                                              {-3, -284, -236},
                                              {4, 361, 389},
                                              {-4, -369, -327},
                                              {5, 443, 495},
                                              {-5, -465, -411},
                                              {6, 538, 591},
                                              {-6, -556, -504},
                                              {7, 623, 669},
                                              {-7, -646, -599}}};
// Each limit lies between the last marker slot in use and the next one: index 1 (two stages) gives
// 160, between the slots at 118 and 209. Index 7 has no entry.
constexpr std::array<int, 7> kReleaseLimits = {69, 160, 251, 342, 433, 524, 612};

// split yields at least one item even for an empty line, so last() is valid.
int LastWordNumber(const QString& line)
{
    return line.split(QLatin1Char(' ')).last().toInt();
}

} // namespace

GridStep SnapDpiToGrid(int value, const DpiGrid& grid)
{
    const std::optional<Range> first = RangeOf(grid, 0);
    if (!first)
        return {value, std::nullopt};
    if (first->Min <= value && value <= first->Max)
        return {RoundDown(value, first->Step), first->Step};
    // The ranges can be dereferenced unchecked here: the first one exists, so Count is within
    // 1..4.
    for (int r = 1; r < grid.Count; ++r) {
        const Range previous = *RangeOf(grid, r - 1);
        const Range range = *RangeOf(grid, r);
        if (previous.Max < value && value < range.Min)
            return {range.Min, range.Step};
        if (range.Min <= value && value <= range.Max)
            return {RoundDown(value, range.Step), range.Step};
    }
    return {value, std::nullopt};
}

// A range's maximum counts as part of the gap here. Where two ranges share a bound, neither test
// matches in the lower range and the upper range's step applies.
int DpiGridAdd(int value, const DpiGrid& grid)
{
    if (!RangeOf(grid, 0))
        return value;
    const int n = grid.Count;
    for (int r = 0; r + 1 < n; ++r) {
        const Range range = *RangeOf(grid, r);
        const Range next = *RangeOf(grid, r + 1);
        if (range.Min <= value && value < range.Max)
            return value + range.Step;
        if (range.Max <= value && value < next.Min)
            return next.Min;
    }
    const Range last = *RangeOf(grid, n - 1);
    return last.Min <= value && value <= last.Max ? value + last.Step : value;
}

// At a bound shared by two ranges the lower range matches first, so its step is taken off.
int DpiGridReduce(int value, const DpiGrid& grid)
{
    const std::optional<Range> first = RangeOf(grid, 0);
    if (!first)
        return value;
    if (first->Min <= value && value <= first->Max)
        return value - first->Step;
    for (int r = 1; r < grid.Count; ++r) {
        const Range previous = *RangeOf(grid, r - 1);
        const Range range = *RangeOf(grid, r);
        if (previous.Max < value && value < range.Min)
            return range.Min;
        if (range.Min <= value && value <= range.Max)
            return value - range.Step;
    }
    return value;
}

std::optional<int> StageStepsForOffset(int offset)
{
    for (const Window& window : kWindows) {
        if (window.From <= offset && offset <= window.To)
            return window.Steps;
    }
    return std::nullopt;
}

std::optional<int> ReleaseLimit(int countIndex)
{
    if (countIndex < 0 || countIndex >= static_cast<int>(kReleaseLimits.size()))
        return std::nullopt;
    return kReleaseLimits[static_cast<size_t>(countIndex)];
}

// `xy` must match the form the text was written in: "X 800\nY 400" read with xy false gives 0.
int StageTextX(const QString& text, bool xy)
{
    return xy ? LastWordNumber(text.split(QLatin1Char('\n')).first()) : text.toInt();
}

int StageTextY(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.size() > 1 ? LastWordNumber(lines[1]) : 0;
}

QString XyStageText(int x, int y)
{
    return QStringLiteral("X %1\nY %2").arg(x).arg(y);
}

// Needs no mode flag: "800" and "X 800\nY 400" both give "800".
QString FirstLineValue(const QString& text)
{
    return text.split(QLatin1Char('\n')).first().split(QLatin1Char(' ')).last();
}
