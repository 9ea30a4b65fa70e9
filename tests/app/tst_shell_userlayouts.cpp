// The per-user folder as users arrange it. A folder the user owns is used whatever its
// mode or ACL (group and other write and the ACL's named entries are taken away, inside it
// too); one the user cannot own or fix (another owner, a folder on the way that others may
// swap, by its mode or an ACL) is neither read nor written, and its notice names why and the
// folder to fix. What another user placed in it, a hard link (a second name of a file that
// may lie anywhere), a file of the user's that others may write (its mode, a group that holds
// others, or an ACL: whoever could may have put their text in it, and may hold it open still),
// and a link of the user's leading through a folder others may change, is neither followed,
// read nor written, each told at every start with what was seen there; the user's own files
// (0600, 0644, 0664 in the user's private group) are read and written, and the program's own
// writes make no file others may write, whatever the umask; the clean-up of temporaries
// removes only its own records, never through a link nor "..", and a relative XDG_DATA_HOME counts for
// nothing; a missing folder, the per-user folder too, is made only where the way to it
// passes, and not where that way changed since it was checked. Links the user placed inside
// are followed by every reader and writer, a save replacing the link's target whole and
// keeping the link; a FIFO in a file's place is unreadable, never waited on; and a full
// system temp folder stops no save.

#include "DialogAnswers.h"
#include "NativeNames.h"
#include "OtherUserLayouts.h"
#include "TestAccounts.h"
#include "WritableByAcl.h"
#include "tst_shell_support.h"

#include "app/ProgramStart.h"
#include "app/SelfUpdate.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/SaveFailures.h"
#include "device/SaveTemporaries.h"
#include "device/SaveWhole.h"
#include "device/UpdateRecords.h"
#include "language/LanguageTables.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"
#include "platform/AppPaths.h"
#include "platform/FolderRule.h"
#include "platform/RegistryStore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTextEdit>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using kvtest::TestAccounts;
using namespace shelltest;

namespace {

constexpr uid_t OtherUser = 4242;
const QByteArray SavedMacro = "1\n0x05 1 0\n";
const QByteArray UsersNotes = "the user's notes\n";
const QByteArray PlantedRecord =
    "[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\n"
    "UpdateFailInfo=\"210,4,10,3\"\n";

// Where a row's files lie: the per-user folder (base/data/KV390X) and the user's own
// folder outside it (base/outside).
struct Places {
    QDir base;
    QString root;
    QDir outside;
    QString User(const char* rel) const { return root + QLatin1Char('/') + QLatin1String(rel); }
};

// Builds a row's layout; false when it cannot be built.
using Layout = std::function<bool(const Places&)>;
// A row's own checks once the start and every save have run.
using Check = std::function<void(const Places&)>;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

// The bytes of a regular file; a FIFO is never opened.
QByteArray Read(const QString& path)
{
    struct stat entry { };
    QFile file(path);
    if (::stat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode)
        || !file.open(QIODevice::ReadOnly))
        return QByteArray("(no regular file)");
    return file.readAll();
}

bool Link(const QString& path, const QString& target)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::link(target, path);
}

// `path` moved to `target` and a link to it left in its place.
bool MoveAndLink(const QString& path, const QString& target)
{
    return QDir().mkpath(QFileInfo(target).absolutePath()) && QDir().rename(path, target) && Link(path, target);
}

// `path` moved to the native path `target` (a name that is no UTF-8 text) and a link to it left
// in its place.
bool MoveAndLinkNative(const QString& path, const QByteArray& target)
{
    const QByteArray native = QFile::encodeName(path);
    return ::rename(native.constData(), target.constData()) == 0
           && ::symlink(target.constData(), native.constData()) == 0;
}

bool Fifo(const QString& path)
{
    QFile::remove(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

mode_t Mode(const QString& path)
{
    struct stat entry { };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode : 0;
}

// The owner of `path` and of everything in it, links themselves included.
bool GiveAway(const QString& path)
{
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (::lchown(QFile::encodeName(it.next()).constData(), OtherUser, OtherUser) != 0)
            return false;
    return ::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
}

// `path` made a second name of the file `target` (a hard link), which all may write, as
// another user may make of a file of the user's while the folder is open to them.
bool HardLink(const QString& path, const QString& target)
{
    QFile::remove(path);
    return ::chmod(QFile::encodeName(target).constData(), 0666) == 0 && QDir().mkpath(QFileInfo(path).absolutePath())
           && ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

nlink_t Names(const QString& path)
{
    struct stat entry { };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_nlink : 0;
}

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The text of a save's record in Saving, naming `temporary`.
QByteArray RecordText(const QString& temporary)
{
    return "KV390X temporary record\n" + QFile::encodeName(temporary) + '\n';
}

// Descriptors another user holds on files of the user's, closed with the last row that uses them.
struct HeldFiles {
    std::vector<int> descriptors;
    ~HeldFiles()
    {
        for (int fd : descriptors)
            ::close(fd);
    }
    // Writes `bytes` through every held descriptor, over what the file held.
    bool WriteAll(const QByteArray& bytes) const
    {
        for (int fd : descriptors) {
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
                return false;
        }
        return true;
    }
};

// `path` made, through a descriptor held on `first` (a file of the user's that all may write,
// holding `bytes`), a second name of it, and `first` then removed: a file of one name again,
// which another user still writes through the descriptor, kept in `held`.
bool LinkThroughHeld(const QString& first, const QString& path, const QByteArray& bytes, HeldFiles* held)
{
    if (!Write(first, bytes) || !SetMode(first, 0666))
        return false;
    const int fd = ::open(QFile::encodeName(first).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    held->descriptors.push_back(fd);
    const QByteArray through = "/proc/self/fd/" + QByteArray::number(fd);
    QFile::remove(path);
    return ::linkat(AT_FDCWD, through.constData(), AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW)
               == 0
           && QFile::remove(first);
}

// Every entry below `folder`, links not followed, that its group or others may write.
QStringList WritableByOthers(const QString& folder)
{
    QStringList open;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!S_ISLNK(Mode(path)) && (Mode(path) & (S_IWGRP | S_IWOTH)))
            open << path;
    }
    return open;
}

// The owner of `path` itself, a link not followed.
bool GiveAwayEntry(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
}

// What another user does from a second thread, while the program waits: `folder` moved
// aside (to folder.before) and their link to `target` put in its place.
void ExchangeForTheirLink(const QString& folder, const QString& target)
{
    std::thread other([&folder, &target] {
        QDir().rename(folder, folder + QStringLiteral(".before"));
        QFile::link(target, folder);
        GiveAwayEntry(folder);
    });
    other.join();
}

// An access ACL on the folder `path` that lets another user write it (setfacl -m u:<other>:rwx).
bool LetAnotherUserWrite(const QString& path)
{
    return acltest::GiveNamedEntry(path, acltest::NamedUser, OtherUser);
}

// What another user places in an open per-user folder: Macro.ini and usersetting as links
// to the user's notes and documents, and a registry.ini that asks for a repair.
bool Plant(const Places& at)
{
    return Write(at.outside.filePath("docs/notes.txt"), UsersNotes) && QFile::remove(at.User("Macro.ini"))
           && Link(at.User("Macro.ini"), at.outside.filePath("docs/notes.txt")) && GiveAwayEntry(at.User("Macro.ini"))
           && QDir(at.User("usersetting")).removeRecursively()
           && Link(at.User("usersetting"), at.outside.filePath("docs")) && GiveAwayEntry(at.User("usersetting"))
           && Write(at.User("registry.ini"), PlantedRecord) && GiveAwayEntry(at.User("registry.ini"));
}

// XDG_DATA_HOME names the folder above the per-user folder by a Latin-1 name ("café", é the one
// byte E9, no text under a UTF-8 locale): the program reaches it by those bytes, the test by a
// link "data" of its own, whose name is text.
bool Latin1DataHome(const Places& at)
{
    const QByteArray data = QFile::encodeName(at.base.filePath("data"));
    const QByteArray named = QFile::encodeName(at.base.path()) + '/' + kvtest::Latin1Cafe();
    qputenv("XDG_DATA_HOME", named);
    return QFile::encodeName(QFile::decodeName(named)) != named && ::rename(data.constData(), named.constData()) == 0
           && ::symlink(named.constData(), data.constData()) == 0;
}

// The paths a notice names, one a line, as a row lays them out.
using Paths = std::function<QStringList(const Places&)>;

// What a row expects of the start and the saves besides its own checks.
struct Expect {
    QString refusal;            // the notice's text key; empty when nothing is refused
    Paths fixes;                // the folders or entries the notice names
    bool readable = true;       // the user's Macro.ini and registry.ini are read
    bool folderRefused = false; // the whole per-user folder: nothing at all changes
    bool settingsSaved = true;  // Macro.ini
    bool macrosSaved = true;
    bool left = false;          // Macro.ini, registry.ini and the image cache could not be read: left as they are
    QStringList listed{"Keep"}; // the macro list after the start
};

// What a shown notice said: its text, and the folders or entries it names, one a line.
struct Notice {
    QString text;
    QStringList paths;
};

// Whether the search of the whole per-user folder, which the start leaves until the window has
// painted, has handed its findings over (or the folder is refused and nothing is searched).
bool EntriesSearched()
{
    return platform::AppPaths::userRootRefusal() != platform::UserRootRefusal::None
           || platform::AppPaths::refusedEntriesSearched();
}

// The notices shown until the search is done and a few passes of the event loop after it.
QList<Notice> TakeFolderNotices()
{
    QList<Notice> notices;
    QElapsedTimer waited;
    waited.start();
    for (int pass = 0; pass < 5; pass += EntriesSearched() || waited.hasExpired(10000) ? 1 : 0) {
        if (!EntriesSearched())
            QThread::msleep(1);
        AnswerNextWith([&notices](SmallDialog& dialog) {
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
            const auto* paths = dialog.findChild<QTextEdit*>(QStringLiteral("PathList"));
            notices << Notice{label ? label->text() : QString(),
                              paths ? paths->toPlainText().split(QLatin1Char('\n')) : QStringList()};
            ClickIn(&dialog, "NewHong");
        });
        QCoreApplication::processEvents();
        ClearAnswers();
    }
    return notices;
}

// What the start does after it prepared the per-user folder and before it builds the window.
void CleanUpAsTheStart()
{
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Log")));
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Exception")));
    RemoveLeftoverUpdateFolders();
    MacroIni::Instance()->ReloadForTesting();
}

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Expect)

class TstShellUserLayouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyReaderAndWriterTakesTheLayout_data();
    void everyReaderAndWriterTakesTheLayout();
    void aFolderIsMadeOnlyWhereItsWayStillPasses();
    void theAccountsAreReadOnlyWhereAFileNeedsThem_data();
    void theAccountsAreReadOnlyWhereAFileNeedsThem();
    void theAdvisedFreshCopyIsUsedWhateverTheUmask_data();
    void theAdvisedFreshCopyIsUsedWhateverTheUmask();

private:
    // The variables a row may change, as they were.
    QHash<QByteArray, std::optional<QByteArray>> environment_;
    QString workingFolder_;
    mode_t umask_ = 022; // the process's, as it was
};

