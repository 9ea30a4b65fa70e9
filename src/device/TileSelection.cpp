/*
 * Judges a clicked entry in two independent ways: by whether the two listed devices answer, and by
 * weighing the result for a mouse image against that for a receiver image. Both return a verdict
 * and leave acting on it to the caller.
 */
#include "device/TileSelection.h"

#include "device/ConfigIni.h"
#include "device/DeviceOnline.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "platform/RegistryStore.h"

bool IsTwoTilePairingCase(int clickedIndex)
{
    if (g_homeDevices.size() != 2 || clickedIndex < 0 || clickedIndex > 1)
        return false;
    const DeviceAllInfo first = g_homeDevices.at(0);
    const DeviceAllInfo second = g_homeDevices.at(1);
    if (first.Cid != second.Cid || first.Mid != second.Mid)
        return false;
    // Entry 0 is asked first; entry 1 only while the case is still possible.
    const bool firstAnswers = IsDeviceOnline(first.Path);
    // The clicked entry must be silent and the other must answer: for index 0, a first entry that
    // answers ends the test here, and for index 1 a silent one does.
    if (firstAnswers != (clickedIndex == 1))
        return false;
    return IsDeviceOnline(second.Path) == (clickedIndex == 0);
}

PairingCheck CheckPairing(const DeviceAllInfo& entry)
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ConfigIni::DriveGroup(entry.DriveIndex);
    const QString cidText = config->Value(QStringLiteral("Option"), QStringLiteral("CID"));
    const QString midText = config->Value(group, QStringLiteral("MID"));
    const QString mouseVersion = platform::RegistryStore::instance().value(
        g_mouseDriveTestKey, QStringLiteral("MouseVer") + cidText + midText);
    if (mouseVersion.isEmpty())
        return PairingCheck::Pair;

    const int cid = cidText.trimmed().toInt();
    const int mid = midText.trimmed().toInt();
    const bool mouseImage = SelectUpdateImage(MouseImageKind, mouseVersion, config->Value(group, QStringLiteral("MM")),
                                              cid, mid);

    // A device on a cable has no receiver image; only "DM" is asked even without a name.
    const QString imageKey = ReceiverImageKey(entry.DeviceType);
    const QString imageName = imageKey.isEmpty() ? QString() : config->Value(group, imageKey);
    // With no key, or no name under a key other than "DM", this is false without a lookup, so the
    // verdict can then be only AskRePair or WiredMode.
    const bool receiverImage = !imageKey.isEmpty() && (imageKey == QLatin1String("DM") || !imageName.isEmpty())
                               && SelectRepairImage(ReceiverImageKind, entry.ReceiverVersion, imageName, cid, mid);

    // Equal results, both true or both false, do not tell the two sides apart, so the user is
    // asked; past this point exactly one is true.
    if (mouseImage == receiverImage)
        return PairingCheck::AskRePair;
    return receiverImage ? PairingCheck::GoOn : PairingCheck::WiredMode;
}
