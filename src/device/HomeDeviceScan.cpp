/*
 * Finds the home page's devices by asking the library for the paths of each configured VID and PID
 * pair, identifying each path against the models of Config.ini and appending the accepted records
 * to two lists. A scan starts both lists alike; pruning then takes receiver entries out of the
 * tile list alone, so later updates reach the full list by path and not by index. Online state
 * passes through one shared buffer, g_homeUsbAddressBuffer: a library call fills it and
 * ReadOnlineAndAddress decodes it, so the call has to come first.
 */
#include "device/HomeDeviceScan.h"

#include "device/ConfigIni.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "platform/RegistryStore.h"

#include "HIDUsb.h"

#include <QVector>

#include <algorithm>
#include <array>

// The functions below read Option/DeviceTotal afresh from ConfigIni and do not consult this value.
int g_homeDeviceTotal = 0;

namespace {

constexpr int MaxIdentityQueries = 10;
constexpr int PathsPerId = 5;
constexpr int AttributeSize = 12;

// Rows of the count table: cable, then the receiver classes 1, 2, 4 and 8 kHz.
constexpr int ConnectionKinds = 5;

const QString Option = QStringLiteral("Option");

// A receiver type without a row gives -1, which PruneHomeDevices leaves out of its counts. Type
// numbers do not follow row order: type 4 is row 2 and type 1 is row 3.
int ConnectionKind(const DeviceAllInfo& entry)
{
    if (entry.Wired)
        return 0;
    switch (entry.DeviceType) {
    case 0: return 1;
    case 4: return 2;
    case 1: return 3;
    case 5: return 4;
    default: return -1;
    }
}

// Replaces entry `index` of the tile list, and the entry of the same device in the
// full list. (The tile list loses receiver entries when it is pruned, so the same
// index of the full list may hold another device.)
void StoreHomeEntry(int index, const DeviceAllInfo& record)
{
    const QString path = g_homeDevices.at(index).Path;
    g_homeDevices[index] = record;
    const auto found = std::find_if(g_homeFoundDevices.begin(), g_homeFoundDevices.end(),
                                    [&path](const DeviceAllInfo& entry) { return entry.Path == path; });
    if (found != g_homeFoundDevices.end())
        *found = record;
}

// Byte 6 is the online flag, where 1 alone means online, and bytes 7 to 9 are the address. The
// address is copied out, so refilling the buffer for another device leaves this record unchanged.
void ReadOnlineAndAddress(DeviceAllInfo& record)
{
    record.Online = g_homeUsbAddressBuffer[6] == 1;
    record.UsbAddress = QByteArray(reinterpret_cast<const char*>(g_homeUsbAddressBuffer) + 7, 3);
}

QStringList OptionList(const char* key)
{
    return ConfigIni::Instance()->ValueList(Option, QString::fromLatin1(key));
}

} // namespace

