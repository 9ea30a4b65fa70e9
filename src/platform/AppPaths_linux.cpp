#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>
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
// The entry of another user found at start; written once, before any other thread runs.
QString& foreignEntryFound()
{
    static QString entry;
    return entry;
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
    return withoutTrailingSlash(WritableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("/KV390X");
}

QString WritableLocation(QStandardPaths::StandardLocation location)
{
    // The base folders the program keeps something in: their variable and default.
    struct Base {
        QStandardPaths::StandardLocation location;
        const char* variable;
        const char* fallback;
    };
    static constexpr std::array<Base, 2> Bases{{
        {QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", "/.local/share"},
        {QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", "/.config"},
    }};
    for (const Base& base : Bases) {
        const QString value = qEnvironmentVariable(base.variable);
        if (base.location == location && !value.isEmpty() && QDir::isRelativePath(value))
            return QDir::homePath() + QLatin1String(base.fallback);
    }
    return QStandardPaths::writableLocation(location);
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

// Whether another user could swap `path` for a folder of theirs: a folder above it, up to
// the root, is open to them, or a link on the way is theirs. The folders are those the
// path names and those its links lead to; "" (a path that cannot be resolved) counts as open.
bool SwappableByOthers(const QByteArray& path, uid_t user)
{
    for (QByteArray step = path; step != "/"; step = ParentOf(step)) {
        struct stat entry { };
        if (::lstat(step.constData(), &entry) == 0 && S_ISLNK(entry.st_mode) && entry.st_uid != user
            && entry.st_uid != 0)
            return true;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(ParentOf(path))).canonicalFilePath());
    if (folder.isEmpty())
        return true;
    for (QByteArray dir = folder;; dir = ParentOf(dir)) {
        if (OpenToOthers(dir, user))
            return true;
        if (dir == "/")
            return false;
    }
}

// Whether `path` is another user's, or a link to something of another user's.
bool OthersEntry(const QByteArray& path, uid_t user, bool* exists = nullptr)
{
    struct stat entry { };
    const bool found = ::lstat(path.constData(), &entry) == 0;
    if (exists)
        *exists = found;
    if (!found)
        return false;
    if (entry.st_uid != user)
        return true;
    struct stat target { };
    return S_ISLNK(entry.st_mode) && ::stat(path.constData(), &target) == 0 && target.st_uid != user;
}

// The first entry below `folder` that is another user's (OthersEntry); links are not followed.
QString FindOthersEntry(const QString& folder, uid_t user)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (OthersEntry(QFile::encodeName(path), user))
            return path;
    }
    return QString();
}

// Makes the folder `path` (no link) 0700 when others may write it; whether they could.
bool Tighten(const QByteArray& path, uid_t user)
{
    // Changed on the folder opened, never through a link swapped in since.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folder { };
    if (fd < 0 || ::fstat(fd, &folder) != 0 || folder.st_uid != user || !(folder.st_mode & (S_IWGRP | S_IWOTH))) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const mode_t mode = folder.st_mode & S_IRWXU; // as the program makes it
    if (::fchmod(fd, mode) == 0)
        qInfo("The per-user folder %s could be written by others; it is now %04o", path.constData(), unsigned(mode));
    else
        qWarning("The per-user folder %s can be written by others and could not be changed", path.constData());
    ::close(fd);
    return true;
}

UserRootRefusal CheckUserRoot(const QString& root) // absolute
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
    // Both the link's folders and its target's: another user could swap either.
    const QByteArray target = QFile::encodeName(QFileInfo(root).canonicalFilePath());
    if (SwappableByOthers(native, user) || target.isEmpty() || SwappableByOthers(target, user))
        return UserRootRefusal::OpenParent;
    // What others may have placed in it while it was open is named as the user knows it.
    if (Tighten(target, user))
        foreignEntryFound() = FindOthersEntry(root, user);
    return UserRootRefusal::None;
}

// Whether `path`, or a folder it passes below the per-user folder `root`, is another
// user's (OthersEntry). A missing entry ends the search: what the program makes there is
// the user's.
bool PassesOthersEntry(const QString& root, const QString& path)
{
    const uid_t user = ::geteuid();
    for (int slash = root.size(); slash > 0 && slash < path.size(); slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const int end = path.indexOf(QLatin1Char('/'), slash + 1);
        bool exists = false;
        if (OthersEntry(QFile::encodeName(end < 0 ? path : path.left(end)), user, &exists))
            return true;
        if (!exists)
            return false;
    }
    return false;
}

// Whether `path` lies inside the per-user folder `root` (both absolute and clean).
bool Inside(const QString& root, const QString& path)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

UserRootRefusal AppPaths::claimUserRoot()
{
    foreignEntryFound().clear();
    const UserRootRefusal refusal = CheckUserRoot(CleanAbsolute(userRoot()));
    userRootRefused() = refusal;
    return refusal;
}

UserRootRefusal AppPaths::userRootRefusal()
{
    return userRootRefused();
}

QString AppPaths::foreignEntry()
{
    return foreignEntryFound();
}

bool AppPaths::mayUse(const QString& path)
{
    const QString root = CleanAbsolute(userRoot());
    const QString target = CleanAbsolute(path);
    if (!Inside(root, target))
        return true;
    return userRootRefused() == UserRootRefusal::None && !PassesOthersEntry(root, target);
}

void AppPaths::setAppDirForTesting(const QString& dir)
{
    appDirOverride() = withoutTrailingSlash(dir);
}

void AppPaths::setUserRootForTesting(const QString& dir)
{
    userRootOverride() = withoutTrailingSlash(dir);
    userRootRefused() = UserRootRefusal::None;
    foreignEntryFound().clear();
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
    if (entry.st_uid != ::geteuid() && Inside(CleanAbsolute(AppPaths::userRoot()), CleanAbsolute(file->fileName()))) {
        ::close(fd);
        return UserFileOpen::Refused; // placed there by another user
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The handle is the file's from here on, even when the open fails.
    return file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? UserFileOpen::Opened
                                                                             : UserFileOpen::Failed;
}

} // namespace platform
