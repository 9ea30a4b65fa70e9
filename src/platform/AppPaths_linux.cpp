#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

void AppPaths::setAppDirForTesting(const QString& dir)
{
    appDirOverride() = withoutTrailingSlash(dir);
}

void AppPaths::setUserRootForTesting(const QString& dir)
{
    userRootOverride() = withoutTrailingSlash(dir);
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
