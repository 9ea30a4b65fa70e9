/*
 * Changes the mouse's settings by editing the shared image g_flashData and sending it whole to the
 * device. Setters that index into the image check the index first, then hand a small change
 * function to Apply, which asks whether the device is online, locks the image, runs the change,
 * sends the image and restores the old one on failure. The lock is g_flashDataMutex, and
 * g_flashDataRead must be set before a transfer is made. A setter's true result means that the
 * library took the transfer.
 */
#include "device/FlashDataSetters.h"

#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"

#include "HIDUsb.h"

#include <cmath>
#include <mutex>

namespace {
constexpr int KeyCount = 16;
constexpr int StageCount = 8;
constexpr int CurvePointCount = 5;

// The offline answer: the notice, unless the change came from a page filling itself.
bool ReportOffline()
{
    if (!AnyPageRefreshing())
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
    // The fixed false lets a caller return this call as its own result.
    return false;
}

// Logs the rejected argument and answers false before anything is changed. The offline notice is
// left out, since a bad argument says nothing about the connection.
bool Refuse(const char* setter, const char* what, int value)
{
    qWarning("%s: %s %d is out of range; nothing is sent", setter, what, value);
    return false;
}

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

// One transfer of the whole image, under the image lock: the report thread neither
// changes the image while it is sent nor sends an older one after it. Until the session's
// first full image of the mouse is in, the image is not the mouse's: it is not sent.
bool SendLocked()
{
    // The caller must already hold g_flashDataMutex. It is not taken here, because one thread
    // cannot lock a std::mutex twice.
    if (!g_flashDataRead) {
        qWarning("The mouse's data is not read yet; nothing is sent to it");
        return false;
    }
    return ProtocolDataUpdate(&g_flashData) != 0;
}

// The common protocol: online check, change, one transfer of the whole image.
// A transfer the library dropped, or one not made because the mouse's data is not read yet,
// counts as offline and undoes the change.
template <typename Change>
bool Apply(Change change)
{
    // Asked before the lock is taken, so other users of the image do not wait for the answer. When
    // the device is offline the image stays untouched.
    if (!IsDeviceOnline(g_devicePath))
        return ReportOffline();
    bool sent = false;
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        // A full copy lets one assignment undo a change of any number of fields.
        const FlashDataMap before = g_flashData;
        // Runs under the lock, so a change function must not call another setter, which would lock
        // the same mutex again.
        change(g_flashData);
        sent = SendLocked();
        // Restoring before the lock is released means that no other holder of the lock sees a
        // value the mouse did not get.
        if (!sent)
            g_flashData = before;
    }
    if (sent)
        return true;
    // The lock ended with the block above, so a slot that the notice runs directly may take it
    // again.
    qWarning("The mouse did not receive the change; it is undone");
    return ReportOffline();
}

// Applies `change` to the addressed touch key, or to both (left first) for key >= 2.
template <typename Change>
void ForTouchKeys(FlashDataMap& image, int key, Change change)
{
    // Key 0 or 1 addresses that one key, while 2, 5 or any higher number addresses both. A
    // negative key would index before the array, so the setters refuse it beforehand.
    if (key < 2) {
        change(image.TouchKeys[key]);
        return;
    }
    change(image.TouchKeys[0]);
    change(image.TouchKeys[1]);
}

// Bit 7 is a switch that shares its byte with a seven-bit level: 0x05 becomes 0x85 when switched
// on, and 0x85 goes back to 0x05 when switched off.
uint8_t WithBit7(uint8_t byte, bool on)
{
    return on ? (byte | 0x80) : (byte & 0x7F);
}

// The counterpart of WithBit7: it replaces the level and keeps the switch, so 0x85 with level 3
// becomes 0x83. A level above 127 loses its top bit instead of reaching the switch.
uint8_t WithLevel(uint8_t byte, quint8 level)
{
    return (byte & 0x80) | (level & 0x7F);
}

// 0xA3 becomes 0x33: the shift moves the old high nibble beyond bit 7, where the cast drops it.
uint8_t CopyLowNibbleUp(uint8_t n)
{
    return static_cast<uint8_t>((n & 0x0F) | (n << 4));
}

