#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
QString& appDirOverride()
{
    static QString dir;
    return dir;
}
QString& userRootOverride()
{
    static QString dir;
    return dir;
}
// Set when the per-user folder was refused at start; read from any thread.
std::atomic<UserRootRefusal>& userRootRefused()
{
    static std::atomic<UserRootRefusal> refused{UserRootRefusal::None};
    return refused;
}
QString withoutTrailingSlash(QString dir)
{
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir;
}
} // namespace

QString AppPaths::appDir()
{
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    return withoutTrailingSlash(QCoreApplication::applicationDirPath());
}

QString AppPaths::userRoot()
{
    if (!userRootOverride().isEmpty())
        return userRootOverride();
    return withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
           + QStringLiteral("/KV390X");
}

QString AppPaths::userPath(const QString& rel)
{
    return userRoot() + QLatin1Char('/') + rel;
}

namespace {

// Whether `gid` is the user's private group: named after the user, with no other member.
// Debian and Ubuntu give every user one, and folders made under their umask 002 may be
// written by it.
bool PrivateGroup(gid_t gid, uid_t user)
{
    const long bufferSize = std::max(::sysconf(_SC_GETPW_R_SIZE_MAX), ::sysconf(_SC_GETGR_R_SIZE_MAX));
    std::vector<char> buffer(size_t(bufferSize > 0 ? bufferSize : 16384));
    struct passwd account { };
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &account, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    const QByteArray name(account.pw_name);
    std::vector<char> groupBuffer(buffer.size());
    struct group entry { };
    struct group* group = nullptr;
    if (::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &group) != 0 || !group
        || name != group->gr_name)
        return false;
    for (char** member = group->gr_mem; *member; ++member) {
        if (name != *member)
            return false;
    }
    return true;
}

// Whether a user other than `user` (root aside) may rename or replace the entries of the
// folder `dir`: it is theirs, or they may write it and no sticky bit keeps them to their own.
bool OpenToOthers(const QByteArray& dir, uid_t user)
{
    struct stat folder { };
    if (::stat(dir.constData(), &folder) != 0)
        return false;
    if (folder.st_uid != user && folder.st_uid != 0)
        return true;
    if (folder.st_mode & S_ISVTX)
        return false;
    return (folder.st_mode & S_IWOTH) || ((folder.st_mode & S_IWGRP) && !PrivateGroup(folder.st_gid, user));
}

QByteArray ParentOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

UserRootRefusal CheckUserRoot(const QString& root)
{
    const QByteArray native = QFile::encodeName(root);
    QDir().mkpath(QFileInfo(root).absolutePath());
    ::mkdir(native.constData(), 0700); // EEXIST among the errors: the checks below tell
    struct stat entry { };
    struct stat folder { };
    if (::lstat(native.constData(), &entry) != 0 || ::stat(native.constData(), &folder) != 0
        || !S_ISDIR(folder.st_mode))
        return UserRootRefusal::None; // nothing can be kept there anyway
    const uid_t user = ::geteuid();
    if (entry.st_uid != user || folder.st_uid != user)
        return UserRootRefusal::OtherOwner;
    // Both the link's folder and its target's: another user could swap either.
    if (OpenToOthers(ParentOf(native), user))
        return UserRootRefusal::OpenParent;
    if (S_ISLNK(entry.st_mode)) {
        const QByteArray target = QFile::encodeName(QFileInfo(root).canonicalFilePath());
        if (target.isEmpty() || OpenToOthers(ParentOf(target), user))
            return UserRootRefusal::OpenParent;
        return UserRootRefusal::None;
    }
    if (folder.st_mode & (S_IWGRP | S_IWOTH)) {
        // Changed on the folder opened, never through a link swapped in since.
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const mode_t mode = folder.st_mode & S_IRWXU; // as the program makes it
        if (fd >= 0 && ::fchmod(fd, mode) == 0)
            qInfo("The per-user folder %s could be written by others; it is now %04o", native.constData(),
                  unsigned(mode));
        else
            qWarning("The per-user folder %s can be written by others and could not be changed", native.constData());
        if (fd >= 0)
            ::close(fd);
    }
    return UserRootRefusal::None;
}

} // namespace

UserRootRefusal AppPaths::claimUserRoot()
{
    const UserRootRefusal refusal = CheckUserRoot(userRoot());
    userRootRefused() = refusal;
    return refusal;
}

UserRootRefusal AppPaths::userRootRefusal()
{
    return userRootRefused();
}

bool AppPaths::mayUse(const QString& path)
{
    if (userRootRefused() == UserRootRefusal::None)
        return true;
    const QString root = QDir::cleanPath(userRoot());
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return target != root && !target.startsWith(root + QLatin1Char('/'));
}

void AppPaths::setAppDirForTesting(const QString& dir)
{
    appDirOverride() = withoutTrailingSlash(dir);
}

void AppPaths::setUserRootForTesting(const QString& dir)
{
    userRootOverride() = withoutTrailingSlash(dir);
    userRootRefused() = UserRootRefusal::None;
}

bool ReachedThroughLink(const QString& path)
{
    const QString file = QDir::cleanPath(path);
    const QString root = AppPaths::userRoot() + QLatin1Char('/');
    // The folders below the per-user folder, then the file itself; the per-user folder and
    // the folders above it are the user's choice.
    if (file.startsWith(root)) {
        for (int slash = file.indexOf(QLatin1Char('/'), root.size()); slash > 0;
             slash = file.indexOf(QLatin1Char('/'), slash + 1)) {
            if (QFileInfo(file.left(slash)).isSymLink())
                return true;
        }
    }
    return QFileInfo(file).isSymLink();
}

UserFileOpen OpenUserFileForReading(QFile* file)
{
    if (!AppPaths::mayUse(file->fileName()))
        return UserFileOpen::Refused;
    return OpenRegularFileForReading(file);
}

UserFileOpen OpenRegularFileForReading(QFile* file)
{
    const QByteArray native = QFile::encodeName(file->fileName());
    struct stat entry { };
    if (::stat(native.constData(), &entry) != 0)
        return errno == ENOENT ? UserFileOpen::Missing : UserFileOpen::Failed;
    if (!S_ISREG(entry.st_mode))
        return UserFileOpen::NotRegular; // a device is not even opened
    // Without blocking, and checked again once open: a FIFO swapped in since would wait
    // for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? UserFileOpen::Missing : UserFileOpen::Failed;
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
        ::close(fd);
        return UserFileOpen::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The handle is the file's from here on, even when the open fails.
    return file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? UserFileOpen::Opened
                                                                             : UserFileOpen::Failed;
}

} // namespace platform
