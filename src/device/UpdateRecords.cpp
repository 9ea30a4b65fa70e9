#include "device/UpdateRecords.h"

#include "device/GlobalState.h"
#include "device/SaveFailures.h"
#include "device/SaveWhole.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QStringList>

namespace {
const QString FailInfoName = QStringLiteral("UpdateFailInfo");

// A record that did not reach the disk holds for this run only: the user is told, the
// failure record apart from the mouse version, so that a version that could not be
// written when the device page opened does not silence a failed flash's record.
// registry.ini is written whole: a write that works took the other's held value too.
void Noted(SaveCause cause, bool saved)
{
    if (!saved) {
        SaveFailures::Note(cause, false);
        return;
    }
    SaveFailures::Note(SaveCause::FirmwareRecord, true);
    SaveFailures::Note(SaveCause::MouseVersion, true);
}
} // namespace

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
    Noted(SaveCause::FirmwareRecord, platform::RegistryStore::instance().setValue(
                                         g_mouseDriveTestKey, FailInfoName,
                                         QStringLiteral("%1,%2,%3,%4").arg(type).arg(receiverClass).arg(cid).arg(mid)));
}

void RemoveUpdateFailInfo()
{
    Noted(SaveCause::FirmwareRecord, platform::RegistryStore::instance().remove(g_mouseDriveTestKey, FailInfoName));
}

void WriteMouseVersion(const QString& cidText, const QString& midText, const QString& version)
{
    Noted(SaveCause::MouseVersion, platform::RegistryStore::instance().setValue(
                                       g_mouseDriveTestKey, QStringLiteral("MouseVer") + cidText + midText, version));
}

QString UpdateMarkerPath()
{
    return platform::AppPaths::userPath(QStringLiteral("Exception/UpDateLog.txt"));
}

bool TouchUpdateMarker()
{
    const QString path = UpdateMarkerPath();
    if (!platform::AppPaths::mayUse(path))
        return false;
    QString error;
    if (SaveUserFile(path, QByteArray(), &error))
        return true;
    qWarning("The update marker %s could not be written: %s", qUtf8Printable(path), qUtf8Printable(error));
    return false;
}