void TstShellUserLayouts::initTestCase()
{
    workingFolder_ = QDir::currentPath();
}

void TstShellUserLayouts::init()
{
    // The user's files as the usual umask makes them, whatever the one the tests run under.
    umask_ = ::umask(022);
    for (const QByteArray& name : {QByteArray("TMPDIR"), QByteArray("HOME"), QByteArray("XDG_DATA_HOME")})
        environment_.insert(name,
                            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
}

void TstShellUserLayouts::cleanup()
{
    for (auto it = environment_.cbegin(); it != environment_.cend(); ++it) {
        if (it.value())
            qputenv(it.key(), *it.value());
        else
            qunsetenv(it.key());
    }
    QDir::setCurrent(workingFolder_);
    ::umask(umask_);
    platform::AppPaths::setUserRootForTesting(QString());
    SetAfterSaveStepForTesting({});
    platform::SetAfterWalkForTesting({});
    ClearAnswers();
    QApplication::setQuitOnLastWindowClosed(true);
    QVERIFY(!TestAccounts::InUse() || TestAccounts::Restore());
}

void TstShellUserLayouts::everyReaderAndWriterTakesTheLayout_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<Check>("check");
    QTest::addColumn<bool>("byEnvironment"); // the per-user folder is where the environment puts it
    QTest::addColumn<bool>("needsAccounts"); // the layout lays out accounts of its own (TestAccounts)

    const Check none = [](const Places&) {};
    const auto row = [](const char* name, Layout layout, bool needsRoot, const Expect& expect, Check check,
                        bool needsAccounts = false) {
        QTest::newRow(name) << layout << needsRoot << expect << check << false << needsAccounts;
    };
    const auto used = [row](const char* name, Layout layout, Check check, bool readable = true) {
        Expect expect;
        expect.readable = readable;
        row(name, layout, false, expect, check);
    };
    // Refused whole; the notice names `fix`.
    const auto refused = [row, none](const char* name, Layout layout, bool needsRoot, const char* refusal, Paths fix) {
        Expect expect;
        expect.refusal = QString::fromLatin1(refusal);
        expect.fixes = fix;
        expect.readable = false;
        expect.folderRefused = true;
        expect.settingsSaved = false;
        expect.macrosSaved = false;
        expect.listed.clear();
        row(name, layout, needsRoot, expect, none);
    };
    const auto path = [](const char* rel) {
        return Paths([rel](const Places& at) { return QStringList{at.base.filePath(rel)}; });
    };
    // Used, but for what another user placed there (Plant), each entry named.
    Expect plantedEntries;
    plantedEntries.refusal = QStringLiteral("UserFolderForeignEntry");
    plantedEntries.fixes = [](const Places& at) {
        return QStringList{at.User("Macro.ini"), at.User("registry.ini"), at.User("usersetting")};
    };
    plantedEntries.readable = false;
    plantedEntries.settingsSaved = false;
    plantedEntries.macrosSaved = false;
    plantedEntries.listed.clear();
    const auto planted = [row, plantedEntries](const char* name, Layout layout) {
        const Check check = [](const Places& at) {
            QCOMPARE(Mode(QFileInfo(at.root).canonicalFilePath()) & 07777, mode_t(0700));
            QCOMPARE(
                QDir(at.outside.filePath("docs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{"notes.txt"});
            QCOMPARE(Read(at.outside.filePath("docs/notes.txt")), UsersNotes);
            QCOMPARE(QFileInfo(at.User("Macro.ini")).symLinkTarget(), at.outside.filePath("docs/notes.txt"));
            QCOMPARE(QFileInfo(at.User("usersetting")).symLinkTarget(), at.outside.filePath("docs"));
            QCOMPARE(Read(at.User("registry.ini")), PlantedRecord);
        };
        row(name, layout, true, plantedEntries, check);
    };

    used(
        "the user's own folder, 0775",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.root).constData(), 0775) == 0; },
        [](const Places& at) { QCOMPARE(Mode(at.root) & 07777, mode_t(0700)); });
    used(
        "the user's own folder, 0777",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.root).constData(), 0777) == 0; },
        [](const Places& at) { QCOMPARE(Mode(at.root) & 07777, mode_t(0700)); });
    used(
        "its parent is writable by all with the sticky bit",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.base.filePath("data")).constData(), 01777) == 0; },
        none);
    refused(
        "a folder of another user", [](const Places& at) { return GiveAway(at.root); }, true, "UserFolderOtherOwner",
        path("data/KV390X"));
    refused(
        "a link to a folder of another user",
        [](const Places& at) {
            return MoveAndLink(at.root, at.outside.filePath("theirs")) && GiveAway(at.outside.filePath("theirs"));
        },
        true, "UserFolderOtherOwner", path("outside/theirs"));
    refused(
        "its parent is writable by another user, no sticky bit",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.base.filePath("data")).constData(), 0777) == 0; },
        false, "UserFolderOpenParent", path("data"));
    refused(
        "a folder two levels up is writable by another user, no sticky bit",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.base.path()).constData(), 0777) == 0; }, false,
        "UserFolderOpenParent", [](const Places& at) { return QStringList{at.base.path()}; });
    refused(
        "a folder two levels up belongs to another user",
        [](const Places& at) {
            return ::chown(QFile::encodeName(at.base.path()).constData(), OtherUser, OtherUser) == 0;
        },
        true, "UserFolderForeignParent", [](const Places& at) { return QStringList{at.base.path()}; });
    refused(
        "an ACL lets another user write the folder above, 0700 by its mode",
        [](const Places& at) {
            return ::chmod(QFile::encodeName(at.base.filePath("data")).constData(), 0700) == 0
                   && LetAnotherUserWrite(at.base.filePath("data"));
        },
        false, "UserFolderOpenParent", path("data"));
    planted("another user's links and record in the user's 0777 folder",
            [](const Places& at) { return ::chmod(QFile::encodeName(at.root).constData(), 0777) == 0 && Plant(at); });
    planted("another user's links and record in a 0770 folder of a group of others", [](const Places& at) {
        return ::chown(QFile::encodeName(at.root).constData(), ::geteuid(), OtherUser) == 0
               && ::chmod(QFile::encodeName(at.root).constData(), 0770) == 0 && Plant(at);
    });
    planted("another user's links and record through the user's link to a 0777 folder", [](const Places& at) {
        return MoveAndLink(at.root, at.outside.filePath("shared"))
               && ::chmod(QFile::encodeName(at.outside.filePath("shared")).constData(), 0777) == 0 && Plant(at);
    });

    // A link in Saving named like a save's record, leading to a file of the user's.
    const auto recordLike = [](const Places& at) {
        return Write(at.outside.filePath("docs/notes.20261215"), UsersNotes)
               && Link(at.User("Saving/notes.20261215"), at.outside.filePath("docs/notes.20261215"));
    };
    const Check notesKept = [](const Places& at) {
        QCOMPARE(Read(at.outside.filePath("docs/notes.20261215")), UsersNotes);
        QCOMPARE(QFileInfo(at.User("Saving/notes.20261215")).symLinkTarget(),
                 at.outside.filePath("docs/notes.20261215"));
    };
    Expect foreignRecord;
    foreignRecord.refusal = QStringLiteral("UserFolderForeignEntry");
    foreignRecord.fixes = [](const Places& at) { return QStringList{at.User("Saving/notes.20261215")}; };
    row(
        "another user's link named like a record in the open Saving",
        [recordLike](const Places& at) {
            return recordLike(at) && GiveAwayEntry(at.User("Saving/notes.20261215"))
                   && ::chmod(QFile::encodeName(at.User("Saving")).constData(), 0777) == 0
                   && ::chmod(QFile::encodeName(at.root).constData(), 0777) == 0;
        },
        true, foreignRecord,
        [notesKept](const Places& at) {
            notesKept(at);
            QCOMPARE(Mode(at.root) & 07777, mode_t(0700));
            QCOMPARE(Mode(at.User("Saving")) & 07777, mode_t(0700));
        });
    used("the user's own link named like a record in Saving", recordLike, notesKept);

    // A hard link in Saving of a file of the user's that holds a record's text naming itself:
    // told as a file with a second name, never followed nor removed.
    Expect secondNameRecord = foreignRecord;
    secondNameRecord.refusal = QStringLiteral("UserFolderSecondName");
    row(
        "a hard link named like a record in Saving",
        [](const Places& at) {
            const QString notes = at.outside.filePath("docs/notes.20261215");
            return Write(notes, RecordText(notes)) && HardLink(at.User("Saving/notes.20261215"), notes);
        },
        false, secondNameRecord,
        [](const Places& at) {
            const QString notes = at.outside.filePath("docs/notes.20261215");
            QCOMPARE(Read(notes), RecordText(notes));
            QCOMPARE(Names(at.User("Saving/notes.20261215")), nlink_t(2));
        });

    // A file of the user's that all may write (made under a umask of 000), into which another
    // user wrote a record's text naming the user's notes outside and which they moved into
    // Saving: told as a file others may write, never followed nor removed. With the folders
    // open at the start or closed before it, in a sticky Saving, and naming the notes through
    // "..".
    Expect openRecord = foreignRecord;
    openRecord.refusal = QStringLiteral("UserFolderWritableByOthers");
    const auto openRecordRow = [row, openRecord](const char* name, bool throughParent,
                                                 std::function<bool(const Places&)> folders) {
        const auto named = [throughParent](const Places& at) {
            return throughParent ? at.User("Saving/../../../outside/docs/notes.20261215")
                                 : at.outside.filePath("docs/notes.20261215");
        };
        row(
            name,
            [named, folders](const Places& at) {
                return Write(at.outside.filePath("docs/notes.20261215"), UsersNotes)
                       && Write(at.User("Saving/notes.20261215"), RecordText(named(at)))
                       && SetMode(at.User("Saving/notes.20261215"), 0666) && folders(at);
            },
            false, openRecord,
            [named](const Places& at) {
                QCOMPARE(Read(at.outside.filePath("docs/notes.20261215")), UsersNotes);
                QCOMPARE(Read(at.User("Saving/notes.20261215")), RecordText(named(at)));
                QCOMPARE(Mode(at.User("Saving/notes.20261215")) & 07777, mode_t(0666));
            });
    };
    openRecordRow("a record others may write in the open Saving", false,
                  [](const Places& at) { return SetMode(at.User("Saving"), 0777) && SetMode(at.root, 0777); });
    openRecordRow("a record others may write, the folders closed before the start", false,
                  [](const Places& at) { return SetMode(at.User("Saving"), 0700); });
    openRecordRow("a record others may write in a sticky Saving", false,
                  [](const Places& at) { return SetMode(at.User("Saving"), 01777); });
    openRecordRow("a record others may write naming the notes through Saving/../../..", true,
                  [](const Places&) { return true; });

    // The same record, which the user then takes out of the other user's hands as told, with
    // the notice on the screen: their write taken away (chmod go-w), while they hold it open or
    // not, and writing the record's text again through what they hold; or a fresh copy put in
    // its place. The start after it removes the record, an older release's name in Saving, and
    // follows it to nothing: the notes are the user's, whatever the record says.
    enum class Advice { TakeTheirWriteAway, TakeTheirWriteAwayWhileHeld, FreshCopyWhileHeld };
    const auto advisedRow = [row, openRecord](const char* name, Advice advice) {
        auto held = std::make_shared<HeldFiles>();
        row(
            name,
            [held, advice](const Places& at) {
                const QString record = at.User("Saving/notes.20261215");
                if (!Write(at.outside.filePath("docs/notes.20261215"), UsersNotes)
                    || !Write(record, RecordText(at.outside.filePath("docs/notes.20261215"))) || !SetMode(record, 0666))
                    return false;
                if (advice == Advice::TakeTheirWriteAway)
                    return true;
                held->descriptors.push_back(::open(QFile::encodeName(record).constData(), O_RDWR | O_CLOEXEC));
                return held->descriptors.back() >= 0;
            },
            false, openRecord,
            [held, advice](const Places& at) {
                const QString notes = at.outside.filePath("docs/notes.20261215");
                const QString record = at.User("Saving/notes.20261215");
                if (advice == Advice::FreshCopyWhileHeld) {
                    // cp f f.new && chmod go-w f.new && mv f.new f
                    QVERIFY(Write(record + QStringLiteral(".new"), Read(record)));
                    QVERIFY(SetMode(record + QStringLiteral(".new"),
                                    Mode(record + QStringLiteral(".new")) & 07777 & ~(S_IWGRP | S_IWOTH)));
                    QVERIFY(::rename(QFile::encodeName(record + QStringLiteral(".new")).constData(),
                                     QFile::encodeName(record).constData())
                            == 0);
                } else {
                    QVERIFY(SetMode(record, 0644));
                }
                QVERIFY(held->WriteAll(RecordText(notes)));
                QCOMPARE(Read(record), RecordText(notes));
                PrepareUserFolders();
                QCOMPARE(platform::EntryFault(QFile::encodeName(record), ::geteuid()), platform::PathFault::None);
                RemoveStaleUserTemporaries();
                QCOMPARE(Read(notes), UsersNotes);
                QVERIFY(!QFileInfo::exists(record));
            });
    };
    advisedRow("a record others may write, then the user takes their write away", Advice::TakeTheirWriteAway);
    advisedRow("a record others may write and hold open, then the user takes their write away",
               Advice::TakeTheirWriteAwayWhileHeld);
    advisedRow("a record others may write and hold open, then the user puts a fresh copy in its place",
               Advice::FreshCopyWhileHeld);

    // Hard links of the user's files, which all may write, as the settings, a macro and the
    // marks: named, never read nor written.
    Expect linkedFiles;
    linkedFiles.refusal = QStringLiteral("UserFolderSecondName");
    linkedFiles.fixes = [](const Places& at) {
        return QStringList{at.User("Macro.ini"), at.User("registry.ini"), at.User("usersetting/MacroPage/Theirs.ini"),
                           at.User("usersetting/MacroUnsent.txt")};
    };
    linkedFiles.readable = false;
    linkedFiles.settingsSaved = false;
    const QByteArray theirSettings = "[Language]\nLanguage=3\n";
    const QByteArray theirMarks = "Keep\n";
    const Layout hardLinked = [theirSettings, theirMarks](const Places& at) {
        return Write(at.outside.filePath("docs/settings.txt"), theirSettings)
               && Write(at.outside.filePath("docs/record.txt"), PlantedRecord)
               && Write(at.outside.filePath("docs/macro.txt"), SavedMacro)
               && Write(at.outside.filePath("docs/marks.txt"), theirMarks)
               && HardLink(at.User("Macro.ini"), at.outside.filePath("docs/settings.txt"))
               && HardLink(at.User("registry.ini"), at.outside.filePath("docs/record.txt"))
               && HardLink(at.User("usersetting/MacroPage/Theirs.ini"), at.outside.filePath("docs/macro.txt"))
               && HardLink(at.User("usersetting/MacroUnsent.txt"), at.outside.filePath("docs/marks.txt"));
    };
    const Check hardLinksKept = [theirSettings, theirMarks](const Places& at) {
        QVERIFY(!MacroStore::Read(QStringLiteral("Theirs")).has_value());
        UnsentMacros marks;
        marks.Load();
        QCOMPARE(marks.Names(), QStringList());
        const std::pair<const char*, QByteArray> kept[] = {{"docs/settings.txt", theirSettings},
                                                           {"docs/record.txt", PlantedRecord},
                                                           {"docs/macro.txt", SavedMacro},
                                                           {"docs/marks.txt", theirMarks}};
        for (const auto& [rel, bytes] : kept) {
            QCOMPARE(Read(at.outside.filePath(rel)), bytes);
            QCOMPARE(Names(at.outside.filePath(rel)), nlink_t(2));
        }
    };
    row("hard links of the user's files as Macro.ini, registry.ini, a macro and the marks", hardLinked, false,
        linkedFiles, hardLinksKept);
    // The same in a per-user folder the environment names by bytes that are no text: each entry
    // is named by the folder's name read as text, never by the way the program reaches it.
    Expect linkedInLatin1 = linkedFiles;
    linkedInLatin1.fixes = [fixes = linkedFiles.fixes](const Places& at) {
        QStringList shown = fixes(at);
        shown.replaceInStrings(at.base.filePath("data/"),
                               at.base.filePath(QFile::decodeName(kvtest::Latin1Cafe()) + QLatin1Char('/')));
        return shown;
    };
    QTest::newRow("XDG_DATA_HOME names a folder of a Latin-1 name, hard links of the user's files in it")
        << Layout([hardLinked](const Places& at) { return Latin1DataHome(at) && hardLinked(at); }) << false
        << linkedInLatin1 << hardLinksKept << true << false;

    // The user's own files that others may write, another user's text in them, as the settings,
    // the firmware record, a macro and the marks: by their mode, by a group that holds another
    // user, by an ACL. Named, never read nor written over, and left as they are.
    Expect openFiles;
    openFiles.refusal = QStringLiteral("UserFolderWritableByOthers");
    openFiles.fixes = linkedFiles.fixes;
    openFiles.readable = false;
    openFiles.settingsSaved = false;
    const std::pair<const char*, QByteArray> theirTexts[] = {{"Macro.ini", theirSettings},
                                                             {"registry.ini", PlantedRecord},
                                                             {"usersetting/MacroPage/Theirs.ini", SavedMacro},
                                                             {"usersetting/MacroUnsent.txt", theirMarks}};
    const auto theirsKept = [theirTexts](const Places& at) {
        QVERIFY(!MacroStore::Read(QStringLiteral("Theirs")).has_value());
        UnsentMacros marks;
        marks.Load();
        QCOMPARE(marks.Names(), QStringList());
        for (const auto& [rel, bytes] : theirTexts)
            QCOMPARE(Read(at.User(rel)), bytes);
    };
    row(
        "the user's files others may write as Macro.ini, registry.ini, a macro and the marks",
        [theirTexts](const Places& at) {
            for (const auto& [rel, bytes] : theirTexts) {
                if (!Write(at.User(rel), bytes))
                    return false;
            }
            return SetMode(at.User("Macro.ini"), 0666)
                   && ::chown(QFile::encodeName(at.User("registry.ini")).constData(), ::geteuid(), OtherUser) == 0
                   && SetMode(at.User("registry.ini"), 0664)
                   && acltest::GiveNamedEntry(at.User("usersetting/MacroPage/Theirs.ini"), acltest::NamedUser,
                                              OtherUser)
                   && SetMode(at.User("usersetting/MacroUnsent.txt"), 0606);
        },
        true, openFiles,
        [theirsKept](const Places& at) {
            theirsKept(at);
            QCOMPARE(Mode(at.User("Macro.ini")) & 07777, mode_t(0666));
            QCOMPARE(Mode(at.User("registry.ini")) & 07777, mode_t(0664));
            QVERIFY(acltest::HasAcl(at.User("usersetting/MacroPage/Theirs.ini")));
        });

    // The user's files of 0664 in the user's group, which a second account may write without
    // being listed in the user's entry: as its primary group, or listed in a second entry of the
    // same id (as `groupadd -o` makes). They are named as files others may write, never read nor
    // written over. With no such account the group is the user's own, and the same files are read
    // and written.
    Expect secondAccounts = openFiles;
    secondAccounts.fixes = linkedFiles.fixes;
    const auto theirsInTheGroup = [theirTexts](const std::function<bool()>& layAccounts) {
        return Layout([theirTexts, layAccounts](const Places& at) {
            if (!layAccounts())
                return false;
            for (const auto& [rel, bytes] : theirTexts) {
                if (!Write(at.User(rel), bytes) || !SetMode(at.User(rel), 0664))
                    return false;
            }
            return true;
        });
    };
    const auto theirsKeptAt0664 = [theirsKept](const Places& at) {
        theirsKept(at);
        for (const char* rel : {"Macro.ini", "registry.ini", "usersetting/MacroPage/Theirs.ini"})
            QCOMPARE(Mode(at.User(rel)) & 07777, mode_t(0664));
    };
    row("the user's files of 0664 in the user's group, another account's primary group",
        theirsInTheGroup([] { return TestAccounts::LayUserAndSecond(true); }), false, secondAccounts, theirsKeptAt0664,
        true);
    row("the user's files of 0664 in the user's group, a second entry of its id lists another account",
        theirsInTheGroup([] {
            const QByteArray user = TestAccounts::UserName();
            const gid_t group = ::getegid();
            return !user.isEmpty()
                   && TestAccounts::Lay(
                       {{user, ::geteuid(), group}, {"kvsecond", kvtest::SecondAccountId, kvtest::SecondAccountGroup}},
                       {{user, group, {}},
                        {"kvalias", group, {"kvsecond"}},
                        {"kvsecond", kvtest::SecondAccountGroup, {}}});
        }),
        false, secondAccounts, theirsKeptAt0664, true);
    Expect ownGroup;
    row(
        "the user's files of 0664 in the user's private group, no other account's primary group",
        [](const Places& at) {
            return TestAccounts::LayUserAndSecond(false) && SetMode(at.User("Macro.ini"), 0664)
                   && SetMode(at.User("registry.ini"), 0664)
                   && SetMode(at.User("usersetting/MacroPage/Keep.ini"), 0664);
        },
        false, ownGroup,
        [](const Places& at) {
            for (const char* rel : {"Macro.ini", "registry.ini", "usersetting/MacroPage/Kept.ini"})
                QCOMPARE(Mode(at.User(rel)) & 07777, mode_t(0664));
        },
        true);

    // Files of the user's that all may write, each linked in as Macro.ini and registry.ini
    // through a descriptor another user holds since the folder was open, the first name then
    // removed: one name each, and what that user writes through the descriptors, before the
    // start or after it, is never read.
    auto held = std::make_shared<HeldFiles>();
    Expect heldFiles;
    heldFiles.refusal = QStringLiteral("UserFolderWritableByOthers");
    heldFiles.fixes = [](const Places& at) { return QStringList{at.User("Macro.ini"), at.User("registry.ini")}; };
    heldFiles.readable = false;
    heldFiles.settingsSaved = false;
    row(
        "Macro.ini and registry.ini linked in through descriptors another user holds",
        [held, theirSettings](const Places& at) {
            return LinkThroughHeld(at.outside.filePath("docs/settings.txt"), at.User("Macro.ini"), theirSettings,
                                   held.get())
                   && LinkThroughHeld(at.outside.filePath("docs/record.txt"), at.User("registry.ini"), PlantedRecord,
                                      held.get());
        },
        false, heldFiles,
        [held](const Places& at) {
            QCOMPARE(Names(at.User("Macro.ini")), nlink_t(1));
            const QByteArray later = "[Language]\nLanguage=4\n";
            QVERIFY(held->WriteAll(later));
            MacroIni::Instance()->ReloadForTesting();
            QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QString());
            QCOMPARE(Read(at.User("Macro.ini")), later);
        });

    // The user's own files as the umasks 077, 022 and 002 leave them are read and written, and
    // keep their modes.
    used(
        "the user's own files of 0600, 0644 and 0664 in the user's private group",
        [](const Places& at) {
            return SetMode(at.User("Macro.ini"), 0600) && SetMode(at.User("registry.ini"), 0664)
                   && SetMode(at.User("usersetting/MacroPage/Keep.ini"), 0644);
        },
        [](const Places& at) {
            QCOMPARE(Mode(at.User("Macro.ini")) & 07777, mode_t(0600));
            QCOMPARE(Mode(at.User("registry.ini")) & 07777, mode_t(0664));
            QCOMPARE(Mode(at.User("usersetting/MacroPage/Kept.ini")) & 07777, mode_t(0644));
        });

    // Under a umask of 000 the program makes no file or folder that others may write: the next
    // start finds nothing to tell.
    used(
        "a umask of 000",
        [](const Places&) {
            ::umask(0);
            return true;
        },
        [](const Places& at) {
            QCOMPARE(WritableByOthers(at.root), QStringList());
            for (const char* made :
                 {"Exception/UpDateLog.txt", "Device_Info/Device_CID0A_MID03.bin", "usersetting/MacroPage/New.ini"})
                QCOMPARE(Mode(at.User(made)) & 07777, mode_t(0600));
            for (const char* made : {"Saving", "Log", "Exception", "Device_Info", "usersetting/SensorPage"})
                QCOMPARE(Mode(at.User(made)) & 07777, mode_t(0700));
        });

    // A missing per-user folder is made only where the way to it passes.
    refused(
        "missing, another user's link in its parent's place",
        [](const Places& at) {
            return QDir(at.base.filePath("data")).removeRecursively() && QDir().mkpath(at.outside.filePath("theirs"))
                   && GiveAway(at.outside.filePath("theirs"))
                   && Link(at.base.filePath("data"), at.outside.filePath("theirs"))
                   && GiveAwayEntry(at.base.filePath("data"));
        },
        true, "UserFolderForeignParent", path("data"));
    refused(
        "missing, its parent another user's folder that all may write",
        [](const Places& at) {
            return QDir(at.root).removeRecursively()
                   && ::chmod(QFile::encodeName(at.base.filePath("data")).constData(), 0777) == 0
                   && GiveAway(at.base.filePath("data"));
        },
        true, "UserFolderForeignParent", path("data"));
    refused(
        "missing with its parent, in a folder others may write",
        [](const Places& at) {
            return QDir(at.base.filePath("data")).removeRecursively()
                   && ::chmod(QFile::encodeName(at.base.path()).constData(), 0777) == 0;
        },
        false, "UserFolderOpenParent", [](const Places& at) { return QStringList{at.base.path()}; });

    // Another user's macro in a macro folder they could write, by an ACL or its mode.
    const auto theirMacro = [](std::function<bool(const QString&)> open) {
        return Layout([open](const Places& at) {
            return open(at.User("usersetting/MacroPage"))
                   && Write(at.User("usersetting/MacroPage/Theirs.ini"), SavedMacro)
                   && GiveAwayEntry(at.User("usersetting/MacroPage/Theirs.ini"));
        });
    };
    Expect theirs;
    theirs.refusal = QStringLiteral("UserFolderForeignEntry");
    theirs.fixes = [](const Places& at) { return QStringList{at.User("usersetting/MacroPage/Theirs.ini")}; };
    const Check macroFolderClosed = [](const Places& at) {
        QCOMPARE(Mode(at.User("usersetting/MacroPage")) & 07777, mode_t(0700));
        QVERIFY(!acltest::HasAcl(at.User("usersetting/MacroPage")));
        QCOMPARE(Read(at.User("usersetting/MacroPage/Theirs.ini")), SavedMacro);
    };
    row("an ACL lets another user write the macro folder, their macro in it", theirMacro(LetAnotherUserWrite), true,
        theirs, macroFolderClosed);
    row("the macro folder is 0777, another user's macro in it",
        theirMacro([](const QString& folder) { return ::chmod(QFile::encodeName(folder).constData(), 0777) == 0; }),
        true, theirs, macroFolderClosed);

    // usersetting is the user's link to shared/us, and shared is open to all without the sticky bit.
    const auto throughShared = [](const Places& at) {
        return MoveAndLink(at.User("usersetting"), at.outside.filePath("shared/us"))
               && ::chmod(QFile::encodeName(at.outside.filePath("shared")).constData(), 0777) == 0
               && Write(at.outside.filePath("docs/notes.txt"), UsersNotes);
    };
    Expect openWay;
    openWay.refusal = QStringLiteral("UserFolderOpenParent");
    openWay.fixes = [](const Places& at) { return QStringList{at.outside.filePath("shared")}; };
    openWay.macrosSaved = false;
    openWay.listed.clear();
    const Check docsKept = [](const Places& at) {
        QCOMPARE(QDir(at.outside.filePath("docs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"notes.txt"});
        QCOMPARE(Read(at.outside.filePath("docs/notes.txt")), UsersNotes);
        QCOMPARE(Mode(at.outside.filePath("shared")) & 07777, mode_t(0777));
    };
    row("usersetting links through a folder others may write", throughShared, false, openWay,
        [docsKept](const Places& at) {
            docsKept(at);
            QCOMPARE(QDir(at.outside.filePath("shared/us/MacroPage")).entryList(QDir::Files), QStringList{"Keep.ini"});
            QCOMPARE(Read(at.outside.filePath("shared/us/MacroPage/Keep.ini")), QByteArray("1\n0x04 1 0\n"));
        });
    row(
        "usersetting links through a folder others may write, exchanged while a save runs",
        [throughShared](const Places& at) {
            // Once, from a second thread, while the first save that gets that far waits for it.
            const QString us = at.outside.filePath("shared/us");
            const QString docs = at.outside.filePath("docs");
            auto exchanged = std::make_shared<std::atomic<bool>>(false);
            SetAfterSaveStepForTesting([us, docs, exchanged](SaveStep step) {
                if (step == SaveStep::TemporaryWritten && !exchanged->exchange(true))
                    ExchangeForTheirLink(us, docs);
            });
            return throughShared(at);
        },
        true, openWay,
        [docsKept](const Places& at) {
            docsKept(at);
            QCOMPARE(QFileInfo(at.outside.filePath("shared/us")).symLinkTarget(), at.outside.filePath("docs"));
            QCOMPARE(QDir(at.outside.filePath("shared/us.before/MacroPage")).entryList(QDir::Files),
                     QStringList{"Keep.ini"});
        });

    QTest::newRow("a relative XDG_DATA_HOME leads to another user's folder") << Layout([](const Places& at) {
        // The default beneath home is the per-user folder; "rel" from the working folder is theirs.
        qputenv("HOME", QFile::encodeName(at.base.filePath("home")));
        qputenv("XDG_DATA_HOME", "rel");
        return Write(at.base.filePath("rel/KV390X/Macro.ini"), "[Language]\nLanguage=2\n")
               && GiveAway(at.base.filePath("rel"))
               && Link(at.base.filePath("home/.local/share"), at.base.filePath("data"))
               && QDir::setCurrent(at.base.path());
    }) << true << Expect() << Check([](const Places& at) {
        QCOMPARE(platform::AppPaths::userRoot(), at.base.filePath("home/.local/share/KV390X"));
        QCOMPARE(QDir(at.base.filePath("rel/KV390X")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Macro.ini"});
        QCOMPARE(Read(at.base.filePath("rel/KV390X/Macro.ini")), QByteArray("[Language]\nLanguage=2\n"));
    }) << true << false;

    QTest::newRow("XDG_DATA_HOME names a folder of a Latin-1 name")
        << Layout(Latin1DataHome) << false << Expect() << Check([](const Places& at) {
               QVERIFY(!platform::AppPaths::userRoot().contains(QChar::ReplacementCharacter));
               // Nothing beside the folder, under its name's lossy text or any other.
               QList<QByteArray> entries;
               for (const QByteArray& entry : kvtest::NativeEntriesUnder(QFile::encodeName(at.base.path()))) {
                   if (entry.count('/') == 1)
                       entries << entry;
               }
               QCOMPARE(entries, (QList<QByteArray>{"/caf\xe9", "/data"}));
           })
        << true << false;

    used(
        "the macro folder links to a synchronised folder",
        [](const Places& at) {
            return MoveAndLink(at.User("usersetting/MacroPage"), at.outside.filePath("Sync/Macros"));
        },
        [](const Places& at) {
            QCOMPARE(QFileInfo(at.User("usersetting/MacroPage")).symLinkTarget(), at.outside.filePath("Sync/Macros"));
            const QDir target(at.outside.filePath("Sync/Macros"));
            QCOMPARE(target.entryList(QDir::Files), QStringList({"Kept.ini", "New.ini"}));
            QCOMPARE(Read(target.filePath("Kept.ini")), SavedMacro);
        });
    used(
        "a macro file links to a synchronised file",
        [](const Places& at) {
            return MoveAndLink(at.User("usersetting/MacroPage/Keep.ini"), at.outside.filePath("Sync/Keep.ini"));
        },
        [](const Places& at) {
            // Renamed, the link keeps leading to the file the save wrote.
            QCOMPARE(QFileInfo(at.User("usersetting/MacroPage/Kept.ini")).symLinkTarget(),
                     at.outside.filePath("Sync/Keep.ini"));
            QCOMPARE(Read(at.outside.filePath("Sync/Keep.ini")), SavedMacro);
        });
    used(
        "Macro.ini and registry.ini link to a dotfile folder",
        [](const Places& at) {
            return MoveAndLink(at.User("Macro.ini"), at.outside.filePath("dotfiles/Macro.ini"))
                   && MoveAndLink(at.User("registry.ini"), at.outside.filePath("dotfiles/registry.ini"));
        },
        [](const Places& at) {
            QCOMPARE(QFileInfo(at.User("Macro.ini")).symLinkTarget(), at.outside.filePath("dotfiles/Macro.ini"));
            QCOMPARE(QFileInfo(at.User("registry.ini")).symLinkTarget(), at.outside.filePath("dotfiles/registry.ini"));
            QVERIFY(Read(at.outside.filePath("dotfiles/Macro.ini")).contains("Language=2"));
            QVERIFY(Read(at.outside.filePath("dotfiles/registry.ini")).contains("v1.05"));
            // Their temporaries went beside their targets, and none is left.
            QCOMPARE(QDir(at.outside.filePath("dotfiles")).entryList(QDir::Files),
                     QStringList({"Macro.ini", "registry.ini"}));
        });
    // The same with names that are no UTF-8 text: each file is written by the bytes of its name,
    // and the next start reads what was saved.
    const auto latin1 = [](const Places& at, const char* ending) {
        return QFile::encodeName(at.outside.filePath("dotfiles")) + '/' + kvtest::Latin1Cafe() + ending;
    };
    used(
        "Macro.ini and registry.ini link to files of Latin-1 names in a dotfile folder",
        [latin1](const Places& at) {
            return QDir().mkpath(at.outside.filePath("dotfiles"))
                   && MoveAndLinkNative(at.User("Macro.ini"), latin1(at, ".ini"))
                   && MoveAndLinkNative(at.User("registry.ini"), latin1(at, ".reg"));
        },
        [latin1](const Places& at) {
            QVERIFY(QFileInfo(at.User("Macro.ini")).isSymLink() && QFileInfo(at.User("registry.ini")).isSymLink());
            QVERIFY(kvtest::ReadNative(latin1(at, ".ini")).contains("Language=2"));
            QVERIFY(kvtest::ReadNative(latin1(at, ".reg")).contains("v1.05"));
            // Their temporaries went beside them, and none is left.
            QCOMPARE(kvtest::NativeEntriesUnder(QFile::encodeName(at.outside.filePath("dotfiles"))),
                     (QList<QByteArray>{'/' + kvtest::Latin1Cafe() + ".ini", '/' + kvtest::Latin1Cafe() + ".reg"}));
        });
    used(
        "Saving links to a folder of the user's, look-alike names beside",
        [](const Places& at) {
            return Write(at.outside.filePath("kept/Macro.ini.0a1b2c3d"), "the user's")
                   && Link(at.User("Saving"), at.outside.filePath("kept"))
                   && Write(at.User("Macro.ini.0a1b2c3d4"), "the user's")
                   && Write(at.User("registry.ini.0A1B2C3D"), "the user's")
                   && Write(at.User("Device_Info/Device_CID0A_MID03.bin.backup"), "the user's");
        },
        [](const Places& at) {
            QCOMPARE(QFileInfo(at.User("Saving")).symLinkTarget(), at.outside.filePath("kept"));
            QCOMPARE(QDir(at.outside.filePath("kept")).entryList(QDir::Files), QStringList{"Macro.ini.0a1b2c3d"});
            for (const char* kept :
                 {"Macro.ini.0a1b2c3d4", "registry.ini.0A1B2C3D", "Device_Info/Device_CID0A_MID03.bin.backup"})
                QCOMPARE(Read(at.User(kept)), QByteArray("the user's"));
        });
    Expect fifos;
    fifos.readable = false;
    fifos.settingsSaved = false;
    fifos.left = true;
    row(
        "FIFOs as Macro.ini, registry.ini and the image cache",
        [](const Places& at) {
            return Fifo(at.User("Macro.ini")) && Fifo(at.User("registry.ini"))
                   && Fifo(at.User("Device_Info/Device_CID0A_MID03.bin"));
        },
        false, fifos, none);
    used(
        "the system temp folder takes no file",
        [](const Places&) {
            // A folder where nobody, root included, can make a file.
            qputenv("TMPDIR", "/proc");
            return !QFile(QStringLiteral("/proc/kv-scratch")).open(QIODevice::WriteOnly);
        },
        none);
}

// The start as the program makes it, then every reader, then one save of each per-user
// file and each change of the macro folder, then the next start.
void TstShellUserLayouts::everyReaderAndWriterTakesTheLayout()
{
    QFETCH(Layout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(Expect, expect);
    QFETCH(Check, check);
    QFETCH(bool, byEnvironment);
    QFETCH(bool, needsAccounts);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give a folder to another user");
    if (needsAccounts && !TestAccounts::InUse())
        QSKIP("the account wrapper (libnss-wrapper) is not installed");
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    QTemporaryDir temporary;
    const kvtest::RemovedByBytes removed(QFile::encodeName(temporary.path())); // names that are no text too
    const Places at{QDir(temporary.path()), temporary.filePath(QStringLiteral("data/KV390X")),
                    QDir(temporary.filePath(QStringLiteral("outside")))};
    // What the user has had for a while: a language, a failed update's record, a macro, a cache.
    QVERIFY(::mkdir(QFile::encodeName(temporary.filePath(QStringLiteral("data"))).constData(), 0755) == 0);
    QVERIFY(::mkdir(QFile::encodeName(at.root).constData(), 0700) == 0);
    QVERIFY(Write(at.User("Macro.ini"), "[Language]\nLanguage=1\n"));
    QVERIFY(Write(at.User("registry.ini"),
                  "[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\n"
                  "UpdateFailInfo=\"210,4,10,3\"\n"));
    QVERIFY(Write(at.User("usersetting/MacroPage/Keep.ini"), "1\n0x04 1 0\n"));
    QVERIFY(layout(at));
    const QMap<QString, QString> before = kvtest::FolderTree(temporary.path());
    platform::AppPaths::setUserRootForTesting(byEnvironment ? QString() : at.root);
    platform::IniRegistryStore registry(platform::AppPaths::userPath(QStringLiteral("registry.ini")));
    platform::RegistryStore::setInstanceForTesting(&registry);

    QElapsedTimer clock;
    clock.start();
    PrepareUserFolders();
    // Before the window paints, only the folder's own entries are judged; what lies deeper waits.
    QVERIFY(!platform::AppPaths::refusedEntriesSearched());
    for (const platform::UserFolderEntry& entry : platform::AppPaths::refusedEntries())
        QVERIFY2(!entry.entry.mid(platform::AppPaths::userRoot().size() + 1).contains(QLatin1Char('/')),
                 qPrintable(entry.entry));
    CleanUpAsTheStart();
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    // Nothing is waited on: a start blocked on a FIFO would never come back. The bound leaves
    // room for a loaded machine and the sanitizer builds.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("the window took %1 ms").arg(clock.elapsed())));
    const QList<Notice> notices = TakeFolderNotices();
    QVERIFY(EntriesSearched());

    // Read: the user's files, or nothing at all.
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")),
             expect.readable ? QStringLiteral("1") : QString());
    QCOMPARE(ReadUpdateFailInfo().has_value(), expect.readable);
    QCOMPARE(MacroStore::List(), expect.listed);
    FlashDataMap image{};
    QVERIFY(!ReadDeviceCache(DeviceCacheName(0x0A, 0x03), &image));

    // Saved, or held for the run; beside what is refused, the program's own files are saved.
    QCOMPARE(
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("2")),
        expect.settingsSaved);
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QStringLiteral("2"));
    // Each notice of a save that failed is taken before the next save can queue another.
    QList<Notice> afterSaves = TakeFolderNotices();
    WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.05"));
    QCOMPARE(TouchUpdateMarker(), !expect.folderRefused);
    QCOMPARE(WriteDeviceCache(DeviceCacheName(0x0A, 0x03), PatternImage(7)), !expect.folderRefused && !expect.left);
    const MacroStore::Result done = expect.macrosSaved ? MacroStore::Result::Ok : MacroStore::Result::Refused;
    QCOMPARE(MacroStore::CreateEmpty(QStringLiteral("New")), done);
    QCOMPARE(MacroStore::CreateEmpty(QStringLiteral("Gone")), done);
    QCOMPARE(MacroStore::Remove(QStringLiteral("Gone")), done);
    QCOMPARE(MacroStore::Write(QStringLiteral("Keep"), SavedMacro), done);
    QCOMPARE(MacroStore::Rename(QStringLiteral("Keep"), QStringLiteral("Kept")), done);
    afterSaves += TakeFolderNotices();
    if (expect.left) {
        // What could not be read stands as it was; the settings hold for the run, and the user
        // is told which file is left as it is.
        const QString unreadable = LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("SaveFailUnreadable"));
        QCOMPARE(afterSaves.size(), 2);
        QCOMPARE(afterSaves.at(0).text, unreadable.arg(QStringLiteral("Macro.ini")));
        QCOMPARE(afterSaves.at(1).text, unreadable.arg(QStringLiteral("registry.ini")));
        for (const char* rel : {"Macro.ini", "registry.ini", "Device_Info/Device_CID0A_MID03.bin"})
            QVERIFY2(S_ISFIFO(Mode(at.User(rel))), rel);
    } else {
        // One notice at the start, with its cause and remedy, stands for every save.
        QCOMPARE(afterSaves.size(), 0);
    }

    // The next start tells the same again, while it stands.
    SaveFailures::ResetForTesting();
    PrepareUserFolders();
    RemoveStaleUserTemporaries();
    start.SearchRefusedEntries();
    const QList<Notice> again = TakeFolderNotices();
    QVERIFY(EntriesSearched());

    if (expect.macrosSaved) {
        QStringList listed = expect.listed;
        listed.replaceInStrings(QStringLiteral("Keep"), QStringLiteral("Kept"));
        listed << QStringLiteral("New");
        listed.sort(Qt::CaseInsensitive);
        QCOMPARE(MacroStore::List(), listed);
        QCOMPARE(Read(at.User("usersetting/MacroPage/Kept.ini")), SavedMacro);
    }
    if (expect.settingsSaved) {
        QVERIFY(Read(at.User("Macro.ini")).contains("Language=2"));
        QVERIFY(Read(at.User("registry.ini")).contains("MouseVer103=v1.05"));
    }
    if (!expect.folderRefused && !expect.left)
        QCOMPARE(Read(at.User("Device_Info/Device_CID0A_MID03.bin")).size(), int(sizeof(FlashDataMap) + 4));
    if (!expect.folderRefused)
        QVERIFY(QFileInfo(at.User("Exception/UpDateLog.txt")).isFile());
    if (expect.refusal.isEmpty()) {
        QCOMPARE(notices.size(), 0);
        QCOMPARE(again.size(), 0);
    } else {
        // The cause and what helps, and every folder or entry to fix, each whole, however long.
        const QStringList fixes = expect.fixes(at);
        for (const QList<Notice>& told : {notices, again}) {
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.at(0).text, LanguageText(g_langMouseHome, g_languageIndex, expect.refusal));
            QCOMPARE(told.at(0).paths, fixes);
        }
    }
    if (expect.folderRefused)
        QCOMPARE(kvtest::FolderTree(temporary.path()), before);
    check(at);
    platform::RegistryStore::setInstanceForTesting(&env.registry);
}

