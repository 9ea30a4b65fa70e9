#include "device/UpdateRecords.h"

#include "device/GlobalState.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
const QString FailInfoName = QStringLiteral("UpdateFailInfo");
}

QStringList UpdateFailFields()
{
    return platform::RegistryStore::instance().value(g_mouseDriveTestKey, FailInfoName).split(QLatin1Char(','));
}

std::optional<UpdateFailRecord> ReadUpdateFailInfo()
{
    const QStringList parts = UpdateFailFields();
    if (parts.size() != 4)
        return std::nullopt;
    return UpdateFailRecord{parts.at(0).toInt(), parts.at(1), parts.at(2).toInt(), parts.at(3).toInt()};
}

void WriteUpdateFailInfo(int type, int receiverClass, int cid, int mid)
{
    platform::RegistryStore::instance().setValue(
        g_mouseDriveTestKey, FailInfoName,
        QStringLiteral("%1,%2,%3,%4").arg(type).arg(receiverClass).arg(cid).arg(mid));
}

void RemoveUpdateFailInfo()
{
    platform::RegistryStore::instance().remove(g_mouseDriveTestKey, FailInfoName);
}

void WriteMouseVersion(const QString& cidText, const QString& midText, const QString& version)
{
    platform::RegistryStore::instance().setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer") + cidText + midText,
                                                 version);
}

QString UpdateMarkerPath()
{
    return platform::AppPaths::userPath(QStringLiteral("Exception/UpDateLog.txt"));
}

bool TouchUpdateMarker()
{
    const QString path = UpdateMarkerPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}