// The fields of one DPI encoding in a stage: the X and Y codes and their nibble byte
// (low nibble X, high nibble Y).
template <typename Code>
struct StageCodes {
    // Pointers to members let one template body serve the 8-bit and the 16-bit encoding; the stage
    // they apply to is supplied later, as in s.*codes.x.
    Code DpiStageEntry::*x;
    Code DpiStageEntry::*y;
    uint8_t DpiStageEntry::*nibbles;
};
constexpr StageCodes<uint8_t> PackedCodes{&DpiStageEntry::XCode, &DpiStageEntry::YCode, &DpiStageEntry::HighNibbles};
constexpr StageCodes<uint16_t> WordCodes{&DpiStageEntry::XCode16, &DpiStageEntry::YCode16,
                                         &DpiStageEntry::HighNibbles16};

// xOnly: the X code and the low nibble; otherwise both codes and the whole nibble byte.
template <typename Code>
bool SetStageX(const char* setter, const StageCodes<Code>& codes, int stage, int x, int y, int nibbles, bool xOnly)
{
    if (!InRange(stage, StageCount))
        return Refuse(setter, "stage", stage);
    return Apply([&](FlashDataMap& m) {
        DpiStageEntry& s = m.DpiStages[stage];
        // The cast keeps what the code field can hold: in the 8-bit encoding x = 0x123 stores
        // 0x23. The dropped bits are not moved anywhere, since the nibble byte is built only from
        // `nibbles` as the caller passed it.
        s.*codes.x = static_cast<Code>(x);
        if (xOnly) {
            // Y's nibble has to survive here: a stored 0x21 with `nibbles` 0x35 becomes 0x25.
            s.*codes.nibbles = static_cast<uint8_t>((s.*codes.nibbles & 0xF0) | (nibbles & 0x0F));
        } else {
            s.*codes.y = static_cast<Code>(y);
            s.*codes.nibbles = static_cast<uint8_t>(nibbles);
        }
    });
}

// The Y code and the high nibble.
template <typename Code>
bool SetStageY(const char* setter, const StageCodes<Code>& codes, int stage, int y, int nibbles)
{
    if (!InRange(stage, StageCount))
        return Refuse(setter, "stage", stage);
    return Apply([&](FlashDataMap& m) {
        DpiStageEntry& s = m.DpiStages[stage];
        // The mirror case keeps X's nibble: a stored 0x21 with `nibbles` 0x35 becomes 0x31.
        s.*codes.nibbles = static_cast<uint8_t>((s.*codes.nibbles & 0x0F) | (nibbles & 0xF0));
        s.*codes.y = static_cast<Code>(y);
    });
}

// Makes Y equal to X in each stage of the image with a single transfer, so a failure undoes all
// stages together.
template <typename Code>
bool CopyXToYAllStages(const StageCodes<Code>& codes)
{
    return Apply([&](FlashDataMap& m) {
        for (DpiStageEntry& s : m.DpiStages) {
            s.*codes.y = s.*codes.x;
            // The nibble has to follow the code, or Y would pair its new code with its old nibble:
            // 0x21 becomes 0x11.
            s.*codes.nibbles = CopyLowNibbleUp(s.*codes.nibbles);
        }
    });
}
} // namespace

bool CheckDeviceOnline()
{
    // FlashDataRead runs only when the device answers; a failure of either step gives the offline
    // answer.
    return (IsDeviceOnline(g_devicePath) && FlashDataRead()) || ReportOffline();
}

// Sends the image as it stands, with no online check, notice or undo. Call it without holding
// g_flashDataMutex, which it takes itself.
bool PushFlashData()
{
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    return SendLocked();
}

bool PushFlashDataIfOnline()
{
    // The push is tried only when the device is online. A refused or dropped transfer is reported
    // as offline too, but the image keeps its contents.
    if (!IsDeviceOnline(g_devicePath) || !PushFlashData())
        return ReportOffline();
    return true;
}

