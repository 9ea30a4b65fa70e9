/*
 * Updates receiver and mouse firmware in up to two stages, one kind of device at a time. Check
 * judges the scanned devices, Start picks the first stage, and BeginStage starts the host's timer;
 * each call of Step then moves the stage on, from finding an image through counting devices and
 * flashing to its end, where the other stage may be chained. The library's callback runs on
 * another thread and reports back through the atomic stage state, PostMsg signals and the failure
 * record. Each path out of Start has to leave the dialog with an end view or a running stage.
 */
#include "pages/settings/UpdateStages.h"

#include "device/ConfigIni.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"
#include "pages/settings/UpgradeFlights.h"
#include "pages/settings/UpgradeMessages.h"

#include <HIDUsb.h>

#include <algorithm>
#include <atomic>

namespace {

// SigProgress kinds the update dialog understands.
constexpr int ProgressValue = 0;
// The end kinds must match the cases of ProgressRow in UpDateRepair.cpp: 1 is the failed view, 2
// the done view with the bar at 100, 5 the failed view with the bar at 50.
constexpr int ProgressFailed = 1;
constexpr int ProgressDone = 2;
constexpr int ProgressWrongMouse = 5;

// The two signals number the kinds in opposite order: SigLabelText has the receiver as 0,
// SigAddUpdate the mouse. The constants of one must not be used for the other.
constexpr int VersionReceiver = 0;
constexpr int VersionMouse = 1;
constexpr int UpdateMouse = 0;
constexpr int UpdateReceiver = 1;

// What the callback needs of a flash besides its image: the texts of the mouse
// version's record name, taken on the GUI thread when the flash starts.
struct FlashDetails {
    QString cidText;
    QString midText;
};
// Declared ahead because s_flights takes its address, while the definition needs helpers that come
// later.
void OnUpgradeMessage(const UpgradeFlights<FlashDetails>::Flight& flight, const UsbUpgradeMessage& message);
UpgradeFlights<FlashDetails> s_flights{&OnUpgradeMessage};
// The update dialog has been given the end view of the stage that ended last (set by
// the callback before it changes the stage state, so the timer's tick that sees the
// new state also sees this).
std::atomic<bool> s_endViewShown{false};

void ShowEndView(int kind)
{
    s_endViewShown = true;
    PostMsg::Instance()->EmitSigProgress(0, kind);
}

// Returns the atomic itself, since the callback writes it on the upgrade thread while Step reads
// it. A kind other than the receiver's counts as the mouse.
std::atomic<int>& StageState(int imageType)
{
    return imageType == ReceiverImageKind ? g_receiverUpdateState : g_mouseUpdateState;
}

QString Group()
{
    return ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
}

int ModelId()
{
    return ConfigIni::Instance()->IntValue(Group(), QStringLiteral("MID"));
}

QString ImageName(const QString& key)
{
    return ConfigIni::Instance()->Value(Group(), key);
}

void ClearUpdateMarks()
{
    PostMsg::Instance()->EmitSigAddUpdate(UpdateMouse, false);
    PostMsg::Instance()->EmitSigAddUpdate(UpdateReceiver, false);
}

// A flash that failed or was given up: the device may wait in boot mode, so the
// update is recorded for a repair.
void RecordFailure(int imageType)
{
    TouchUpdateMarker();
    // With both flags off, Continue chains no further stage after a failure.
    g_mouseUpdateAvailable = false;
    g_receiverUpdateAvailable = false;
    ShowEndView(ProgressFailed);
    WriteUpdateFailInfo(imageType, g_receiverClass, g_updateCid, g_updateMid);
    // Written last: once Step sees the state leave StageRunning it goes on to end the stage, and
    // by then the record and the end view mark must be in place. This runs on the upgrade thread
    // for a reported failure and from Step for a silent flash.
    StageState(imageType) = StageFailed;
}

// The device library's messages of a stage's flash (its upgrade thread).
void OnUpgradeMessage(const UpgradeFlights<FlashDetails>::Flight& flight, const UsbUpgradeMessage& message)
{
    const bool receiver = flight.imageType == ReceiverImageKind;
    PostMsg* hub = PostMsg::Instance();
    // With two images the receiver fills the first half of the bar and the mouse the second: 60
    // percent shows as 30 for the receiver and as 80 for the mouse. With one image the percent is
    // shown as it comes.
    const bool twoImages = g_updateImageCount == 2;
    if (message.Event == upgrade::EventProgress) {
        const int percent = message.Value;
        if (receiver)
            hub->EmitSigProgress(twoImages ? percent / 2 : percent, ProgressValue);
        else
            hub->EmitSigProgress(twoImages ? percent / 2 + 50 : percent, ProgressValue);
        return;
    }
    // Whatever is not progress ends the flash, and its value is the result.
    if (message.Value != upgrade::ResultSuccess) {
        RecordFailure(flight.imageType);
        return;
    }
    // The header is read from this flash's own image, which lives until the copy goes.
    const QString version = FirmwareImageVersionText(flight.image);
    if (receiver) {
        // With two images the end view is held back for the mouse stage; if none follows,
        // ShowEndIfNoneShown supplies it.
        if (!twoImages)
            ShowEndView(ProgressDone);
        hub->EmitSigLabelText(VersionReceiver, version);
    } else {
        WriteMouseVersion(flight.details.cidText, flight.details.midText, version);
        ShowEndView(ProgressDone);
        hub->EmitSigLabelText(VersionMouse, version);
    }
    RemoveUpdateFailInfo();
    // Last for the same reason as in RecordFailure: the stage may be ended as soon as this is
    // seen.
    StageState(flight.imageType) = StageDone;
}

} // namespace

