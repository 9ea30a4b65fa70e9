// The one rule for every path: every folder from the root down to a per-user file belongs
// to the user or root and is closed to others, by its mode or by an ACL (the mask limits
// the named entries), unless sticky; inside the per-user folder every entry is the user's
// own, with one name only (a hard link is refused), and the user's open folders are closed;
// a link is followed only when the user (or, on the way, root) owns it, and only through
// folders that keep the rule. The search of the whole per-user folder ends at the entry where
// it is told to stop, and finds nothing then.

#include "platform/FolderRule.h"

#include "WritableByAcl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t OtherUser = 4242;

// The layout of a row below the test's folder `base`: the per-user folder is base/up/root.
using Layout = std::function<bool(const QDir& base)>;

bool Mode(const QDir& base, const char* rel, mode_t mode)
{
    return ::chmod(QFile::encodeName(base.filePath(rel)).constData(), mode) == 0;
}

bool Link(const QDir& base, const char* rel, const char* target)
{
    return QFile::link(base.filePath(target), base.filePath(rel));
}

// `rel` made a second name of the file `target`, a hard link.
bool HardLink(const QDir& base, const char* rel, const char* target)
{
    return QFile::remove(base.filePath(rel))
           && ::link(QFile::encodeName(base.filePath(target)).constData(),
                     QFile::encodeName(base.filePath(rel)).constData())
                  == 0;
}

bool GiveAway(const QDir& base, const char* rel)
{
    return ::lchown(QFile::encodeName(base.filePath(rel)).constData(), OtherUser, OtherUser) == 0;
}

mode_t ModeOf(const QString& path)
{
    struct stat entry { };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & 07777 : 0;
}

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(platform::PathFault)

class TstPlatformFolderRule : public QObject {
    Q_OBJECT
private slots:
    void everyFolderOnTheWay_data();
    void everyFolderOnTheWay();
    void searchEndsWhereItIsStopped_data();
    void searchEndsWhereItIsStopped();
};

void TstPlatformFolderRule::everyFolderOnTheWay_data()
{
    using platform::PathFault;
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<PathFault>("fault");
    QTest::addColumn<QString>("at");     // relative to the test's folder; empty when there is no fault
    QTest::addColumn<bool>("onTheWay");  // the fault lies on the way, not at an entry of the user's own
    QTest::addColumn<QString>("closed"); // a folder the walk closes (0700, no ACL); empty for none
    const Layout nothing = [](const QDir&) { return true; };
    QTest::newRow("closed everywhere") << nothing << false << PathFault::None << "" << false << "";
    QTest::newRow("a folder on the way writable by all")
        << Layout([](const QDir& base) { return Mode(base, "up", 0777); }) << false << PathFault::OpenFolder << "up"
        << true << "";
    QTest::newRow("a folder on the way writable by all, sticky")
        << Layout([](const QDir& base) { return Mode(base, "up", 01777); }) << false << PathFault::None << "" << false
        << "";
    QTest::newRow("an ACL lets another user write a folder on the way") << Layout([](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath("up"), acltest::NamedUser, OtherUser);
    }) << false << PathFault::OpenFolder << "up" << true << "";
    QTest::newRow("an ACL lets a group of others write a folder on the way") << Layout([](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath("up"), acltest::NamedGroup, OtherUser);
    }) << false << PathFault::OpenFolder << "up" << true << "";
    QTest::newRow("an ACL's mask takes the named user's write away") << Layout([](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath("up"), acltest::NamedUser, OtherUser, 5);
    }) << false << PathFault::None << "" << false << "";
    QTest::newRow("an ACL names the user itself") << Layout([](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath("up"), acltest::NamedUser, ::geteuid());
    }) << false << PathFault::None << "" << false << "";
    QTest::newRow("an ACL lets another user write a folder inside") << Layout([](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath("up/root/usersetting/MacroPage"), acltest::NamedUser, OtherUser);
    }) << false << PathFault::None << "" << false << "up/root/usersetting/MacroPage";
    QTest::newRow("a folder inside writable by all")
        << Layout([](const QDir& base) { return Mode(base, "up/root/usersetting", 0777); }) << false << PathFault::None
        << "" << false << "up/root/usersetting";
    QTest::newRow("a folder on the way belongs to another user")
        << Layout([](const QDir& base) { return GiveAway(base, "up"); }) << true << PathFault::OtherOwner << "up"
        << true << "";
    QTest::newRow("a folder inside belongs to another user")
        << Layout([](const QDir& base) { return GiveAway(base, "up/root/usersetting/MacroPage"); }) << true
        << PathFault::OtherOwner << "up/root/usersetting/MacroPage" << false << "";
    QTest::newRow("the file belongs to another user")
        << Layout([](const QDir& base) { return GiveAway(base, "up/root/usersetting/MacroPage/A.ini"); }) << true
        << PathFault::OtherOwner << "up/root/usersetting/MacroPage/A.ini" << false << "";
    QTest::newRow("the file is a hard link of a file of the user's elsewhere") << Layout([](const QDir& base) {
        QFile notes(base.filePath("out/notes.txt"));
        return notes.open(QIODevice::WriteOnly) && Mode(base, "out/notes.txt", 0666)
               && HardLink(base, "up/root/usersetting/MacroPage/A.ini", "out/notes.txt");
    }) << false << PathFault::OtherOwner << "up/root/usersetting/MacroPage/A.ini"
                                                                               << false << "";
    QTest::newRow("another user's link inside") << Layout([](const QDir& base) {
        return QDir(base.filePath("up/root/usersetting")).removeRecursively()
               && Link(base, "up/root/usersetting", "out/settings") && GiveAway(base, "up/root/usersetting");
    }) << true << PathFault::OtherOwner << "up/root/usersetting"
                                                << false << "";
    QTest::newRow("the user's link inside to a folder of the user's") << Layout([](const QDir& base) {
        return QDir(base.filePath("up/root/usersetting")).removeRecursively()
               && Link(base, "up/root/usersetting", "out/settings");
    }) << false << PathFault::None << "" << false << "";
    QTest::newRow("the user's link inside leads through a folder others may write") << Layout([](const QDir& base) {
        return QDir(base.filePath("up/root/usersetting")).removeRecursively()
               && Link(base, "up/root/usersetting", "out/settings") && Mode(base, "out", 0777);
    }) << false << PathFault::OpenFolder << "out" << true << "";
    QTest::newRow("the user's link inside to a folder of another user") << Layout([](const QDir& base) {
        return QDir(base.filePath("up/root/usersetting")).removeRecursively()
               && Link(base, "up/root/usersetting", "out/settings") && GiveAway(base, "out/settings");
    }) << true << PathFault::OtherOwner << "out/settings" << false << "";
    QTest::newRow("the user's link on the way, to a folder of the user's") << Layout([](const QDir& base) {
        return QDir().rename(base.filePath("up"), base.filePath("out/up")) && Link(base, "up", "out/up");
    }) << false << PathFault::None << "" << false << "";
    QTest::newRow("another user's link on the way") << Layout([](const QDir& base) {
        return QDir().rename(base.filePath("up"), base.filePath("out/up")) && Link(base, "up", "out/up")
               && GiveAway(base, "up");
    }) << true << PathFault::OtherOwner << "up" << true
                                                    << "";
}

