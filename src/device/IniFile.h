#pragma once

// The per-user INI files (Macro.ini, registry.ini): read from a regular file only, its
// bytes parsed in memory (IniSyntax), and saved whole through SaveUserFile from a text made
// in memory, so that a save is atomic, needs no room outside the file's own disk and
// leaves nothing behind but its temporary. A file that could not be read is never written
// over.

#include "device/IniSyntax.h"

#include <QString>

// The largest INI file read, far above any the program writes (a few hundred bytes): a
// larger one is refused as malformed before a byte of it is read.
constexpr qint64 MaxIniFileBytes = 1 << 20;

// Every entry of the file at `path`; a warning tells when the file could not be read or
// parsed. What is not a regular file (a FIFO in the file's place), or is larger than
// MaxIniFileBytes, reads as empty, warned as malformed. A file in a refused per-user folder
// is not read at all. Nothing is written. *leftAsItIs (when given) tells whether the file
// could not be read (IniFileLeftAsItIs).
IniEntries ReadIniFile(const QString& path, bool* leftAsItIs = nullptr);

enum class IniSave {
    Saved,
    Failed,     // the file could not be replaced (a full or read-only disk)
    LeftAsItIs, // the file there could not be read (IniFileLeftAsItIs): it is not written over
};

// Replaces the file at `path` with an INI file of exactly `entries`; otherwise the file
// stays as it was and *error (when given) says why.
IniSave SaveIniFile(const QString& path, const IniEntries& entries, QString* error = nullptr);

// Whether a file stands at `path` that ReadIniFile could not read (no regular file, larger
// than MaxIniFileBytes, or unreadable): every save leaves it as it is, so that the keys it
// holds are not lost; a file that was only partly understood is still written over with
// what was understood.
bool IniFileLeftAsItIs(const QString& path);
