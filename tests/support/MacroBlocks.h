#pragma once

#include "FlashDataMap.h"

#include <QByteArray>

// The bytes of a macro block as the mouse holds it.
inline QByteArray MacroBlockBytes(const MacroBlock& block)
{
    return QByteArray(reinterpret_cast<const char*>(&block), int(sizeof block));
}

// The block the mouse holds for a macro named `name` with the events of "Copy": name
// length, name, event count, then Action Kind Code(le16) DelayMs(le32) per event.
inline QByteArray CopyMacroBlock(const QByteArray& name)
{
    QByteArray b = char(name.size()) + name + QByteArray(30 - name.size(), '\0') + QByteArray::fromHex("04");
    b += QByteArray::fromHex(
        "000001000f000000"
        "0001060014000000"
        "0101060005000000"
        "0100010000000000");
    return b + QByteArray(int(sizeof(MacroBlock)) - b.size(), '\0');
}
