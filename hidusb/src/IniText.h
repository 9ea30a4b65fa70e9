#pragma once

// A small INI reader that keeps line numbers, for the roster and the device
// state files. Whole-line comments start with ';' or '#'; there are no
// comments at the end of a line, because they would become part of the value.

#include <QString>
#include <QVector>

namespace hidusb {

struct IniEntry {
    QString key, value;
    int line = 0;
};

struct IniSection {
    QString name;
    int line = 0;
    QVector<IniEntry> entries;

    const IniEntry* find(const QString& key) const; // case-insensitive, last one wins
};

struct IniText {
    QVector<IniSection> sections;
    int errorLine = 0; // 0 when the text was read whole
    QString error;

    const IniSection* section(const QString& name) const; // case-sensitive
    static IniText parse(const QString& text);
};

} // namespace hidusb
