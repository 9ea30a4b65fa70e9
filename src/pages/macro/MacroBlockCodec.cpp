/*
 * Converts a key's macro between its fixed-size device block and the text items of the editor and
 * macro files. Reading goes event by event through DeviceEventToKeyName; writing goes through
 * MacroFileToBlock to ItemsToMacroBlock, which names a zeroed block and then fills it with
 * EncodeKeyEvent. The two KeyHolds checks build the file's block by that same path and compare
 * bytes, so a change in encoding also changes which keys count as up to date. Nothing is kept
 * between calls.
 */
#include "pages/macro/MacroBlockCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kNameBytes = int(sizeof(MacroBlock::Name));
constexpr int kKeypadEnter = 0x58;
constexpr int kEnter = 0x28;

QString CodeText(quint16 code)
{
    // Only the digits are upper-cased, so the prefix keeps its small x: 10 gives "0x0A".
    return QStringLiteral("0x") + QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

// A pause text ("15ms") in whole milliseconds; 0 when it is no number.
quint32 PauseOf(QString text)
{
    bool ok = false;
    // A negative number or one too big for 32 bits fails the conversion too and counts as 0.
    const quint32 ms = text.remove(QStringLiteral("ms")).trimmed().toUInt(&ok);
    return ok ? ms : 0;
}

// A zero-filled block holding `name`; false when the name does not fit.
bool NamedBlock(const QString& name, MacroBlock* block)
{
    // Bytes that no event sets must be equal in every block built here, since BlockOfFile compares
    // whole blocks.
    std::memset(block, 0, sizeof *block);
    return SetMacroBlockName(block, name);
}

// Whether `block` is the block a key takes for the opened `file` of the macro `name`.
bool BlockOfFile(const MacroBlock& block, const QString& name, const MacroFileContent& file,
                 const MouseButtonNames& mouse)
{
    MacroBlock saved;
    // `saved` is filled only on None, so the comparison must come second.
    return MacroFileToBlock(name, file, mouse, &saved) == MacroBlockProblem::None
           && std::memcmp(&saved, &block, sizeof saved) == 0;
}

} // namespace

QString MacroBlockName(const MacroBlock& block)
{
    const char* name = reinterpret_cast<const char*>(block.Name);
    // NameLength is not consulted; the search stops at the end of the array when no zero byte is
    // found.
    const int length = int(std::find(name, name + kNameBytes, '\0') - name);
    return QString::fromLocal8Bit(name, length).remove(QChar(0));
}

bool SetMacroBlockName(MacroBlock* block, const QString& name)
{
    // A NUL left inside would end the name early when MacroBlockName reads it back.
    const QByteArray bytes = QString(name).remove(QChar(0)).toLocal8Bit();
    // The limit counts encoded bytes, not characters, and is checked before the block is touched.
    if (bytes.size() > kNameBytes)
        return false;
    std::memset(block->Name, 0, sizeof block->Name);
    std::memcpy(block->Name, bytes.constData(), size_t(bytes.size()));
    block->NameLength = quint8(bytes.size());
    return true;
}

QString DeviceEventToKeyName(const KeyEvent& event, const MouseButtonNames& mouse)
{
    constexpr int Modifier = int(KeyEventKind::Modifier);
    constexpr int Keyboard = int(KeyEventKind::KeyboardUsage);
    const int code = event.Code;
    const int kind = event.Kind;
    if (kind == int(KeyEventKind::MouseButton))
        return MacroCodeToKeyName(CodeText(event.Code), kind, mouse);
    // A code is only looked at with its kind where a keyboard usage and a modifier bit
    // share it; the keypad's Enter is Enter.
    switch (code) {
    case 0x04:
    case 0x08:
    case 0x10:
    case 0x20:
        return kind == Modifier || kind == Keyboard ? MacroCodeToKeyName(CodeText(event.Code), kind, mouse) : QString();
    // Unlike the four codes above, any kind but Modifier is read here as a keyboard usage.
    case 0x40: return MacroCodeToKeyName(CodeText(event.Code), kind == Modifier ? Modifier : Keyboard, mouse);
    case 0x01:
    case 0x02:
    case 0x80: return MacroCodeToKeyName(CodeText(event.Code), Modifier, mouse);
    case kKeypadEnter: return KeyboardNameOfUsage(kEnter);
    default: return KeyboardNameOfUsage(code);
    }
}