// The receiver class of the update: the selected receiver's, or beside a selected
// cable mouse the class of the one receiver of a two-entry scan.
int UpdateReceiverClass()
{
    if (!g_selectedDevice.Wired)
        return ReceiverClassNumber(g_selectedDevice.DeviceType);
    // Only a scan of two entries leaves no doubt which receiver belongs beside the mouse; 0 stands
    // for no known receiver.
    if (g_scannedDevices.size() != 2)
        return 0;
    for (const DeviceAllInfo& entry : g_scannedDevices) {
        if (!entry.UsbAddress.isEmpty() && !entry.Wired && ReceiverClassNumber(entry.DeviceType) != 0)
            return ReceiverClassNumber(entry.DeviceType);
    }
    return 0;
}

UpdateStages::UpdateStages(UpdateStageHost& host)
    : m_host(host)
{
}

// CountAndStart adds all four counts up, so one left from an earlier stage would make a single
// receiver look like several.
void UpdateStages::ResetBootCounts()
{
    BootCountDM = BootCountD2M = BootCountD4M = BootCountD8M = 0;
}

// Gives the address of the count so that the device library can write into it. The result is null
// for a class other than 1, 2, 4 or 8, so the class has to be known before the pointer is used.
int* UpdateStages::BootCount(int receiverClass)
{
    switch (receiverClass) {
    case 1: return &BootCountDM;
    case 2: return &BootCountD2M;
    case 4: return &BootCountD4M;
    case 8: return &BootCountD8M;
    default: return nullptr;
    }
}

bool UpdateStages::Refuse(const QString& key)
{
    m_host.ShowCheckMessage(key);
    return false;
}

