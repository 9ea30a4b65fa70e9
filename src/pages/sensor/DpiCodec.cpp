/*
 * Translates a stage's DPI into a sensor code and range nibbles, and back. Encoding picks a range
 * first, then takes the code from the define table if that has entries for the model, and from a
 * formula otherwise. Decoding chooses between table and formula by the same test, so the two
 * directions must change together. The stage setters read the ranges from globals that
 * LoadDpiRanges() fills for the selected device.
 */
#include "DpiCodec.h"

#include "device/ConfigIni.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"

#include <algorithm>

namespace {

constexpr int kMaxRanges = 4;
constexpr int kStages = static_cast<int>(sizeof(FlashDataMap::DpiStages) / sizeof(DpiStageEntry));

bool OneOf(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (model == QLatin1String(name))
            return true;
    }
    return false;
}

// Code bits 8 and 9 go into bits 2-3 of both nibbles; the record has no room for more.
int HighCodeBits(int code)
{
    // For a 3395 at 26000 DPI with factor 1 the code is 519 (0x207): high is 2 and the result
    // 0x88. DecodeByFormula() rebuilds 519 from the low byte 0x07 and the bits under 0xC0.
    const int high = (code >> 8) & 0x3;
    return (high << 2) | (high << 6);
}

StageCode EncodeByFormula(const QString& model, DpiForm form, int dpi, RangeChoice range)
{
    const int f = range.Factor;
    if (form == DpiForm::Word)
        return {dpi / f - 1, range.Bits};
    if (model == QLatin1String("S312")) {
        const int code = dpi / (50 * f);
        int nibbles = range.Bits | HighCodeBits(code);
        // Decoding an S312 ignores 0x22 and leaves doubling to the 0x11 bits. 12000 DPI with bits
        // 0x22 gives code 120 and nibbles 0x11, read back as 120 * 50 * 2.
        if (f == 2)
            nibbles -= 0x11;
        return {code, nibbles};
    }
    if (OneOf(model, {"3395", "3950"})) {
        const int code = dpi / (50 * f) - 1;
        return {code, range.Bits | HighCodeBits(code)};
    }
    if (model == QLatin1String("OM76")) {
        // Only factor 1 stores one less than the quotient: 800 DPI gives 79, while 20000 DPI with
        // factor 2 gives 200. DecodeByFormula() adds the 1 back in that case alone.
        const int code = f == 2 ? dpi / 100 : f == 4 ? dpi / 200 : dpi / 10 - 1;
        return {code, range.Bits | HighCodeBits(code)};
    }
    return {dpi / (50 * f) - 1, range.Bits};
}

StageCode EncodeByTable(const QString& model, DpiForm form, int dpi, int currentNibbles, RangeChoice range,
                        const DefineTableView& table)
{
    // The stage's present nibbles matter only for the fallback, the code used when the table
    // lookup finds none.
    const bool doubled = (currentNibbles & 0x22) != 0;
    const int fallback = form == DpiForm::Packed ? dpi / (doubled ? 100 : 50) : dpi / (doubled ? 2 : 1);
    int lookupDpi = dpi / range.Factor;
    // For the 3315, bits 0x22 select a later table entry on decoding instead of doubling, so only
    // ranges with the 0x11 bits halve the DPI looked up.
    if (model == QLatin1String("3315"))
        lookupDpi = (range.Bits == 0x11 || range.Bits == 0x33) ? dpi / 2 : dpi;
    return {LookupDpiCode(table, model, lookupDpi).value_or(fallback), range.Bits};
}

int DecodeByTable(int code, int nibbles, const QString& model, DpiForm form, const DefineTableView& table)
{
    const std::optional<DpiOfCode> found = LookupDpiOfCode(table, model, code, 0);
    if (!found)
        return 0;
    if ((nibbles & 0x22) == 0)
        return found->Dpi;
    if (form == DpiForm::Packed && model == QLatin1String("3315")) {
        // A code may stand for two DPIs; the range bits select the later entry.
        const std::optional<DpiOfCode> later = LookupDpiOfCode(table, model, code, found->Position + 1);
        return later ? later->Dpi : found->Dpi;
    }
    return found->Dpi * 2;
}