bool UpdateFailPending()
{
    return !platform::RegistryStore::instance().value(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo")).isEmpty();
}

QStringList HomeVendorIds()
{
    return OptionList("VID");
}

QVector<QString> ReadHomeProductIds()
{
    const QStringList usb = OptionList("USB_PID");
    const QStringList wireless = OptionList("Wireless_PID");
    g_homeWireless2Pids = OptionList("Wireless2_PID");
    g_homeWireless4Pids = OptionList("Wireless4_PID");
    g_homeWireless8Pids = OptionList("Wireless8_PID");
    g_homeWirelessPids = wireless;
    g_homeUsbPids = usb;

    QVector<QString> combined;
    const std::initializer_list<const QList<QString>*> lists{&usb, &wireless, &g_homeWireless2Pids,
                                                             &g_homeWireless4Pids, &g_homeWireless8Pids};
    for (const QList<QString>* list : lists)
        for (const QString& pid : *list)
            if (!pid.isEmpty())
                combined.append(pid);
    g_homeScanPids = combined;
    return combined;
}

bool IdentifyHomeDevice(DeviceAllInfo& record)
{
    const QByteArray path = record.Path.toLatin1();
    UsbDeviceInfo answer{};
    bool hasIds = false;
    for (int query = 1; query <= MaxIdentityQueries && !hasIds; ++query) {
        answer = UsbFinderC_GetDeviceInfo(path.constData(), 0);
        // One nonzero id is enough to stop asking, but ids count only from the first nine queries.
        // A tenth answer serves just for its Type below.
        hasIds = query < MaxIdentityQueries && (answer.Cid != 0 || answer.Mid != 0);
    }

    ConfigIni* config = ConfigIni::Instance();
    const int total = config->IntValue(Option, QStringLiteral("DeviceTotal"));
    if (hasIds) {
        const int cid = config->IntValue(Option, QStringLiteral("CID"));
        for (int k = 0; k < total; ++k) {
            if (answer.Cid != cid || answer.Mid != config->IntValue(ConfigIni::DriveGroup(k), QStringLiteral("MID")))
                continue;
            record.Wired = DeviceAllInfo::IsWiredType(answer.Type);
            record.Cid = answer.Cid;
            record.Mid = answer.Mid;
            record.DeviceType = answer.Type;
            record.DriveIndex = k;
            // Online is raised here but not lowered, so callers clear it before identifying.
            if (IsDeviceOnline(path.constData()))
                record.Online = true;
            return true;
        }
    }
    // An unknown model keeps the connection kind it reports, so that its tile shows
    // the right receiver class and its pairing looks for the right receiver image.
    record.Wired = DeviceAllInfo::IsWiredType(answer.Type);
    record.DeviceType = answer.Type;
    // One past the last model: with three models at 0 to 2, an unknown device gets 3. A device
    // that gave no ids is listed this way even when no model is configured.
    record.DriveIndex = total;
    return !hasIds || total > 0;
}

void EnumerateHomeDevices(const QStringList& vendorIds, const QVector<QString>& productIds)
{
    for (const QString& vid : vendorIds) {
        const QByteArray vidText = vid.toLatin1();
        for (const QString& pid : productIds) {
            const QByteArray pidText = pid.toLatin1();
            // Passed as 5 and read again after the call, as the bound of the copying loop.
            int count = PathsPerId;
            const char* const* paths = UsbFinderC_FindHidDevicesByDefaultDeviceId(vidText.constData(),
                                                                                  pidText.constData(), &count);
            // Copied first: the next library call on this thread may reuse the array.
            QList<QByteArray> found;
            for (int i = 0; paths && i < count; ++i)
                found.append(QByteArray(paths[i]));
            for (const QByteArray& path : found) {
                DeviceAllInfo record;
                record.Path = QString::fromLatin1(path);
                record.Vid = vid;
                record.Pid = pid;
                std::array<unsigned char, AttributeSize> attribute{};
                UsbFinderC_GetUsbDeviceAttribute(path.constData(), attribute.data());
                // The version is little-endian in bytes 8 and 9: 0x34 followed by 0x12 gives
                // 0x1234.
                record.ReceiverVersion = DeviceAllInfo::VersionText(
                    static_cast<quint16>(attribute[8] | attribute[9] << 8));
                record.Online = false;
                if (!IdentifyHomeDevice(record))
                    continue;
                g_homeDevices.append(record);
                g_homeFoundDevices.append(record);
            }
        }
    }
}

void RefreshHomeDeviceOnline(int index)
{
    if (index < 0 || index >= g_homeDevices.size())
        return;
    DeviceAllInfo record = g_homeDevices.at(index);
    record.Online = false;
    UsbFinderC_GetDeviceOnLineWithUsbAddress(record.Path.toLatin1().constData(), g_homeUsbAddressBuffer);
    ReadOnlineAndAddress(record);
    StoreHomeEntry(index, record);
}

bool ReidentifyHomeDevice(int index)
{
    if (index < 0 || index >= g_homeDevices.size())
        return false;
    DeviceAllInfo record = g_homeDevices.at(index);
    record.Online = false;
    UsbFinderC_GetDeviceOnLineWithUsbAddress(record.Path.toLatin1().constData(), g_homeUsbAddressBuffer);
    // The result is not used: an entry already in the list stays there, as an unknown model if
    // nothing matches. The buffer is decoded afterwards, so its online flag replaces the one set
    // during identification.
    IdentifyHomeDevice(record);
    ReadOnlineAndAddress(record);
    StoreHomeEntry(index, record);
    return true;
}

void ScanHomeDevices()
{
    const QStringList vendorIds = HomeVendorIds();
    // Enumeration only appends, so without this a second scan would list the same devices again.
    g_homeDevices.clear();
    g_homeFoundDevices.clear();
    EnumerateHomeDevices(vendorIds, ReadHomeProductIds());
}

bool PruneHomeDevices()
{
    const int total = ConfigIni::Instance()->IntValue(Option, QStringLiteral("DeviceTotal"));
    // One column per model index, the unknown-model index included.
    const int columns = std::max(total, 0) + 1;
    std::array<QVector<int>, ConnectionKinds> counts;
    for (QVector<int>& row : counts)
        row.fill(0, columns);
    for (int i = 0; i < g_homeDevices.size(); ++i) {
        const DeviceAllInfo& entry = g_homeDevices.at(i);
        const int kind = ConnectionKind(entry);
        // Entries with no row or with an index outside the table are not counted, yet they are
        // still refreshed below.
        if (kind >= 0 && entry.DriveIndex >= 0 && entry.DriveIndex < columns)
            ++counts[kind][entry.DriveIndex];
        // Comes after the counting because it replaces the element that `entry` refers to. The
        // list keeps its size, so the loop index stays valid.
        RefreshHomeDeviceOnline(i);
    }

    bool duplicate = false;
    // Stops before the unknown-model column, so several unknown devices are neither duplicates nor
    // pruned.
    for (int model = 0; model < total; ++model) {
        // Each kind is checked by itself: a cable entry and a receiver entry of one model make 1
        // and 1, not a duplicate, while two cable entries make 2.
        const bool twice = std::any_of(counts.begin(), counts.end(),
                                       [model](const QVector<int>& row) { return row.at(model) > 1; });
        if (twice) {
            duplicate = true;
            continue;
        }
        if (duplicate || counts[0].at(model) != 1)
            continue;
        // Runs backwards so that a removal shifts only entries already visited. The full list
        // keeps the receivers removed here.
        for (int i = g_homeDevices.size() - 1; i >= 0; --i)
            if (g_homeDevices.at(i).DriveIndex == model && !g_homeDevices.at(i).Wired)
                g_homeDevices.removeAt(i);
    }
    return duplicate;
}