void EncodeKeyEvent(const QString& name, KeyEvent* event, const MouseButtonNames& mouse)
{
    const MacroTokens tokens = KeyNameToMacroTokens(name, mouse);
    // Set before the early return, so an unknown name still leaves a definite kind.
    event->Kind = quint8(KeyEventKind::KeyboardUsage);
    if (tokens.isEmpty())
        return;
    event->Kind = quint8(tokens.kind.toUInt());
    event->Code = quint16(tokens.code.toUInt(nullptr, 16));
}

QVector<MacroFileItem> MacroBlockItems(const MacroBlock& block, const MouseButtonNames& mouse)
{
    QVector<MacroFileItem> items;
    // The count may come from a device, so it is capped before it indexes Events.
    const int count = std::min<int>(block.EventCount, MaxMacroEvents);
    for (int i = 0; i < count; ++i) {
        const KeyEvent& event = block.Events[i];
        items.append({DeviceEventToKeyName(event, mouse), event.Action != 0});
        if (i + 1 < count)
            items.append({QString::number(event.DelayMs) + QStringLiteral("ms"), false});
    }
    return items;
}

MacroBlockProblem ItemsToMacroBlock(const QString& name, const QVector<MacroFileItem>& items,
                                    const MouseButtonNames& mouse, MacroBlock* out)
{
    const auto isKey = [](const MacroFileItem& item) { return !item.IsDelay(); };
    // Checked before filling, as it bounds the index into Events below; pauses take no slot.
    if (std::count_if(items.cbegin(), items.cend(), isKey) > MaxMacroEvents)
        return MacroBlockProblem::TooManyEvents;
    MacroBlock block;
    if (!NamedBlock(name, &block))
        return MacroBlockProblem::NameTooLong;
    int events = 0;
    for (const MacroFileItem& item : items) {
        if (isKey(item)) {
            KeyEvent& event = block.Events[events++];
            EncodeKeyEvent(item.text, &event, mouse);
            event.Action = item.release ? 1 : 0;
        } else if (events > 0) {
            quint32& pause = block.Events[events - 1].DelayMs;
            // Key, "10ms", "5ms", key gives the first event 15 and the second 0. The sum is made
            // in 64 bits and stops at the 32-bit maximum instead of wrapping.
            pause = quint32(std::min<quint64>(quint64(pause) + PauseOf(item.text), UINT32_MAX));
        }
    }
    block.EventCount = quint8(events);
    *out = block;
    return MacroBlockProblem::None;
}

MacroBlockProblem MacroFileToBlock(const QString& name, const MacroFileContent& file, const MouseButtonNames& mouse,
                                   MacroBlock* out)
{
    if (!RefusalNotice(file).isEmpty())
        return MacroBlockProblem::FileRefused;
    return ItemsToMacroBlock(name, file.items, mouse, out);
}

bool KeyHoldsFile(const MacroBlock& block, int repeat, const QString& name, const MacroFileContent& file,
                  const MouseButtonNames& mouse)
{
    return file.hasRepeatLine && file.repeatCode == repeat && BlockOfFile(block, name, file, mouse);
}

bool KeyHoldsBoundFile(const MacroBlock& block, int repeat, const QString& name, const MacroFileContent& file,
                       const MouseButtonNames& mouse)
{
    // Only low bytes are compared: a file code of 258 matches a `repeat` of 2 here, but not in
    // KeyHoldsFile. Without a repeat line any `repeat` passes.
    return (!file.hasRepeatLine || uint8_t(file.repeatCode) == uint8_t(repeat))
           && BlockOfFile(block, name, file, mouse);
}