// The way to base/up/root/usersetting/MacroPage/A.ini, the per-user folder base/up/root.
void TstPlatformFolderRule::everyFolderOnTheWay()
{
    QFETCH(Layout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(platform::PathFault, fault);
    QFETCH(QString, at);
    QFETCH(bool, onTheWay);
    QFETCH(QString, closed);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give an entry to another user");
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir base(temporary.path());
    QVERIFY(base.mkpath(QStringLiteral("up/root/usersetting/MacroPage"))
            && base.mkpath(QStringLiteral("out/settings/MacroPage")));
    for (const char* rel : {"up", "up/root", "up/root/usersetting", "up/root/usersetting/MacroPage", "out",
                            "out/settings", "out/settings/MacroPage"})
        QVERIFY(Mode(base, rel, 0755));
    QFile file(base.filePath(QStringLiteral("up/root/usersetting/MacroPage/A.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(layout(base));

    const platform::PathCheck check = platform::WalkPath(
        QFile::encodeName(base.filePath(QStringLiteral("up/root/usersetting/MacroPage/A.ini"))),
        QFile::encodeName(base.filePath(QStringLiteral("up/root"))), ::geteuid());
    QCOMPARE(check.fault, fault);
    QCOMPARE(QFile::decodeName(check.at), at.isEmpty() ? QString() : base.filePath(at));
    QCOMPARE(check.onTheWay, onTheWay);
    if (!closed.isEmpty()) {
        QCOMPARE(ModeOf(base.filePath(closed)), mode_t(0700));
        QVERIFY(!acltest::HasAcl(base.filePath(closed)));
    }
}

void TstPlatformFolderRule::searchEndsWhereItIsStopped_data()
{
    QTest::addColumn<int>("stopAt"); // the question that the stop answers yes; 0: never
    QTest::addColumn<int>("found");
    QTest::newRow("never stopped") << 0 << 2;
    // Asked before a, x.ini, y.ini, b, then before b's first two files.
    QTest::newRow("stopped in the second folder") << 6 << 0;
}

// base/root/a holds a file with a second name (two refused entries), base/root/b many files.
void TstPlatformFolderRule::searchEndsWhereItIsStopped()
{
    QFETCH(int, stopAt);
    QFETCH(int, found);
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir base(temporary.path());
    QVERIFY(base.mkpath(QStringLiteral("root/a")) && base.mkpath(QStringLiteral("root/b")));
    constexpr int Files = 200;
    for (int i = 0; i < Files; ++i) {
        QFile file(base.filePath(QStringLiteral("root/b/%1").arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const char* rel : {"root/a/x.ini", "root/a/y.ini"}) {
        QFile file(base.filePath(rel));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(HardLink(base, "root/a/y.ini", "root/a/x.ini"));

    int asked = 0;
    const QList<platform::RefusedEntry> refused = platform::FindRefusedEntries(
        QFile::encodeName(base.filePath(QStringLiteral("root"))), ::geteuid(), [&asked, stopAt] {
            ++asked;
            return stopAt > 0 && asked >= stopAt;
        });
    QCOMPARE(refused.size(), found);
    // Once stopped, no entry more is judged: the search only leaves its folders.
    if (stopAt > 0)
        QVERIFY2(asked <= stopAt + 2, qPrintable(QString::number(asked)));
    else
        QVERIFY(asked > Files);
}

QTEST_GUILESS_MAIN(TstPlatformFolderRule)
#include "tst_platform_folderrule.moc"
