// Virtual-key codes and system-key messages of Qt key events.
#include "platform/KeyboardHook.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Doubles as the miss value of Lookup and the final answer for a key without a code, so no table
// here may give 0xFF to a real key.
constexpr int kNoCode = 0xFF;

// What `from` holds depends on the table: an X key code in kMainBlock, a Qt::Key in the others.
// The two number ranges mean different things, so a table must be searched with its own kind.
struct CodePair {
    quint32 from;
    int vk;
};

// X key codes (evdev + 8) of the main block, named by their place on the US
// layout whatever layout is active, as the macros replay them.
constexpr CodePair kMainBlock[] = {
    {10, 0x31}, {11, 0x32}, {12, 0x33}, {13, 0x34}, {14, 0x35}, {15, 0x36}, {16, 0x37}, {17, 0x38},
    {18, 0x39}, {19, 0x30}, {20, 0xBD}, {21, 0xBB}, {24, 0x51}, {25, 0x57}, {26, 0x45}, {27, 0x52},
    {28, 0x54}, {29, 0x59}, {30, 0x55}, {31, 0x49}, {32, 0x4F}, {33, 0x50}, {34, 0xDB}, {35, 0xDD},
    {38, 0x41}, {39, 0x53}, {40, 0x44}, {41, 0x46}, {42, 0x47}, {43, 0x48}, {44, 0x4A}, {45, 0x4B},
    {46, 0x4C}, {47, 0xBA}, {48, 0xDE}, {49, 0xC0}, {51, 0xDC}, {52, 0x5A}, {53, 0x58}, {54, 0x43},
    {55, 0x56}, {56, 0x42}, {57, 0x4E}, {58, 0x4D}, {59, 0xBC}, {60, 0xBE}, {61, 0xBF}, {94, 0xE2},
};

// Keys named the same with and without the keypad (navigation keys of the keypad
// with Num Lock off included).
constexpr CodePair kPlainKeys[] = {
    {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},         {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},      {Qt::Key_Return, 0x0D},      {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},        {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},      {Qt::Key_SysReq, 0x2C},      {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},     {Qt::Key_Menu, 0x5D},        {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_AltGr, 0xA5},       {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C},    {Qt::Key_VolumeMute, 0xAD},  {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},   {Qt::Key_MediaNext, 0xB0},   {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},  {Qt::Key_MediaPlay, 0xB3},   {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_LaunchMail, 0xB4}, {Qt::Key_LaunchMedia, 0xB5}, {Qt::Key_Launch0, 0xB6},
    {Qt::Key_Launch1, 0xB7},    {Qt::Key_Back, 0xA6},        {Qt::Key_Forward, 0xA7},
    {Qt::Key_Refresh, 0xA8},    {Qt::Key_Stop, 0xA9},        {Qt::Key_Search, 0xAA},
    {Qt::Key_Favorites, 0xAB},  {Qt::Key_HomePage, 0xAC},
};

// Operators of the keypad.
constexpr CodePair kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

// Characters of the main block, unshifted and shifted (US layout).
constexpr CodePair kCharacterKeys[] = {
    {Qt::Key_Semicolon, 0xBA},  {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},        {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},       {Qt::Key_Minus, 0xBD},        {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},     {Qt::Key_Greater, 0xBE},    {Qt::Key_Slash, 0xBF},        {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},  {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},  {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},        {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},   {Qt::Key_Exclam, 0x31},       {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33}, {Qt::Key_Dollar, 0x34},     {Qt::Key_Percent, 0x35},      {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},  {Qt::Key_Asterisk, 0x38},   {Qt::Key_ParenLeft, 0x39},    {Qt::Key_ParenRight, 0x30},
};

// The left code of a modifier, or the right one for its X keysym or key code.
struct Modifier {
    int key;
    int left;
    int right;
    // Either this or the key code below is enough to pick the right-hand code, so an event that
    // carries just one of them is still told apart; with neither matching, the left code is the
    // default.
    quint32 rightKeysym;
    quint32 rightKeyCode;
};

