// What program start tells about the per-user folder and its files. A folder the user
// cannot own (another owner's, or a link to one) is named in a notice with its cause, and
// the program then writes nothing there: not at start, not when settings, records, caches
// and macros are saved; they hold in memory for the run. One of the user's own is used
// whatever its mode. And a settings save that failed in
// the top window's constructor, before the notice stood, is told once the window shows.

#include "DialogAnswers.h"
#include "FailingWrites.h"
#include "tst_shell_support.h"

#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/UpdateRecords.h"
#include "language/LanguageTables.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace shelltest;

namespace {

constexpr uid_t OtherUser = 4242;

// Every entry under `folder`, links not followed: type, owner, mode, time and bytes.
QMap<QString, QString> Snapshot(const QString& folder)
{
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat entry { };
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
            continue;
        QFile file(path);
        const QByteArray bytes = S_ISREG(entry.st_mode) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                          : QByteArray();
        entries.insert(path.mid(folder.size()),
                       QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(entry.st_mode, 0, 8)
                           .arg(entry.st_uid)
                           .arg(qint64(entry.st_mtim.tv_sec) * 1000000000 + entry.st_mtim.tv_nsec)
                           .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()))
                           .arg(QFileInfo(path).symLinkTarget()));
    }
    return entries;
}

bool WriteFile(const QString& path, const QByteArray& bytes, int daysOld = 0)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size())
        return false;
    file.close();
    const time_t when = time(nullptr) - time_t(daysOld) * 86400;
    const struct utimbuf times = {when, when};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

// A per-user folder a user has had for a while: settings, a macro, old logs and dumps,
// the leftovers of an interrupted save and of an update.
bool FillUserFolder(const QString& root)
{
    return WriteFile(root + QStringLiteral("/Macro.ini"), "[Language]\nLanguage=1\n")
           && WriteFile(root + QStringLiteral("/usersetting/MacroPage/Keep.ini"), "1\n")
           && WriteFile(root + QStringLiteral("/Log/old.log"), "log", 30)
           && WriteFile(root + QStringLiteral("/Exception/old.dmp"), "dump", 30)
           && WriteFile(root + QStringLiteral("/Saving/Macro.ini.0a1b2c3d"), "left")
           && WriteFile(root + QStringLiteral("/Macro.ini.Ab12-_"), "left")
           && QDir().mkpath(root + QStringLiteral("/update-abc123"));
}

// Owner and mode of `path` and of everything in it.
bool Hand(const QString& path, uid_t owner, mode_t mode)
{
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (::lchown(QFile::encodeName(it.next()).constData(), owner, owner) != 0)
            return false;
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), owner, owner) == 0 && ::chmod(native.constData(), mode) == 0;
}

} // namespace

class TstShellUserFiles : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void folderNotTheUsersOwnIsLeftAlone_data();
    void folderNotTheUsersOwnIsLeftAlone();
    void settingsUnsavedAtStartAreToldWhenTheWindowShows();
};

void TstShellUserFiles::cleanup()
{
    ClearAnswers();
    QApplication::setQuitOnLastWindowClosed(true);
}

void TstShellUserFiles::folderNotTheUsersOwnIsLeftAlone_data()
{
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("throughLink"); // the per-user folder is the user's link to the folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("the user's own, 0755") << false << 0755 << false << false;
    QTest::newRow("the user's own, 0700") << false << 0700 << false << false;
    QTest::newRow("the user's own through a link") << false << 0700 << true << false;
    QTest::newRow("another owner, 0700") << true << 0700 << false << true;
    QTest::newRow("another owner, 0755") << true << 0755 << false << true;
    QTest::newRow("the user's own, 0777") << false << 0777 << false << false;
    QTest::newRow("the user's own, group may write") << false << 0770 << false << false;
    QTest::newRow("a link to a folder of another owner") << true << 0700 << true << true;
}