// The number of scanned devices picks the rule: two should be a mouse on its cable and its
// receiver, one may be what is left beside a device stuck in boot mode, and more are ambiguous. A
// refusal shows its message through the host and returns false.
bool UpdateStages::Check()
{
    g_receiverClass = 0;
    MouseBootPending = 0;
    DriveGroup = Group();
    const QString mouseName = ImageName(QStringLiteral("MM"));
    const int modelId = ModelId();
    const int count = g_scannedDevices.size();
    if (count == 2)
        return CheckMouseAndReceiver(mouseName, modelId);
    if (count == 1)
        return CheckRecovery(mouseName, modelId);
    if (count > 2) {
        const auto wired = std::count_if(g_scannedDevices.cbegin(), g_scannedDevices.cend(),
                                         [](const DeviceAllInfo& entry) { return entry.Wired; });
        // With three or more entries at least one of the two tests holds, so the key is never left
        // empty. One cable mouse and two receivers give MultiDongle; with two of each, MultiMouse
        // replaces it.
        QString key;
        if (count - wired >= 2)
            key = QStringLiteral("MultiDongle");
        if (wired >= 2)
            key = QStringLiteral("MultiMouse");
        return Refuse(key);
    }
    return Refuse(QStringLiteral("Error"));
}

bool UpdateStages::CheckMouseAndReceiver(const QString& mouseName, int modelId)
{
    const DeviceAllInfo& first = g_scannedDevices.at(0);
    const DeviceAllInfo& second = g_scannedDevices.at(1);
    // One wired entry is enough to pass here; two wired ones are refused further down, because
    // then no receiver class is found.
    if (!first.Wired && !second.Wired)
        return Refuse(QStringLiteral("NoUSB"));
    if (first.Mid != second.Mid)
        return Refuse(QStringLiteral("NoRecieve"));
    for (const DeviceAllInfo& entry : g_scannedDevices) {
        const int receiverClass = ReceiverClassNumber(entry.DeviceType);
        if (!entry.UsbAddress.isEmpty() && !entry.Wired && receiverClass != 0) {
            g_receiverClass = receiverClass;
            CheckReceiverImageName = ImageName(ReceiverClassImageKey(receiverClass));
            break;
        }
    }
    if (g_receiverClass == 0)
        return Refuse(QStringLiteral("NoRecieve"));
    const bool receiverFound = SelectUpdateImage(ReceiverImageKind, m_host.ShownVersion(ReceiverImageKind),
                                                 CheckReceiverImageName, g_updateCid, modelId);
    const bool mouseFound = SelectUpdateImage(MouseImageKind, m_host.ShownVersion(MouseImageKind), mouseName,
                                              g_updateCid, modelId);
    g_mouseUpdateAvailable = mouseFound;
    if (receiverFound || mouseFound) {
        // The count also scales the progress: 2 gives each image half of the bar.
        g_updateImageCount = receiverFound && mouseFound ? 2 : 1;
        return true;
    }
    // Makes Start pass over the receiver stage and StartReceiverStage do nothing.
    ReceiverNoImage = true;
    return Refuse(QStringLiteral("newTips"));
}