// This and the one-field setters down to SetCurveEnable store their argument unchanged, so keeping
// it within the values the mouse knows is up to the caller.
bool SetReportRate(quint8 code)
{
    return Apply([&](FlashDataMap& m) { m.ReportRate = code; });
}
bool SetLiftOffDistance(quint8 code)
{
    return Apply([&](FlashDataMap& m) { m.LiftOffDistance = code; });
}
bool SetKeyDebounce(quint8 index)
{
    return Apply([&](FlashDataMap& m) { m.KeyDebounce = index; });
}
bool SetMotionSync(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.MotionSync = on; });
}
bool SetStraightLine(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.StraightLine = on; });
}
bool SetRippleControl(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.RippleControl = on; });
}
bool SetMovingOffLight(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.MovingOffLight = on; });
}
bool SetPerformanceMode(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.PerformanceMode = on; });
}
bool SetSensorMode(quint8 index)
{
    return Apply([&](FlashDataMap& m) { m.SensorMode = index; });
}
bool SetFps20K(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.Fps20K = on; });
}
bool SetWheelDebounce(quint8 ms)
{
    return Apply([&](FlashDataMap& m) { m.WheelDebounce = ms; });
}
bool SetReleaseDebounce(quint8 index)
{
    return Apply([&](FlashDataMap& m) { m.ReleaseDebounce = index; });
}
bool SetCurrentDpiStage(quint8 stage)
{
    return Apply([&](FlashDataMap& m) { m.CurrentDpiStage = stage; });
}
bool SetDpiStageCount(quint8 count)
{
    return Apply([&](FlashDataMap& m) { m.DpiStageCount = count; });
}
bool SetDpiLightBrightness(quint8 code)
{
    return Apply([&](FlashDataMap& m) { m.DpiLightBrightness = code; });
}
bool SetDpiLightSpeed(quint8 speed)
{
    return Apply([&](FlashDataMap& m) { m.DpiLightSpeed = speed; });
}
bool SetMouseLightSpeed(quint8 value)
{
    return Apply([&](FlashDataMap& m) { m.MouseLightSpeed = value; });
}
bool SetMouseLightBrightness(quint8 value)
{
    return Apply([&](FlashDataMap& m) { m.MouseLightBrightness = value; });
}
bool SetCurveEnable(quint8 on)
{
    return Apply([&](FlashDataMap& m) { m.CurveEnable = on; });
}

bool SetSleepTime(quint8 code)
{
    // The two sleep fields are written together so that they hold the same code after each call.
    return Apply([&](FlashDataMap& m) {
        m.SleepTime = code;
        m.SleepTimeB = code;
    });
}

bool SetAngle(qint8 degrees)
{
    return Apply([&](FlashDataMap& m) {
        m.Angle = degrees;
        // Setting an angle also switches the angle function on, even for 0 degrees; this setter
        // has no way to switch it off.
        m.AngleEnable = 1;
    });
}

// Mind the argument order: the entries come as a, b, but their target indices as indexB, indexA.
// Entry a is written to indexA and entry b to indexB, so the caller passes each entry with the
// place it is to take, not the place it had.
bool SwapDpiStages(const DpiStageEntry* a, const DpiStageEntry* b, int indexB, int indexA, int current)
{
    if (!a || !b)
        return Refuse("SwapDpiStages", "null stage entry", 0);
    if (!InRange(indexA, StageCount))
        return Refuse("SwapDpiStages", "stage", indexA);
    if (!InRange(indexB, StageCount))
        return Refuse("SwapDpiStages", "stage", indexB);
    if (!InRange(current, StageCount))
        return Refuse("SwapDpiStages", "current stage", current);
    // Copied by value first: if the pointers lead into the image itself, writing stage indexA
    // could otherwise change the entry that is still to be written to indexB.
    const DpiStageEntry first = *a;
    const DpiStageEntry second = *b;
    return Apply([&](FlashDataMap& m) {
        m.DpiStages[indexA] = first;
        m.DpiStages[indexB] = second;
        m.CurrentDpiStage = static_cast<uint8_t>(current);
        // The count follows the current stage: current 3 stores a count of 4. The range check
        // above keeps it between 1 and 8.
        m.DpiStageCount = static_cast<uint8_t>(current + 1);
    });
}

bool SetDpiStageColor(int stage, quint8 red, quint8 green, quint8 blue)
{
    if (!InRange(stage, StageCount))
        return Refuse("SetDpiStageColor", "stage", stage);
    return Apply([&](FlashDataMap& m) {
        m.DpiStages[stage].Red = red;
        m.DpiStages[stage].Green = green;
        m.DpiStages[stage].Blue = blue;
    });
}

