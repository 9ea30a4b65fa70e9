// The one rule for every path: every folder from the root down to a per-user file belongs
// to the user or root and is closed to others, by its mode or by an ACL (the mask limits
// the named entries), unless sticky; inside the per-user folder every entry is the user's
// own, a regular file with one name only (a hard link is refused as a second name) that no
// one else may write (by its mode, a group that holds others, or an ACL; the user's private
// group is the user's own), and the user's open folders are closed; a link is followed only
// when the user (or, on the way, root) owns it, and only through folders that keep the rule.
// A file is judged on the file itself once opened, whatever name it was reached by, and the
// program's own new files are kept from others whatever the umask. The search of the whole
// per-user folder ends at the entry where it is told to stop, and finds nothing then.

#include "platform/FolderRule.h"

#include "WritableByAcl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// The group of `rel` made another user's group, its owner kept.
bool GiveGroupAway(const QDir& base, const char* rel)
{
    return ::lchown(QFile::encodeName(base.filePath(rel)).constData(), ::geteuid(), OtherUser) == 0;
}

// Whether the user's own group is private: named after the user, with no other member and no
// other account's primary group (as Debian gives every user, and root has).
bool OwnGroupIsPrivate()
{
    const struct passwd* account = ::getpwuid(::geteuid());
    const QByteArray name = account ? QByteArray(account->pw_name) : QByteArray();
    const struct group* group = ::getgrgid(::getegid());
    if (!group || name != group->gr_name)
        return false;
    for (char** member = group->gr_mem; *member; ++member) {
        if (name != *member)
            return false;
    }
    ::setpwent();
    bool alone = true;
    while (const struct passwd* other = ::getpwent())
        alone = alone && (other->pw_uid == ::geteuid() || other->pw_gid != ::getegid());
    ::endpwent();
    return alone;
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
    void anOpenedFileIsJudgedItself();
    void theProgramsFilesAreKeptFromOthers_data();
    void theProgramsFilesAreKeptFromOthers();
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
    }) << false << PathFault::SecondName << "up/root/usersetting/MacroPage/A.ini"
                                                                               << false << "";
    const char* file = "up/root/usersetting/MacroPage/A.ini";
    // The user's own files as the umasks 077, 022 and 002 leave them stay in use.
    for (const int mode : {0600, 0644, 0664}) {
        if (mode == 0664 && !OwnGroupIsPrivate())
            continue; // a shared group of the user's is not the user's own
        QTest::addRow("the file is %o", mode)
            << Layout([file, mode](const QDir& base) { return Mode(base, file, mode_t(mode)); }) << false
            << PathFault::None << "" << false << "";
    }
    QTest::newRow("the file may be written by all")
        << Layout([file](const QDir& base) { return Mode(base, file, 0666); }) << false << PathFault::WritableByOthers
        << file << false << "";
    QTest::newRow("the file may be written by all but read by none")
        << Layout([file](const QDir& base) { return Mode(base, file, 0602); }) << false << PathFault::WritableByOthers
        << file << false << "";
    QTest::newRow("the file may be written by its group, which is another user's")
        << Layout([file](const QDir& base) { return GiveGroupAway(base, file) && Mode(base, file, 0664); }) << true
        << PathFault::WritableByOthers << file << false << "";
    QTest::newRow("the file may be read by another user's group")
        << Layout([file](const QDir& base) { return GiveGroupAway(base, file) && Mode(base, file, 0644); }) << true
        << PathFault::None << "" << false << "";
    QTest::newRow("an ACL lets another user write the file") << Layout([file](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath(file), acltest::NamedUser, OtherUser);
    }) << false << PathFault::WritableByOthers << file << false
                                                             << "";
    QTest::newRow("an ACL lets a group of others write the file") << Layout([file](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath(file), acltest::NamedGroup, OtherUser);
    }) << false << PathFault::WritableByOthers << file << false << "";
    QTest::newRow("an ACL's mask takes the named user's write away from the file") << Layout([file](const QDir& base) {
        return acltest::GiveNamedEntry(base.filePath(file), acltest::NamedUser, OtherUser, 5);
    }) << false << PathFault::None << "" << false << "";
    QTest::newRow("the user's link inside leads to a file others may write") << Layout([](const QDir& base) {
        QFile notes(base.filePath("out/notes.txt"));
        return notes.open(QIODevice::WriteOnly) && Mode(base, "out/notes.txt", 0666)
               && QFile::remove(base.filePath("up/root/usersetting/MacroPage/A.ini"))
               && Link(base, "up/root/usersetting/MacroPage/A.ini", "out/notes.txt");
    }) << false << PathFault::WritableByOthers << "out/notes.txt" << false << "";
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

