#include "pages/settings/RepairFlow.h"

#include "device/ConfigIni.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/HomeDeviceScan.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"
#include "pages/settings/UpgradeFlights.h"
#include "pages/settings/UpgradeMessages.h"

#include <HIDUsb.h>

namespace {

constexpr int BootCountPreset = 5;

constexpr int ReceiverStage = 0;
constexpr int MouseStage = 1;

// SigProgress kinds of the repair's result views.
constexpr int ProgressDone = 2;
constexpr int ProgressFailed = 6;

// What the callback needs of the repair under way besides the image, taken on the GUI
// thread when the repair starts and handed on to the chained mouse flash.
struct RepairDetails {
    QString mouseImageName;
    bool cableMouseListed = false; // a cable mouse of the repaired model was on the home page at the start
};
using RepairFlight = UpgradeFlights<RepairDetails>::Flight;
void OnRepairMessage(const RepairFlight& flight, const UsbUpgradeMessage& message);
UpgradeFlights<RepairDetails> s_flights{&OnRepairMessage};

const QString Option = QStringLiteral("Option");

QString GroupValue(const QString& group, const char* key)
{
    return ConfigIni::Instance()->Value(group, QLatin1String(key));
}

int GroupModelId(const RepairCheck& check)
{
    return ConfigIni::Instance()->IntValue(check.DriveGroup, QStringLiteral("MID"));
}

bool Notice(RepairHost& host, const char* key)
{
    host.ShowNotice(QLatin1String(key));
    return false;
}

// The PID lists of the receiver classes, as the home scan holds them.
const QList<QString>* ReceiverPids(int receiverClass)
{
    switch (receiverClass) {
    case 1: return &g_homeWirelessPids;
    case 2: return &g_homeWireless2Pids;
    case 4: return &g_homeWireless4Pids;
    case 8: return &g_homeWireless8Pids;
    default: return nullptr;
    }
}

int ReceiversOfClass(int receiverClass)
{
    const QList<QString>* pids = ReceiverPids(receiverClass);
    if (!pids)
        return 0;
    int count = 0;
    for (const DeviceAllInfo& entry : g_homeFoundDevices)
        count += pids->contains(entry.Pid) ? 1 : 0;
    return count;
}

int Receivers()
{
    int count = 0;
    for (const DeviceAllInfo& entry : g_homeFoundDevices)
        for (const int receiverClass : {1, 2, 4, 8})
            if (ReceiverPids(receiverClass)->contains(entry.Pid)) {
                ++count;
                break;
            }
    return count;
}

// The notice for more devices on the home page than a repair can tell apart; "" when none.
const char* CrowdNotice(int type, int modelId)
{
    int wired = 0;
    int others = 0;
    const DeviceAllInfo* lastWired = nullptr;
    const DeviceAllInfo* lastOther = nullptr;
    for (const DeviceAllInfo& entry : g_homeDevices) {
        if (entry.Wired) {
            ++wired;
            lastWired = &entry;
        } else {
            ++others;
            lastOther = &entry;
        }
    }
    if (wired >= 2)
        return "MultiMouse";
    if (others >= 2)
        return "MultiDongle";
    if (type == MouseImageKind && wired == 1 && lastWired->Mid != modelId)
        return "MultiMouse";
    if (type == ReceiverImageKind && others == 1 && lastOther->Mid != modelId)
        return "MultiDongle";
    return "";
}

bool CableMouseListed(int modelId)
{
    for (const DeviceAllInfo& entry : g_homeDevices)
        if (entry.Wired && entry.Mid == modelId)
            return true;
    return false;
}

// Fills the check from the image a caller chose for an automatic repair that no check
// prepared: its header names the kind, model, customer and image name.
void PrepareFromKeptImage(RepairCheck& check)
{
    const FirmwareQuery identity = FirmwareImageIdentity(KeptRepairImage());
    if (identity.kind != ReceiverImageKind && identity.kind != MouseImageKind)
        return;
    ConfigIni* config = ConfigIni::Instance();
    const int total = config->IntValue(Option, QStringLiteral("DeviceTotal"));
    for (int index = 0; index < total && check.DriveGroup.isEmpty(); ++index)
        if (config->IntValue(ConfigIni::DriveGroup(index), QStringLiteral("MID")) == identity.mid)
            check.DriveGroup = ConfigIni::DriveGroup(index);
    if (check.DriveGroup.isEmpty())
        return;
    check.FailureType = identity.kind;
    g_repairMouseImageName = GroupValue(check.DriveGroup, "MM");
    g_repairCid = identity.cid;
    g_repairMid = identity.mid;
    g_repairReceiverClass = 0;
    if (identity.kind == ReceiverImageKind) {
        check.ReceiverImageName = identity.name;
        for (const int receiverClass : {1, 2, 4, 8})
            if (config->Value(check.DriveGroup, ReceiverClassImageKey(receiverClass)) == identity.name)
                g_repairReceiverClass = receiverClass;
    }
    g_repairLastStage = identity.kind == ReceiverImageKind ? ReceiverStage : MouseStage;
    const bool mouseStage = identity.kind == MouseImageKind || CableMouseListed(identity.mid);
    const bool mouseImage = SelectRepairImage(MouseImageKind, QString(), g_repairMouseImageName, identity.cid,
                                              identity.mid);
    g_repairImageCount = identity.kind == ReceiverImageKind && mouseStage && mouseImage ? 2 : 1;
    check.Pending = true;
}

// More than one device could take the kept image: several in boot mode, or, with none in
// boot mode, several receivers of the repaired class in normal mode (for a receiver image).
bool SeveralDevicesTakeTheImage()
{
    const QByteArray image = KeptRepairImage();
    if (image.size() < FirmwareHeaderSize)
        return false;
    int bootDevices = BootCountPreset;
    UsbUpgradeC_FindBootDevices(reinterpret_cast<const unsigned char*>(image.constData()), &bootDevices);
    if (bootDevices != 0)
        return bootDevices > 1;
    return g_repairStage == ReceiverStage && ReceiversOfClass(g_repairReceiverClass) > 1;
}

int StageImageType(int stage)
{
    return stage == ReceiverStage ? ReceiverImageKind : MouseImageKind;
}

// Hands the kept repair image to the library; false when it does not start.
bool StartFlash(const RepairDetails& details)
{
    return s_flights.Start(KeptRepairImage(), StageImageType(g_repairStage), details);
}

void EndRepair(bool success)
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigAutoRepair(success ? 0 : 1);
    // A start that never reached the device leaves no new record behind: the home
    // page keeps its repair button exactly while a record remains.
    hub->EmitSigUpDateButton(success || !UpdateFailPending());
    hub->EmitSigProgress(0, success ? ProgressDone : ProgressFailed);
    g_repairRunning = false;
    g_scanEnabled = true;
    g_repairBusy = false;
}

