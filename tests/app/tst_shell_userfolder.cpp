// The per-user folder holds the program's files beside whatever the user, or another
// program of the user's, put there: links in the place of its files and folders, and
// files and folders named like its own. Start-up's clean-up touches only what the program
// made and follows no link; every save of a per-user file works, and one reached through
// a link the user placed replaces the file the link leads to, whole: nothing else outside
// the folder changes, nothing of the user's in it, and every link stays.

#include "StaleLock.h"

#include "app/ProgramStart.h"
#include "app/SelfUpdate.h"
#include "device/DeviceCache.h"
#include "device/MacroIni.h"
#include "device/SaveFailures.h"
#include "device/SaveTemporaries.h"
#include "device/UpdateRecords.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <unistd.h>

namespace {

// Builds a row's layout: the per-user folder and a folder of the user's outside it. False
// when it cannot be built; true with `*skip` set when this machine cannot build it.
using Layout = std::function<bool(const QDir& user, const QDir& outside, bool* skip)>;

// The per-user files the program writes: only these may change in the folder, and a link
// in their place stays a link.
const QStringList kProgramFiles{"Macro.ini", "registry.ini", "Device_Info/Device_CID0A_MID03.bin",
                                "Exception/UpDateLog.txt", "usersetting/MacroPage/M.ini"};

bool Write(const QString& path, const QByteArray& bytes = "the user's", int ageDays = 0)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return ageDays == 0
           || file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime);
}

bool Link(const QString& path, const QString& target)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::link(target, path);
}

// Every entry below `folder`, links not followed: a file by its bytes, a link by where it
// points, a folder as such.
QMap<QString, QString> Tree(const QString& folder)
{
    QMap<QString, QString> tree;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = base.relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            tree.insert(name, QStringLiteral("link to ") + QFile::symLinkTarget(entry.filePath()));
        } else if (entry.isDir()) {
            tree.insert(name, QStringLiteral("folder"));
        } else {
            QFile file(entry.filePath());
            tree.insert(name, file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex())
                                                             : QStringLiteral("unreadable"));
        }
    }
    return tree;
}

bool Below(const QString& name, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&](const QString& folder) {
        return name == folder || name.startsWith(folder + QLatin1Char('/'));
    });
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TstShellUserFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startAndSavesTouchOnlyTheProgramsOwn_data();
    void startAndSavesTouchOnlyTheProgramsOwn();

private:
    std::unique_ptr<QTemporaryDir> user_;
    std::unique_ptr<QTemporaryDir> outside_;
    std::unique_ptr<platform::IniRegistryStore> registry_;
};

void TstShellUserFolder::init()
{
    user_ = std::make_unique<QTemporaryDir>();
    outside_ = std::make_unique<QTemporaryDir>();
    QVERIFY(user_->isValid() && outside_->isValid());
    platform::AppPaths::setUserRootForTesting(user_->path());
    registry_ = std::make_unique<platform::IniRegistryStore>(user_->filePath(QStringLiteral("registry.ini")));
    platform::RegistryStore::setInstanceForTesting(registry_.get());
    SaveFailures::ResetForTesting();
    // The user's own files outside the per-user folder, one of them older than a week.
    const QDir outside(outside_->path());
    QVERIFY(Write(outside.filePath("a.txt"), "notes"));
    QVERIFY(Write(outside.filePath("b.odt"), "a letter"));
    QVERIFY(Write(outside.filePath("photos/p.jpg"), "a photo"));
    QVERIFY(Write(outside.filePath("old.log"), "kept for years", 10));
}

void TstShellUserFolder::cleanup()
{
    platform::RegistryStore::setInstanceForTesting(nullptr);
    platform::AppPaths::setUserRootForTesting(QString());
    MacroIni::Instance()->ReloadForTesting();
    registry_.reset();
    user_.reset();
    outside_.reset();
}

