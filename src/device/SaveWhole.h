#pragma once

// Writing a user's file whole or not at all.

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` through a temporary that replaces the file only when every byte
// has reached it; on failure the file stays as it was and *error (when given) says why.
// The temporary of a file in the per-user folder is written in SaveTemporaryFolder(), so
// that what an interrupted save leaves is found there alone; other files (exports) and
// a per-user file on another file system get theirs next to the file. Nothing is written
// in a per-user folder refused at start (AppPaths::mayWrite).
bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The per-user folder "Saving": only SaveWhole writes in it, and only its temporaries.
QString SaveTemporaryFolder();
