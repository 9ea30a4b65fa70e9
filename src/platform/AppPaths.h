#pragma once

#include <QString>

namespace platform {

// The program's two folders: the one of the executable, beneath which the
// shipped data lies, and the per-user folder for everything the program writes.
class AppPaths {
public:
    static QString appDir();                     // no trailing '/'
    static QString userRoot();                   // no trailing '/'
    static QString userPath(const QString& rel); // userRoot() + '/' + rel
    // Once, at start: creates the per-user folder with mode 0700 where it is missing and
    // tells whether it is the user's own (owned by the user, a link to it too, and
    // writable by no one else). When it is not, nothing is written there for the rest of
    // the run: mayWrite() refuses every path inside it. A folder that cannot be made at
    // all counts as the user's: every write fails there anyway, as on a read-only disk.
    static bool claimUserRoot();
    // false for `path` inside a per-user folder that claimUserRoot() refused.
    static bool mayWrite(const QString& path);
    static void setAppDirForTesting(const QString& dir);   // empty restores
    static void setUserRootForTesting(const QString& dir); // empty restores; the folder counts as claimed
};

// Whether `path` is a link, or is reached through a folder of the per-user folder that
// is one. The program never writes through such a path and never cleans through it:
// what a link planted in its folder points at lies elsewhere and is not the program's.
bool ReachedThroughLink(const QString& path);

} // namespace platform
