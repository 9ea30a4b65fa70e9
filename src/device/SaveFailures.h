#pragma once

// The user's files that could not be saved. Their writers report every save here; the
// first failure of a cause emits Failed, and the next one only after a save of that
// cause has succeeded again, so that the user is told once and not at every write.

#include <QObject>

enum class SaveCause : int {
    FirmwareRecord = 0, // registry.ini: the failed-update record and the mouse version
    Settings = 1,       // Macro.ini: language and start with the system
    MacroFile = 2,      // a macro file rebuilt from the mouse
};

class SaveFailures : public QObject {
    Q_OBJECT
public:
    // Made on first use and never deleted.
    static SaveFailures* Instance();

    // A save of `cause` ended, `saved` or not; from any thread (the device library's
    // callbacks write the firmware record).
    static void Note(SaveCause cause, bool saved);
    // Every cause is told again (tests).
    static void ResetForTesting();

signals:
    // Emitted on the thread of the failed save; receivers connect queued.
    void Failed(int cause);

private:
    SaveFailures() = default;
};
