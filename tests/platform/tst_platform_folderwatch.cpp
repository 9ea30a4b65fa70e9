// The folder watch tells the names of the entries added, removed, renamed or given another
// mode since it last told, each change once, whoever made it and however close together; it
// says when it can no longer tell (the folder removed or moved, more changes than the system
// keeps), and no watch is set where the folder could change unseen.

#include "platform/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A change made in the folder `dir`, which holds the file "old" and the folder "sub".
using Change = std::function<bool(QDir dir)>;

bool Write(const QDir& dir, const char* name, const QByteArray& bytes = "1\n")
{
    QFile file(dir.filePath(QLatin1String(name)));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// How a save replaces a file: a whole new file takes its name.
bool ReplaceFrom(const QDir& dir, const QString& temporary, const char* name)
{
    QFile file(temporary);
    return file.open(QIODevice::WriteOnly) && file.write("2\n") == 2 && file.flush()
           && ::rename(QFile::encodeName(temporary).constData(),
                       QFile::encodeName(dir.filePath(QLatin1String(name))).constData())
                  == 0;
}

// What the watch tells now; "(cannot tell)" once it cannot.
QList<QByteArray> Told(platform::FolderWatch* watch)
{
    const std::optional<std::vector<QByteArray>> changed = watch->TakeChanged();
    return changed ? QList<QByteArray>(changed->cbegin(), changed->cend()) : QList<QByteArray>{"(cannot tell)"};
}

QByteArray MaxQueuedEvents()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    return limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TstPlatformFolderWatch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tellsEachChangedEntryOnce_data();
    void tellsEachChangedEntryOnce();
    void saysWhenItCannotTell_data();
    void saysWhenItCannotTell();
    void noWatchWhereChangesCouldPassUnseen_data();
    void noWatchWhereChangesCouldPassUnseen();

private:
    std::unique_ptr<QTemporaryDir> base_;
    QDir dir_;
};

void TstPlatformFolderWatch::init()
{
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
    dir_ = QDir(base_->filePath(QStringLiteral("watched")));
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("sub"))));
    QVERIFY(Write(dir_, "old"));
}

void TstPlatformFolderWatch::cleanup()
{
    // A name that is not UTF-8 cannot be removed by the name QDir makes of it.
    ::rmdir((QFile::encodeName(dir_.path()) + "/x\xff").constData());
    base_.reset();
}

void TstPlatformFolderWatch::tellsEachChangedEntryOnce_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<QByteArray>>("told");
    QTest::newRow("nothing") << Change([](QDir) { return true; }) << QList<QByteArray>{};
    QTest::newRow("a file's bytes changed")
        << Change([](QDir dir) { return Write(dir, "old", "other bytes\n"); }) << QList<QByteArray>{};
    QTest::newRow("a file's mode changed")
        << Change([](QDir dir) { return QFile::setPermissions(dir.filePath("old"), QFileDevice::ReadOwner); })
        << QList<QByteArray>{"old"};
    QTest::newRow("a file made") << Change([](QDir dir) { return Write(dir, "new"); }) << QList<QByteArray>{"new"};
    QTest::newRow("a file removed") << Change([](QDir dir) { return dir.remove("old"); }) << QList<QByteArray>{"old"};
    QTest::newRow("a file renamed") << Change([](QDir dir) { return dir.rename("old", "renamed"); })
                                    << QList<QByteArray>{"old", "renamed"};
    QTest::newRow("a file replaced from a temporary beside it")
        << Change([](QDir dir) { return ReplaceFrom(dir, dir.filePath(".old.tmp"), "old"); })
        << QList<QByteArray>{".old.tmp", ".old.tmp", "old"};
    QTest::newRow("a file replaced from a temporary in a folder inside")
        << Change([](QDir dir) { return ReplaceFrom(dir, dir.filePath("sub/old.tmp"), "old"); })
        << QList<QByteArray>{"old"};
    QTest::newRow("a link and a folder made, a folder removed") << Change([](QDir dir) {
        return QFile::link(dir.filePath("old"), dir.filePath("link")) && dir.mkdir("made") && dir.rmdir("sub");
    }) << QList<QByteArray>{"link", "made", "sub"};
    QTest::newRow("a name made and removed again, a name not UTF-8") << Change([](QDir dir) {
        const QByteArray odd = QFile::encodeName(dir.path()) + "/x\xff";
        return Write(dir, "brief") && dir.remove("brief") && ::mkdir(odd.constData(), 0700) == 0;
    }) << QList<QByteArray>{"brief", "brief", "x\xff"};
}

void TstPlatformFolderWatch::tellsEachChangedEntryOnce()
{
    QFETCH(Change, change);
    QFETCH(QList<QByteArray>, told);
    const std::unique_ptr<platform::FolderWatch> watch = platform::FolderWatch::Start(dir_.path());
    QVERIFY(watch);
    struct stat folder { };
    QCOMPARE(::stat(QFile::encodeName(dir_.path()).constData(), &folder), 0);
    QCOMPARE(watch->Device(), quint64(folder.st_dev));
    QCOMPARE(watch->Inode(), quint64(folder.st_ino));

    QVERIFY(change(dir_));
    QCOMPARE(Told(watch.get()), told);
    // Told once.
    QCOMPARE(Told(watch.get()), QList<QByteArray>{});
    QVERIFY(Write(dir_, "later"));
    QCOMPARE(Told(watch.get()), QList<QByteArray>{"later"});
}

void TstPlatformFolderWatch::saysWhenItCannotTell_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("the folder removed and made again")
        << Change([](QDir dir) { return dir.removeRecursively() && QDir().mkpath(dir.path()); });
    QTest::newRow("the folder moved") << Change([](QDir dir) {
        const QByteArray path = QFile::encodeName(dir.path());
        return ::rename(path.constData(), (path + ".moved").constData()) == 0 && QDir().mkpath(dir.path());
    });
    QTest::newRow("more changes than the system keeps") << Change([](QDir dir) {
        bool made = false;
        const int kept = MaxQueuedEvents().toInt(&made);
        // Each round is two changes.
        for (int round = 0; made && round <= kept / 2; ++round)
            made = Write(dir, "x") && dir.remove("x");
        return made;
    });
}

void TstPlatformFolderWatch::saysWhenItCannotTell()
{
    QFETCH(Change, change);
    const std::unique_ptr<platform::FolderWatch> watch = platform::FolderWatch::Start(dir_.path());
    QVERIFY(watch);
    QVERIFY(change(dir_));
    QCOMPARE(Told(watch.get()), QList<QByteArray>{"(cannot tell)"});
    // Nor later, whatever changes in the folder now at its place.
    QVERIFY(Write(dir_, "later"));
    QCOMPARE(Told(watch.get()), QList<QByteArray>{"(cannot tell)"});
}

void TstPlatformFolderWatch::noWatchWhereChangesCouldPassUnseen_data()
{
    QTest::addColumn<QString>("path");
    // The kernel's own files change without an entry of the folder being changed.
    QTest::newRow("a file system of the kernel's own") << "/proc/self";
    QTest::newRow("a missing folder") << "missing";
    QTest::newRow("a file") << "watched/old";
}

void TstPlatformFolderWatch::noWatchWhereChangesCouldPassUnseen()
{
    QFETCH(QString, path);
    QVERIFY(!platform::FolderWatch::Start(path.startsWith('/') ? path : base_->filePath(path)));
}

QTEST_GUILESS_MAIN(TstPlatformFolderWatch)
#include "tst_platform_folderwatch.moc"