// With xOnly set, y and the high nibble of `nibbles` are ignored, and the stage keeps its Y value.
bool SetDpiStageX(int stage, int x, int y, int nibbles, bool xOnly)
{
    return SetStageX("SetDpiStageX", PackedCodes, stage, x, y, nibbles, xOnly);
}

bool SetDpiStageY(int stage, int /*unused*/, int y, int nibbles)
{
    return SetStageY("SetDpiStageY", PackedCodes, stage, y, nibbles);
}

bool SetDpiStageXWord(int stage, int x, int y, int nibbles, bool xOnly)
{
    return SetStageX("SetDpiStageXWord", WordCodes, stage, x, y, nibbles, xOnly);
}

bool SetDpiStageYWord(int stage, int /*unused*/, int y, int nibbles)
{
    return SetStageY("SetDpiStageYWord", WordCodes, stage, y, nibbles);
}

bool CopyDpiXToYAllStages()
{
    return CopyXToYAllStages(PackedCodes);
}

bool CopyDpiXToYAllStagesWord()
{
    return CopyXToYAllStages(WordCodes);
}

bool CopyDpiStageXToYWord(int stage)
{
    if (!InRange(stage, StageCount))
        return Refuse("CopyDpiStageXToYWord", "stage", stage);
    return Apply([&](FlashDataMap& m) { m.DpiStages[stage].YCode16 = m.DpiStages[stage].XCode16; });
}

bool SetDpiLightEffect(int effect)
{
    return Apply([&](FlashDataMap& m) {
        // Effect 0 only switches the light off. The stored effect stays in the image, so the last
        // one chosen is still known while the light is off.
        m.DpiLightOn = effect != 0 ? 1 : 0;
        if (effect != 0)
            m.DpiLightEffect = static_cast<uint8_t>(effect);
    });
}

bool SetMouseLightMode(int mode)
{
    return Apply([&](FlashDataMap& m) {
        // Works like the DPI light: mode 0 clears the switch and leaves MouseLightMode as it was.
        m.MouseLightOn = mode != 0 ? 1 : 0;
        if (mode != 0)
            m.MouseLightMode = static_cast<uint8_t>(mode);
    });
}

bool SetMouseLightColor(quint8 red, quint8 green, quint8 blue)
{
    return Apply([&](FlashDataMap& m) {
        m.MouseLightRed = red;
        m.MouseLightGreen = green;
        m.MouseLightBlue = blue;
    });
}

bool SetKeyAssignment(int key, quint8 type, quint8 value1, quint8 value2)
{
    if (!InRange(key, KeyCount))
        return Refuse("SetKeyAssignment", "key", key);
    return Apply([&](FlashDataMap& m) { m.KeyAssignments[key] = KeyAssignment{type, value1, value2}; });
}

bool SetKeySequence(int key, const KeyAssignment* assignment, const KeySequenceRecord* sequence)
{
    if (!InRange(key, KeyCount))
        return Refuse("SetKeySequence", "key", key);
    if (!assignment || !sequence)
        return Refuse("SetKeySequence", "null record for key", key);
    // The lambda works on these copies, so the caller's records are not read while the image is
    // locked.
    const KeyAssignment a = *assignment;
    const KeySequenceRecord s = *sequence;
    // The assignment and its sequence go out in one transfer and are undone together, so the key
    // is not left pointing at a sequence that was not stored.
    return Apply([&](FlashDataMap& m) {
        m.KeyAssignments[key] = a;
        m.KeySequences[key] = s;
    });
}

bool SetKeyMacro(int key, const KeyAssignment* assignment, const MacroBlock* macro)
{
    if (!InRange(key, KeyCount))
        return Refuse("SetKeyMacro", "key", key);
    if (!assignment || !macro)
        return Refuse("SetKeyMacro", "null record for key", key);
    const KeyAssignment a = *assignment;
    const MacroBlock block = *macro;
    // The key number is also the index of its macro block, so a new macro replaces only the one
    // held for the same key.
    return Apply([&](FlashDataMap& m) {
        m.KeyAssignments[key] = a;
        m.MacroBlocks[key] = block;
    });
}

