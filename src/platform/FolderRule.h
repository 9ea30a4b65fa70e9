#pragma once

// The one rule for every path the program reads or writes: every folder on the way, from
// the root down to the file, belongs to the user or root and is closed to others, and only
// links the user owns are followed, through folders that keep the same rule.

#include <QByteArray>
#include <QList>

#include <functional>

#include <sys/types.h>

namespace platform {

enum class PathFault {
    None,
    OtherOwner, // an entry of another user (a file, folder or link), or one a link leads to
    OpenFolder, // a folder others may change: another user's, or writable without the sticky bit
};

// What a walk found: the first fault on the way, the entry to fix, and whether it lies on
// the way to the per-user folder rather than inside it.
struct PathCheck {
    PathFault fault = PathFault::None;
    QByteArray at;
    bool onTheWay = false;
};

// Walks the absolute, clean `path` component by component from the root, following only
// links it has judged. `root` is the per-user folder (absolute, clean): the folders on the
// way to it belong to the user or root; it and every entry inside it, and what a link
// standing for one of them leads to, are the user's own, and a regular file there has one
// name only (a hard link is refused as another user's entry). A folder of the user's that
// others may write there is closed (its group and other write and the ACL's named entries
// taken away, a line logged); any other open folder is a fault. A missing entry ends the
// walk: what the program makes there is the user's.
PathCheck WalkPath(const QByteArray& path, const QByteArray& root, uid_t user);

// Makes the folder `path` (absolute, clean) and every folder missing on the way to it, mode
// 0700, walking from the root through opened folders: each is made only in a folder that
// has passed the rule, through that folder's descriptor, and judged once made (or found)
// before anything is made in it; a link is followed only where WalkPath follows it. Whether
// `path` is a folder now and the whole way to it keeps the rule.
bool MakeFolder(const QByteArray& path, const QByteArray& root, uid_t user);

// Called with the path at the end of every walk that found no fault (tests: what another
// user changes between a check and a use); an empty function removes it.
void SetAfterWalkForTesting(std::function<void(const QByteArray& path)> hook);

// An entry of the per-user folder that is not used, and the entry or folder to fix.
struct RefusedEntry {
    QByteArray entry;
    PathCheck check;
};
// Every entry below the per-user folder `root` (its real folder; links are judged, not
// followed) that WalkPath refuses, hard links among them; the user's open folders on the
// way are closed first. `stopped` is asked before each entry: once it says so, the search
// ends there and finds nothing (what it found so far would be only a part).
QList<RefusedEntry> FindRefusedEntries(
    const QByteArray& root, uid_t user, const std::function<bool()>& stopped = [] { return false; });

} // namespace platform