bool UpdateStages::CheckRecovery(const QString& mouseName, int modelId)
{
    const DeviceAllInfo& entry = g_scannedDevices.first();
    const std::optional<UpdateFailRecord> failure = ReadUpdateFailInfo();
    // Without a failure record the single device merely lacks its partner, and the message names
    // the missing side: a cable mouse lacks the receiver, a receiver lacks the mouse on its cable.
    if (!failure)
        return Refuse(entry.Wired ? QStringLiteral("NoRecieve") : QStringLiteral("NoUSB"));
    // The device still visible must be the partner of the failed one: a cable mouse of the
    // recorded model after a receiver failure, a receiver of that model after a mouse failure.
    if (failure->type == ReceiverImageKind) {
        if (!entry.Wired || entry.Mid != failure->mid)
            return Refuse(QStringLiteral("NoUSB"));
    } else if (failure->type == MouseImageKind) {
        // Counts as one mouse in CountAndStart, where a mouse in boot mode is not among the
        // scanned cable mice, and makes EndStage go on to the mouse stage.
        MouseBootPending = 1;
        if (entry.Wired || entry.Mid != failure->mid)
            return Refuse(QStringLiteral("NoRecieve"));
    } else {
        return Refuse(QStringLiteral("Error"));
    }
    // The record holds the class as text. One that matches none of the four leaves g_receiverClass
    // at the 0 set by Check.
    for (const int receiverClass : {1, 2, 4, 8}) {
        if (failure->receiverClass == QString::number(receiverClass)) {
            g_receiverClass = receiverClass;
            RecoveryReceiverImageName = ImageName(ReceiverClassImageKey(receiverClass));
        }
    }
    if (entry.Cid != failure->cid)
        return Refuse(QStringLiteral("Error"));
    const bool receiverFailed = failure->type == ReceiverImageKind;
    // Without an image of the failed kind there is nothing to look for in boot mode.
    if (!SelectUpdateImage(failure->type, QString(), receiverFailed ? RecoveryReceiverImageName : mouseName,
                           failure->cid, modelId))
        return Refuse(QStringLiteral("Error"));
    // The local array keeps the bytes alive while the library reads them through the raw pointer.
    const QByteArray kept = KeptUpdateImage();
    // Preset to something other than 0 and 1, so a call that writes nothing ends in a refusal and
    // not in a start.
    int bootDevices = 5;
    UsbUpgradeC_FindBootDevices(reinterpret_cast<const unsigned char*>(kept.constData()), &bootDevices);
    if (bootDevices == 0)
        return Refuse(QStringLiteral("NoDevice"));
    if (bootDevices != 1)
        return Refuse(QStringLiteral("SameDevice"));
    const bool otherFound = receiverFailed
                                ? SelectUpdateImage(MouseImageKind, m_host.ShownVersion(MouseImageKind), mouseName,
                                                    g_updateCid, modelId)
                                : SelectUpdateImage(ReceiverImageKind, m_host.ShownVersion(ReceiverImageKind),
                                                    RecoveryReceiverImageName, g_updateCid, modelId);
    // The failed kind alone makes one image; a newer image for the partner makes it two.
    g_updateImageCount = otherFound ? 2 : 1;
    return true;
}

// Clears what the last run left, shows the running view and picks the first stage. The receiver
// normally goes first and EndStage chains the mouse; a mouse waiting in boot mode goes first only
// when no receiver image is found.
void UpdateStages::Start()
{
    if (UpgradeFlightsBase::GivenUpFlashRunning()) {
        m_host.ShowCheckMessage(QStringLiteral("FlashRunning"));
        return;
    }
    s_endViewShown = false;
    // The reason shown if no flash comes about; a stage that finds a better one replaces it, and
    // StartFlash clears it.
    noFlashReason_ = QStringLiteral("newTips");
    receiverEnded_ = mouseEnded_ = false;
    ResetBootCounts();
    m_host.ShowRunning();
    const bool receiverFound = SelectUpdateImage(ReceiverImageKind, m_host.ShownVersion(ReceiverImageKind),
                                                 RecoveryReceiverImageName, g_updateCid, ModelId());
    if (!receiverFound && MouseBootPending == 1) {
        StageChained = true;
        StartMouseStage();
    } else if (g_receiverUpdateState != StageRunning && g_mouseUpdateState != StageRunning && !MouseStageActive
               && !ReceiverNoImage) {
        BeginStage(ReceiverImageKind);
    } else if (ReceiverNoImage) {
        // Known to have nothing to flash: the receiver's part of this update is over.
        receiverEnded_ = true;
        m_host.SetUpgradeStyle(false);
        ClearUpdateMarks();
        Continue();
    }
    // The running view is already up, so a start that led to no stage must still give the dialog
    // an end.
    ShowEndIfNoneShown();
}

// Does nothing while a stage is active, because the end of that stage calls it again. Otherwise an
// empty reason means a flash was started, and a set one says why none was. The mark keeps a second
// call from showing another end.
void UpdateStages::ShowEndIfNoneShown()
{
    if (ReceiverStageActive || MouseStageActive || s_endViewShown)
        return;
    if (noFlashReason_.isEmpty()) {
        // A receiver flashed as the first of two images, and no mouse stage followed.
        ShowEndView(ProgressDone);
    } else {
        s_endViewShown = true;
        m_host.ShowCheckMessage(noFlashReason_);
    }
}