// A stage failed or was given up: the record names the stage that did not end well.
void EndFailed(int stage)
{
    WriteUpdateFailInfo(StageImageType(stage), g_repairReceiverClass, g_repairCid, g_repairMid);
    EndRepair(false);
}

// The repair's progress callback: the device library's messages of a repair flash (its
// upgrade thread).
void OnRepairMessage(const RepairFlight& flight, const UsbUpgradeMessage& message)
{
    PostMsg* hub = PostMsg::Instance();
    if (message.Event == upgrade::EventProgress) {
        g_repairBusy = true;
        int percent = message.Value;
        if (g_repairImageCount == 2)
            percent = percent / 2 + (g_repairStage != ReceiverStage ? 50 : 0);
        hub->EmitSigAutoRepairProgress(percent);
        return;
    }

    const int stage = g_repairStage;
    if (message.Value != upgrade::ResultSuccess) {
        EndFailed(stage);
        return;
    }
    if (stage == g_repairLastStage)
        RemoveUpdateFailInfo();
    if (stage == MouseStage) {
        EndRepair(true);
        return;
    }

    g_repairStage = MouseStage;
    const bool mouseRecord = g_repairLastStage == MouseStage;
    const bool imageFound = SelectRepairImage(MouseImageKind, QString(), flight.details.mouseImageName, g_repairCid,
                                              g_repairMid);
    if (imageFound && (mouseRecord || flight.details.cableMouseListed)) {
        if (StartFlash(flight.details)) {
            g_scanEnabled = true;
            g_repairBusy = false;
            return;
        }
    }
    // The receiver is repaired; the mouse stage only counts when the mouse is what failed.
    EndRepair(!mouseRecord);
}

} // namespace

