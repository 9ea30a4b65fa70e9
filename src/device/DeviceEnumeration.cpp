/*
 * Finds devices by vendor and product id through the HID library, matches them to the models in
 * Config.ini and keeps the selected device current. EnumerateDevices fills g_scannedDevices and,
 * once a device is selected, has IdentifyDevice query and match each one, which also refreshes the
 * selection when the paths agree. SelectDevice makes a record the selection and starts a worker
 * pass. The selection and the path set by SetDevicePath are global state shared by these steps.
 */
#include "device/DeviceEnumeration.h"

#include "device/ConfigIni.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/Worker.h"

#include "HIDUsb.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <set>
#include <string>

namespace {
constexpr int MaxIdentityQueries = 10;
constexpr int AttributeSize = 12;

// The library's answer once both ids are non-zero; the tenth answer is never used,
// so nine zero answers in a row mean "no identifiers".
bool QueryIdentity(const char* path, UsbDeviceInfo* answer)
{
    for (int query = 1; query <= MaxIdentityQueries; ++query) {
        *answer = UsbFinderC_GetDeviceInfo(path, 0);
        // One non-zero id is enough to accept an answer, so Cid 0 with Mid 3 ends the loop.
        if (query < MaxIdentityQueries && (answer->Cid != 0 || answer->Mid != 0))
            return true;
    }
    return false;
}

// Byte 6 of the shared buffer is 1 for an online device, and bytes 7 to 9 are its address. The
// address is copied, because the next query overwrites the buffer.
void ReadAddress(DeviceAllInfo* record, const char* path)
{
    record->UsbAddress.clear();
    UsbFinderC_GetDeviceOnLineWithUsbAddress(path, g_usbAddressBuffer);
    record->Online = g_usbAddressBuffer[6] == 1;
    record->UsbAddress = QByteArray(reinterpret_cast<const char*>(g_usbAddressBuffer + 7), 3);
}

// A version already known wins over the fresh one; an empty one leaves the fresh text in place.
void KeepVersion(QString* fresh, const QString& kept)
{
    if (!kept.isEmpty())
        *fresh = kept;
}
} // namespace

void SetDevicePath(const QByteArray& path)
{
    static QMutex mutex;
    static std::set<std::string> paths;
    QMutexLocker locker(&mutex);
    g_devicePathStore = path.toStdString();
    // Entries of a std::set never move and none is erased here, so a pointer once given out
    // through g_devicePath stays valid after the path changes. Setting the same path again gives
    // the same pointer.
    g_devicePath = paths.insert(g_devicePathStore).first->c_str();
}

IdentifyResult IdentifyDevice(DeviceAllInfo* record, const char* path)
{
    UsbDeviceInfo answer{};
    const bool answered = QueryIdentity(path, &answer);
    ConfigIni* config = ConfigIni::Instance();
    const int modelCount = config->IntValue(QStringLiteral("Option"), QStringLiteral("DeviceTotal"));
    if (modelCount <= 0)
        return IdentifyResult::NoAnswer;

    record->Wired = DeviceAllInfo::IsWiredType(answer.Type);
    // One past the last model stands for "no model" until a match is found: with three models the
    // valid indexes are 0 to 2, and 3 matches none.
    record->DriveIndex = modelCount;
    if (!answered)
        return IdentifyResult::NoAnswer;

    const int customerId = config->IntValue(QStringLiteral("Option"), QStringLiteral("CID"));
    for (int model = 0; model < modelCount; ++model) {
        if (answer.Cid != customerId
            || answer.Mid != config->IntValue(ConfigIni::DriveGroup(model), QStringLiteral("MID")))
            continue;
        record->Cid = answer.Cid;
        record->Mid = answer.Mid;
        record->DeviceType = answer.Type;
        record->DriveIndex = model;
        ReadAddress(record, path);
        // The caller must have filled in Path. The selection keeps the versions it already knew,
        // while the record keeps its own.
        if (record->Path == g_selectedDevice.Path) {
            DeviceAllInfo refreshed = *record;
            KeepVersion(&refreshed.MouseVersion, g_selectedDevice.MouseVersion);
            KeepVersion(&refreshed.ReceiverVersion, g_selectedDevice.ReceiverVersion);
            SetSelectedDevice(refreshed);
        }
        return IdentifyResult::Matched;
    }
    return answer.Cid == customerId ? IdentifyResult::UnknownModel : IdentifyResult::ForeignDevice;
}

// Appends to g_scannedDevices without clearing it, so a caller that wants a fresh list empties it
// first.
void EnumerateDevices(const QStringList& vendorIds, const QStringList& productIds)
{
    for (const QString& vid : vendorIds) {
        const QByteArray vidText = vid.toLatin1();
        for (const QString& pid : productIds) {
            const QByteArray pidText = pid.toLatin1();
            int count = 5;
            const char* const* paths = UsbFinderC_FindHidDevicesByDeviceId(vidText.constData(), pidText.constData(), 1,
                                                                           5, &count);
            for (int i = 0; paths && i < count; ++i) {
                const char* path = paths[i];
                DeviceAllInfo record;
                record.Path = QString::fromLatin1(path);
                record.Vid = vid;
                record.Pid = pid;
                record.Online = false;
                std::array<unsigned char, AttributeSize> attribute{};
                UsbFinderC_GetUsbDeviceAttribute(path, attribute.data());
                // The word is stored low byte first: 0x0A in byte 8 and 0x01 in byte 9 make
                // 0x010A, shown as "v1.0A".
                record.ReceiverVersion = DeviceAllInfo::VersionText(quint16(attribute[8] | attribute[9] << 8));

                // With nothing selected, the first test spares the identity queries and the device
                // is listed unidentified. A device that matches no model is listed too.
                if (g_selectedDevice.Path.isEmpty() || IdentifyDevice(&record, path) != IdentifyResult::Matched) {
                    g_scannedDevices.append(record);
                    continue;
                }
                if (record.DriveIndex != g_selectedDevice.DriveIndex)
                    continue; // another configured model
                g_scannedDevices.append(record);
                if (record.Path == g_selectedDevice.Path)
                    SetDevicePath(QByteArray(path));
            }
        }
    }
}

void SelectDevice(DeviceAllInfo record)
{
    const QByteArray path = record.Path.toLatin1();
    // An offline device does not replace the selection, but the worker pass starts either way.
    // Record and path are set before it, so the pass begins with both in place.
    if (IsDeviceOnline(path.constData())) {
        SetSelectedDevice(record);
        SetDevicePath(path);
    }
    StartWorkerPass();
}
