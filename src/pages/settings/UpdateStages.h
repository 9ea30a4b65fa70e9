#pragma once

// The settings page's firmware update: the receiver stage and the mouse stage, each a
// five-step machine that its page timer drives one step per tick, and the device
// library's upgrade callback that moves the progress bar and ends a flash. The page
// shows what happens through an UpdateStageHost; everything else (image scans,
// device counts, the library calls, the stage states and the update bookkeeping) is
// done here.
//
// A flash is marked running before the library is asked to start it, so that an end
// message can never be lost; a start the library refuses, and a flash from which no
// message arrives for StageSilenceTicks ticks, end the stage as failed. Every update
// ends in a view the user can close: a stage that ends without a flash says why.
// While a flash the stage gave up on still runs in the library, no update starts.

#include "pages/settings/UpgradeFlights.h"

#include <QString>
#include <QStringList>

#include <array>

// g_receiverUpdateState and g_mouseUpdateState.
enum UpdateStageState : int {
    StageIdle = 0,
    StageRunning = 1,
    StageDone = 2,
    StageFailed = 3,
    StageNoImage = 4,
};

// What the settings page shows of the stages. Image types are 211 (receiver stage)
// and 210 (mouse stage).
class UpdateStageHost {
public:
    virtual ~UpdateStageHost() = default;
    // The version the page shows for the stage's device ("" when none).
    virtual QString ShownVersion(int imageType) const = 0;
    virtual void SetWarningIcon(int imageType, bool shown) = 0;
    // The upgrade button's look: update available or not.
    virtual void SetUpgradeStyle(bool available) = 0;
    // The upgrade button says there is no newer firmware.
    virtual void ShowNoNewerFirmware() = 0;
    // The update check cannot start, a stage ended without a flash, or a flash given
    // up on still runs: the update dialog shows the text of this language key (or
    // keeps its message when the key is empty) in its error view.
    virtual void ShowCheckMessage(const QString& key) = 0;
    // A chained stage found `count` devices where one was needed.
    virtual void ShowCountNotice(int imageType, int count) = 0;
    // The update dialog shows its running view.
    virtual void ShowRunning() = 0;
    virtual void StartTimer(int imageType) = 0;
    virtual void StopTimers() = 0;
};

// The receiver class of the update (GUI thread: reads g_selectedDevice): the selected
// receiver's, or beside a selected cable mouse the class of the one receiver of a
// two-entry scan; 0 otherwise.
int UpdateReceiverClass();

class UpdateStages {
public:
    static constexpr int StageSilenceTicks = UpgradeFlightsBase::SilenceTicks;

    explicit UpdateStages(UpdateStageHost& host);

    // The update check: whether an update can start with the devices of the scan and
    // the shipped images (it keeps the images and counts them in g_updateImageCount),
    // or after a failed flash whether the device waiting in boot mode can be flashed.
    bool Check();
    // The user confirmed the update dialog.
    void Start();
    // Starts the receiver stage, or the mouse stage, when the other one is not active.
    void StartReceiverStage();
    void StartMouseStage();
    // After the receiver stage: the stages that are still due. Only a stage that ended
    // in this update (since the last Start) chains the other one: the states an earlier
    // update left behind chain nothing.
    void Continue();
    // One timer tick of the stage of `imageType`, whose device runs `currentVersion`.
    void Step(int imageType, const QString& currentVersion);

    int UpdateStep = 0;
    bool ReceiverStageActive = false;
    bool MouseStageActive = false;
    bool ReceiverNoImage = false;
    bool MouseNoImage = false;
    bool StageChained = false;
    int BootCountDM = 0;
    int BootCountD2M = 0;
    int BootCountD4M = 0;
    int BootCountD8M = 0;
    QStringList ReceiverPaths;
    QString DriveGroup;
    QString CheckReceiverImageName;
    QString RecoveryReceiverImageName;
    int MouseBootPending = 0;

private:
    bool Refuse(const QString& key);
    bool CheckMouseAndReceiver(const QString& mouseName, int modelId);
    bool CheckRecovery(const QString& mouseName, int modelId);
    void BeginStage(int imageType);
    void FindImage(int imageType, const QString& currentVersion);
    void CountAndStart(int imageType, const QString& currentVersion);
    void StartFlash(int imageType);
    void Finish(int imageType);
    void EndWithoutImage(int imageType);
    void EndStage(int imageType);
    void ResetBootCounts();
    // The update has ended: the dialog gets a view the user can close when no flash gave one.
    void ShowEndIfNoneShown();
    int* BootCount(int receiverClass);

    UpdateStageHost& m_host;
    // The receiver stage, the mouse stage has ended (or had nothing to flash) in this update.
    bool receiverEnded_ = false;
    bool mouseEnded_ = false;
    // Language key of why the stage that ended last flashed nothing; empty after a flash.
    QString noFlashReason_;
};
