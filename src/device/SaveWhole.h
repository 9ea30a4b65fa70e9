#pragma once

// Writing a user's file whole or not at all.

#include <QByteArray>
#include <QString>

#include <functional>

// Writes `bytes` to `path` through a temporary that replaces the file only when every byte
// has reached it; on failure the file stays as it was and *error (when given) says why.
// Links are followed: the file a link in the path leads to is replaced whole, the link
// kept. The path is resolved once, before anything is written, by the bytes each link holds,
// whatever text they are (a Latin-1 name too); a path whose own text does not reach the entry
// it stands for (platform::TextReachesItsEntry: a file dialog's choice of such a name) is
// refused, as nothing could be written by it but another file. The temporary of a file
// in the per-user folder is written in SaveTemporaryFolder(), so that what an
// interrupted save leaves is found there alone; other files (exports, the target of a
// link) and a per-user file on another file system get theirs next to the file; for the
// target of a link the per-user folder holds, a record in SaveTemporaryFolder() is made,
// and on the disk, before that temporary is, and removed after it. A file that is
// unreadable (a FIFO in its place) is replaced like a malformed one. Nothing is written
// in a per-user folder refused at start (AppPaths::mayUse).
bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// SaveWhole for a file the user picked (an export): a FIFO, a device or a folder in its
// place, after links, is refused and left as it is, never replaced; so is a file whose way
// breaks the one rule for folders (platform::WayKeepsTheRule).
bool SaveChosenFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// SaveWhole for a file of the per-user folder, whose folder is made when it is missing
// (AppPaths::makeFolder: only where the way to it keeps the rule).
bool SaveUserFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The per-user folder "Saving": only SaveWhole writes in it, and only its temporaries.
QString SaveTemporaryFolder();
// Whether "Saving" is the program's own: a real folder (not a link) of this user, made
// when it is missing. Only then do saves put their temporaries there and does start-up
// clean it; otherwise it is left alone and temporaries are written next to their files.
bool SaveTemporaryFolderIsOwn();
// The steps of a save, in their order.
enum class SaveStep {
    Recorded,         // a temporary to be written outside "Saving" recorded there
    TemporaryMade,    // the temporary made, empty
    TemporaryWritten, // every byte in the temporary, on the disk
    Replaced,         // the temporary took the file's name; its record goes next
};
// Called by SaveWhole after each step (tests: a program ended in the middle of a save);
// an empty function removes it.
void SetAfterSaveStepForTesting(std::function<void(SaveStep)> hook);
// Whether `name` has the shape of a temporary SaveWhole writes: the saved file's name (as much
// of its start as fits the file system's limit with the rest), a dot, eight lower-case
// hexadecimal digits and the temporaries' own ending ".kv390x-saving", a shape no file of the
// user's has.
bool IsSaveTemporaryName(const QString& name);
// Whether `name` has the shape older releases gave their temporaries: the saved file's name,
// a dot and eight lower-case hexadecimal digits; a file of the user's may be named so too
// (notes.20261215), so such a name is a temporary only in "Saving" itself.
bool IsOlderSaveTemporaryName(const QString& name);
