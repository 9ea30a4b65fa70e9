#include "platform/AppPaths.h"

#include <QCoreApplication>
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

} // namespace platform
