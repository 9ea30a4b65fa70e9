// The mouse keeps its parameters in a 6,988-byte flash whose layout differs
// from the parameter image: fields sit at fixed places, three of them are
// followed by their complement, and the 16 macro blocks are kept as a compact
// event store with 6-byte events.
#include "FlashCodec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace hidusb {
namespace {

// One run of bytes copied unchanged between the record and the flash.
struct Span {
    int flash;
    // Byte offset within FlashDataMap, so one table serves both directions.
    std::size_t record;
    int length;
    bool complement; // the flash byte after the field holds ~value
};

// encodeFlash and decodeFlash both walk this table, so a field entered here is carried both ways
// and one left out is lost. Longer runs copy struct bytes as they lie in memory, which makes the
// layout of those structs part of the flash format. Macro blocks are absent because they are
// packed separately. The array size must grow with the list.
constexpr std::array<Span, 26> kSpans{{
    {flashaddr::ReportRate, offsetof(FlashDataMap, ReportRate), 1, false},
    {0x001, offsetof(FlashDataMap, DpiStageCount), 1, false},
    {flashaddr::CurrentDpiStage, offsetof(FlashDataMap, CurrentDpiStage), 1, false},
    {0x005, offsetof(FlashDataMap, FastClickTriggers), 1, false},
    {0x006, offsetof(FlashDataMap, MotionSync), 1, false},
    {0x007, offsetof(FlashDataMap, SleepTime), 1, false},
    {0x008, offsetof(FlashDataMap, SleepTimeB), 1, false},
    {0x009, offsetof(FlashDataMap, StraightLine), 1, false},
    {flashaddr::LiftOffDistance, offsetof(FlashDataMap, LiftOffDistance), 1, true},
    {0x00C, offsetof(FlashDataMap, RippleControl), 1, false},
    {0x00D, offsetof(FlashDataMap, MovingOffLight), 1, false},
    {0x00E, offsetof(FlashDataMap, PerformanceMode), 1, false},
    {0x00F, offsetof(FlashDataMap, SensorMode), 1, false},
    {0x010, offsetof(FlashDataMap, Angle), 1, false},
    {0x011, offsetof(FlashDataMap, AngleEnable), 1, false},
    {0x012, offsetof(FlashDataMap, WheelDebounce), 1, false},
    {0x013, offsetof(FlashDataMap, ReleaseDebounce), 1, false},
    {0x014, offsetof(FlashDataMap, TouchKeys), sizeof(TouchKeySetting) * 2, false},
    // CurveEnable, CurveType, the five points (spare bytes included) and the virtual point.
    {0x01A, offsetof(FlashDataMap, CurveEnable), sizeof(FlashDataMap) - offsetof(FlashDataMap, CurveEnable), false},
    {flashaddr::DpiLight, offsetof(FlashDataMap, DpiLightEffect), 4, false},
    {0x054, offsetof(FlashDataMap, KeyAssignments), sizeof(KeyAssignment) * 16, false},
    {flashaddr::MouseLight, offsetof(FlashDataMap, MouseLightMode), 7, false},
    {flashaddr::KeyDebounce, offsetof(FlashDataMap, KeyDebounce), 1, true},
    {flashaddr::Fps20K, offsetof(FlashDataMap, Fps20K), 1, true},
    {0x100, offsetof(FlashDataMap, DpiStages), sizeof(DpiStageEntry) * 8, false},
    {0x160, offsetof(FlashDataMap, KeySequences), sizeof(KeySequenceRecord) * 16, false},
}};

// The curve run reaches to the end of FlashDataMap, so a member added there would lengthen it.
// From 0x01A to 0x032 there are exactly 24 bytes.
static_assert(0x01A + sizeof(FlashDataMap) - offsetof(FlashDataMap, CurveEnable) == 0x032,
              "curve block ends before the reserved run");
static_assert(0x160 + sizeof(KeySequenceRecord) * 16 == flashaddr::MacroHeads, "key sequences end at the macro heads");
static_assert(flashaddr::MacroHeads + kMacroHeadSize * 16 == flashaddr::MacroPool, "macro heads end at the pool");
// The length takes byte 0 and the name bytes 1 to 30, which puts the event count at byte 31, the
// index used by both codec directions.
static_assert(1 + sizeof(MacroBlock::Name) == 31, "head layout: length, name, count");

// Action and kind share the first event byte: the top bit is the action, the lower seven the kind.
// An action with kind 2 is stored as 0x82.
constexpr unsigned char kActionBit = 0x80;
constexpr unsigned char kKindMask = 0x7F;

// Packs one event into six bytes, low byte first whatever the host's byte order: code 0x1234 is
// stored as 34 12. A delay above kMaxDelayMs is capped, and three bytes hold it.
void putEvent(unsigned char* p, const KeyEvent& e)
{
    const std::uint16_t code = e.Code;
    const std::uint32_t delay = e.DelayMs > kMaxDelayMs ? kMaxDelayMs : e.DelayMs;
    p[0] = static_cast<unsigned char>((e.Action ? kActionBit : 0) | (e.Kind & kKindMask));
    p[1] = static_cast<unsigned char>(code);
    p[2] = static_cast<unsigned char>(code >> 8);
    p[3] = static_cast<unsigned char>(delay);
    p[4] = static_cast<unsigned char>(delay >> 8);
    p[5] = static_cast<unsigned char>(delay >> 16);
}

// Reverse of putEvent. Delay bytes E8 03 00 give 232 + 3 * 256 = 1000 ms.
KeyEvent getEvent(const unsigned char* p)
{
    KeyEvent e{};
    e.Action = (p[0] & kActionBit) ? 1 : 0;
    e.Kind = p[0] & kKindMask;
    e.Code = static_cast<std::uint16_t>(p[1] | (p[2] << 8));
    e.DelayMs = static_cast<std::uint32_t>(p[3]) | (static_cast<std::uint32_t>(p[4]) << 8)
                | (static_cast<std::uint32_t>(p[5]) << 16);
    return e;
}

constexpr int macroHeadAt(int key)
{
    return flashaddr::MacroHeads + kMacroHeadSize * key;
}
// The pool is shared by all keys and indexed by event, whereas the heads have one fixed place per
// key.
constexpr int poolEventAt(int index)
{
    return flashaddr::MacroPool + kStoredEventSize * index;
}

} // namespace

