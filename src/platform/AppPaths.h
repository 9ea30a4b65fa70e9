#pragma once

// The program's two folders, the gate every reader and writer of the per-user folder
// passes, and the opening of a per-user file for reading.

#include "platform/OutsideFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QStandardPaths>
#include <QString>

#include <functional>
#include <optional>

class QFile;
class QObject;

namespace platform {

// Why the per-user folder is not used; None while it is.
enum class UserRootRefusal {
    None,
    OtherOwner, // the folder, or the folder a link in its place leads to, belongs to another user
    OpenParent, // others may change a folder of the user's on the way (writable without the sticky bit)
    // Others may change a folder on the way that the user cannot close: another user's (or
    // their link), or root's open to all. Only keeping the files out of it, or an
    // administrator, helps.
    ForeignParent,
    // Entries only, never the folder itself: a regular file of the user's own that is not
    // used, which only the user can tell from one another user placed.
    SecondName,       // it has another name elsewhere (a hard link): the other name may lie anywhere
    WritableByOthers, // another user or group may write it (its mode or an ACL)
};

// An entry inside the per-user folder that is not used: another user's (OtherOwner), a file
// with a second name (SecondName) or one that others may write (WritableByOthers), or one
// leading through a folder others may change (OpenParent, or ForeignParent where that folder
// is not the user's); `fix` is the entry to remove, the file to mend (which may be where a
// link of the user's leads) or the folder to close. `entry` is the path every reader and writer
// reaches it by (userPath()); `fix` the text a notice shows (ShownPath()).
struct UserFolderEntry {
    QString entry;
    QString fix;
    UserRootRefusal cause;
};

// The program's two folders: the one of the executable, beneath which the
// shipped data lies, and the per-user folder for everything the program keeps.
class AppPaths {
public:
    // No trailing '/'. A folder whose name is bytes that are no text in the file-name encoding (a
    // Latin-1 "café" under a UTF-8 locale), which Qt's text of it does not reach, is reached by
    // those bytes: held open for the rest of the run, wherever it stands, and named through its
    // descriptor (/proc/self/fd/<n>), as WritableLocation() reaches such a folder.
    static QString appDir();
    // The program's folder named readably (each name that is no text read as Latin-1) where
    // appDir() cannot reach it (such a name, and no /proc); "" where it does.
    static QString unreachedAppDir();
    static QString userRoot();                   // no trailing '/'
    static QString userPath(const QString& rel); // userRoot() + '/' + rel
    // At every start: checks the way to the per-user folder by the one rule (WalkPath in
    // FolderRule.h) and makes it with mode 0700 where it is missing, only where that way
    // passes (as makeFolder() does): a folder of the user's that others may write (an older
    // release made it under umask 002), or the one a link of the user's in its place leads
    // to, and every folder inside it, is closed with a log line; then each entry of the folder
    // itself that another user placed, that is a file with a second name or one that others may
    // write, or that leads through a folder others may change, is found (refusedEntries()); what
    // lies deeper is left to
    // searchRefusedEntries(), once the window has painted. The folder is refused only when
    // the user cannot own or fix it (UserRootRefusal, refusedFolder() the one to fix); then
    // nothing there is read or written for the rest of the run: mayUse() refuses every path
    // inside it. A folder that cannot be made at all counts as the user's: every read and
    // write fails there anyway, as on a read-only disk. The way is judged and the folder made by
    // the bytes the environment names, whatever text they are (WritableLocation).
    static UserRootRefusal claimUserRoot();
    static UserRootRefusal userRootRefusal();
    // The folder to fix of a refused per-user folder: itself, what a link in its place leads
    // to, or the folder on the way that others may change.
    static QString refusedFolder();
    // The entries inside the per-user folder that are not used, each with the entry or folder
    // to fix, in the order of their paths: those of the folder itself that claimUserRoot()
    // found, and once refusedEntriesSearched(), every one the search found.
    static QList<UserFolderEntry> refusedEntries();
    // The search of everything below the per-user folder claimed at start for entries that
    // are not used, which the start leaves until the window has painted: it runs on another
    // thread, closing the user's open folders on its way (with a log line), and hands its
    // findings to refusedEntries() on the GUI thread, then calls `searched` there.
    // Nothing is handed over when the folder is refused, claimed again meanwhile, `context`
    // is gone by then or the application is about to quit; the search stops at its next entry
    // then, so that the program's end never waits for the rest of a large folder. What it
    // finds in the files of the folder `keep` below it is kept for that folder's listing
    // (JudgedFolder).
    static void searchRefusedEntries(QObject* context, const std::function<void()>& searched,
                                     const QString& keep = QString());
    // Whether refusedEntries() holds what the search of the whole folder found.
    static bool refusedEntriesSearched();
    // Every entry below `folder`, a folder inside the per-user folder that mayUse() allows, that
    // is not used, found at once: a clean-up leaves a folder holding one as it is.
    static QList<UserFolderEntry> refusedEntriesIn(const QString& folder);
    // Whether `path` may be read or written: asked at every access. A path outside the
    // per-user folder is the caller's choice (an export); inside it, the folder must not be
    // refused and the whole way to `path` must keep the one rule (WalkPath): every folder on
    // it the user's or root's and closed to others, every link on it the user's, leading
    // only through such folders, and every entry inside the folder the user's own (a regular
    // file there with one name, which no one else may write).
    static bool mayUse(const QString& path);
    // Why mayUse() refuses `path` inside a per-user folder that is not refused itself: the
    // entry on the way to it that is not used, with its cause and what to fix, as
    // refusedEntries() tells it; nothing when `path` may be used, lies outside, or the whole
    // folder is refused.
    static std::optional<UserFolderEntry> refusedEntryOf(const QString& path);
    // Makes the folder `path` and the folders missing on the way to it (mode 0700), each
    // only once the way to its parent has passed the rule, through the parent's opened
    // descriptor, and judges what was made before it is used (MakeFolder in FolderRule.h).
    // Nothing inside a refused per-user folder. Whether `path` is a folder now whose way keeps
    // the rule.
    static bool makeFolder(const QString& path);
    static void setAppDirForTesting(const QString& dir);   // empty restores
    static void setUserRootForTesting(const QString& dir); // empty restores; the folder counts as claimed
};

// QStandardPaths::writableLocation, where a relative XDG_DATA_HOME or XDG_CONFIG_HOME is
// ignored, as the base-directory rules say, and the default folder beneath home is used. A
// folder the environment names (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, or HOME for the
// defaults beneath it) by bytes that are no text in the file-name encoding (a Latin-1 "café"
// under a UTF-8 locale), whose text Qt reads with the replacement character and which then names
// another folder, is reached by the bytes it is named by: the folder of its last such name is held
// open for the rest of the run, once it stands and the way to it keeps the rule, and the text is
// a path through that descriptor (/proc/self/fd/<n>), which every reader and writer follows.
// Where such a folder does not stand (yet), no text reaches it: the configuration and runtime
// folders are then "", so that nothing is made beside it under the name's lossy text (the runtime
// folder is first made by its bytes, as Qt makes its own: ReachNamedLocation); the data folder,
// which the start makes, gives Qt's text as before. The names of today, text as they are, give
// the text they always gave. The answer for the data and configuration folders is kept while the
// environment reads the same.
QString WritableLocation(QStandardPaths::StandardLocation location);

// Where XDG_RUNTIME_DIR names a folder by bytes that are no text, Qt, which reads the name as
// text, would make a folder of that text beside it as it starts: before the application object
// exists, Qt is handed the folder itself, made where it is missing and reached by its bytes
// (WritableLocation), or where it cannot be reached, the per-user folder, which then holds the
// single-instance lock; programs the program starts get the variable as it was given
// (SetOwnVariable). A name that is text is left as it is.
void GiveQtTheRuntimeFolder();

// Reaches the folder the environment names for `location` by bytes that are no text, for a
// writer there: with `make`, one that does not stand yet is made by those bytes, with the folders
// missing on the way (0700, each judged by the one rule once made: MakeFolder in FolderRule.h), as
// the start makes the data folder; WritableLocation then reaches it. Done where it is reached, or
// nothing of it stands and `make` is not asked, and for a name that is text, which is left to Qt
// and to the writer as ever; Refused where the way to it breaks the rule (nothing made); Failed
// where the system refuses (no permission, a file in its place).
OutsideFileResult ReachNamedLocation(QStandardPaths::StandardLocation location, bool make);

// The text a notice or a log line shows for the native path `native`: a path through a folder
// held open (WritableLocation) as the folder the environment names, with its name read as text.
QString ShownPath(const QByteArray& native);

// Whether `path` is a link, or is reached through a folder of the per-user folder that
// is one. Links are the user's arrangement and every reader and writer follows them, but
// the clean-ups never do: they remove only what the program itself made.
bool ReachedThroughLink(const QString& path);

// Whether the whole way to `path`, wherever it lies, keeps the one rule of mayUse(): a
// clean-up removes a file outside the per-user folder (a temporary beside a link's target)
// only through such a way.
bool WayKeepsTheRule(const QString& path);
// The same for the absolute, clean path `native`, by the bytes of its names.
bool WayKeepsTheRule(const QByteArray& native);

// Whether the text `path` reaches the entry it stands for. A name whose bytes are not text in
// the file-name encoding (a Latin-1 "café.ini" read as UTF-8) reads with the replacement
// character (U+FFFD) in their place, and that text gives other bytes back: false where a name on
// the way holds that character and its folder holds an entry whose other bytes read as the same
// name (the text may stand for that entry, which it never reaches, and may reach another one).
// Nothing is read or written by such a text; a path that holds no such character is true.
bool TextReachesItsEntry(const QString& path);

// Makes the new file `file` (its name set; nothing may stand there yet) and leaves it open for
// writing, a file only the user may write (0600, whatever the umask or a folder's default ACL:
// KeepWritesToUser in FolderRule.h). Whether it was made.
bool CreateUserFile(QFile* file);
// The same for the new file at the native path `native`, by the bytes of its name; `file` (its
// name left empty) is then open on it.
bool CreateUserFile(QFile* file, const QByteArray& native);

// The same for a file the program has just made by a means that leaves its mode to the umask
// (a lock file), at `path`, a link not followed.
void KeepFileToUser(const QString& path);

enum class UserFileOpen {
    Opened,
    Missing,    // no such file (nothing to warn about)
    Refused,    // inside a refused per-user folder: not read
    NotRegular, // a FIFO, a device, a folder...: unreadable, warned as a malformed file
    Failed,     // cannot be read (file->errorString() says why)
};
// Opens `file` (its name set) for reading when it is, after links, a regular file. A FIFO
// is never waited on: it is opened without blocking and then refused. A file inside the
// per-user folder is read only when mayUse() allows it and it is the user's own, with one
// name only (no hard link), and no one else may write it, as the file opened shows
// (OpenedFileFault in FolderRule.h).
UserFileOpen OpenUserFileForReading(QFile* file);
// The same for a file anywhere, one the user picks (an import): regular files only, never
// waited on, whoever owns the folder. The caller checks file->size() before it reads. A name
// that does not reach its entry (TextReachesItsEntry: a name chosen in a file dialog whose bytes
// are not text) is Failed, and nothing is opened. `extra` is added to the read-only mode
// (Unbuffered: each read goes to the file, and bytes sought past are never read).
UserFileOpen OpenRegularFileForReading(QFile* file, QIODevice::OpenMode extra = {});

} // namespace platform