bool CheckRepairNeeded(RepairCheck& check, RepairHost& host)
{
    const QStringList fields = UpdateFailFields();
    g_repairFailFields = fields;
    if (fields.size() != 4)
        return false;
    g_repairReceiverClass = 0;
    check.FailureType = fields.at(0).toInt();
    const int modelId = fields.at(3).toInt();

    if (g_homeDevices.isEmpty()) {
        if (check.FailureType == MouseImageKind)
            return Notice(host, "NoRecieve");
        return Notice(host, check.FailureType == ReceiverImageKind ? "NoUSB" : "NotDevice");
    }
    if (g_homeDevices.size() > 1) {
        const char* crowd = CrowdNotice(check.FailureType, modelId);
        if (*crowd)
            return Notice(host, crowd);
    }

    int receivers = 0;
    if (check.FailureType == ReceiverImageKind) {
        receivers = Receivers();
        if (receivers == 1)
            receivers = ReceiversOfClass(fields.at(1).toInt());
    }

    g_repairStage = ReceiverStage;
    if (check.Automatic) {
        check.Pending = true;
    } else {
        const DeviceAllInfo& first = g_homeDevices.first();
        if (check.FailureType == ReceiverImageKind && !(first.Wired && first.Mid == modelId))
            return Notice(host, "NoUSB");
        if (check.FailureType == MouseImageKind && !(!first.Wired && first.Mid == modelId))
            return Notice(host, "NoRecieve");

        ConfigIni* config = ConfigIni::Instance();
        const int total = config->IntValue(Option, QStringLiteral("DeviceTotal"));
        for (int index = 0; index < total; ++index) {
            if (config->IntValue(ConfigIni::DriveGroup(index), QStringLiteral("MID")) == modelId) {
                check.DriveGroup = ConfigIni::DriveGroup(index);
                break;
            }
        }
        g_repairMouseImageName = GroupValue(check.DriveGroup, "MM");
        for (const int receiverClass : {1, 2, 4, 8}) {
            if (fields.at(1) == QString::number(receiverClass)) {
                g_repairReceiverClass = receiverClass;
                check.ReceiverImageName = config->Value(check.DriveGroup, ReceiverClassImageKey(receiverClass));
            }
        }
        g_repairCid = fields.at(2).toInt();
        g_repairMid = GroupModelId(check);

        const int cid = g_repairCid;
        const int mid = g_repairMid;
        const bool mouseFound = SelectRepairImage(MouseImageKind, QString(), g_repairMouseImageName, cid, mid);
        const bool receiverFound = SelectRepairImage(ReceiverImageKind, QString(), check.ReceiverImageName, cid, mid);
        g_repairImageCount = mouseFound && receiverFound ? 2 : 1;
        // The last lookup leaves the image of the failed kind for the boot-mode query.
        if (check.FailureType == ReceiverImageKind) {
            g_repairLastStage = ReceiverStage;
            check.Pending = SelectRepairImage(ReceiverImageKind, QString(), check.ReceiverImageName, cid, mid);
        } else {
            g_repairLastStage = MouseStage;
            check.Pending = SelectRepairImage(MouseImageKind, QString(), g_repairMouseImageName, cid, mid);
        }
    }

    const QByteArray image = KeptRepairImage();
    if (!check.Pending || image.isEmpty()) {
        // Without an image of the failed kind there is nothing to ask the devices in
        // boot mode, and nothing to flash.
        check.Pending = false;
        return Notice(host, "ErrorFile");
    }
    int bootDevices = BootCountPreset;
    UsbUpgradeC_FindBootDevices(reinterpret_cast<const unsigned char*>(image.constData()), &bootDevices);
    const int candidates = bootDevices + receivers;
    if (candidates == 1)
        return true;
    g_repairRunning = false;
    return Notice(host, candidates == 0 ? "NotDevice" : "SameDevice");
}

void StartRepair(RepairCheck& check, RepairHost& host)
{
    if (check.Automatic && check.DriveGroup.isEmpty())
        PrepareFromKeptImage(check);
    if (!check.Pending)
        return;
    if (UpgradeFlightsBase::GivenUpFlashRunning()) {
        host.ShowNotice(QStringLiteral("FlashRunning"));
        return;
    }
    g_repairRunning = true;
    host.ShowRunning();
    g_scanEnabled = false;

    const int cid = g_repairCid;
    const int mid = GroupModelId(check);
    if (SelectRepairImage(ReceiverImageKind, QString(), check.ReceiverImageName, cid, mid)) {
        g_repairStage = ReceiverStage;
    } else {
        g_repairStage = MouseStage;
        if (!SelectRepairImage(MouseImageKind, QString(), g_repairMouseImageName, cid, mid)) {
            // The images went away after the check: nothing was flashed, so nothing
            // was repaired.
            check.Pending = false;
            EndRepair(false);
            return;
        }
    }
    check.Pending = StartFlash({g_repairMouseImageName, CableMouseListed(g_repairMid)});
    if (check.Pending)
        return;
    if (SeveralDevicesTakeTheImage()) {
        // The library cannot tell which device to flash. Nothing was flashed and the record
        // stands: once only one device is left, the repair can start again.
        g_repairRunning = false;
        g_scanEnabled = true;
        host.ShowNotice(QStringLiteral("SameDevice"));
        return;
    }
    EndRepair(false); // refused before anything was flashed: the devices are as they were
}

void RepairSilenceTick()
{
    if (s_flights.Tick())
        EndFailed(g_repairStage);
}