int DecodeByFormula(int code, int nibbles, const QString& model, DpiForm form)
{
    const bool wide = (nibbles & 0x22) != 0;
    const int full = code | ((nibbles & 0xC0) << 2);
    if (form == DpiForm::Word)
        return wide ? 2 * code + 2 : code + 1;
    if (OneOf(model, {"3395", "3950"}))
        return (full + 1) * (wide ? 100 : 50);
    if (model == QLatin1String("S312"))
        return full * 50;
    if (model == QLatin1String("OM76"))
        return wide ? full * 100 : (full + 1) * 10;
    return (code + 1) * (wide ? 100 : 50);
}

// Encodes against the stage's present record and returns what the setter returns. A stage out of
// range gives false before the record is indexed, and nothing is written.
template <typename Setter>
bool WriteStage(int stage, int dpi, Setter&& setter)
{
    if (stage < 0 || stage >= kStages)
        return false;
    const DpiForm form = DpiFormOf(g_sensorModel);
    const DpiStageEntry entry = FlashDataSnapshot().DpiStages[stage];
    const int current = form == DpiForm::Word ? entry.HighNibbles16 : entry.HighNibbles;
    const StageCode encoded = EncodeDpi(g_sensorModel, dpi, current, GlobalDpiRanges(), GlobalDefineTable());
    return setter(form, encoded);
}

} // namespace

DpiForm DpiFormOf(const QString& model)
{
    return model == QLatin1String("3955") ? DpiForm::Word : DpiForm::Packed;
}

DpiRanges ParseDpiRanges(const QStringList& items)
{
    DpiRanges ranges;
    // A range takes three items (minimum, maximum, step) and the last item is the mode in hex: 7
    // items make 2 ranges, with the overall maximum at index 4.
    const int count = (items.size() - 1) / 3;
    if (items.size() < 4 || count > kMaxRanges)
        return ranges;
    ranges.Mode = items.last().trimmed().toInt(nullptr, 16);
    ranges.Count = count;
    ranges.MinText = items[0];
    ranges.MaxText = items[3 * count - 2];
    for (int j = 0; j < count; ++j) {
        for (int part = 0; part < 3; ++part)
            ranges.Text[static_cast<size_t>(3 * j + part)] = items[3 * j + part];
        ranges.Min << items[3 * j].trimmed().toInt();
        ranges.Max << items[3 * j + 1].trimmed().toInt();
    }
    return ranges;
}

DpiRanges LoadDpiRanges()
{
    const DpiRanges ranges = ParseDpiRanges(ConfigIni::Instance()->ValueList(
        ConfigIni::DriveGroup(g_selectedDevice.DriveIndex), QStringLiteral("DPIRange")));
    g_dpiRangeMode = ranges.Mode;
    g_dpiRangeCount = ranges.Count;
    g_dpiRangeMin = ranges.Min;
    g_dpiRangeMax = ranges.Max;
    // A list that yields no range leaves the former texts in place, while the other globals are
    // replaced.
    if (ranges.Count > 0)
        g_dpiRangeText = ranges.Text;
    return ranges;
}

QVector<int> DpiGridValues(const DpiRanges& ranges)
{
    QVector<int> values;
    for (int r = 0; r < ranges.Count && r < ranges.Min.size() && r < ranges.Max.size(); ++r) {
        const int step = ranges.Text[static_cast<size_t>(3 * r + 2)].trimmed().toInt();
        // A step that is zero, negative or not a number yields no values and cannot loop forever.
        // 100 to 500 by 200 gives 100, 300 and 500; a maximum the steps do not hit is left out.
        for (int dpi = ranges.Min[r]; step > 0 && dpi <= ranges.Max[r]; dpi += step)
            values << dpi;
    }
    return values;
}