void UpdateStages::StartReceiverStage()
{
    // Taken before the stage begins, since FindImage builds the image name and picks the boot
    // count from it.
    g_receiverClass = UpdateReceiverClass();
    if (!ReceiverNoImage && !MouseStageActive)
        BeginStage(ReceiverImageKind);
}

void UpdateStages::StartMouseStage()
{
    if (g_selectedDevice.Wired) {
        // A selected cable mouse must also be the first scanned entry and of the same model.
        // Otherwise the end view is shown and no stage begins; ShowEndView sets its mark, so no
        // second message follows.
        const bool cableMouseFirst = !g_scannedDevices.isEmpty() && g_scannedDevices.first().Wired
                                     && g_scannedDevices.first().Mid == g_selectedDevice.Mid;
        if (!cableMouseFirst) {
            ShowEndView(ProgressWrongMouse);
            return;
        }
    }
    if (!MouseNoImage && !ReceiverStageActive)
        BeginStage(MouseImageKind);
    else if (MouseNoImage)
        m_host.ShowNoNewerFirmware();
}

void UpdateStages::Continue()
{
    ResetBootCounts();
    // The ended flags tie the state to this run: a StageDone left from an earlier update does not
    // count until the stage has ended again, because Start resets both flags.
    const auto doneOrNoImage = [](bool ended, int state) {
        return ended && (state == StageDone || state == StageNoImage);
    };
    if (g_mouseUpdateAvailable && doneOrNoImage(receiverEnded_, g_receiverUpdateState)) {
        StageChained = true;
        StartMouseStage();
    }
    if (g_receiverUpdateAvailable && doneOrNoImage(mouseEnded_, g_mouseUpdateState)) {
        StageChained = true;
        StartReceiverStage();
    }
}

void UpdateStages::BeginStage(int imageType)
{
    // The end view of a first stage must not pass for that of the stage now starting.
    s_endViewShown = false;
    g_updateBusy = true;
    UpdateStep = 0;
    m_host.SetWarningIcon(ReceiverImageKind, false);
    m_host.SetWarningIcon(MouseImageKind, false);
    // Keeps the scan off while the stage works on the device list. Finish turns it on again, and
    // EndStage clears the busy flag.
    g_scanEnabled = false;
    m_host.StartTimer(imageType);
    (imageType == ReceiverImageKind ? ReceiverStageActive : MouseStageActive) = true;
}

// Does one step per call. A smooth flash goes 0, 1, 2, then stays at 3 until the state leaves
// StageRunning, then goes to 4, and the next call ends the stage.
void UpdateStages::Step(int imageType, const QString& currentVersion)
{
    switch (UpdateStep) {
    case 0: FindImage(imageType, currentVersion); break;
    case 1: CountAndStart(imageType, currentVersion); break;
    case 2:
        // The flash was marked running when it started; an end that came at once stands.
        UpdateStep = 3;
        break;
    case 3:
        // Either the callback has changed the state, or Tick reports a flash silent for too long
        // and RecordFailure changes it; the following call then sees the change and moves on to 4.
        if (StageState(imageType) != StageRunning)
            UpdateStep = 4;
        else if (s_flights.Tick())
            RecordFailure(imageType);
        break;
    case 4: EndStage(imageType); break;
    default: break;
    }
}