void TstShellUserFolder::startAndSavesTouchOnlyTheProgramsOwn_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QStringList>("removed");  // the program's own leftovers that start-up removes
    QTest::addColumn<QStringList>("followed"); // the files outside that saves reach through links

    const auto row = [](const char* name, Layout layout, QStringList removed = {}, QStringList followed = {}) {
        QTest::newRow(name) << layout << removed << followed;
    };

    // The saving folder.
    row("Saving links to a folder of the user's", [](const QDir& user, const QDir& outside, bool*) {
        return Write(outside.filePath("c.ini.0a1b2c3d")) && Link(user.filePath("Saving"), outside.path());
    });
    row("Saving links to the macro folder", [](const QDir& user, const QDir&, bool*) {
        return Write(user.filePath("usersetting/MacroPage/A.ini"), "1\n0x04 1 0\n")
               && Write(user.filePath("usersetting/MacroPage/B.ini.0a1b2c3d"))
               && Link(user.filePath("Saving"), user.filePath("usersetting/MacroPage"));
    });
    row("Saving is a file", [](const QDir& user, const QDir&, bool*) { return Write(user.filePath("Saving")); });
    row("Saving is a folder of another user", [](const QDir& user, const QDir&, bool* skip) {
        if (!QDir().mkpath(user.filePath("Saving")) || !Write(user.filePath("Saving/c.ini.0a1b2c3d")))
            return false;
        *skip = ::geteuid() != 0;
        return *skip
               || (::chown(QFile::encodeName(user.filePath("Saving")).constData(), 65534, 65534) == 0
                   && ::chown(QFile::encodeName(user.filePath("Saving/c.ini.0a1b2c3d")).constData(), 65534, 65534)
                          == 0);
    });
    row("Saving keeps what no save names so",
        [](const QDir& user, const QDir& outside, bool*) {
            return Write(user.filePath("Saving/notes")) && Write(user.filePath("Saving/c.ini.0A1B2C3D"))
                   && Write(user.filePath("Saving/c.ini.0a1b2c3")) && Write(user.filePath("Saving/c.ini.0a1b2c3d4"))
                   && Link(user.filePath("Saving/l.ini.0a1b2c3d"), outside.filePath("a.txt"))
                   && Write(user.filePath("Saving/Device_CID0A_MID03.bin.0a1b2c3d"), "cut short");
        },
        {"Saving/Device_CID0A_MID03.bin.0a1b2c3d"});

    // Download folders of the self-update.
    row("update folders of the user's", [](const QDir& user, const QDir&, bool*) {
        return Write(user.filePath("update-notes/n.txt")) && Write(user.filePath("Update-2024/n.txt"))
               && PlantStaleLock(user.filePath("UPDATE-Ab12Cd/owner.lock"))
               && PlantStaleLock(user.filePath("update-Ab12Cd7/owner.lock"))
               && PlantStaleLock(user.filePath("update-Ab-2Cd/owner.lock"));
    });
    row("update links to folders of the user's", [](const QDir& user, const QDir& outside, bool*) {
        return PlantStaleLock(outside.filePath("photos/owner.lock"))
               && Link(user.filePath("update-photos"), outside.filePath("photos"))
               && Link(user.filePath("update-link"), outside.filePath("photos"));
    });
    row("update folder without its lock",
        [](const QDir& user, const QDir&, bool*) { return Write(user.filePath("update-Ab12Cd/installer.sh")); });
    row("update folder whose lock is a link", [](const QDir& user, const QDir& outside, bool*) {
        return PlantStaleLock(outside.filePath("owner.lock"))
               && Link(user.filePath("update-Ab12Cd/owner.lock"), outside.filePath("owner.lock"));
    });
    row("update folder of an ended start",
        [](const QDir& user, const QDir&, bool*) {
            return Write(user.filePath("update-Ab12Cd/installer.sh"))
                   && PlantStaleLock(user.filePath("update-Ab12Cd/owner.lock"));
        },
        {"update-Ab12Cd"});
    row("update folder of an ended start, another user's file in it", [](const QDir& user, const QDir&, bool* skip) {
        if (!Write(user.filePath("update-Ab12Cd/installer.sh"))
            || !PlantStaleLock(user.filePath("update-Ab12Cd/owner.lock")))
            return false;
        *skip = ::geteuid() != 0;
        return *skip
               || ::chown(QFile::encodeName(user.filePath("update-Ab12Cd/installer.sh")).constData(), 65534, 65534)
                      == 0;
    });

    // Names like the settings files' temporaries.
    row("settings look-alikes in every letter case", [](const QDir& user, const QDir&, bool*) {
        for (const char* name : {"Macro.ini.backup", "macro.ini.BACKUP", "MACRO.INI.Backup", "Macro.ini.Ab12-_",
                                 "registry.ini.backup", "REGISTRY.INI.backup", "Registry.Ini.a1-_Zz"}) {
            if (!Write(user.filePath(QLatin1String(name))))
                return false;
        }
        return true;
    });

    // Links in the place of the per-user files and folders.
    // A link at `name` in the per-user folder to `target` in the user's folder outside.
    const auto link = [](const char* name, const char* target) -> Layout {
        return [=](const QDir& user, const QDir& outside, bool*) {
            return Link(user.filePath(QLatin1String(name)), outside.filePath(QLatin1String(target)));
        };
    };
    row("the image cache is a link", link("Device_Info/Device_CID0A_MID03.bin", "a.txt"), {}, {"a.txt"});
    row("Macro.ini is a link", link("Macro.ini", "a.txt"), {}, {"a.txt"});
    row("Macro.ini is a link that leads nowhere yet", link("Macro.ini", "new.txt"), {}, {"new.txt"});
    row("registry.ini is a link", link("registry.ini", "a.txt"), {}, {"a.txt"});
    row("the failure marker is a link", link("Exception/UpDateLog.txt", "a.txt"), {}, {"a.txt"});
    row("Level.ini is a link", link("usersetting/SensorPage/Level.ini", "a.txt"));
    row("a macro file is a link", link("usersetting/MacroPage/M.ini", "a.txt"), {}, {"a.txt"});
    row("Device_Info and Exception link to a folder of the user's",
        [](const QDir& user, const QDir& outside, bool*) {
            return Link(user.filePath("Device_Info"), outside.filePath("photos"))
                   && Link(user.filePath("Exception"), outside.filePath("photos"));
        },
        {}, {"photos/Device_CID0A_MID03.bin", "photos/UpDateLog.txt"});
    row("Log links to a folder with an old file", link("Log", "."));
    row("an old link in Log", link("Log/old.log", "old.log"));
}

