/*
 * Translates between the key names a macro shows and the code and kind tokens its file lines hold,
 * by linear search of fixed tables. The tables keep keyboard usages, modifiers and mouse buttons
 * apart because their codes overlap: "0x04" is A with kind 1, LAlt with kind 0 and the middle
 * button with kind 4. Mouse-button names come from the caller, so the order in which the tables
 * are searched decides what a name means when it is found twice. Nothing here changes state.
 */
#include "pages/macro/MacroKeyNames.h"

#include <QStringList>

namespace {

struct KeyName {
    const char16_t* name;
    quint8 code;
};

// Keyboard usages, kind 1. F1..F12 come last: a mouse-button name equal to one
// of them is taken as the mouse button.
constexpr KeyName kUsages[] = {
    {u"A", 0x04},      {u"B", 0x05},       {u"C", 0x06},        {u"D", 0x07},         {u"E", 0x08},
    {u"F", 0x09},      {u"G", 0x0A},       {u"H", 0x0B},        {u"I", 0x0C},         {u"J", 0x0D},
    {u"K", 0x0E},      {u"L", 0x0F},       {u"M", 0x10},        {u"N", 0x11},         {u"O", 0x12},
    {u"P", 0x13},      {u"Q", 0x14},       {u"R", 0x15},        {u"S", 0x16},         {u"T", 0x17},
    {u"U", 0x18},      {u"V", 0x19},       {u"W", 0x1A},        {u"X", 0x1B},         {u"Y", 0x1C},
    {u"Z", 0x1D},      {u"1", 0x1E},       {u"2", 0x1F},        {u"3", 0x20},         {u"4", 0x21},
    {u"5", 0x22},      {u"6", 0x23},       {u"7", 0x24},        {u"8", 0x25},         {u"9", 0x26},
    {u"0", 0x27},      {u"Enter", 0x28},   {u"Esc", 0x29},      {u"BackSpace", 0x2A}, {u"Tab", 0x2B},
    {u"Space", 0x2C},  {u"-", 0x2D},       {u"=", 0x2E},        {u"[", 0x2F},         {u"]", 0x30},
    {u"\\", 0x31},     {u";", 0x33},       {u"'", 0x34},        {u"`", 0x35},         {u",", 0x36},
    {u".", 0x37},      {u"/", 0x38},       {u"CapsLock", 0x39}, {u"Screen", 0x46},    {u"Scroll", 0x47},
    {u"Pause", 0x48},  {u"Insert", 0x49},  {u"Home", 0x4A},     {u"PgUp", 0x4B},      {u"Del", 0x4C},
    {u"End", 0x4D},    {u"PgDn", 0x4E},    {u"\u2192", 0x4F},   {u"\u2190", 0x50},    {u"\u2193", 0x51},
    {u"\u2191", 0x52}, {u"NumLock", 0x53}, {u"Num/", 0x54},     {u"Num*", 0x55},      {u"Num-", 0x56},
    {u"Num+", 0x57},   {u"Num1", 0x59},    {u"Num2", 0x5A},     {u"Num3", 0x5B},      {u"Num4", 0x5C},
    {u"Num5", 0x5D},   {u"Num6", 0x5E},    {u"Num7", 0x5F},     {u"Num8", 0x60},      {u"Num9", 0x61},
    {u"Num0", 0x62},   {u"Num.", 0x63},    {u"APPs", 0x65},
};

// Kept apart from kUsages so that the mouse-button names can be searched between the two; merged
// into it, a button named "F5" would be written as the key.
constexpr KeyName kFunctionKeys[] = {
    {u"F1", 0x3A}, {u"F2", 0x3B}, {u"F3", 0x3C}, {u"F4", 0x3D},  {u"F5", 0x3E},  {u"F6", 0x3F},
    {u"F7", 0x40}, {u"F8", 0x41}, {u"F9", 0x42}, {u"F10", 0x43}, {u"F11", 0x44}, {u"F12", 0x45},
};

// Each modifier is one bit of a byte, not a usage.
constexpr KeyName kModifiers[] = {
    {u"LCtrl", 0x01}, {u"LShift", 0x02}, {u"LAlt", 0x04}, {u"LWin", 0x08},
    {u"RCtrl", 0x10}, {u"RShift", 0x20}, {u"RAlt", 0x40}, {u"RWin", 0x80},
};

// 83 usages and 12 function keys: a row lost or added by mistake stops the build.
static_assert(std::size(kUsages) + std::size(kFunctionKeys) == 95, "95 keyboard names");
static_assert(std::size(kModifiers) == 8, "8 modifier names");

// Mouse-button bits by name index (left, right, middle, forward, back).
constexpr std::array<quint8, 5> kMouseBits = {0x01, 0x02, 0x04, 0x10, 0x08};
// Name indexes in the order a name is searched (left, right, middle, back, forward).
constexpr std::array<int, 5> kMouseSearch = {0, 1, 2, 4, 3};

// Two upper-case digits after a lower-case "0x": 10 gives "0x0A". Only the digits go through
// toUpper().
QString CodeText(quint8 code)
{
    return QStringLiteral("0x") + QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

QString NameOf(const KeyName& key)
{
    return QString::fromUtf16(key.name);
}

// The match is exact, case included. The pointer returned points into the static table, so it
// stays valid.
template <typename Table>
const KeyName* Find(const Table& table, const QString& name)
{
    for (const KeyName& key : table) {
        if (NameOf(key) == name)
            return &key;
    }
    return nullptr;
}

// Compares text, not numbers: "0x4" or "0x0a" in a file finds nothing, though "0x04" and "0x0A"
// do.
template <typename Table>
const KeyName* FindCode(const Table& table, const QString& codeText)
{
    for (const KeyName& key : table) {
        if (CodeText(key.code) == codeText)
            return &key;
    }
    return nullptr;
}

} // namespace

// The first match wins: usage, modifier, empty name, mouse button, function key. A button named
// "A" is thus written as the keyboard's A.
MacroTokens KeyNameToMacroTokens(const QString& name, const MouseButtonNames& mouse)
{
    if (const KeyName* key = Find(kUsages, name))
        return {CodeText(key->code), QStringLiteral("1")};
    if (const KeyName* key = Find(kModifiers, name))
        return {CodeText(key->code), QStringLiteral("0")};
    // Tested before the mouse buttons, so a button without a name cannot take the empty key,
    // "0x00" of kind 1.
    if (name.isEmpty())
        return {CodeText(0), QStringLiteral("1")};
    for (int index : kMouseSearch) {
        if (mouse[index] == name)
            return {CodeText(kMouseBits[index]), QStringLiteral("4")};
    }
    if (const KeyName* key = Find(kFunctionKeys, name))
        return {CodeText(key->code), QStringLiteral("1")};
    return {};
}

// An unknown code or kind gives the empty name, which KeyNameToMacroTokens writes back as "0x00"
// of kind 1.
QString MacroCodeToKeyName(const QString& codeText, int kind, const MouseButtonNames& mouse)
{
    switch (kind) {
    case 1:
        if (const KeyName* key = FindCode(kUsages, codeText))
            return NameOf(*key);
        if (const KeyName* key = FindCode(kFunctionKeys, codeText))
            return NameOf(*key);
        return QString();
    case 0:
        if (const KeyName* key = FindCode(kModifiers, codeText))
            return NameOf(*key);
        return QString();
    case 4:
        // Buttons sharing a name read alike; written back, the name becomes the first of them in
        // kMouseSearch, 0x08 rather than 0x10 for back and forward.
        for (int index = 0; index < 5; ++index) {
            if (CodeText(kMouseBits[index]) == codeText)
                return mouse[index];
        }
        return QString();
    default: return QString();
    }
}

// 0 is the empty key and nullopt a name of no keyboard key, so callers must tell the two apart.
// Modifiers give nullopt.
std::optional<quint8> KeyboardUsageOfName(const QString& name)
{
    if (name.isEmpty())
        return quint8(0);
    if (const KeyName* key = Find(kUsages, name))
        return key->code;
    if (const KeyName* key = Find(kFunctionKeys, name))
        return key->code;
    return std::nullopt;
}

// A usage without a row, such as 0, 0x58 or one above 255, gives the empty name.
QString KeyboardNameOfUsage(int usage)
{
    for (const KeyName& key : kUsages) {
        if (key.code == usage)
            return NameOf(key);
    }
    for (const KeyName& key : kFunctionKeys) {
        if (key.code == usage)
            return NameOf(key);
    }
    return QString();
}

std::optional<quint8> MacroModifierBitOfName(const QString& name)
{
    if (const KeyName* key = Find(kModifiers, name))
        return key->code;
    return std::nullopt;
}

// Looks at the mouse names alone: a button named "A" is found here, though KeyNameToMacroTokens
// takes that name as the key.
std::optional<quint8> MouseButtonBitOfName(const QString& name, const MouseButtonNames& mouse)
{
    for (int index : kMouseSearch) {
        if (mouse[index] == name)
            return kMouseBits[index];
    }
    return std::nullopt;
}
