/*
 * Holds the receiver's light bar and indicator records in static storage and changes them only as
 * whole records. Both send functions edit the shared record in place, pass it to the device
 * library with g_devicePath, undo the edit when the low byte of the result is zero, and call
 * PushFlashData only after acceptance. The lookups beside them are stateless and check their
 * range, so an index from a control can be passed straight in.
 */
#include "device/LightRecords.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"

#include <cstddef>

namespace {
ReceiverRgbBarRecord s_rgbBar{};
ReceiverIndicatorRecord s_indicator{};

// Indexed by level - 1, so level 3 gives 60. The steps are uneven (14, 30, 30, 38 at the start),
// which is why a table is used instead of a formula.
constexpr std::array<int, 10> BrightnessCodes{16, 30, 60, 90, 128, 150, 180, 210, 230, 255};

constexpr std::array<light::Rgb, light::PresetCount> Presets{{{255, 0, 0},
                                                              {0, 255, 255},
                                                              {0, 255, 0},
                                                              {255, 0, 255},
                                                              {255, 255, 0},
                                                              {255, 80, 0},
                                                              {0, 0, 255},
                                                              {227, 0, 127},
                                                              {46, 166, 223},
                                                              {96, 25, 133},
                                                              {255, 255, 255},
                                                              {139, 178, 36},
                                                              {255, 155, 51},
                                                              {208, 113, 173}}};

// Any led other than 0 or 1 selects Led3Mode, so callers must keep to 0..2.
unsigned char& LedByte(ReceiverIndicatorRecord& record, int led)
{
    static_assert(offsetof(ReceiverIndicatorRecord, Led3Mode) == 2, "indicator record layout");
    return led == 0 ? record.Led1Mode : led == 1 ? record.Led2Mode : record.Led3Mode;
}
} // namespace

ReceiverRgbBarRecord* const g_receiverRgbBar = &s_rgbBar;
ReceiverIndicatorRecord* const g_receiverIndicator = &s_indicator;
int g_lastMouseLightMode = 0;
int g_lastReceiverLightMode = 0;
int g_lastReceiverLightBrightness = 0;
int g_lastReceiverLightSpeed = 0;
std::array<int, 3> g_lastIndicatorLedModes{};

namespace light {

int DpiBrightnessCode(int level)
{
    return level >= 1 && level <= 10 ? BrightnessCodes[size_t(level - 1)] : 0;
}

int DpiBrightnessLevel(int code)
{
    // Code 90 matches at index 3 and gives level 4. Code 100 matches nothing and comes back as
    // 100, so a result can lie outside 1..10.
    for (size_t i = 0; i < BrightnessCodes.size(); ++i) {
        if (BrightnessCodes[i] == code)
            return int(i) + 1;
    }
    return code;
}

ModeGroups GroupsOfMode(int index)
{
    switch (index) {
    // Mode 0 is known but shows no group, unlike the default case, whose known = false leaves the
    // panel as it is.
    case 0: return {true, false, false, false};
    case 1:
    case 4:
    case 5: return {true, false, true, true};
    case 2: return {true, true, true, true};
    case 3: return {true, true, true, false};
    case 6: return {true, false, true, false};
    default: return {false, false, false, false};
    }
}

Rgb PresetColour(int preset)
{
    return preset >= 0 && preset < PresetCount ? Presets[size_t(preset)] : Rgb{0, 0, 0};
}

const char* IndicatorItemKey(int item)
{
    static const char* const keys[] = {"0", "3", "2", "1"};
    return item >= 0 && item < 4 ? keys[item] : "";
}

bool SendReceiverRgbBar(const std::function<void(ReceiverRgbBarRecord&)>& change)
{
    // The copy must be taken before `change` runs, since that edits the shared record directly and
    // may touch any field.
    const ReceiverRgbBarRecord before = *g_receiverRgbBar;
    change(*g_receiverRgbBar);
    // Only the low byte decides: 0x100 counts as refused, 0x101 as accepted.
    if ((UsbFinderC_SetDongleRGBBarMode(g_devicePath, g_receiverRgbBar) & 0xFF) == 0) {
        *g_receiverRgbBar = before;
        return false;
    }
    PushFlashData();
    return true;
}

bool SendReceiverIndicator(int led, int mode, int fallback)
{
    // A reference into the shared record, so the fallback below lands in the same byte that was
    // sent.
    unsigned char& byte = LedByte(*g_receiverIndicator, led);
    byte = static_cast<unsigned char>(mode);
    const bool accepted = (UsbFinderC_SetDongleIndicatorLed(g_devicePath, g_receiverIndicator) & 0xFF) != 0;
    // Runs after either outcome; the result is already held in `accepted`.
    CheckDeviceOnline();
    if (!accepted) {
        byte = static_cast<unsigned char>(fallback);
        return false;
    }
    PushFlashData();
    return true;
}

} // namespace light
