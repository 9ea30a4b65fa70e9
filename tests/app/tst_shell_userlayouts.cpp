// The per-user folder as users arrange it. A folder the user owns is used whatever its
// mode (group and other write are taken away); one the user cannot own or fix (another
// owner, a folder above it that others may swap) is neither read nor written, and its
// notice names why. What another user placed in it while it was open is neither
// followed, read nor written, and told; a relative XDG_DATA_HOME counts for nothing. Links the user placed inside are
// followed by every reader and writer, a save replacing the link's target whole and keeping the link; a FIFO in a
// file's place is unreadable, never waited on; and a full system temp folder stops no save.

#include "DialogAnswers.h"
#include "tst_shell_support.h"

#include "app/ProgramStart.h"
#include "app/SelfUpdate.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/SaveTemporaries.h"
#include "device/UpdateRecords.h"
#include "language/LanguageTables.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// The owner of `path` itself, a link not followed.
bool GiveAwayEntry(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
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

// Every entry below `folder`, links not followed: type and mode, owner, bytes, link target.
QMap<QString, QString> Tree(const QString& folder)
{
    QMap<QString, QString> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat entry { };
        ::lstat(QFile::encodeName(path).constData(), &entry);
        tree.insert(path, QStringLiteral("%1 %2 %3 %4")
                              .arg(entry.st_mode, 0, 8)
                              .arg(entry.st_uid)
                              .arg(S_ISREG(entry.st_mode) ? QString::fromLatin1(Read(path).toHex()) : QString())
                              .arg(QFileInfo(path).symLinkTarget()));
    }
    return tree;
}

// What a shown notice said: its text, and the folder's line with the whole path in its tooltip.
struct Notice {
    QString text, pathLine, wholePath;
};

QList<Notice> TakeFolderNotices()
{
    QList<Notice> notices;
    for (int pass = 0; pass < 5; ++pass) {
        AnswerNextWith([&notices](SmallDialog& dialog) {
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
            const auto* path = dialog.findChild<QLabel*>(QStringLiteral("PathLabel"));
            notices << Notice{label ? label->text() : QString(), path ? path->text() : QString(),
                              path ? path->toolTip() : QString()};
            ClickIn(&dialog, "NewHong");
        });
        QCoreApplication::processEvents();
        ClearAnswers();
    }
    return notices;
}

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(Check)

class TstShellUserLayouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyReaderAndWriterTakesTheLayout_data();
    void everyReaderAndWriterTakesTheLayout();

private:
    // The variables a row may change, as they were.
    QHash<QByteArray, std::optional<QByteArray>> environment_;
    QString workingFolder_;
};

void TstShellUserLayouts::initTestCase()
{
    workingFolder_ = QDir::currentPath();
}

void TstShellUserLayouts::init()
{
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
    platform::AppPaths::setUserRootForTesting(QString());
    ClearAnswers();
    QApplication::setQuitOnLastWindowClosed(true);
}

