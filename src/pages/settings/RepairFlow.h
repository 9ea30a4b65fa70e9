#pragma once

// The repair after a failed firmware update. A failed flash leaves the record
// UpdateFailInfo ("T,C,I,M"); the check compares it with the devices of the home
// page and Config.ini, picks the shipped images and asks the device library how many
// devices in boot mode can take the image. The repair then flashes the receiver image
// first and, where it applies, the mouse image, chained from the library's callback.
// The record is removed when the stage of the failed kind succeeds and rewritten when
// a stage fails.
//
// The check and the start run on the GUI thread; the flashes' callback runs on the
// library's upgrade thread and reaches the dialogs only through PostMsg signals. A
// repair flash that stays silent as long as the update stages allow ends as failed;
// while a flash given up on still runs in the library, no repair starts.

#include <QString>

// What the repair dialog keeps between a check and a start.
struct RepairCheck {
    int FailureType = 0;       // 210 mouse, 211 receiver: the record's field 0
    QString DriveGroup;        // Config.ini group "Drive<i>" of the failed model
    QString ReceiverImageName; // image name of the record's receiver class
    bool Pending = false;      // a repair can start (set by the check, overwritten by a start)
    bool Automatic = false;    // started by BeginRepair: the device rules are skipped
    int Mode = 0;
};

// What the dialog shows of the repair.
class RepairHost {
public:
    virtual ~RepairHost() = default;
    // The notice view with the home table's text of `key` ("NoRecieve", "NoUSB",
    // "NotDevice", "MultiMouse", "MultiDongle", "SameDevice", "ErrorFile", "FlashRunning").
    virtual void ShowNotice(const QString& key) = 0;
    virtual void ShowRunning() = 0;
};

// Whether a repair can start now (the dialog then shows its ready view). Otherwise
// the host has shown a notice, or nothing when there is no usable record.
bool CheckRepairNeeded(RepairCheck& check, RepairHost& host);

// Starts the repair the last check (or BeginRepair) prepared. A repair that was not
// prepared by a check but automatically takes its model, customer and image names
// from the image the caller chose with SelectRepairImage.
void StartRepair(RepairCheck& check, RepairHost& host);

// One tick (a second) of the watch over the running repair flash (GUI thread): a flash
// silent for UpgradeFlightsBase::SilenceTicks ticks ends the repair as failed, with
// the record rewritten for its stage.
void RepairSilenceTick();