// Start-up's steps (folders, old logs and dumps, download folders, save temporaries),
// then one save of each per-user file the program writes.
void TstShellUserFolder::startAndSavesTouchOnlyTheProgramsOwn()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, followed);
    const QDir user(user_->path());
    const QDir outside(outside_->path());
    bool skip = false;
    QVERIFY(layout(user, outside, &skip));
    if (skip)
        QSKIP("only the superuser can give a folder to another user");
    // Held by a start that is still updating: it stays in every row.
    QVERIFY(QDir().mkpath(user.filePath("update-Run123")));
    QLockFile running(user.filePath("update-Run123/owner.lock"));
    QVERIFY(running.tryLock(0));
    const QMap<QString, QString> userBefore = Tree(user.path());
    QMap<QString, QString> outsideBefore = Tree(outside.path());

    PrepareUserFolders();
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Log")));
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Exception")));
    RemoveLeftoverUpdateFolders();
    RemoveStaleUserTemporaries();

    QSignalSpy told(SaveFailures::Instance(), &SaveFailures::Failed);
    QStringList failed;
    FlashDataMap image{};
    if (!WriteDeviceCache(DeviceCacheName(0x0A, 0x03), image))
        failed << QStringLiteral("cache");
    MacroIni::Instance()->ReloadForTesting();
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("1"));
    WriteMouseVersion(QStringLiteral("0A"), QStringLiteral("03"), QStringLiteral("v1.05"));
    if (!TouchUpdateMarker())
        failed << QStringLiteral("marker");
    if (MacroStore::Write(QStringLiteral("M"), "1\n0x04 1 0\n") != MacroStore::Result::Ok)
        failed << QStringLiteral("macro");
    // The settings and the firmware record go the way of every failed save: the user is told.
    for (const QList<QVariant>& signal : told)
        failed << (signal.at(0).toInt() == int(SaveCause::Settings) ? QStringLiteral("settings")
                                                                    : QStringLiteral("registry"));
    QCOMPARE(failed, QStringList());

    // Outside, only the files the links lead to changed (or were made), and nothing beside them.
    QMap<QString, QString> outsideAfter = Tree(outside.path());
    for (const QString& name : followed) {
        QVERIFY2(outsideAfter.contains(name)
                     && (!outsideBefore.contains(name) || outsideAfter.value(name) != outsideBefore.value(name)),
                 qPrintable(name + QStringLiteral(" was not saved")));
        outsideAfter.remove(name);
        outsideBefore.remove(name);
    }
    QCOMPARE(outsideAfter, outsideBefore);
    const QMap<QString, QString> userAfter = Tree(user.path());
    for (auto it = userBefore.cbegin(); it != userBefore.cend(); ++it) {
        if (Below(it.key(), removed)) {
            QVERIFY2(!userAfter.contains(it.key()), qPrintable(it.key()));
        } else if (!kProgramFiles.contains(it.key()) || it.value().startsWith(QLatin1String("link to "))) {
            QVERIFY2(userAfter.contains(it.key()), qPrintable(it.key() + QStringLiteral(" was removed")));
            QVERIFY2(userAfter.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" was changed")));
        }
    }
}

QTEST_GUILESS_MAIN(TstShellUserFolder)
#include "tst_shell_userfolder.moc"