// The folder above the per-user folder lies in a folder others may add to, and is exchanged
// for another user's link, from a second thread, once the way to the missing macro folder
// has been checked: the macro folder is never made inside the other user's folder.
void TstShellUserLayouts::aFolderIsMadeOnlyWhereItsWayStillPasses()
{
    if (::geteuid() != 0)
        QSKIP("only the superuser can give a folder to another user");
    TestEnvironment env(TestEnvironment::ForHome());
    QTemporaryDir temporary;
    const QDir base(temporary.path());
    const QString data = base.filePath(QStringLiteral("data"));
    const QString theirs = base.filePath(QStringLiteral("theirs"));
    const QString root = data + QStringLiteral("/KV390X");
    QVERIFY(::mkdir(QFile::encodeName(data).constData(), 0700) == 0);
    QVERIFY(::mkdir(QFile::encodeName(root).constData(), 0700) == 0);
    QVERIFY(::mkdir(QFile::encodeName(root + QStringLiteral("/usersetting")).constData(), 0700) == 0);
    QVERIFY(QDir().mkpath(theirs + QStringLiteral("/KV390X/usersetting")) && GiveAway(theirs));
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 01777) == 0);
    platform::AppPaths::setUserRootForTesting(root);
    auto exchanged = std::make_shared<std::atomic<bool>>(false);
    platform::SetAfterWalkForTesting([data, theirs, exchanged](const QByteArray& path) {
        if (path.endsWith("/usersetting/MacroPage") && !exchanged->exchange(true))
            ExchangeForTheirLink(data, theirs);
    });

    PrepareUserFolders();

    QVERIFY(*exchanged);
    QVERIFY(!QFileInfo::exists(theirs + QStringLiteral("/KV390X/usersetting/MacroPage")));
    QCOMPARE(QDir(theirs + QStringLiteral("/KV390X/usersetting"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TstShellUserLayouts::theAccountsAreReadOnlyWhereAFileNeedsThem_data()
{
    QTest::addColumn<int>("mode");                  // of the user's files
    QTest::addColumn<int>("passesBeforeTheWindow"); // through the account database, at most
    QTest::addColumn<int>("passes");                // in the whole run: the start, its search and the saves
    QTest::newRow("no file its group may write") << 0644 << 0 << 0;
    QTest::newRow("the user's files of 0664 in the user's private group") << 0664 << 1 << 1;
}

// The start reads the account database only for a file or folder whose group may write it, and
// then once for the whole run: its crash handler, its search and every save after it read none
// of their own.
void TstShellUserLayouts::theAccountsAreReadOnlyWhereAFileNeedsThem()
{
    QFETCH(int, mode);
    QFETCH(int, passesBeforeTheWindow);
    QFETCH(int, passes);
    if (!TestAccounts::InUse())
        QSKIP("the account wrapper (libnss-wrapper) is not installed");
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    QTemporaryDir temporary;
    const QString root = temporary.filePath(QStringLiteral("KV390X"));
    QVERIFY(::mkdir(QFile::encodeName(root).constData(), 0700) == 0);
    for (const char* rel : {"Macro.ini", "registry.ini", "usersetting/MacroPage/Keep.ini"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(rel);
        QVERIFY(Write(path, "[Language]\nLanguage=1\n")
                && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    }
    QVERIFY(TestAccounts::LayUserAndSecond(false));
    platform::AppPaths::setUserRootForTesting(root);
    platform::IniRegistryStore registry(platform::AppPaths::userPath(QStringLiteral("registry.ini")));
    platform::RegistryStore::setInstanceForTesting(&registry);
    const int before = TestAccounts::AccountPasses();

    PrepareUserFolders();
    CleanUpAsTheStart();
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    QVERIFY(TestAccounts::AccountPasses() - before <= passesBeforeTheWindow);
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QStringLiteral("1"));
    QCOMPARE(TakeFolderNotices().size(), 0);
    QVERIFY(EntriesSearched());
    QVERIFY(
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("2")));
    QCOMPARE(MacroStore::Write(QStringLiteral("Keep"), SavedMacro), MacroStore::Result::Ok);
    QCOMPARE(MacroStore::List(), QStringList{QStringLiteral("Keep")});
    QCOMPARE(TestAccounts::AccountPasses() - before, passes);
    platform::RegistryStore::setInstanceForTesting(&env.registry);
}

void TstShellUserLayouts::theAdvisedFreshCopyIsUsedWhateverTheUmask_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("secondName"); // a hard link; otherwise others may write it
    for (const int language : {0, 1, 2}) {
        QTest::addRow("language %d, a file with a second name", language) << language << true;
        QTest::addRow("language %d, a file others may write", language) << language << false;
    }
}

// Macro.ini of 0664, as a umask of 002 leaves it, in the user's group that another account has
// as its primary group, is named by the start's notice; the user follows the notice's advice word
// for word, for the file it names, in a shell under that umask (the default where each user has a
// private group, which this group is not): the fresh copy is the user's alone, and the next start
// reads it and names nothing.
void TstShellUserLayouts::theAdvisedFreshCopyIsUsedWhateverTheUmask()
{
    QFETCH(int, language);
    QFETCH(bool, secondName);
    if (!TestAccounts::InUse())
        QSKIP("the account wrapper (libnss-wrapper) is not installed");
    TestEnvironment env(TestEnvironment::ForHome());
    QTemporaryDir temporary;
    const Places at{QDir(temporary.path()), temporary.filePath(QStringLiteral("data/KV390X")),
                    QDir(temporary.filePath(QStringLiteral("outside")))};
    QVERIFY(::mkdir(QFile::encodeName(temporary.filePath(QStringLiteral("data"))).constData(), 0755) == 0);
    QVERIFY(::mkdir(QFile::encodeName(at.root).constData(), 0700) == 0);
    QVERIFY(TestAccounts::LayUserAndSecond(true));
    const QString macroIni = at.User("Macro.ini");
    QVERIFY(Write(macroIni, "[Language]\nLanguage=1\n"));
    QVERIFY(!secondName || HardLink(at.outside.filePath("settings.txt"), macroIni));
    QVERIFY(SetMode(macroIni, 0664));
    platform::AppPaths::setUserRootForTesting(at.root);

    PrepareUserFolders();
    const QList<platform::UserFolderEntry> named = platform::AppPaths::refusedEntries();
    QCOMPARE(named.size(), 1);
    QCOMPARE(named.first().cause,
             secondName ? platform::UserRootRefusal::SecondName : platform::UserRootRefusal::WritableByOthers);
    QCOMPARE(named.first().fix, macroIni);
    const QString advice = LanguageText(g_langMouseHome, language,
                                        secondName ? QStringLiteral("UserFolderSecondName")
                                                   : QStringLiteral("UserFolderWritableByOthers"));
    const QRegularExpressionMatch command = QRegularExpression(QStringLiteral("cp f .*?mv f\\.new f")).match(advice);
    QVERIFY2(command.hasMatch(), qPrintable(advice));
    // Each word "f" of it, and "f.new", stands for the file named.
    QStringList words = command.captured().split(QLatin1Char(' '));
    for (QString& word : words) {
        if (word == QLatin1String("f") || word == QLatin1String("f.new"))
            word = QStringLiteral("\"$f") + word.mid(1) + QLatin1Char('"');
    }
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("f"), named.first().fix);
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("umask 002 && ") + words.join(' ')});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 0);

    SaveFailures::ResetForTesting();
    PrepareUserFolders();
    QCOMPARE(platform::AppPaths::refusedEntries().size(), 0);
    QCOMPARE(platform::EntryFault(QFile::encodeName(macroIni), ::geteuid()), platform::PathFault::None);
    MacroIni::Instance()->ReloadForTesting();
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QStringLiteral("1"));
}

int main(int argc, char* argv[])
{
    TestAccounts::RunUnderWrapper(argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstShellUserLayouts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shell_userlayouts.moc"
