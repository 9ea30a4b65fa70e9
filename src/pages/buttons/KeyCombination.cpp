/*
 * Turns key names into press and release events, and event codes back into names. Names splits a
 * combination text, and KeyTextToSequence passes one record through KeyNameToEvent for each name,
 * filling a press and its mirrored release. Macro events take a separate path that sets a single
 * event in place. No state is kept between calls.
 */
#include "pages/buttons/KeyCombination.h"

#include <array>
#include <optional>

namespace KeyCombination {

namespace {

constexpr quint32 kEventDelayMs = 10;
// Both sizes come from the record types, so the index checks follow a change of layout.
constexpr int kSequenceEvents = int(std::size(KeySequenceRecord{}.Events));
constexpr int kMacroEvents = int(std::size(MacroBlock{}.Events));
static_assert(kSequenceEvents == 2 * kMaxNames, "a combination fills the sequence");

struct Modifier {
    const char* name;
    quint8 bit;
};
// The modifier names a combination text uses, by bit.
constexpr std::array<Modifier, 4> kModifiers = {{{"Ctrl", 0x01}, {"Shift", 0x02}, {"Alt", 0x04}, {"Win", 0x08}}};

std::optional<quint8> ModifierBit(const QString& name)
{
    // The comparison is exact: neither "ctrl" nor "LCtrl" gives a bit.
    for (const Modifier& modifier : kModifiers) {
        if (name == QLatin1String(modifier.name))
            return modifier.bit;
    }
    return std::nullopt;
}

// The modifier name of a bit of either hand (0x10..0x80 are the right-hand keys).
QString ModifierName(int bit)
{
    // Four places down, a right-hand bit becomes its left-hand one: 0x20 >> 4 is 0x02, Shift. A
    // value with several bits, such as 0x03, matches nothing and gives an empty name.
    const int left = bit >= 0x10 ? bit >> 4 : bit;
    for (const Modifier& modifier : kModifiers) {
        if (modifier.bit == left)
            return QLatin1String(modifier.name);
    }
    return QString();
}

constexpr int kKeypadEnter = 0x58;
constexpr int kEnter = 0x28;

} // namespace

KeySequenceRecord KeyNameToEvent(const QString& name, int i, int n, KeySequenceRecord record)
{
    // Releases mirror presses: with n = 3 the names take events 0 and 5, 1 and 4, 2 and 3.
    const int release = 2 * n - 1 - i;
    if (i < 0 || i >= kSequenceEvents || release < 0 || release >= kSequenceEvents)
        return record;
    KeyEvent& press = record.Events[i];
    KeyEvent& up = record.Events[release];
    press.Action = 0;
    up.Action = 1;
    press.DelayMs = up.DelayMs = kEventDelayMs;
    if (const std::optional<quint8> usage = KeyboardUsageOfName(name)) {
        press.Kind = up.Kind = quint8(KeyEventKind::KeyboardUsage);
        press.Code = up.Code = *usage;
    } else if (const std::optional<quint8> bit = ModifierBit(name)) {
        press.Kind = up.Kind = quint8(KeyEventKind::Modifier);
        press.Code = up.Code = *bit;
    } else {
        press.Kind = up.Kind = quint8(KeyEventKind::KeyboardUsage);
    }
    return record;
}

QStringList Names(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('+'));
    QStringList names;
    for (int i = 0; i < parts.size(); ++i) {
        // "Num++A" splits into "Num", "" and "A"; the empty part shows that the "+" belonged to
        // the name and is skipped. "Num+A" has no empty part and stays "Num" and "A".
        if (parts[i] == QLatin1String("Num") && i + 1 < parts.size() && parts[i + 1].isEmpty()) {
            names << QStringLiteral("Num+");
            ++i;
        } else {
            names << parts[i];
        }
    }
    return names;
}

int NameCount(const QString& text)
{
    return Names(text).size();
}

bool Fits(const QString& text)
{
    return NameCount(text) <= kMaxNames;
}

KeySequenceRecord KeyTextToSequence(const QString& text)
{
    // Starting from zeros leaves unused events zero and gives an unknown name code 0.
    KeySequenceRecord record{};
    const QStringList names = Names(text).mid(0, kMaxNames);
    const int n = names.size();
    for (int i = 0; i < n; ++i)
        record = KeyNameToEvent(names[i], i, n, record);
    // "Ctrl+A" gives two presses, two releases and Count 4; an empty text is still one name, so
    // Count 2.
    record.Count = quint8(2 * n);
    return record;
}

QString KeyCodeToName(int code, int kind)
{
    // The first five codes can be a keyboard usage or a modifier bit, so the kind decides: 0x04 is
    // Alt only as a modifier. 0x01, 0x02 and 0x80 are read as modifiers whatever the kind.
    switch (code) {
    case 0x04:
    case 0x08:
    case 0x10:
    case 0x20:
    case 0x40:
        if (kind == int(KeyEventKind::KeyboardUsage))
            return KeyboardNameOfUsage(code);
        return kind == int(KeyEventKind::Modifier) ? ModifierName(code) : QString();
    case 0x01:
    case 0x02:
    case 0x80: return ModifierName(code);
    // Keypad Enter shares the main Enter key's name, so the name cannot tell them apart.
    case kKeypadEnter: return KeyboardNameOfUsage(kEnter);
    default: return code > 0 ? KeyboardNameOfUsage(code) : QString();
    }
}

void MacroKeyNameToEvent(const QString& name, int i, MacroBlock* block, const MouseButtonNames& mouse)
{
    if (!block || i < 0 || i >= kMacroEvents)
        return;
    KeyEvent& event = block->Events[i];
    // The first lookup that knows the name wins, so a mouse-button name equal to a keyboard name
    // is taken as the key.
    if (const std::optional<quint8> usage = KeyboardUsageOfName(name)) {
        event.Kind = quint8(KeyEventKind::KeyboardUsage);
        event.Code = *usage;
    } else if (const std::optional<quint8> bit = MacroModifierBitOfName(name)) {
        event.Kind = quint8(KeyEventKind::Modifier);
        event.Code = *bit;
    } else if (const std::optional<quint8> bit = MouseButtonBitOfName(name, mouse)) {
        event.Kind = quint8(KeyEventKind::MouseButton);
        event.Code = *bit;
    } else {
        event.Kind = quint8(KeyEventKind::KeyboardUsage);
    }
}

} // namespace KeyCombination
