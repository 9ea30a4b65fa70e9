#pragma once

#include <QString>

namespace platform {

// The program's two folders: the one of the executable, beneath which the
// shipped data lies, and the per-user folder for everything the program writes.
class AppPaths {
public:
    static QString appDir();                               // no trailing '/'
    static QString userRoot();                             // no trailing '/'
    static QString userPath(const QString& rel);           // userRoot() + '/' + rel
    static void setAppDirForTesting(const QString& dir);   // empty restores
    static void setUserRootForTesting(const QString& dir); // empty restores
};

// Whether `path` is a link, or is reached through a folder of the per-user folder that
// is one. The program never writes through such a path and never cleans through it:
// what a link planted in its folder points at lies elsewhere and is not the program's.
bool ReachedThroughLink(const QString& path);

} // namespace platform