void TstShellUserLayouts::everyReaderAndWriterTakesTheLayout_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<QString>("refusal"); // the notice's text key; empty when the folder is used
    QTest::addColumn<bool>("readable");   // the user's Macro.ini and registry.ini can be read
    QTest::addColumn<Check>("check");
    QTest::addColumn<bool>("byEnvironment"); // the per-user folder is where the environment puts it

    const Check none = [](const Places&) {};
    const auto used = [](const char* name, Layout layout, Check check, bool readable = true) {
        QTest::newRow(name) << layout << false << QString() << readable << check << false;
    };
    const auto refused = [none](const char* name, Layout layout, bool needsRoot, const char* refusal) {
        QTest::newRow(name) << layout << needsRoot << QString::fromLatin1(refusal) << false << none << false;
    };
    // Used, but for what another user placed there (Plant).
    const auto planted = [](const char* name, Layout layout) {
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
        QTest::newRow(name) << layout << true << QStringLiteral("UserFolderForeignEntry") << false << check << false;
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
        "a folder of another user", [](const Places& at) { return GiveAway(at.root); }, true, "UserFolderOtherOwner");
    refused(
        "a link to a folder of another user",
        [](const Places& at) {
            return MoveAndLink(at.root, at.outside.filePath("theirs")) && GiveAway(at.outside.filePath("theirs"));
        },
        true, "UserFolderOtherOwner");
    refused(
        "its parent is writable by another user, no sticky bit",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.base.filePath("data")).constData(), 0777) == 0; },
        false, "UserFolderOpenParent");
    refused(
        "a folder two levels up is writable by another user, no sticky bit",
        [](const Places& at) { return ::chmod(QFile::encodeName(at.base.path()).constData(), 0777) == 0; }, false,
        "UserFolderOpenParent");
    refused(
        "a folder two levels up belongs to another user",
        [](const Places& at) {
            return ::chown(QFile::encodeName(at.base.path()).constData(), OtherUser, OtherUser) == 0;
        },
        true, "UserFolderOpenParent");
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
    QTest::newRow("a relative XDG_DATA_HOME leads to another user's folder") << Layout([](const Places& at) {
        // The default beneath home is the per-user folder; "rel" from the working folder is theirs.
        qputenv("HOME", QFile::encodeName(at.base.filePath("home")));
        qputenv("XDG_DATA_HOME", "rel");
        return Write(at.base.filePath("rel/KV390X/Macro.ini"), "[Language]\nLanguage=2\n")
               && GiveAway(at.base.filePath("rel"))
               && Link(at.base.filePath("home/.local/share"), at.base.filePath("data"))
               && QDir::setCurrent(at.base.path());
    }) << true << QString() << true << Check([](const Places& at) {
        QCOMPARE(platform::AppPaths::userRoot(), at.base.filePath("home/.local/share/KV390X"));
        QCOMPARE(QDir(at.base.filePath("rel/KV390X")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Macro.ini"});
        QCOMPARE(Read(at.base.filePath("rel/KV390X/Macro.ini")), QByteArray("[Language]\nLanguage=2\n"));
    }) << true;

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
    used(
        "FIFOs as Macro.ini, registry.ini and the image cache",
        [](const Places& at) {
            return Fifo(at.User("Macro.ini")) && Fifo(at.User("registry.ini"))
                   && Fifo(at.User("Device_Info/Device_CID0A_MID03.bin"));
        },
        none, false);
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
// file and each change of the macro folder.
void TstShellUserLayouts::everyReaderAndWriterTakesTheLayout()
{
    QFETCH(Layout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(QString, refusal);
    QFETCH(bool, readable);
    QFETCH(Check, check);
    QFETCH(bool, byEnvironment);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give a folder to another user");
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    QTemporaryDir temporary;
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
    const QMap<QString, QString> before = Tree(temporary.path());
    platform::AppPaths::setUserRootForTesting(byEnvironment ? QString() : at.root);
    platform::IniRegistryStore registry(platform::AppPaths::userPath(QStringLiteral("registry.ini")));
    platform::RegistryStore::setInstanceForTesting(&registry);

    QElapsedTimer clock;
    clock.start();
    PrepareUserFolders();
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Log")));
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Exception")));
    RemoveLeftoverUpdateFolders();
    MacroIni::Instance()->ReloadForTesting();
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    // Nothing is waited on: a start blocked on a FIFO would never come back. The bound leaves
    // room for a loaded machine and the sanitizer builds.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("the window took %1 ms").arg(clock.elapsed())));
    const QList<Notice> notices = TakeFolderNotices();

    // Read: the user's files, or nothing at all.
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")),
             readable ? QStringLiteral("1") : QString());
    QCOMPARE(ReadUpdateFailInfo().has_value(), readable);
    QCOMPARE(MacroStore::List(), refusal.isEmpty() ? QStringList{"Keep"} : QStringList());
    FlashDataMap image{};
    QVERIFY(!ReadDeviceCache(DeviceCacheName(0x0A, 0x03), &image));

    // Saved, or held for the run; beside what another user placed, the program's own files are saved.
    const bool saves = refusal.isEmpty();
    const bool folderRefused = !saves && refusal != QStringLiteral("UserFolderForeignEntry");
    QCOMPARE(
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("2")),
        saves);
    WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.05"));
    QCOMPARE(TouchUpdateMarker(), !folderRefused);
    QCOMPARE(WriteDeviceCache(DeviceCacheName(0x0A, 0x03), PatternImage(7)), !folderRefused);
    const MacroStore::Result done = saves ? MacroStore::Result::Ok : MacroStore::Result::Refused;
    QCOMPARE(MacroStore::CreateEmpty(QStringLiteral("New")), done);
    QCOMPARE(MacroStore::CreateEmpty(QStringLiteral("Gone")), done);
    QCOMPARE(MacroStore::Remove(QStringLiteral("Gone")), done);
    QCOMPARE(MacroStore::Write(QStringLiteral("Keep"), SavedMacro), done);
    QCOMPARE(MacroStore::Rename(QStringLiteral("Keep"), QStringLiteral("Kept")), done);
    const QList<Notice> afterSaves = TakeFolderNotices();

    if (refusal.isEmpty()) {
        QCOMPARE(notices.size(), 0);
        QCOMPARE(afterSaves.size(), 0);
        QCOMPARE(MacroStore::List(), QStringList({"Kept", "New"}));
        QCOMPARE(Read(at.User("usersetting/MacroPage/Kept.ini")), SavedMacro);
        QVERIFY(Read(at.User("Macro.ini")).contains("Language=2"));
        QVERIFY(Read(at.User("registry.ini")).contains("MouseVer103=v1.05"));
        QCOMPARE(Read(at.User("Device_Info/Device_CID0A_MID03.bin")).size(), int(sizeof(FlashDataMap) + 4));
        QVERIFY(QFileInfo(at.User("Exception/UpDateLog.txt")).isFile());
    } else {
        // One notice, with its cause and remedy and the folder's whole path, stands for every save.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).text, LanguageText(g_langMouseHome, g_languageIndex, refusal));
        QCOMPARE(afterSaves.size(), 0);
        QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")),
                 QStringLiteral("2"));
        if (folderRefused) {
            QCOMPARE(notices.at(0).wholePath, at.root);
            QVERIFY(notices.at(0).pathLine.endsWith(QStringLiteral("/KV390X")));
            QCOMPARE(Tree(temporary.path()), before);
        } else {
            // The notice names the entry another user placed.
            const QStringList plantedEntries{at.User("Macro.ini"), at.User("usersetting"), at.User("registry.ini")};
            QVERIFY2(plantedEntries.contains(notices.at(0).wholePath), qPrintable(notices.at(0).wholePath));
            QCOMPARE(Read(at.User("Device_Info/Device_CID0A_MID03.bin")).size(), int(sizeof(FlashDataMap) + 4));
        }
    }
    check(at);
    platform::RegistryStore::setInstanceForTesting(&env.registry);
}

QTEST_MAIN(TstShellUserLayouts)
#include "tst_shell_userlayouts.moc"
