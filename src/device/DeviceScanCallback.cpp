/*
 * Reacts to a change on the USB bus: it rebuilds g_scannedDevices from the configured vendor and
 * product ids, then decides what becomes of the selected device. The list must be emptied before
 * EnumerateDevices, which appends to it. The loop over the result may change the selection through
 * SelectDevice, and the checks after it, for a lost device and for firmware, read g_selectedDevice
 * as the loop left it.
 */
#include "device/DeviceScanCallback.h"

#include "device/ConfigIni.h"
#include "device/DeviceEnumeration.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/settings/UpDateRepair.h"

#include <QDir>

namespace {
constexpr int AddressLength = 3;

QStringList ProductIds()
{
    ConfigIni* config = ConfigIni::Instance();
    QStringList ids;
    for (const char* key : {"USB_PID", "Wireless_PID", "Wireless2_PID", "Wireless4_PID", "Wireless8_PID"}) {
        for (const QString& id : config->ValueList(QStringLiteral("Option"), QString::fromLatin1(key))) {
            if (!id.isEmpty())
                ids.append(id);
        }
    }
    return ids;
}

// Addresses shorter than three never match, so two records without an address are not taken for
// the same mouse.
bool SameAddress(const DeviceAllInfo& a, const DeviceAllInfo& b)
{
    return a.UsbAddress.size() >= AddressLength && b.UsbAddress.size() >= AddressLength
           && a.UsbAddress.left(AddressLength) == b.UsbAddress.left(AddressLength);
}

// The cable-connected mouse that belongs to the selected receiver.
bool IsCableTwinOfSelectedReceiver(const DeviceAllInfo& d)
{
    const DeviceAllInfo& selected = g_selectedDevice;
    return !selected.Wired && (!selected.Path.isEmpty() || selected.Online) && d.DriveIndex == selected.DriveIndex
           && d.Wired && d.Online && SameAddress(d, selected);
}

void CheckFirmwareOfCableMouse()
{
    QString receiverVersion;
    int receiverClass = 0;
    // In any other case the version stays empty and the class 0: the receiver check then answers
    // false, while the mouse check still runs, because the mouse image does not depend on the
    // class.
    if (g_scannedDevices.size() == 2) {
        for (const DeviceAllInfo& d : qAsConst(g_scannedDevices)) {
            if (!d.UsbAddress.isEmpty() && !d.Wired) {
                receiverVersion = d.ReceiverVersion;
                receiverClass = ReceiverClassNumber(d.DeviceType);
                break;
            }
        }
    }
    PostMsg* hub = PostMsg::Instance();
    // Without the folder the two update flags keep their earlier values; only the label is told,
    // with an empty second text.
    if (!QDir(FirmwareFolder()).exists()) {
        hub->EmitSigLabelTextB(receiverVersion, QString());
        return;
    }
    g_receiverUpdateAvailable = IsFirmwareUpdateAvailable(ReceiverImageKind, receiverVersion, receiverClass);
    g_mouseUpdateAvailable = IsFirmwareUpdateAvailable(MouseImageKind, g_selectedDevice.MouseVersion, receiverClass);
    const bool update = g_receiverUpdateAvailable || g_mouseUpdateAvailable;
    hub->EmitSigLabelTextB(receiverVersion, update ? QStringLiteral("true") : QString());
}

} // namespace

extern "C" void DeviceScanCallback()
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigSetver(4);
    g_scannedDevices.clear();
    EnumerateDevices(ConfigIni::Instance()->ValueList(QStringLiteral("Option"), QStringLiteral("VID")), ProductIds());

    if (g_scannedDevices.isEmpty()) {
        if (g_scanEnabled) {
            SetSelectedDevice(DeviceAllInfo());
            hub->EmitSigChangeMainDialog(0);
        }
    } else {
        int foreign = 0;
        for (int i = 0; i < g_scannedDevices.size(); ++i) {
            const DeviceAllInfo d = g_scannedDevices.at(i);
            if (IsCableTwinOfSelectedReceiver(d))
                SelectDevice(d);
            // Compared after the possible switch above, so a cable mouse that has just become the
            // selection is not counted as foreign.
            if (!g_selectedDevice.Path.isEmpty() && g_selectedDevice.Path != d.Path)
                ++foreign;
        }
        // With two records, a count of 2 means that neither is the selected device and the window
        // goes home; a count of 1 means it is still there.
        if (foreign == g_scannedDevices.size() && !g_selectedDevice.Path.isEmpty() && g_scanEnabled)
            hub->EmitSigChangeMainDialog(0);
        if (g_selectedDevice.Wired)
            CheckFirmwareOfCableMouse();
    }

    if (g_repairDialog && g_repairDialog->isVisible() && !g_updateBusy)
        hub->EmitSigCheckUpdate();
}
