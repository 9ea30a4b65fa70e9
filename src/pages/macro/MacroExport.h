#pragma once

#include "pages/macro/MacroFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

// One event of an exported macro.
struct MacroExportItem {
    QString text;
    bool release = false;
    QByteArray iconRecord; // the icon as a data stream holds it; empty writes a null icon
    QByteArray png;        // the first picture of the icon record, when it is a small PNG

    bool operator==(const MacroExportItem& o) const
    {
        return text == o.text && release == o.release && iconRecord == o.iconRecord && png == o.png;
    }
};

struct MacroExport {
    QString name;
    int repeatCode = 1;
    QVector<MacroExportItem> items;
};

// Why an export file was refused. TooManyItems: a sound export of more items than a macro
// file holds; every other problem is a file that is no export or is damaged (Changed: one that
// changed at every reading, another program writing it meanwhile).
enum class ExportProblem { None, Short, Tag, Name, Repeat, Count, Item, Icon, TooManyItems, Changed };

// The export file (a big-endian data stream, version 17): three length-prefixed
// fields (tag "Tolvu" in 12 bytes, name in 48, repeat code in 12), the item
// count, then per item its text, its icon and, for key items, "0" or "1".
QByteArray WriteMacroExport(const MacroExport& data);

// Reads every item the file states or nothing, and nothing after the last item: whatever
// follows it is neither read nor judged. A field may be of any length; its text is its bytes up
// to the first zero. Every length is checked against what the file still holds before anything
// is read, a field's bytes past the longest text any check takes are stepped over unread, and no
// stored icon is handed to a picture reader except a bounded PNG. The bytes a check takes are read
// once, front to back; the bytes stepped over are sought past. `out` is changed only when the
// result is None. `file` is open for reading and not sequential; reading starts at its position.
// An open file (a QFileDevice) that changes while it is read is read again: what another program
// writes over it meanwhile is never taken mixed with what it held; one changing at every reading
// is refused (Changed).
ExportProblem ReadMacroExport(QIODevice* file, MacroExport* out);
ExportProblem ReadMacroExport(const QByteArray& bytes, MacroExport* out);

// No more items than a macro file holds (MaxMacroItems): a longer export is read to its last
// item, its items past the limit checked (within the file's first 4 MiB) and dropped, and
// refused as too long.
constexpr int MaxExportItems = MaxMacroItems;
// An item's text in the stream, in bytes of UTF-16: a line of a macro file holds at most
// MaxMacroLineBytes of UTF-8, never more code units than that, so whatever the page opens goes
// out and reads back.
constexpr int MaxExportTextBytes = 2 * MaxMacroLineBytes;
constexpr int MaxExportIconEntries = 8;
constexpr int MaxExportPngBytes = 65536;
constexpr int MaxExportIconSide = 256;
