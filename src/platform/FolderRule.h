#pragma once

// The one rule for every path the program reads or writes: every folder on the way, from
// the root down to the file, belongs to the user or root and is closed to others, only links
// the user owns are followed, through folders that keep the same rule, and a file of the
// per-user folder is the user's alone: one name, and no one else may write it.

#include <QByteArray>
#include <QList>

#include <functional>

#include <sys/types.h>

namespace platform {

class PrivateGroups;

enum class PathFault {
    None,
    OtherOwner, // an entry of another user (a file, folder or link), or one a link leads to
    OpenFolder, // a folder others may change: another user's, or writable without the sticky bit
    // A regular file of the user's that must be the user's own and is not:
    SecondName,       // it has more than one name (a hard link)
    WritableByOthers, // another user may write it: its mode, a group that holds others, or an ACL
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
// standing for one of them leads to, are the user's own: the user's, and a regular file there
// has one name only (SecondName) and no one else may write it (WritableByOthers: the
// other-write bit, a group write bit whose group holds anyone but the user, or an ACL entry
// granting write to another user or group; a group of the user alone, as a umask of 002
// leaves, is the user's own), as a secure shell's strict modes refuse such a file. A folder
// of the user's that others may write there is closed (its group and other write and the
// ACL's named entries taken away, a line logged); any other open folder is a fault. A missing
// entry ends the walk: what the program makes there is the user's.
PathCheck WalkPath(const QByteArray& path, const QByteArray& root, uid_t user);

// Makes the folder `path` (absolute, clean) and every folder missing on the way to it, mode
// 0700, walking from the root through opened folders: each is made only in a folder that
// has passed the rule, through that folder's descriptor, and judged once made (or found)
// before anything is made in it; a link is followed only where WalkPath follows it. Whether
// `path` is a folder now and the whole way to it keeps the rule.
bool MakeFolder(const QByteArray& path, const QByteArray& root, uid_t user);

// Whether an entry stands at the absolute, clean `path`, on a way the rule may refuse: looked for
// through the folders opened one after the other from the root (a folder only read, never
// judged or changed), a link on the way followed only where WalkPath follows one, a link in the
// entry's own place not followed. Missing where nothing stands there, or a folder on the way is
// missing; Unknown where the way cannot be gone (a link of another user's, a file in a
// folder's place, a folder that cannot be read).
enum class EntryLook { Missing, Stands, Unknown };
EntryLook LookForEntry(const QByteArray& path, const QByteArray& root, uid_t user);

// Called with the path at the end of every walk that found no fault (tests: what another
// user changes between a check and a use); an empty function removes it.
void SetAfterWalkForTesting(std::function<void(const QByteArray& path)> hook);

// An entry of the per-user folder that is not used, and the entry or folder to fix.
struct RefusedEntry {
    QByteArray entry;
    PathCheck check;
};
// Every entry below the per-user folder `root` (its real folder; links are judged, not
// followed) that WalkPath refuses, files with a second name and files others may write among
// them; the user's open folders on the way are closed first. `stopped` is asked before each
// entry: once it says so, the search ends there and finds nothing (what it found so far would
// be only a part).
QList<RefusedEntry> FindRefusedEntries(
    const QByteArray& root, uid_t user, const std::function<bool()>& stopped = [] { return false; });

// WalkPath's judgement of the last step alone, for the entry at `path` (its link not followed)
// that must be the user's own, once the way to its folder has passed: OtherOwner, SecondName
// or WritableByOthers; None when it is the user's own, or missing. A link there is left to
// WalkPath: it is the user's, but what it leads to is not judged here.
PathFault EntryFault(const QByteArray& path, uid_t user);

// EntryFault for the entry `name` of the folder open as `folder` (at `folderPath`), one of many
// entries judged in a row, as a listing of the folder judges them: one stat of the entry, and
// only for a file its group may write a read of its ACL; each group is looked up once in
// `groups` (the user's) for all of them.
PathFault EntryFaultIn(int folder, const QByteArray& folderPath, const char* name, PrivateGroups* groups);

// Why the file opened as `fd`, one that must be the user's own (inside the per-user folder),
// is not, judged on the file itself, whatever name it was opened by: OtherOwner, SecondName or
// WritableByOthers as WalkPath tells them; None when it is the user's own. A descriptor
// another user held since the folder was open, or a name they gave the file through one, is
// no way around it.
PathFault OpenedFileFault(int fd, uid_t user);

// Gives the file the program has just made, open as `fd`, the permissions `mode` (0600 for a
// new file of the per-user folder, or those of the file it replaces) less every write of
// others: the other-write bit, and the group's where WalkPath would refuse it (whatever the
// umask, or a folder's default ACL, gave it). A file system without modes (a FAT stick) keeps
// what it gives; the rule judges that file where it is read.
void KeepWritesToUser(int fd, mode_t mode, uid_t user);

} // namespace platform