EncodeResult encodeFlash(const FlashDataMap& rec)
{
    EncodeResult result;
    // Starts from zeros, so bytes that no span or macro covers are 0 in the result.
    result.flash = QByteArray(kFlashSize, '\0');
    auto* flash = reinterpret_cast<unsigned char*>(result.flash.data());
    const auto* record = reinterpret_cast<const unsigned char*>(&rec);

    for (const Span& s : kSpans) {
        std::memcpy(flash + s.flash, record + s.record, s.length);
        // The complement is built from the first byte only, which suffices because the marked
        // spans are one byte long. A value of 1 is followed by 0xFE.
        if (s.complement)
            flash[s.flash + 1] = static_cast<unsigned char>(~record[s.record]);
    }

    int used = 0;
    for (int key = 0; key < 16; ++key) {
        const MacroBlock& block = rec.MacroBlocks[key];
        // A count above kMaxEventsPerKey is cut here first, and that cut is not included in
        // droppedEvents.
        const int wanted = std::min<int>(block.EventCount, kMaxEventsPerKey);
        // Never negative, since used cannot pass kMaxStoredEvents. With 10 places left, a key that
        // wants 15 events stores 10 and drops 5, and later keys store none.
        const int stored = std::min(wanted, kMaxStoredEvents - used);
        if (stored < wanted) {
            // Keeps the first key that did not fit, while droppedEvents goes on adding up over the
            // later keys.
            if (result.overflowKey < 0)
                result.overflowKey = key;
            result.droppedEvents += wanted - stored;
        }
        unsigned char* head = flash + macroHeadAt(key);
        head[0] = block.NameLength;
        std::memcpy(head + 1, block.Name, sizeof block.Name);
        // Must be the number really stored, not the number asked for, because the decoder adds up
        // these counts to find the next key's events.
        head[31] = static_cast<unsigned char>(stored);
        for (int i = 0; i < stored; ++i)
            putEvent(flash + poolEventAt(used + i), block.Events[i]);
        // The head holds no start position: a key's events begin where the earlier keys' end, so
        // keys have to be handled in ascending order. Counts of 3, 0 and 2 put the events of key 2
        // at pool places 3 and 4.
        used += stored;
    }
    return result;
}