void UpdateStages::FindImage(int imageType, const QString& currentVersion)
{
    // Stored globally because CountAndStart selects the image with them and RecordFailure writes
    // them into the record.
    g_updateCid = ConfigIni::Instance()->IntValue(QStringLiteral("Option"), QStringLiteral("CID"));
    g_updateMid = ModelId();
    bool found = false;
    if (imageType == MouseImageKind) {
        found = SelectUpdateImage(MouseImageKind, currentVersion, ImageName(QStringLiteral("MM")), g_updateCid,
                                  g_updateMid);
    } else {
        const QString name = ImageName(ReceiverClassImageKey(g_receiverClass));
        if (!ReceiverClassImageKey(g_receiverClass).isEmpty() && !name.isEmpty()) {
            found = SelectUpdateImage(ReceiverImageKind, QString(), name, g_updateCid, g_updateMid);
            if (found) {
                // The library finds devices in boot mode by the image they can take, so an image
                // must have been selected first. The count goes straight into the member for this
                // class.
                const QByteArray kept = KeptUpdateImage();
                UsbUpgradeC_FindBootDevices(reinterpret_cast<const unsigned char*>(kept.constData()),
                                            BootCount(g_receiverClass));
            }
        }
        // Every receiver beside the selected device counts, also beside a cable mouse.
        ReceiverPaths.clear();
        for (const DeviceAllInfo& entry : g_scannedDevices) {
            if (!entry.Wired)
                ReceiverPaths << entry.Path;
        }
    }
    // With class 0 the stage goes on even without an image. The device count then decides: a count
    // other than 1 ends the stage with its own reason, and a count of 1 leads to another selection
    // there.
    if (found || g_receiverClass == 0)
        UpdateStep = 1;
    else
        EndWithoutImage(imageType);
}

// Lets the flash start only with exactly one target, since StartFlash passes on an image but no
// device to choose.
void UpdateStages::CountAndStart(int imageType, const QString& currentVersion)
{
    int count = 0;
    if (imageType == MouseImageKind) {
        // A mouse in boot mode adds 1 to the cable mice: alone it gives 1 and may be flashed,
        // beside a cable mouse it gives 2 and is refused.
        count = MouseBootPending;
        for (const DeviceAllInfo& entry : g_scannedDevices)
            count += entry.Wired ? 1 : 0;
    } else {
        // Receivers in boot mode and in normal mode are added: one of either kind gives 1, one of
        // each gives 2.
        count = BootCountDM + BootCountD2M + BootCountD4M + BootCountD8M + ReceiverPaths.size();
    }
    if (count != 1) {
        if (count == 0)
            noFlashReason_ = imageType == ReceiverImageKind ? QStringLiteral("NoDevice") : QStringLiteral("WiredMode");
        else
            noFlashReason_ = QStringLiteral("SameDevice");
        // StageIdle is neither done nor without image, so Continue does not chain the other kind
        // after this.
        StageState(imageType) = StageIdle;
        Finish(imageType);
        if (StageChained)
            m_host.ShowCountNotice(imageType, count);
        else
            m_host.SetWarningIcon(imageType, true);
        StageChained = false;
        UpdateStep = 4;
        return;
    }
    bool found = false;
    if (imageType == MouseImageKind) {
        found = SelectUpdateImage(MouseImageKind, currentVersion, ImageName(QStringLiteral("MM")), g_updateCid,
                                  g_updateMid);
    } else {
        const std::array<int, 4> bootCounts{BootCountDM, BootCountD2M, BootCountD4M, BootCountD8M};
        const std::array<int, 4> classes{1, 2, 4, 8};
        int bootClass = 0;
        // The total is 1 here, so at most one class can have a count of 1; 0 means the receiver is
        // in normal mode.
        for (size_t i = 0; i < classes.size() && bootClass == 0; ++i)
            bootClass = bootCounts[i] == 1 ? classes[i] : 0;
        if (bootClass != 0) {
            // A receiver waiting in boot mode takes the image of its class, whatever its version.
            found = SelectUpdateImage(ReceiverImageKind, QString(), ImageName(ReceiverClassImageKey(bootClass)),
                                      g_updateCid, g_updateMid);
        } else {
            QString version = currentVersion;
            // Classes 2, 4 and 8 are asked for their version over USB; the others keep this key
            // and the version handed in.
            QString key = QStringLiteral("DM");
            if (g_receiverClass == 4 || g_receiverClass == 8 || g_receiverClass == 2) {
                key = ReceiverClassImageKey(g_receiverClass);
                int number = 0;
                // With no receiver in boot mode the total of 1 comes from the paths, so the first
                // entry is the one receiver.
                const QByteArray path = ReceiverPaths.value(0).toUtf8();
                version = UsbFinderC_GetSlaveVersion(path.constData(), &number)
                              ? DeviceAllInfo::VersionText(quint16(number))
                              : QString();
            }
            found = SelectUpdateImage(ReceiverImageKind, version, ImageName(key), g_updateCid, g_updateMid);
        }
    }
    if (found)
        StartFlash(imageType);
    else
        EndWithoutImage(imageType);
}

