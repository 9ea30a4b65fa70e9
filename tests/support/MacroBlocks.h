#pragma once

#include "device/GlobalState.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroStore.h"

#include "FlashDataMap.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <map>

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

// The block a key holds for the macro `name` whose file holds `file`.
inline QByteArray MacroFileBlock(const QString& name, const QByteArray& file)
{
    MacroBlock block;
    if (MacroFileToBlock(name, ParseMacroFile(file, g_mouseButtonName), g_mouseButtonName, &block)
        != MacroBlockProblem::None)
        qFatal("no block for %s", qPrintable(name));
    return MacroBlockBytes(block);
}

// Every file of the macro folder: the file name without its last four characters, and its bytes.
inline std::map<QString, QByteArray> MacroFolderFiles()
{
    std::map<QString, QByteArray> files;
    const QDir folder(MacroStore::Folder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        files[name.chopped(4)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    return files;
}
