#pragma once

// The program's two folders, the gate every reader and writer of the per-user folder
// passes, and the opening of a per-user file for reading.

#include <QStandardPaths>
#include <QString>

class QFile;

namespace platform {

// Why the per-user folder is not used; None while it is.
enum class UserRootRefusal {
    None,
    OtherOwner, // the folder, or the folder a link in its place leads to, belongs to another user
    OpenParent, // another user may change a folder above it (theirs, or writable without the sticky bit)
};

// The program's two folders: the one of the executable, beneath which the
// shipped data lies, and the per-user folder for everything the program keeps.
class AppPaths {
public:
    static QString appDir();                     // no trailing '/'
    static QString userRoot();                   // no trailing '/'
    static QString userPath(const QString& rel); // userRoot() + '/' + rel
    // Once, at start: creates the per-user folder with mode 0700 where it is missing. A folder
    // of the user's that others may write (an older release made it under umask 002), or the
    // one a link of the user's in its place leads to, is made 0700 as well, with a log line,
    // and searched for what another user may have placed in it meanwhile (foreignEntry()).
    // The folder is refused only when the user cannot own or fix it (UserRootRefusal); then
    // nothing there is read or written for the rest of the run: mayUse() refuses every path
    // inside it. A folder that cannot be made at all counts as the user's: every read and
    // write fails there anyway, as on a read-only disk.
    static UserRootRefusal claimUserRoot();
    static UserRootRefusal userRootRefusal();
    // An entry of the per-user folder that belongs to another user, or is a link to
    // something that does, found by claimUserRoot(); "" when there is none.
    static QString foreignEntry();
    // false for `path` inside a per-user folder that claimUserRoot() refused, and for a path
    // inside the per-user folder that is, or passes, a link, file or folder of another user
    // (or a link of the user's to one); every reader and writer of a per-user file asks it.
    static bool mayUse(const QString& path);
    static void setAppDirForTesting(const QString& dir);   // empty restores
    static void setUserRootForTesting(const QString& dir); // empty restores; the folder counts as claimed
};

// QStandardPaths::writableLocation, where a relative XDG_DATA_HOME or XDG_CONFIG_HOME is
// ignored, as the base-directory rules say, and the default folder beneath home is used.
QString WritableLocation(QStandardPaths::StandardLocation location);

// Whether `path` is a link, or is reached through a folder of the per-user folder that
// is one. Links are the user's arrangement and every reader and writer follows them, but
// the clean-ups never do: they remove only what the program itself made.
bool ReachedThroughLink(const QString& path);

enum class UserFileOpen {
    Opened,
    Missing,    // no such file (nothing to warn about)
    Refused,    // inside a refused per-user folder: not read
    NotRegular, // a FIFO, a device, a folder...: unreadable, warned as a malformed file
    Failed,     // cannot be read (file->errorString() says why)
};
// Opens `file` (its name set) for reading when it is, after links, a regular file. A FIFO
// is never waited on: it is opened without blocking and then refused. A file inside the
// per-user folder is read only when mayUse() allows it and it is the user's own.
UserFileOpen OpenUserFileForReading(QFile* file);
// The same for a file anywhere, one the user picks (an import): regular files only, never
// waited on, whoever owns the folder. The caller checks file->size() before it reads.
UserFileOpen OpenRegularFileForReading(QFile* file);

} // namespace platform
