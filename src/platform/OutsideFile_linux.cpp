#include "platform/OutsideFile.h"

#include "platform/AppPaths.h"
#include "platform/Descriptor.h"
#include "platform/FolderRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int NameAttempts = 16;

QByteArray CleanNative(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// Whether the way to `path` keeps the rule; a refused way is logged and its entry to fix given.
bool WayPasses(const QByteArray& path, QString* refusedAt)
{
    const PathCheck check = WalkPath(path, CleanNative(AppPaths::userRoot()), ::geteuid());
    if (check.fault == PathFault::None)
        return true;
    qWarning("Nothing is written or removed at %s: %s %s", path.constData(), check.at.constData(),
             check.fault == PathFault::OtherOwner ? "belongs to another user" : "can be changed by others");
    if (refusedAt)
        *refusedAt = ShownPath(check.at);
    return false;
}

// The folder `folder` (absolute and clean) opened; with `make`, the missing folders on the way
// are made as the program makes its own (MakeFolder: each once the way to its parent has passed,
// judged before it is used). -1 when it cannot be opened, with *refused set when the way broke
// the rule.
int OpenFolder(const QByteArray& folder, bool make, bool* refused, QString* refusedAt)
{
    if (!WayPasses(folder, refusedAt)) {
        *refused = true;
        return -1;
    }
    if (make && !MakeFolder(folder, CleanNative(AppPaths::userRoot()), ::geteuid())) {
        // What came in a made folder's place meanwhile is told as a refused way.
        *refused = !WayPasses(folder, refusedAt);
        return -1;
    }
    return ::open(folder.isEmpty() ? "/" : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

// Whether `entry` (its link not followed) is a link of the user's own: replacing or removing it
// touches nothing where it leads, so where it leads is not judged.
bool IsOwnLink(const struct stat& entry)
{
    return S_ISLNK(entry.st_mode) && entry.st_uid == ::geteuid();
}

// A new temporary beside `name` in `folder`, opened for writing; its name in *temporary.
int OpenTemporary(int folder, const QByteArray& name, QByteArray* temporary)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        *temporary = name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        const int fd = ::openat(folder, temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

OutsideFileResult WriteOutsideFile(const QString& path, const QByteArray& bytes, QString* refusedAt)
{
    const QByteArray file = CleanNative(path);
    const int slash = file.lastIndexOf('/');
    const QByteArray name = file.mid(slash + 1);
    bool refused = false;
    const Descriptor folder(OpenFolder(file.left(slash), true, &refused, refusedAt));
    if (folder.get() < 0)
        return refused ? OutsideFileResult::Refused : OutsideFileResult::Failed;
    struct stat entry { };
    const bool ownLink = ::fstatat(folder.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0
                         && IsOwnLink(entry);
    if (!ownLink && !WayPasses(file, refusedAt))
        return OutsideFileResult::Refused;
    QByteArray temporary;
    bool written = false;
    {
        const Descriptor out(OpenTemporary(folder.get(), name, &temporary));
        if (out.get() < 0)
            return OutsideFileResult::Failed;
        // As the umask makes it, but never writable by another user (a umask of 000 would).
        struct stat made { };
        if (::fstat(out.get(), &made) == 0)
            KeepWritesToUser(out.get(), made.st_mode, ::geteuid());
        written = WriteAll(out.get(), bytes);
    }
    if (!written || ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return OutsideFileResult::Failed;
    }
    ::fsync(folder.get());
    return OutsideFileResult::Done;
}

OutsideFileResult RemoveOutsideFile(const QString& path, QString* refusedAt)
{
    const QByteArray file = CleanNative(path);
    const int slash = file.lastIndexOf('/');
    const QByteArray name = file.mid(slash + 1);
    bool refused = false;
    const Descriptor folder(OpenFolder(file.left(slash), false, &refused, refusedAt));
    if (folder.get() < 0) {
        // A way others may change that holds no entry has nothing to remove: looked for
        // without a link of theirs followed or anything written there.
        if (refused)
            return LookForEntry(file, CleanNative(AppPaths::userRoot()), ::geteuid()) == EntryLook::Missing
                       ? OutsideFileResult::Done
                       : OutsideFileResult::Refused;
        // A way that ends at something other than a folder (a file in a folder's place) holds
        // no file either: there is nothing to remove.
        return errno == ENOENT || errno == ENOTDIR ? OutsideFileResult::Done : OutsideFileResult::Failed;
    }
    struct stat entry { };
    if (::fstatat(folder.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? OutsideFileResult::Done : OutsideFileResult::Failed;
    if (!IsOwnLink(entry) && !WayPasses(file, refusedAt))
        return OutsideFileResult::Refused;
    if (::unlinkat(folder.get(), name.constData(), 0) != 0 && errno != ENOENT)
        return OutsideFileResult::Failed;
    ::fsync(folder.get());
    return OutsideFileResult::Done;
}

} // namespace platform
