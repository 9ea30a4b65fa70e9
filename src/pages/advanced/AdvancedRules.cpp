/*
 * Holds the page's rules as plain functions that touch no widget and keep no state, so the result
 * depends on the arguments alone. They turn languages and visible panels into positions, sleep
 * codes into list indexes, virtual point values into device codes, and calibration states into
 * picture names. Input that fits no rule gets a marked answer, such as -1, an empty name or a
 * default TipsPlaces.
 */
#include "pages/advanced/AdvancedRules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace advanced {

namespace {

// Language holds the places used on a language change; the numbers after it replace the 20K and
// angle places once the visible panels are known.
struct LanguagePlaces {
    const char* Codes; // codes separated by spaces
    TipsPlaces Language;
    int BothFps20K, BothAngle, LongOnlyAngle, NeitherAngle, Fps20KOnlyAngle;
};
constexpr std::array<LanguagePlaces, 11> Places{{
    {"en", {225, 300, 230, 280}, 300, 250, 230, 230, 230},
    {"cn cntr", {165, 200, 170, 230}, 200, 170, 230, 170, 170},
    {"ar", {225, 320, 230, 285}, 320, 280, 280, 280, 280},
    {"ja ko", {225, 300, 220, 200}, 300, 220, 220, 220, 220},
    {"ru", {225, 300, 220, 290}, 300, 220, 220, 220, 220},
    {"tk", {205, 290, 200, 290}, 320, 250, 200, 200, 200},
    {"pl", {235, 320, 250, 290}, 320, 250, 250, 250, 250},
    {"xby", {300, 320, 250, 290}, 320, 250, 250, 250, 250},
    {"pty", {345, 320, 250, 290}, 320, 250, 250, 250, 250},
    {"De", {220, 320, 250, 290}, 320, 250, 250, 250, 250},
    {"Fr", {230, 280, 250, 290}, 280, 250, 250, 250, 250},
}};

// Compares whole codes and minds case: "cn" finds the row "cn cntr", but "tr" does not. The result
// points into the constant table, so nobody frees it; null means no row.
const LanguagePlaces* PlacesOf(const QString& code)
{
    const auto found = std::find_if(Places.begin(), Places.end(), [&](const LanguagePlaces& places) {
        return !code.isEmpty() && QString::fromLatin1(places.Codes).split(QLatin1Char(' ')).contains(code);
    });
    return found == Places.end() ? nullptr : &*found;
}

} // namespace

int SleepCodeOfIndex(int index)
{
    return index >= 0 && index < int(SleepCodes.size()) ? SleepCodes[static_cast<size_t>(index)] : -1;
}

// The inverse of SleepCodeOfIndex; -1 means the code is not in the list.
int SleepIndexOfCode(int code)
{
    const auto found = std::find(SleepCodes.begin(), SleepCodes.end(), code);
    return found == SleepCodes.end() ? -1 : int(found - SleepCodes.begin());
}

// Stacks the visible panels from y 160 in steps of 103: with both shown they stand at 160, 263 and
// 366. With long range alone it takes 160 and angle tuning 263; the 20K entry is then unused
// because that panel is hidden.
FirstTabPlaces FirstTabLayout(bool show20K, bool showLongRange)
{
    constexpr int Top = 160, Step = 103;
    if (show20K && showLongRange)
        return {Top, Top + Step, Top + 2 * Step};
    if (showLongRange)
        return {Top, Top, Top + Step};
    if (show20K)
        return {Top, Top + Step, Top + Step};
    return {Top, Top + Step, Top};
}

TipsPlaces LanguageTipsPlaces(const QString& code)
{
    const LanguagePlaces* places = PlacesOf(code);
    return places ? places->Language : TipsPlaces{};
}

TipsPlaces LayoutTipsPlaces(const QString& code, bool show20K, bool showLongRange)
{
    TipsPlaces tips;
    const LanguagePlaces* places = PlacesOf(code);
    if (!places)
        return tips;
    // Only this layout sets the 20K place; the others leave it at the default of TipsPlaces. For
    // "en" it gives 300 and 250, while long range alone gives an angle place of 230.
    if (show20K && showLongRange) {
        tips.Fps20KX = places->BothFps20K;
        tips.AngleX = places->BothAngle;
    } else if (showLongRange) {
        tips.AngleX = places->LongOnlyAngle;
    } else if (show20K) {
        tips.AngleX = places->Fps20KOnlyAngle;
    } else {
        tips.AngleX = places->NeitherAngle;
    }
    return tips;
}

// Positive values go above 100 and the rest become their magnitude: 25 gives 125, -25 gives 25 and
// 0 stays 0.
int VirtualPointCode(int value)
{
    return value > 0 ? value + 100 : -value;
}

// Undoes VirtualPointCode: 125 gives 25, and 100 gives -100. Codes above 200 are held at 100.
int VirtualPointValue(int code)
{
    return code > 100 ? std::min(code - 100, 100) : -code;
}

// Maps -100 to 100 onto y 12 to 142, with 0 at 77. Adding 0.5 before floor rounds to the nearest
// pixel.
int VirtualPointMarkerY(int value)
{
    return int(std::floor((value + 100) * 0.65 + 12 + 0.5));
}

// Gives the same y straight from a code: 125 gives 93, as value 25 does, and 25 gives 61, as value
// -25 does.
int VirtualPointMarkerYOfCode(int code)
{
    if (code > 100)
        return int(std::floor(code * 0.65 + 12 + 0.5));
    return int(std::floor((100 - code) * 0.65 + 12 + 0.5));
}

// A finished side outranks a pressed one, so the tests run from both done down to merely pressed.
// With the left done, only the right button's press still changes the picture. An empty name means
// nothing is done or pressed.
QString CalibrationPicture(bool leftPressed, bool rightPressed, bool leftDone, bool rightDone)
{
    if (rightDone && leftDone)
        return QStringLiteral("Ok.png");
    if (rightDone)
        return leftPressed ? QStringLiteral("RokLi.png") : QStringLiteral("Rok.png");
    if (leftDone)
        return rightPressed ? QStringLiteral("LokRi.png") : QStringLiteral("Lok.png");
    if (leftPressed && rightPressed)
        return QStringLiteral("Allin.png");
    if (leftPressed)
        return QStringLiteral("Li.png");
    if (rightPressed)
        return QStringLiteral("Ri.png");
    return QString();
}

// Names the side that failed, which is the one not done: leftDone alone gives RF.png. With both
// done there is no failure to show, hence the empty name.
QString CalibrationTimeoutPicture(bool leftDone, bool rightDone)
{
    if (leftDone && rightDone)
        return QString();
    if (leftDone)
        return QStringLiteral("RF.png");
    if (rightDone)
        return QStringLiteral("LF.png");
    return QStringLiteral("AllFail.png");
}

} // namespace advanced