DpiRanges GlobalDpiRanges()
{
    DpiRanges ranges;
    ranges.Mode = g_dpiRangeMode;
    ranges.Count = g_dpiRangeCount;
    ranges.Min = g_dpiRangeMin;
    ranges.Max = g_dpiRangeMax;
    ranges.Text = g_dpiRangeText;
    return ranges;
}

RangeChoice SelectDpiRange(const QString& model, int dpi, const DpiRanges& ranges)
{
    const int known = std::min(
        {ranges.Count, static_cast<int>(ranges.Min.size()), static_cast<int>(ranges.Max.size())});
    if (known <= 0)
        return {0x00, 1};
    if (ranges.Mode == 0x33) {
        if (DpiFormOf(model) == DpiForm::Packed && model == QLatin1String("OM76")) {
            if (dpi >= 30200)
                return {0x33, 4};
            return dpi > ranges.Max[0] ? RangeChoice{0x22, 2} : RangeChoice{0x00, 1};
        }
        // Finds the highest range whose minimum the DPI reaches, so a DPI in a gap belongs to the
        // range below it. The index fits kChoices because ParseDpiRanges() accepts at most
        // kMaxRanges ranges.
        int i = known - 1;
        while (i > 0 && dpi < ranges.Min[i])
            --i;
        constexpr std::array<RangeChoice, kMaxRanges> kChoices = {{{0x00, 1}, {0x22, 2}, {0x11, 2}, {0x33, 4}}};
        return kChoices[static_cast<size_t>(i)];
    }
    // Here the mode itself supplies the bits of the upper range; a DPI equal to the first maximum
    // still gets factor 1.
    if (ranges.Mode == 0x11 || ranges.Mode == 0x22)
        return dpi > ranges.Max[0] ? RangeChoice{ranges.Mode, 2} : RangeChoice{0x00, 1};
    return {0x00, 1};
}

StageCode EncodeDpi(const QString& model, int dpi, int currentNibbles, const DpiRanges& ranges,
                    const DefineTableView& table)
{
    const DpiForm form = DpiFormOf(model);
    const RangeChoice range = SelectDpiRange(model, dpi, ranges);
    if (ModelHasDpiEntries(table, model))
        return EncodeByTable(model, form, dpi, currentNibbles, range, table);
    return EncodeByFormula(model, form, dpi, range);
}

int DecodeDpi(int code, int nibbles, const QString& model, const DefineTableView& table)
{
    const DpiForm form = DpiFormOf(model);
    const int dpi = ModelHasDpiEntries(table, model) ? DecodeByTable(code, nibbles, model, form, table)
                                                     : DecodeByFormula(code, nibbles, model, form);
    // Both decoders leave the 0x11 bits to this line, so 0x33 counts four times: code 99 in the
    // general formula gives 100 * 100 * 2 = 20000.
    return (nibbles & 0x11) != 0 ? dpi * 2 : dpi;
}

bool SetStageDpi(int stage, int dpi, bool xOnly)
{
    return WriteStage(stage, dpi, [&](DpiForm form, StageCode c) {
        return form == DpiForm::Word ? SetDpiStageXWord(stage, c.Code, c.Code, c.Nibbles, xOnly)
                                     : SetDpiStageX(stage, c.Code, c.Code, c.Nibbles, xOnly);
    });
}

bool SetStageDpiY(int stage, int dpi, bool)
{
    return WriteStage(stage, dpi, [&](DpiForm form, StageCode c) {
        return form == DpiForm::Word ? SetDpiStageYWord(stage, c.Code, c.Code, c.Nibbles)
                                     : SetDpiStageY(stage, c.Code, c.Code, c.Nibbles);
    });
}

int DecodeStageDpi(int code, int nibbles, const QString& model)
{
    return DecodeDpi(code, nibbles, model, GlobalDefineTable());
}