// The file opened is judged, whatever name it was reached by: a descriptor another user held
// while the folder was open, and a name given to the file through it once its first name was
// removed (one name, but still open to all), are no way around the rule.
void TstPlatformFolderRule::anOpenedFileIsJudgedItself()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir base(temporary.path());
    const QByteArray first = QFile::encodeName(base.filePath(QStringLiteral("notes.txt")));
    const QByteArray second = QFile::encodeName(base.filePath(QStringLiteral("Macro.ini")));
    const int held = ::open(first.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(held >= 0);
    QCOMPARE(platform::OpenedFileFault(held, ::geteuid()), platform::PathFault::None);
    QCOMPARE(::fchmod(held, 0666), 0);
    QCOMPARE(platform::OpenedFileFault(held, ::geteuid()), platform::PathFault::WritableByOthers);
    // The second name made through the descriptor, then the first removed.
    const QByteArray through = "/proc/self/fd/" + QByteArray::number(held);
    QCOMPARE(::linkat(AT_FDCWD, through.constData(), AT_FDCWD, second.constData(), AT_SYMLINK_FOLLOW), 0);
    const int opened = ::open(second.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(opened >= 0);
    QCOMPARE(platform::OpenedFileFault(opened, ::geteuid()), platform::PathFault::SecondName);
    QCOMPARE(::unlink(first.constData()), 0);
    QCOMPARE(platform::OpenedFileFault(opened, ::geteuid()), platform::PathFault::WritableByOthers);
    QCOMPARE(platform::EntryFault(second, ::geteuid()), platform::PathFault::WritableByOthers);
    ::close(opened);
    ::close(held);
}

void TstPlatformFolderRule::theProgramsFilesAreKeptFromOthers_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");     // asked for: 0600 for a new file, or the mode of the file it replaces
    QTest::addColumn<bool>("theirs");  // the file's group is another user's
    QTest::addColumn<bool>("acl");     // a folder's default ACL gave another user write
    QTest::addColumn<int>("expected"); // the file's mode afterwards
    QTest::newRow("new, umask 000") << 0 << 0600 << false << false << 0600;
    QTest::newRow("new, umask 022") << 022 << 0600 << false << false << 0600;
    QTest::newRow("new, a default ACL lets another user write") << 022 << 0600 << false << true << 0600;
    QTest::newRow("like a file of mode 0644") << 0 << 0644 << false << false << 0644;
    QTest::newRow("like a file others may write") << 0 << 0666 << false << false << (OwnGroupIsPrivate() ? 0664 : 0644);
    QTest::newRow("like a file of 0664, the group another user's") << 0 << 0664 << true << false << 0644;
    QTest::newRow("like a file of 0664, an ACL lets another user write") << 0 << 0664 << false << true << 0644;
    if (OwnGroupIsPrivate())
        QTest::newRow("like a file of 0664 in the user's private group") << 0 << 0664 << false << false << 0664;
}

// Whatever the umask, a folder's default ACL or the mode of the file it replaces, a file the
// program writes is not one that others may write.
void TstPlatformFolderRule::theProgramsFilesAreKeptFromOthers()
{
    QFETCH(int, umask);
    QFETCH(int, mode);
    QFETCH(bool, theirs);
    QFETCH(bool, acl);
    QFETCH(int, expected);
    if (theirs && ::geteuid() != 0)
        QSKIP("only the superuser can give a file to another user's group");
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QByteArray path = QFile::encodeName(temporary.filePath(QStringLiteral("made")));
    const mode_t before = ::umask(mode_t(umask));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ::umask(before);
    QVERIFY(fd >= 0);
    if (theirs)
        QCOMPARE(::fchown(fd, ::geteuid(), OtherUser), 0);
    if (acl)
        QVERIFY(acltest::GiveNamedEntry(QFile::decodeName(path), acltest::NamedUser, OtherUser));
    platform::KeepWritesToUser(fd, mode_t(mode), ::geteuid());
    struct stat made { };
    QCOMPARE(::fstat(fd, &made), 0);
    QCOMPARE(made.st_mode & 07777, mode_t(expected));
    QCOMPARE(platform::OpenedFileFault(fd, ::geteuid()), platform::PathFault::None);
    ::close(fd);
}

QTEST_GUILESS_MAIN(TstPlatformFolderRule)
#include "tst_platform_folderrule.moc"
