#include "platform/FolderRule.h"

#include "platform/Descriptor.h"
#include "platform/JudgedFolder.h"
#include "platform/PrivateGroups.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

// The access ACL as the kernel keeps it: a 4-byte version, then entries of a 2-byte tag,
// 2-byte permissions and a 4-byte id, all little-endian.
constexpr char AclName[] = "system.posix_acl_access";
constexpr uint32_t AclVersion = 2;
constexpr size_t AclHeader = 4;
constexpr size_t AclEntrySize = 8;
constexpr uint16_t AclUser = 0x02;
constexpr uint16_t AclGroupObj = 0x04;
constexpr uint16_t AclGroup = 0x08;
constexpr uint16_t AclMask = 0x10;
constexpr uint16_t AclOther = 0x20;
constexpr uint16_t AclWrite = 0x02;
constexpr int MaxLinks = 40; // as the kernel allows on one path

uint32_t LittleEndian(const unsigned char* bytes, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The access ACL of `path` (a link not followed); empty when it has none.
QByteArray AccessAcl(const QByteArray& path)
{
    const ssize_t size = ::lgetxattr(path.constData(), AclName, nullptr, 0);
    if (size <= 0)
        return QByteArray();
    QByteArray acl(int(size), '\0');
    const ssize_t read = ::lgetxattr(path.constData(), AclName, acl.data(), size_t(acl.size()));
    // Changed meanwhile: read as an ACL that cannot be parsed, which counts as open.
    return read == size ? acl : QByteArray("?");
}

// The access ACL of the opened entry `fd`; empty when it has none.
QByteArray AccessAcl(int fd)
{
    const ssize_t size = ::fgetxattr(fd, AclName, nullptr, 0);
    if (size <= 0)
        return QByteArray();
    QByteArray acl(int(size), '\0');
    const ssize_t read = ::fgetxattr(fd, AclName, acl.data(), size_t(acl.size()));
    return read == size ? acl : QByteArray("?");
}

// An entry of a folder that is being read entry by entry: its path is made only when it is
// needed, for the few entries whose ACL is read.
struct EntryIn {
    const QByteArray& folder;
    const char* name;
};

QByteArray AccessAcl(const EntryIn& entry)
{
    return AccessAcl(entry.folder + '/' + entry.name);
}

// Whether the ACL lets a user or group other than the user's own (or root) write; an ACL
// that cannot be parsed does. The mask limits every entry but the owner's and others'.
bool AclLetsOthersWrite(const QByteArray& acl, gid_t group, PrivateGroups& groups)
{
    const uid_t user = groups.User();
    const auto* bytes = reinterpret_cast<const unsigned char*>(acl.constData());
    const size_t size = size_t(acl.size());
    if (size < AclHeader || (size - AclHeader) % AclEntrySize != 0 || LittleEndian(bytes, 4) != AclVersion)
        return true;
    uint16_t mask = 07;
    for (size_t at = AclHeader; at < size; at += AclEntrySize) {
        if (LittleEndian(bytes + at, 2) == AclMask)
            mask = uint16_t(LittleEndian(bytes + at + 2, 2));
    }
    for (size_t at = AclHeader; at < size; at += AclEntrySize) {
        const uint32_t tag = LittleEndian(bytes + at, 2);
        const uint32_t permissions = LittleEndian(bytes + at + 2, 2);
        const uint32_t id = LittleEndian(bytes + at + 4, 4);
        const bool writes = permissions & AclWrite;
        const bool masked = writes && (mask & AclWrite);
        if ((tag == AclUser && masked && id != user && id != 0)
            || (tag == AclGroup && masked && !groups.IsPrivate(gid_t(id)))
            || (tag == AclGroupObj && masked && !groups.IsPrivate(group)) || (tag == AclOther && writes))
            return true;
    }
    return false;
}

// Whether a user other than `user` (root aside) may write the entry `at` (a path, its link
// not followed, or an opened descriptor), as stat saw it: the other-write bit, a group write
// bit whose group holds anyone but the user, or an ACL entry that lets another user or group
// write. With an ACL the group bits are its mask: without their write, no named entry writes.
template <typename Entry>
bool WritableByOthers(const Entry& at, const struct stat& entry, PrivateGroups& groups)
{
    if (entry.st_mode & S_IWOTH)
        return true;
    if (!(entry.st_mode & S_IWGRP))
        return false;
    const QByteArray acl = AccessAcl(at);
    if (!acl.isEmpty())
        return AclLetsOthersWrite(acl, entry.st_gid, groups);
    return !groups.IsPrivate(entry.st_gid);
}

// Whether a user other than `user` (root aside) may rename or replace the entries of the
// folder `dir` (a path, or an opened descriptor): it is theirs, or they may write it (its
// mode or its ACL) and no sticky bit keeps them to their own.
template <typename Folder>
bool OpenToOthers(const Folder& dir, const struct stat& folder, PrivateGroups& groups)
{
    if (folder.st_uid != groups.User() && folder.st_uid != 0)
        return true;
    return !(folder.st_mode & S_ISVTX) && WritableByOthers(dir, folder, groups);
}

// Why an entry that must be the user's own (inside the per-user folder, or what a link standing
// for one leads to) is not, as stat saw it at `at` (a path, its link not followed, or an opened
// descriptor); None when it is. Another user's entry; a regular file with more than one name
// (whoever could once write a folder may have placed it as a hard link, and its other name may
// lie anywhere); a regular file that another user may write (whoever could may have put their
// text in it, and may still hold it open). The program's own writes make neither.
template <typename Entry>
PathFault OwnEntryFault(const Entry& at, const struct stat& entry, PrivateGroups& groups)
{
    if (entry.st_uid != groups.User())
        return PathFault::OtherOwner;
    if (!S_ISREG(entry.st_mode))
        return PathFault::None;
    if (entry.st_nlink > 1)
        return PathFault::SecondName;
    return WritableByOthers(at, entry, groups) ? PathFault::WritableByOthers : PathFault::None;
}

// Closes the user's own folder `path` (no link) to others where its mode or an ACL opens
// it (an older release made it under umask 002); whether it is closed now.
bool CloseOwnFolder(const QByteArray& path, const struct stat& seen, uid_t user)
{
    const bool acl = ::lgetxattr(path.constData(), AclName, nullptr, 0) > 0;
    if (!acl && !(seen.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    // Changed on the folder opened, never through a link swapped in since.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folder { };
    bool closed = fd >= 0 && ::fstat(fd, &folder) == 0 && folder.st_uid == user && folder.st_ino == seen.st_ino
                  && folder.st_dev == seen.st_dev;
    if (closed && acl && ::fremovexattr(fd, AclName) != 0 && errno != ENODATA)
        closed = false;
    const mode_t mode = folder.st_mode & S_IRWXU; // as the program makes it
    closed = closed && ::fchmod(fd, mode) == 0;
    if (fd >= 0)
        ::close(fd);
    if (closed)
        qInfo("The folder %s could be written by others; it is now %04o", path.constData(), unsigned(mode));
    else
        qWarning("The folder %s can be written by others and could not be changed", path.constData());
    return closed;
}

QByteArray ParentOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray();
}

// Where a step of the walk lies: on the way to the per-user folder or through a link's
// folders, or an entry that must be the user's own (the per-user folder, what is inside
// it, and the last step of a link standing for one of them).
struct Step {
    QByteArray name;
    bool own;
};

std::deque<Step> Steps(const QByteArray& path, bool own)
{
    std::deque<Step> steps;
    for (const QByteArray& name : path.split('/')) {
        if (!name.isEmpty() && name != ".")
            steps.push_back({name, false});
    }
    if (!steps.empty())
        steps.back().own = own;
    return steps;
}

// The steps to `path`: those from the per-user folder `root` on are the user's own.
std::deque<Step> WaySteps(const QByteArray& path, const QByteArray& root)
{
    std::deque<Step> steps = Steps(path, false);
    if (path == root || path.startsWith(root + '/')) {
        const int onTheWay = int(Steps(root, false).size());
        for (size_t i = size_t(onTheWay) - 1; i < steps.size(); ++i)
            steps[i].own = true;
    }
    return steps;
}

// Whether an entry of this owner may stand at the step: the user's, or on the way root's.
bool Trusted(const struct stat& entry, const Step& step, uid_t user)
{
    return entry.st_uid == user || (!step.own && entry.st_uid == 0);
}

std::function<void(const QByteArray&)>& AfterWalkHook()
{
    static std::function<void(const QByteArray&)> hook;
    return hook;
}

PathCheck Passed(const QByteArray& path)
{
    if (AfterWalkHook())
        AfterWalkHook()(path);
    return PathCheck{};
}

PathCheck Fault(PathFault fault, const QByteArray& at, bool own)
{
    return PathCheck{fault, at.isEmpty() ? QByteArray("/") : at, !own};
}

} // namespace

PathCheck WalkPath(const QByteArray& path, const QByteArray& root, uid_t user)
{
    PrivateGroups groups(user);
    std::deque<Step> steps = WaySteps(path, root);
    struct stat entry { };
    if (::lstat("/", &entry) == 0 && OpenToOthers("/", entry, groups))
        return Fault(PathFault::OpenFolder, "/", false);
    QByteArray current; // "" is the root
    for (int links = 0; !steps.empty();) {
        const Step step = steps.front();
        steps.pop_front();
        if (step.name == "..") {
            current = ParentOf(current);
            continue;
        }
        const QByteArray next = current + '/' + step.name;
        if (::lstat(next.constData(), &entry) != 0)
            return Passed(path); // missing: what the program makes there is the user's
        const PathFault fault = step.own                     ? OwnEntryFault(next, entry, groups)
                                : Trusted(entry, step, user) ? PathFault::None
                                                             : PathFault::OtherOwner;
        if (fault != PathFault::None)
            return Fault(fault, next, step.own);
        if (S_ISLNK(entry.st_mode)) {
            char target[PATH_MAX];
            const ssize_t size = ::readlink(next.constData(), target, sizeof target);
            if (++links > MaxLinks || size <= 0 || size_t(size) >= sizeof target)
                return Passed(path); // a circle or a broken link: nothing can be reached there
            const QByteArray to(target, int(size));
            std::deque<Step> followed = Steps(to, step.own);
            steps.insert(steps.begin(), followed.begin(), followed.end());
            if (to.startsWith('/'))
                current.clear();
            continue;
        }
        if (S_ISDIR(entry.st_mode)) {
            const bool closed = step.own ? CloseOwnFolder(next, entry, user) || !OpenToOthers(next, entry, groups)
                                         : !OpenToOthers(next, entry, groups);
            if (!closed)
                return Fault(PathFault::OpenFolder, next, step.own);
        }
        current = next;
    }
    return Passed(path);
}

namespace {

// The way to a path gone through opened folders from the root: the steps still to go, and the
// folders gone through, the root first.
class OpenedWay {
public:
    OpenedWay(const QByteArray& path, const QByteArray& root)
        : steps_(WaySteps(path, root))
    {
        way_.emplace_back(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    bool Opened() const { return way_.back().get() >= 0; }
    // Takes the next step to go, a ".." gone back already; false at the end of the way.
    bool Next(Step* step)
    {
        while (!steps_.empty()) {
            *step = steps_.front();
            steps_.pop_front();
            if (step->name != "..")
                return true;
            if (way_.size() > 1)
                way_.pop_back();
        }
        return false;
    }
    bool AtEnd() const { return steps_.empty(); }
    // The folder the step just taken lies in.
    int At() const { return way_.back().get(); }
    void Enter(Descriptor folder) { way_.push_back(std::move(folder)); }
    // Follows the link `step` (as `entry` saw it) where the rule follows one, its owner trusted
    // at its step: what it leads to goes before the rest of the way, and a target from the root
    // leaves the folders gone through. Whether it was followed.
    bool Follow(const Step& step, const struct stat& entry, uid_t user)
    {
        char target[PATH_MAX];
        const ssize_t size = ::readlinkat(At(), step.name.constData(), target, sizeof target);
        if (!Trusted(entry, step, user) || ++links_ > MaxLinks || size <= 0 || size_t(size) >= sizeof target)
            return false;
        const QByteArray to(target, int(size));
        std::deque<Step> followed = Steps(to, step.own);
        steps_.insert(steps_.begin(), followed.begin(), followed.end());
        while (to.startsWith('/') && way_.size() > 1)
            way_.pop_back();
        return true;
    }

private:
    std::deque<Step> steps_;
    std::vector<Descriptor> way_;
    int links_ = 0;
};

// Opens the folder `name` in the opened folder `at` (a link not followed) when it keeps the
// rule at its step: its owner trusted there and closed to others, judged on what was opened.
Descriptor OpenJudgedFolder(int at, const Step& step, PrivateGroups& groups)
{
    Descriptor folder(::openat(at, step.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat entry { };
    if (folder.get() >= 0
        && (::fstat(folder.get(), &entry) != 0 || !Trusted(entry, step, groups.User())
            || OpenToOthers(folder.get(), entry, groups)))
        return Descriptor(-1);
    return folder;
}

} // namespace

bool MakeFolder(const QByteArray& path, const QByteArray& root, uid_t user)
{
    // The folders that stand are judged (and the user's own closed) first.
    if (WalkPath(path, root, user).fault != PathFault::None)
        return false;
    struct stat standing { };
    if (::stat(path.constData(), &standing) == 0 && S_ISDIR(standing.st_mode))
        return true; // nothing to make

    PrivateGroups groups(user);
    // The folders walked through, each opened and judged.
    OpenedWay way(path, root);
    if (!way.Opened())
        return false;
    for (Step step; way.Next(&step);) {
        const int at = way.At();
        struct stat entry { };
        if (::fstatat(at, step.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // Made in the folder judged just now, whatever took its path since.
            if (errno != ENOENT || (::mkdirat(at, step.name.constData(), 0700) != 0 && errno != EEXIST))
                return false;
        } else if (S_ISLNK(entry.st_mode)) {
            if (!way.Follow(step, entry, user))
                return false;
            continue;
        }
        // What stands there now, made or found, is judged before anything is made in it.
        Descriptor folder = OpenJudgedFolder(at, step, groups);
        if (folder.get() < 0)
            return false;
        way.Enter(std::move(folder));
    }
    return WalkPath(path, root, user).fault == PathFault::None;
}

EntryLook LookForEntry(const QByteArray& path, const QByteArray& root, uid_t user)
{
    OpenedWay way(path, root);
    if (!way.Opened())
        return EntryLook::Unknown;
    for (Step step; way.Next(&step);) {
        struct stat entry { };
        if (::fstatat(way.At(), step.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? EntryLook::Missing : EntryLook::Unknown;
        if (way.AtEnd())
            return EntryLook::Stands; // the entry itself, a link there not followed
        if (S_ISLNK(entry.st_mode)) {
            if (!way.Follow(step, entry, user))
                return EntryLook::Unknown;
            continue;
        }
        Descriptor folder(::openat(way.At(), step.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() < 0)
            return errno == ENOENT ? EntryLook::Missing : EntryLook::Unknown;
        way.Enter(std::move(folder));
    }
    return EntryLook::Unknown; // the root itself
}

void SetAfterWalkForTesting(std::function<void(const QByteArray& path)> hook)
{
    AfterWalkHook() = std::move(hook);
}

namespace {

void FindIn(const QByteArray& lexical, const QByteArray& real, const QByteArray& root, PrivateGroups& groups,
            const std::function<bool()>& stopped, QList<RefusedEntry>* found)
{
    const uid_t user = groups.User();
    JudgedFolder::Judging judging(lexical, real);
    DIR* folder = ::opendir(real.constData());
    if (!folder)
        return;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        if (stopped())
            return;
        const QByteArray path = lexical + '/' + name;
        const QByteArray physical = real + '/' + name;
        struct stat entry { };
        if (::lstat(physical.constData(), &entry) != 0)
            continue;
        const PathFault fault = OwnEntryFault(physical, entry, groups);
        judging.Note(name, entry, fault);
        if (fault != PathFault::None) {
            found->append({path, PathCheck{fault, path, false}});
        } else if (S_ISLNK(entry.st_mode)) {
            const PathCheck check = WalkPath(path, root, user);
            if (check.fault != PathFault::None)
                found->append({path, check});
        } else if (S_ISDIR(entry.st_mode)) {
            if (CloseOwnFolder(physical, entry, user) || !OpenToOthers(physical, entry, groups))
                FindIn(path, physical, root, groups, stopped, found);
            else
                found->append({path, PathCheck{PathFault::OpenFolder, path, false}});
        }
    }
    judging.Done();
}

} // namespace

QList<RefusedEntry> FindRefusedEntries(const QByteArray& root, uid_t user, const std::function<bool()>& stopped)
{
    QList<RefusedEntry> found;
    char real[PATH_MAX];
    // One look-up of each group for the whole search.
    PrivateGroups groups(user);
    if (::realpath(root.constData(), real))
        FindIn(root, QByteArray(real), root, groups, stopped, &found);
    return stopped() ? QList<RefusedEntry>() : found;
}

PathFault EntryFault(const QByteArray& path, uid_t user)
{
    PrivateGroups groups(user);
    struct stat entry { };
    return ::lstat(path.constData(), &entry) == 0 ? OwnEntryFault(path, entry, groups) : PathFault::None;
}

PathFault EntryFaultIn(int folder, const QByteArray& folderPath, const char* name, PrivateGroups* groups)
{
    struct stat entry { };
    return ::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0
               ? OwnEntryFault(EntryIn{folderPath, name}, entry, *groups)
               : PathFault::None;
}

PathFault OpenedFileFault(int fd, uid_t user)
{
    PrivateGroups groups(user);
    struct stat entry { };
    return ::fstat(fd, &entry) == 0 ? OwnEntryFault(fd, entry, groups) : PathFault::OtherOwner;
}

void KeepWritesToUser(int fd, mode_t mode, uid_t user)
{
    PrivateGroups groups(user);
    struct stat entry { };
    if (::fchmod(fd, mode & 0777 & ~S_IWOTH) == 0 && ::fstat(fd, &entry) == 0 && WritableByOthers(fd, entry, groups))
        ::fchmod(fd, mode & 0755);
}

} // namespace platform
