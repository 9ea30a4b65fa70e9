#pragma once

// The per-user INI files (Macro.ini, registry.ini): read through QSettings (UTF-8) from a
// regular file only, and saved whole through SaveUserFile from a text made in memory, so
// that a save is atomic, needs no room outside the file's own disk and leaves nothing
// behind but its temporary.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariantMap>

// Every value of the file at `path` by its settings key ("group/key"); a warning tells
// when the file could not be read or parsed. What is not a regular file (a FIFO in the
// file's place) reads as empty, warned as malformed. A file in a refused per-user folder
// is not read at all. Nothing is written.
QVariantMap ReadIniFile(const QString& path);

// The text of an INI file that QSettings reads back as exactly `values` (strings, and
// lists of them, by settings key).
QByteArray IniText(const QVariantMap& values);

// Replaces the file at `path` with an INI file of exactly `values`; on failure the file
// stays as it was and *error (when given) says why.
bool SaveIniFile(const QString& path, const QVariantMap& values, QString* error = nullptr);
