#pragma once

// The user's files that could not be saved. Their writers report every save here; the
// first failure of a cause emits Failed, and the next one only after a save of that
// cause has succeeded again, so that the user is told once and not at every write. A
// failure that comes before anyone listens (a save in the top window's constructor)
// waits until the notice is there to tell it.

#include <QObject>

enum class SaveCause : int {
    FirmwareRecord = 0, // registry.ini: the record of a failed firmware update (the repair offered after a restart)
    Settings = 1,       // Macro.ini: language and start with the system
    MacroFile = 2,      // a macro file rebuilt from the mouse
    MouseVersion = 3,   // registry.ini: the mouse's firmware version
    UserFolder = 4,     // the per-user folder is refused, or holds entries it does not use (another user's, a
                        // file with a second name or one others may write): nothing is read or saved there
};

class SaveFailures : public QObject {
    Q_OBJECT
public:
    // Made on first use and never deleted.
    static SaveFailures* Instance();

    // A save of `cause` ended, `saved` or not; from any thread (the device library's
    // callbacks write the firmware record). While the per-user folder is refused, its
    // one notice stands for every other save.
    static void Note(SaveCause cause, bool saved);
    // Note() for a save of `cause` to the per-user file `file`: one refused because the one
    // rule refuses that file or the way to it (AppPaths::mayUse: a file with a second name or
    // one others may write, another user's entry...) is told as the per-user folder's, whose
    // notice names each such entry with what was seen there, and never as a full disk.
    static void NoteFile(SaveCause cause, bool saved, const QString& file);
    // Emits Failed for the failures noted while nobody listened; the listener calls it
    // once it is connected.
    static void TellUntold();
    // Every cause is told again (tests).
    static void ResetForTesting();

signals:
    // Emitted on the thread of the failed save; receivers connect queued.
    void Failed(int cause);

private:
    SaveFailures() = default;
    // Whether a notice is connected to Failed.
    bool Heard() const;
};
