#pragma once

// The user's files that could not be saved. Their writers report every save here; the
// first failure of a cause emits Failed, and the next one only after a save of that
// cause has succeeded again, so that the user is told once and not at every write. A
// failure that comes before anyone listens (a save in the top window's constructor)
// waits until the notice is there to tell it.

#include <QObject>
#include <QStringList>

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
    // one others may write, another user's entry...) is never told as a full disk. In a refused
    // per-user folder it is the folder's; otherwise the file is told by FileRefused, once, and
    // again only after a save of it has worked (it may have become refused while the program
    // runs, after the start named what it found, or again after the user put it right).
    static void NoteFile(SaveCause cause, bool saved, const QString& file);
    // The entries the start's notice named (clean absolute paths): a file among them, or in a
    // folder among them, is not told by FileRefused again until a save of that file has worked.
    static void NamedAtTheStart(const QStringList& entries);
    // Whether `file` is, or lies in, an entry the start's notice named that no save of it has
    // put right since.
    static bool StillNamed(const QString& file);
    // Emits Failed for the failures noted while nobody listened; the listener calls it
    // once it is connected.
    static void TellUntold();
    // Every cause is told again (tests).
    static void ResetForTesting();

signals:
    // Emitted on the thread of the failed save; receivers connect queued.
    void Failed(int cause);
    // A save to `file` that the one rule refused, in a per-user folder that is used; as Failed.
    void FileRefused(const QString& file);

private:
    SaveFailures() = default;
    // NoteFile() for a file the one rule refuses in a per-user folder that is used.
    static void NoteRefused(const QString& file);
    // Whether a notice is connected to Failed.
    bool Heard() const;
};
