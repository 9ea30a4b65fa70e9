#pragma once

// Writing a user's file whole or not at all.

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` through a temporary that replaces the file only when every byte
// has reached it; on failure the file stays as it was and *error (when given) says why.
// QSaveFile alone does not do this: a write cut short (no room, a file-size limit) can
// stay unreported until the flush inside commit(), which then replaces the file anyway.
bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