void UpdateStages::StartFlash(int imageType)
{
    const FlashDetails details{ConfigIni::Instance()->Value(QStringLiteral("Option"), QStringLiteral("CID")),
                               ConfigIni::Instance()->Value(Group(), QStringLiteral("MID"))};
    // From here a flash is under way, so there is no longer a reason for not flashing.
    noFlashReason_.clear();
    g_updateImageType = imageType;
    // Set before the flash starts: the callback may report the end at once on its own thread, and
    // a later write would cover that result and leave step 3 waiting.
    StageState(imageType) = StageRunning;
    if (!s_flights.Start(KeptUpdateImage(), imageType, details)) {
        // Refused before anything was flashed: the device is as it was.
        ShowEndView(ProgressFailed);
        StageState(imageType) = StageFailed;
        UpdateStep = 4;
        return;
    }
    UpdateStep = 2;
}

// The state comes before Finish, which acts on it. The mark set afterwards keeps
// StartReceiverStage or StartMouseStage from beginning this kind again.
void UpdateStages::EndWithoutImage(int imageType)
{
    noFlashReason_ = QStringLiteral("newTips");
    StageState(imageType) = StageNoImage;
    Finish(imageType);
    (imageType == ReceiverImageKind ? ReceiverNoImage : MouseNoImage) = true;
    UpdateStep = 4;
}

// A stage that ends before its flash comes through here twice, first directly and then from
// EndStage, so whatever is added must bear repeating. A failed or idle stage only turns the scan
// on again; its failure record stays for the repair.
void UpdateStages::Finish(int imageType)
{
    g_scanEnabled = true;
    switch (StageState(imageType)) {
    case StageNoImage:
        m_host.SetWarningIcon(imageType, false);
        if (imageType == MouseImageKind)
            m_host.ShowNoNewerFirmware();
        m_host.SetUpgradeStyle(false);
        ClearUpdateMarks();
        break;
    case StageDone:
        m_host.SetWarningIcon(imageType, false);
        RemoveUpdateFailInfo();
        m_host.SetUpgradeStyle(false);
        ClearUpdateMarks();
        (imageType == ReceiverImageKind ? g_receiverUpdateAvailable : g_mouseUpdateAvailable) = false;
        break;
    case StageRunning:
        m_host.SetWarningIcon(imageType, false);
        RemoveUpdateFailInfo();
        break;
    default: break;
    }
    UpdateStep = 4;
}

// Closes the stage and hands over to the next. The active flag falls first because StartMouseStage
// refuses to begin while the receiver stage is active, and Finish runs before Continue so that a
// finished kind is no longer marked as available.
void UpdateStages::EndStage(int imageType)
{
    (imageType == ReceiverImageKind ? ReceiverStageActive : MouseStageActive) = false;
    (imageType == ReceiverImageKind ? receiverEnded_ : mouseEnded_) = true;
    Finish(imageType);
    StageChained = false;
    // Must come before the next stage begins: BeginStage starts its own timer and sets the busy
    // flag, and doing this later would undo both.
    m_host.StopTimers();
    g_updateBusy = false;
    if (imageType == ReceiverImageKind) {
        // A mouse in boot mode is due whatever the receiver stage gave, so it does not go through
        // the conditions of Continue.
        if (MouseBootPending == 1) {
            StageChained = true;
            StartMouseStage();
        } else {
            Continue();
        }
    }
    // Stays quiet when the next stage has just begun, because that stage is marked active.
    ShowEndIfNoneShown();
}