bool SetTouchKeyTrigger(int key, quint8 index)
{
    // Only negative numbers are refused, because 2 and above are valid here and mean both touch
    // keys.
    if (key < 0)
        return Refuse("SetTouchKeyTrigger", "touch key", key);
    return Apply([&](FlashDataMap& m) { ForTouchKeys(m, key, [&](TouchKeySetting& t) { t.Trigger = index; }); });
}

bool SetTouchKeyRapidTriggerOn(int key, bool on)
{
    if (key < 0)
        return Refuse("SetTouchKeyRapidTriggerOn", "touch key", key);
    return Apply([&](FlashDataMap& m) {
        // Only bit 7 of RapidTrigger changes; the level set by SetTouchKeyRapidLevel stays in the
        // low seven bits.
        ForTouchKeys(m, key, [&](TouchKeySetting& t) { t.RapidTrigger = WithBit7(t.RapidTrigger, on); });
    });
}

bool SetTouchKeyRapidLevel(int key, quint8 level)
{
    if (key < 0)
        return Refuse("SetTouchKeyRapidLevel", "touch key", key);
    return Apply([&](FlashDataMap& m) {
        ForTouchKeys(m, key, [&](TouchKeySetting& t) { t.RapidTrigger = WithLevel(t.RapidTrigger, level); });
    });
}

bool SetTouchKeySoundOn(int key, bool on)
{
    if (key < 0)
        return Refuse("SetTouchKeySoundOn", "touch key", key);
    return Apply([&](FlashDataMap& m) {
        // KeySound is packed the same way: bit 7 is the sound switch, and the low seven bits are
        // the vibration level that SetTouchKeyVibration writes.
        ForTouchKeys(m, key, [&](TouchKeySetting& t) { t.KeySound = WithBit7(t.KeySound, on); });
    });
}

bool SetTouchKeyVibration(int key, quint8 level)
{
    if (key < 0)
        return Refuse("SetTouchKeyVibration", "touch key", key);
    return Apply([&](FlashDataMap& m) {
        ForTouchKeys(m, key, [&](TouchKeySetting& t) { t.KeySound = WithLevel(t.KeySound, level); });
    });
}

bool SetTouchKey(int key, quint8 trigger, quint8 level, quint8 vibration, bool rapidOn, bool soundOn)
{
    if (key < 0)
        return Refuse("SetTouchKey", "touch key", key);
    return Apply([&](FlashDataMap& m) {
        // Unlike the single setters, this one rebuilds both packed bytes and keeps nothing of
        // their old contents: level 3 gives 0x83 with rapidOn and 0x03 without it. One call
        // therefore costs one transfer instead of five.
        ForTouchKeys(m, key, [&](TouchKeySetting& t) {
            t.Trigger = trigger;
            t.RapidTrigger = WithBit7(level & 0x7F, rapidOn);
            t.KeySound = WithBit7(vibration & 0x7F, soundOn);
        });
    });
}

bool SetCurvePoint(quint8 type, int index, quint8 speed, float factor)
{
    if (!InRange(index, CurvePointCount))
        return Refuse("SetCurvePoint", "curve point", index);
    // The factor is stored in hundredths: 1.25 becomes 125, and 0.125 gives 12.5, which is cut to
    // 12. The limit of 9.0e18 lies just below the largest qint64, since converting a float beyond
    // that range is undefined.
    const float product = factor * 100.0f;
    // Truncated toward zero; a value no integer can hold stores 0.
    const qint64 truncated = std::isfinite(product) && std::fabs(product) < 9.0e18f ? static_cast<qint64>(product) : 0;
    return Apply([&](FlashDataMap& m) {
        // The curve type is one field for the whole curve, so each call sets it again along with
        // its point; pass the same type for all points of a curve.
        m.CurveType = type;
        m.CurvePoints[index].Speed = speed;
        // Only the low 16 bits are kept: a factor of 700 gives 70000, which is stored as 4464.
        m.CurvePoints[index].Factor100 = static_cast<uint16_t>(truncated & 0xFFFF);
    });
}

bool SetVirtualPoint(quint8 enable, bool setValue, quint8 value)
{
    return Apply([&](FlashDataMap& m) {
        m.VirtualPointEnable = enable;
        // Without setValue the stored value stays as it was, so the function can be switched on or
        // off without knowing its value.
        if (setValue)
            m.VirtualPointValue = value;
    });
}
