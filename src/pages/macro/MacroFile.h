#pragma once

#include "pages/macro/MacroKeyNames.h"

#include "FlashDataMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// One event of a macro: a key press, a key release or a delay (a text with "ms").
struct MacroFileItem {
    QString text;
    bool release = false;

    bool IsDelay() const { return text.contains(QLatin1String("ms")); }
    bool operator==(const MacroFileItem& o) const { return text == o.text && release == o.release; }
};

// A cycle count 1..250 or one of the repeat modes of MacroRepeatCode.
bool IsValidRepeatCode(int code);

struct MacroFileContent {
    bool hasRepeatLine = false; // false for an empty file: the repeat mode stays as shown
    int repeatCode = 0;         // the first number of line 1, 0 when none
    QVector<MacroFileItem> items;
};

// The macro file: line 1 the repeat code, then one line per event, "\n" after
// every line. A key line is "<code> <kind> <0 press|1 release>", a delay line its text.
MacroFileContent ParseMacroFile(const QByteArray& bytes, const MouseButtonNames& mouse);
QByteArray SerializeMacroFile(int repeatCode, const QVector<MacroFileItem>& items, const MouseButtonNames& mouse);
// The event lines alone, as they follow line 1.
QByteArray SerializeMacroItems(const QVector<MacroFileItem>& items, const MouseButtonNames& mouse);
// The lines of a macro file without carriage returns, each with its "\n" when it has one.
QVector<QByteArray> SplitMacroFileLines(const QByteArray& bytes);

// Macro names of the sorted file names of the macro folder.
QStringList MacroListNames(const QStringList& sortedFileNames);
