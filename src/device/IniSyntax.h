#pragma once

// The text of the program's own INI files (Macro.ini, registry.ini) as QSettings reads and
// writes it in UTF-8, read from bytes in memory and made in memory. Each key keeps its
// value's text as the file has it, so that a save changes only the keys the program sets
// and keeps every other one, typed values (@Rect(...), @ByteArray(...)) included.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// Every key of an INI text by settings key ("group/key", or "key" outside any group), with
// its value's text as it stands after the '='.
using IniEntries = QMap<QString, QByteArray>;

// The entries of `text` as QSettings reads them; *wellFormed (when given) is false when a
// line was not understood (QSettings' format error). What was understood is kept.
IniEntries ParseIni(const QByteArray& text, bool* wellFormed = nullptr);

// The value a value's text stands for, as QSettings gives it: a string, a list of strings
// (items separated by ","), or for a typed value a byte array (@ByteArray(...)), a string
// (@String(...)) or, for a type the program never stores, nothing.
QVariant IniValue(const QByteArray& text);

// The value's text of a string, or a list of strings, that IniValue reads back as it.
QByteArray IniValueText(const QVariant& value);

// The text of an INI file of exactly `entries`, a section per group.
QByteArray IniText(const IniEntries& entries);
