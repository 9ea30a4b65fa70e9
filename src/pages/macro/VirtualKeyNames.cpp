/*
 * Turns a virtual-key code into a key name in two steps: codes in a consecutive run get a name
 * computed from their offset in the run, and the others are searched for one by one. No code is in
 * both tables, so the order of the steps does not affect the result.
 */
#include "pages/macro/VirtualKeyNames.h"

#include <algorithm>
#include <iterator>

namespace {

struct VirtualKey {
    quint8 code;
    const char16_t* name;
};

// Ranges of consecutive codes named by consecutive texts.
struct VirtualKeyRange {
    int first;
    int last;
    const char16_t* prefix;
    char16_t firstChar; // 0: the names are prefix + number from firstNumber
    int firstNumber;
};

constexpr VirtualKeyRange kRanges[] = {
    {0x30, 0x39, u"", u'0', 0},
    {0x41, 0x5A, u"", u'A', 0},
    {0x60, 0x69, u"Num", 0, 0},
    {0x70, 0x7B, u"F", 0, 1},
};

constexpr VirtualKey kKeys[] = {
    {0x08, u"BackSpace"}, {0x09, u"Tab"},    {0x0C, u""},        {0x0D, u"Enter"},  {0x13, u"Pause"},
    {0x14, u"CapsLock"},  {0x1B, u"Esc"},    {0x20, u"Space"},   {0x21, u"PgUp"},   {0x22, u"PgDn"},
    {0x23, u"End"},       {0x24, u"Home"},   {0x25, u"\u2190"},  {0x26, u"\u2191"}, {0x27, u"\u2192"},
    {0x28, u"\u2193"},    {0x2C, u"Screen"}, {0x2D, u"Insert"},  {0x2E, u"Del"},    {0x5B, u"LWin"},
    {0x5C, u"RWin"},      {0x5D, u"APPs"},   {0x6A, u"Num*"},    {0x6B, u"Num+"},   {0x6D, u"Num-"},
    {0x6E, u"Num."},      {0x6F, u"Num/"},   {0x90, u"NumLock"}, {0x91, u"Scroll"}, {0xA0, u"LShift"},
    {0xA1, u"RShift"},    {0xA2, u"LCtrl"},  {0xA3, u"RCtrl"},   {0xA4, u"LAlt"},   {0xA5, u"RAlt"},
    {0xBA, u";"},         {0xBB, u"="},      {0xBC, u","},       {0xBD, u"-"},      {0xBE, u"."},
    {0xBF, u"/"},         {0xC0, u"`"},      {0xDB, u"["},       {0xDC, u"\\"},     {0xDD, u"]"},
    {0xDE, u"'"},
};

// 46 single keys and the 58 of the four runs. The run sizes are typed by hand, so a change to
// kRanges has to be repeated here; the compiler notices only a changed count in kKeys.
static_assert(std::size(kKeys) + 10 + 26 + 10 + 12 == 104, "104 named keys");

} // namespace

std::optional<QString> VirtualKeyName(int code)
{
    for (const VirtualKeyRange& range : kRanges) {
        if (code < range.first || code > range.last)
            continue;
        const int offset = code - range.first;
        // 0x43 lies 2 past 0x41, so it becomes 'A' + 2, "C".
        if (range.firstChar != 0)
            return QString(QChar(range.firstChar + offset));
        // 0x74 lies 4 past 0x70, and with firstNumber 1 it becomes "F5".
        return QString::fromUtf16(range.prefix) + QString::number(range.firstNumber + offset);
    }
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [code](const VirtualKey& key) { return key.code == code; });
    if (found == std::end(kKeys))
        return std::nullopt;
    return QString::fromUtf16(found->name);
}
