#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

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
// Set when the per-user folder was found not to be the user's own; read from any thread.
std::atomic<bool>& userRootRefused()
{
    static std::atomic<bool> refused{false};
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

bool AppPaths::claimUserRoot()
{
    const QString root = userRoot();
    const QByteArray native = QFile::encodeName(root);
    QDir().mkpath(QFileInfo(root).absolutePath());
    ::mkdir(native.constData(), 0700); // EEXIST among the errors: the checks below tell
    struct stat entry { };
    if (::lstat(native.constData(), &entry) != 0) {
        userRootRefused() = false;
        return true;
    }
    struct stat folder { };
    const uid_t user = ::geteuid();
    const bool own = entry.st_uid == user && ::stat(native.constData(), &folder) == 0 && S_ISDIR(folder.st_mode)
                     && folder.st_uid == user && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    userRootRefused() = !own;
    return own;
}

bool AppPaths::mayWrite(const QString& path)
{
    if (!userRootRefused())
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
    userRootRefused() = false;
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

} // namespace platform