void TstShellUserFiles::folderNotTheUsersOwnIsLeftAlone()
{
    QFETCH(bool, otherOwner);
    QFETCH(int, mode);
    QFETCH(bool, throughLink);
    QFETCH(bool, refused);
    if (otherOwner && ::geteuid() != 0)
        QSKIP("another owner needs root");
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("data/KV390X"));
    const QString folder = throughLink ? base.filePath(QStringLiteral("elsewhere")) : root;
    QVERIFY(FillUserFolder(folder));
    if (throughLink)
        QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("data"))) && QFile::link(folder, root));
    QVERIFY(Hand(folder, otherOwner ? OtherUser : ::geteuid(), mode_t(mode)));
    platform::AppPaths::setUserRootForTesting(root);
    platform::IniRegistryStore registry(platform::AppPaths::userPath(QStringLiteral("registry.ini")));
    platform::RegistryStore::setInstanceForTesting(&registry);
    const QMap<QString, QString> before = Snapshot(base.path());

    // The start as the program makes it, and a save of each kind once the window shows.
    PrepareUserFolders();
    MacroIni::Instance()->ReloadForTesting();
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Log")));
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Exception")));
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    const QStringList atStart = TakeNotices();
    // A refused folder is not read either.
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")),
             refused ? QString() : QStringLiteral("1"));
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("2"));
    WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.05"));
    WriteUpdateFailInfo(210, 4, 10, 3);
    TouchUpdateMarker();
    WriteDeviceCache(DeviceCacheName(10, 3), PatternImage(7));
    MacroStore::Write(QStringLiteral("Keep"), "2\n");
    MacroStore::CreateEmpty(QStringLiteral("New"));
    MacroStore::Rename(QStringLiteral("Keep"), QStringLiteral("Kept"));
    MacroStore::Remove(QStringLiteral("Kept"));
    const QStringList afterSaves = TakeNotices();

    // Held for the run either way.
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QStringLiteral("2"));
    QCOMPARE(ReadUpdateFailInfo().value_or(UpdateFailRecord{}).type, 210);
    QCOMPARE(platform::RegistryStore::instance().value(g_mouseDriveTestKey, QStringLiteral("MouseVer103")),
             QStringLiteral("v1.05"));
    const QMap<QString, QString> after = Snapshot(base.path());
    if (refused) {
        QCOMPARE(atStart,
                 QStringList{LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("UserFolderOtherOwner"))});
        QCOMPARE(afterSaves, QStringList()); // the one notice stands for every save
        QCOMPARE(after, before);
    } else {
        QCOMPARE(atStart, QStringList());
        QCOMPARE(afterSaves, QStringList());
        // The start pruned old logs and dumps, and every save reached the folder.
        for (const char* gone : {"/Log/old.log", "/Exception/old.dmp", "/usersetting/MacroPage/Keep.ini"})
            QVERIFY2(!QFileInfo::exists(folder + QLatin1String(gone)), gone);
        for (const char* made : {"/registry.ini", "/Exception/UpDateLog.txt", "/Device_Info/Device_CID0A_MID03.bin",
                                 "/usersetting/MacroPage/New.ini", "/usersetting/SensorPage"})
            QVERIFY2(QFileInfo::exists(folder + QLatin1String(made)), made);
        QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")),
                 QStringLiteral("2"));
        QFile settings(folder + QStringLiteral("/Macro.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("Language=2"));
    }
    platform::RegistryStore::setInstanceForTesting(&env.registry);
}

// An older release's language choice is moved into Macro.ini by the top window's
// constructor; on a full disk that save fails before the notice exists. The notice tells
// it once the window shows, the choice holds for the run, and the older value stays
// where it was for the next start.
void TstShellUserFiles::settingsUnsavedAtStartAreToldWhenTheWindowShows()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    const QString oldKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\KV390X");
    env.registry.setValue(oldKey, QStringLiteral("LanguageIndex"), QStringLiteral("1"));
    PrepareUserFolders();
    ProgramStart start;
    {
        FailingWrites full(env.UserDir(), FailingWrites::Folder::Writable);
        QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    }
    QCOMPARE(g_languageIndex, 1);
    QCOMPARE(TakeNotices(), QStringList{LanguageText(g_langMouseHome, 1, QStringLiteral("SaveFailSettings"))});
    QCOMPARE(env.registry.value(oldKey, QStringLiteral("LanguageIndex")), QStringLiteral("1"));
    QCOMPARE(TakeNotices(), QStringList());
}

QTEST_MAIN(TstShellUserFiles)
#include "tst_shell_userfiles.moc"
