#pragma once

// Reading a per-user file whole, up to a size far above real use, and the rule that follows
// from it for every writer: a file its reader could not read is left as it is.

#include <QByteArray>
#include <QString>

enum class UserFileRead {
    Read,
    Missing,    // no such file
    Refused,    // in a refused per-user folder, or another user's: not read
    NotRegular, // a FIFO, a device, a folder...
    TooLarge,   // larger than the reader's limit: not a byte of it is read
    Failed,     // could not be opened or read
};

// Reads the per-user file at `path` whole into *bytes when it is a regular file of at most
// `maxBytes` (*bytes is left empty otherwise). A FIFO is never waited on.
UserFileRead ReadUserFile(const QString& path, qint64 maxBytes, QByteArray* bytes);

// Whether a file stands that could not be read: NotRegular, TooLarge or Failed.
bool CouldNotRead(UserFileRead read);

// Whether a save must leave the per-user file at `path` as it is: one stands there that
// ReadUserFile with `maxBytes` cannot read (NotRegular, TooLarge or Failed). Writing over it
// would lose whatever it holds; what would be saved in it stays in memory instead.
bool LeftAsItIs(const QString& path, qint64 maxBytes);
