/*
 * Answers the sensor page's questions from fixed tables and touches no widget or device. Most
 * functions turn a code or a name into an index, a list or a place, and an empty optional tells
 * the caller that the input is unknown. The lift-off functions belong together: LodListForModel
 * picks a list, LodItems gives its texts, and LodCodeOfIndex and LodIndexOfValue convert by the
 * list's item count, so texts and codes must keep the same order.
 */
#include "pages/sensor/SensorRules.h"

#include <QStringList>

#include <algorithm>

namespace sensor {

// The codes do not rise with the rate, so the table is searched from the front: code 16 is found
// at index 4, the 2000 Hz row.
std::optional<int> RateIndexOfCode(int code)
{
    const auto row = std::find_if(kRates.begin(), kRates.end(), [code](const RateRow& r) { return r.Code == code; });
    if (row == kRates.end())
        return std::nullopt;
    return int(row - kRates.begin());
}

bool IsHighRateCode(int code)
{
    const std::optional<int> index = RateIndexOfCode(code);
    // An unknown code has no index and counts as not high; the index is tested first because
    // reading an empty optional is undefined.
    return index && kRates[size_t(*index)].HighRate == 1;
}

std::optional<int> HighRateLevel(int deviceType)
{
    switch (deviceType) {
    case 0:
    case 2: return 0;
    case 1: return 1;
    case 4: return 2;
    case 3:
    case 5: return 3;
    default: return std::nullopt;
    }
}

std::optional<HighRates> HighRatesOfLevel(int level)
{
    // The level is a row number and not a ranking: level 1 offers 2000 and 4000 Hz, level 2 only
    // 2000 Hz. HighRateLevel returns these row numbers, so the rows cannot be reordered alone.
    constexpr std::array<HighRates, 4> levels = {
        {{false, false, false}, {true, true, false}, {true, false, false}, {true, true, true}}};
    if (level < 0 || level >= int(levels.size()))
        return std::nullopt;
    return levels[size_t(level)];
}

bool ReceiverLocksCorded(int deviceType)
{
    return deviceType == 1 || deviceType == 4 || deviceType == 5;
}

std::optional<int> SleepIndexOfCode(int code)
{
    // Code 12, for example, stands at index 3 and means 120 seconds.
    const auto it = std::find(kSleepCodes.begin(), kSleepCodes.end(), code);
    if (it == kSleepCodes.end())
        return std::nullopt;
    return int(it - kSleepCodes.begin());
}

// The model must match exactly; any other text gets the two-item list.
LodList LodListForModel(const QString& model)
{
    if (model == QLatin1String("3950"))
        return LodList::Three;
    if (model == QLatin1String("3955"))
        return LodList::Five;
    return LodList::Two;
}

QStringList LodItems(LodList list)
{
    switch (list) {
    case LodList::Three: return {QStringLiteral("0.7mm"), QStringLiteral("1mm"), QStringLiteral("2mm")};
    case LodList::Five:
        return {QStringLiteral("0.7mm"), QStringLiteral("0.9mm"), QStringLiteral("1.2mm"), QStringLiteral("1.4mm"),
                QStringLiteral("1.6mm")};
    // Two leaves the switch for the return below it, which gives the function a result on every
    // path.
    case LodList::Two: break;
    }
    return {QStringLiteral("1mm"), QStringLiteral("2mm")};
}

namespace {
// Codes of the three-item list in item order: 1mm and 2mm keep the codes 1 and 2 they have in the
// two-item list, and 0.7mm, though shown first, takes 3.
constexpr std::array<int, 3> kThreeItemCodes = {3, 1, 2};
}

std::optional<int> LodCodeOfIndex(int count, int index)
{
    if (index < 0 || index >= count)
        return std::nullopt;
    if (count == int(LodList::Three))
        return kThreeItemCodes[size_t(index)];
    // In the other lists the code is the position plus one, so the last of five items, index 4,
    // has code 5.
    return index + 1;
}

// Reverses LodCodeOfIndex for a value that is one below the code. With three items, value 2
// becomes code 3 and index 0, and value 5 matches nothing and gives -1. With other counts the
// value comes back unchecked, so the caller has to test its range.
int LodIndexOfValue(int count, int value)
{
    if (count != int(LodList::Three))
        return value;
    const auto it = std::find(kThreeItemCodes.begin(), kThreeItemCodes.end(), value + 1);
    return it == kThreeItemCodes.end() ? -1 : int(it - kThreeItemCodes.begin());
}

ModeShown ModeAfterFill(bool modelHasModes, bool wired, int deviceType, int reportRateCode, int sensorMode)
{
    if (!modelHasModes)
        return {false, std::nullopt, false};
    // A cable always fixes the mode, a receiver only at a high rate: type 4 with code 16 gives a
    // disabled combo on index 2, while type 4 with code 1 falls through and shows sensorMode.
    if (wired || (ReceiverLocksCorded(deviceType) && IsHighRateCode(reportRateCode)))
        return {false, kCordedMode, false};
    return {true, sensorMode, true};
}

namespace {
enum class LanguageGroup { Chinese, English, Arabic, Others, Unknown };

// The comparison is case-sensitive, so "De" is known and "de" is not.
LanguageGroup GroupOf(const QString& code)
{
    static const QStringList others = {QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("ru"),
                                       QStringLiteral("tk"), QStringLiteral("pl"), QStringLiteral("xby"),
                                       QStringLiteral("De"), QStringLiteral("Fr"), QStringLiteral("pty")};
    if (code == QLatin1String("cn") || code == QLatin1String("cntr"))
        return LanguageGroup::Chinese;
    if (code == QLatin1String("en"))
        return LanguageGroup::English;
    if (code == QLatin1String("ar"))
        return LanguageGroup::Arabic;
    return others.contains(code) ? LanguageGroup::Others : LanguageGroup::Unknown;
}
} // namespace

std::optional<int> TogglePanelTipsX(const QString& languageCode, const ToggleTipsX& places)
{
    switch (GroupOf(languageCode)) {
    case LanguageGroup::Chinese: return places.Chinese;
    case LanguageGroup::English: return places.English;
    case LanguageGroup::Arabic: return places.Arabic;
    case LanguageGroup::Others: return places.Others;
    case LanguageGroup::Unknown: break;
    }
    return std::nullopt;
}

std::optional<PageTipsX> PageTipsPlaces(const QString& languageCode)
{
    struct Row {
        const char* Codes[2];
        PageTipsX Places;
    };
    static constexpr std::array<Row, 9> rows = {{{{"cn", "cntr"}, {160, 530}},
                                                 {{"en", nullptr}, {203, 630}},
                                                 {{"ar", nullptr}, {163, 510}},
                                                 {{"ja", "ko"}, {203, 530}},
                                                 {{"ru", nullptr}, {213, 630}},
                                                 {{"tk", "pl"}, {178, 630}},
                                                 {{"xby", "pty"}, {230, 630}},
                                                 {{"De", nullptr}, {236, 630}},
                                                 {{"Fr", nullptr}, {213, 600}}}};
    // Rows with one code hold a null second entry, which has to be skipped: as a QLatin1String it
    // would equal an empty language code.
    for (const Row& row : rows)
        for (const char* code : row.Codes)
            if (code && languageCode == QLatin1String(code))
                return row.Places;
    return std::nullopt;
}

} // namespace sensor