constexpr Modifier kModifiers[] = {
    {Qt::Key_Shift, 0xA0, 0xA1, 0xffe2, 62},
    {Qt::Key_Control, 0xA2, 0xA3, 0xffe4, 105},
    {Qt::Key_Alt, 0xA4, 0xA5, 0xffea, 108},
    {Qt::Key_Meta, 0x5B, 0x5C, 0xffec, 134},
};

// Returns the first match in table order, so of two rows with one `from` the later would be dead.
// Several rows may share a `vk`, as Key_Return and Key_Enter both give 0x0D. A miss gives kNoCode
// rather than 0.
template <typename Table>
int Lookup(const Table& table, quint32 from)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [from](const CodePair& p) { return p.from == from; });
    return found == std::end(table) ? kNoCode : found->vk;
}

// Finds the code from the Qt key alone, for events whose key code is 0 or outside the main block.
// The order matters: letters, digits, function keys and modifiers are settled first, then the
// keypad operators, which must come before the tables that know the same characters elsewhere.
int CodeOfKey(const QKeyEvent& e)
{
    const int key = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    // The keypad flag separates digits that share a Qt key: Key_5 gives 0x65 from the keypad and
    // 0x35 from the main block.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? 0x60 : 0x30) + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const Modifier& m : kModifiers) {
        // The `||` binds tighter than `?:`, so the two tests together choose the side: Key_Shift
        // with key code 62 gives 0xA1, with key code 50 and another keysym 0xA0.
        if (m.key == key)
            return e.nativeVirtualKey() == m.rightKeysym || e.nativeScanCode() == m.rightKeyCode ? m.right : m.left;
    }
    if (keypad) {
        // Key_Plus stands in two tables: here it gives 0x6B, while the same key without the keypad
        // flag reaches kCharacterKeys and gives 0xBB. A miss goes on to kPlainKeys, which has the
        // navigation keys and Enter.
        const int code = Lookup(kKeypadKeys, quint32(key));
        if (code != kNoCode)
            return code;
    }
    const int plain = Lookup(kPlainKeys, quint32(key));
    // A keypad key stops at kPlainKeys even on a miss, so it never takes a main-block code:
    // Key_Equal from the keypad gives 0xFF, not 0xBB.
    return plain != kNoCode || keypad ? plain : Lookup(kCharacterKeys, quint32(key));
}

} // namespace

int VirtualKeyFromEvent(const QKeyEvent& e)
{
    // The position wins over the character: key code 24 gives 0x51 even on a layout where it types
    // A. Zero means the event carries no native code, and a key code outside the table, such as 62
    // for right Shift, also goes on to CodeOfKey.
    if (e.nativeScanCode() != 0) {
        const int code = Lookup(kMainBlock, e.nativeScanCode());
        if (code != kNoCode)
            return code;
    }
    return CodeOfKey(e);
}

// Chooses between the plain and the system message of a press or release; the caller must pass
// `altPressedAlone` as it stood before this event.
HookMessage MessageFor(const QKeyEvent& e, bool altPressedAlone)
{
    const bool press = e.type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers mods = e.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool altGr = e.key() == Qt::Key_AltGr || (mods & Qt::GroupSwitchModifier);
    // The key is tested beside the modifier state, so an event of Alt itself counts whether or not
    // the state already includes it.
    const bool alt = e.key() == Qt::Key_Alt || (mods & Qt::AltModifier);
    const HookMessage plain = press ? HookMessage::KeyDown : HookMessage::KeyUp;
    // AltGr, and Ctrl held with Alt, type characters or shortcuts rather than system keys, so this
    // comes before the Alt and F10 tests: Ctrl+Alt+F10 is a plain KeyDown.
    if (altGr || (ctrl && alt))
        return plain;
    const HookMessage system = press ? HookMessage::SysKeyDown : HookMessage::SysKeyUp;
    // Releasing Alt is a system message only after a bare tap. Alt down, F down, F up, Alt up ends
    // with KeyUp, as F cleared the flag.
    if (e.key() == Qt::Key_Alt && !press)
        return altPressedAlone ? system : plain;
    return alt || e.key() == Qt::Key_F10 ? system : plain;
}

} // namespace platform