// Rebuilds the record from kFlashSize bytes of flash. The complement bytes are neither checked nor
// copied.
void decodeFlash(const unsigned char* flash, FlashDataMap* rec)
{
    *rec = FlashDataMap{};
    auto* record = reinterpret_cast<unsigned char*>(rec);

    for (const Span& s : kSpans)
        std::memcpy(record + s.record, flash + s.flash, s.length);

    int used = 0;
    for (int key = 0; key < 16; ++key) {
        MacroBlock& block = rec->MacroBlocks[key];
        const unsigned char* head = flash + macroHeadAt(key);
        // The stored count is a raw byte of up to 255. The limits keep the writes within the key's
        // event array and the reads within the pool.
        const int stored = std::min({int(head[31]), kMaxEventsPerKey, kMaxStoredEvents - used});
        block.NameLength = head[0];
        std::memcpy(block.Name, head + 1, sizeof block.Name);
        // Holds the limited count, so it matches the number of events filled in below.
        block.EventCount = static_cast<std::uint8_t>(stored);
        for (int i = 0; i < stored; ++i)
            block.Events[i] = getEvent(flash + poolEventAt(used + i));
        used += stored;
    }
}

FlashDataMap factoryRecord()
{
    struct Stage {
        std::uint8_t code, red, green, blue;
    };
    static constexpr Stage kStages[8] = {
        {8, 255, 0, 0},    {16, 0, 255, 0},    {32, 0, 0, 255},      {64, 255, 255, 0},
        {96, 0, 255, 255}, {128, 255, 0, 255}, {160, 255, 255, 255}, {200, 255, 128, 0},
    };
    static constexpr KeyAssignment kKeys[6] = {
        {1, 1, 0}, {1, 2, 0}, {1, 4, 0}, {1, 8, 0}, {1, 16, 0}, {2, 1, 0},
    };
    static constexpr std::uint8_t kCurveSpeeds[5] = {0, 15, 30, 50, 70};

    // Whatever is not set below stays zero, including the macro blocks and key sequences.
    FlashDataMap r{};
    r.ReportRate = 1;
    r.DpiStageCount = 4;
    r.CurrentDpiStage = 1;
    r.LiftOffDistance = 1;
    r.KeyDebounce = 4;
    r.WheelDebounce = 10;
    r.SleepTime = r.SleepTimeB = 6;
    for (int i = 0; i < 8; ++i) {
        DpiStageEntry& e = r.DpiStages[i];
        e.XCode = e.YCode = kStages[i].code;
        // Each stage's code goes into both the plain and the 16 fields, for X and Y alike; the
        // largest, 200, fits a byte.
        e.XCode16 = e.YCode16 = kStages[i].code;
        e.HighNibbles = e.HighNibbles16 = 0x11;
        e.Red = kStages[i].red;
        e.Green = kStages[i].green;
        e.Blue = kStages[i].blue;
    }
    r.DpiLightEffect = 1;
    r.DpiLightBrightness = 255;
    r.DpiLightSpeed = 3;
    r.DpiLightOn = 1;
    r.MouseLightMode = 1;
    r.MouseLightRed = 255;
    r.MouseLightSpeed = 4;
    r.MouseLightBrightness = 9;
    r.MouseLightOn = 1;
    for (TouchKeySetting& t : r.TouchKeys)
        t.RapidTrigger = 0x01;
    // Fills the first six of the sixteen assignments; the other ten stay zero.
    std::copy(std::begin(kKeys), std::end(kKeys), r.KeyAssignments);
    for (int i = 0; i < 5; ++i) {
        r.CurvePoints[i].Factor100 = 100;
        r.CurvePoints[i].Speed = kCurveSpeeds[i];
    }
    return r;
}

QByteArray factoryFlash()
{
    // The factory record has no macro events, so nothing can overflow and the rest of the encode
    // result can be ignored.
    return encodeFlash(factoryRecord()).flash;
}

} // namespace hidusb
