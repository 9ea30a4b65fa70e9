// The user's private group, whose write counts as the user's own: a group named after the user,
// no other member listed in any entry of its id, and no other account's primary group, in account
// and group databases the test lays out itself. A file of 0664 in it is the user's; in any other
// group, others may write it. The databases are read once for every judgement, again once they
// change, and not at all where no group may write.

#include "TestAccounts.h"

#include "platform/FolderRule.h"
#include "platform/PrivateGroups.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using kvtest::SecondAccountGroup;
using kvtest::SecondAccountId;
using kvtest::TestAccounts;

namespace {

// An empty file of the permissions `mode`.
bool MakeFile(const QString& path, mode_t mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TstPlatformPrivateGroups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void usersOwnGroup_data();
    void usersOwnGroup();
    void readOnceUntilChanged();

private:
    QByteArray user_;
};

void TstPlatformPrivateGroups::initTestCase()
{
    if (!TestAccounts::InUse())
        QSKIP("the account wrapper (libnss-wrapper) is not installed");
    user_ = TestAccounts::UserName();
    QVERIFY(!user_.isEmpty());
}

void TstPlatformPrivateGroups::cleanup()
{
    QVERIFY(TestAccounts::Restore());
}

void TstPlatformPrivateGroups::usersOwnGroup_data()
{
    QTest::addColumn<bool>("named");                // the user's group bears the user's name
    QTest::addColumn<QList<QByteArray>>("members"); // listed as its members
    QTest::addColumn<bool>("secondsPrimary");       // a second account has it as primary group
    // A second entry of the same group id (as `groupadd -o` makes), its name and members; no
    // name for none. Before the user's entry where `secondFirst`.
    QTest::addColumn<QByteArray>("secondName");
    QTest::addColumn<QList<QByteArray>>("secondMembers");
    QTest::addColumn<bool>("secondFirst");
    QTest::addColumn<bool>("isPrivate");

    const QList<QByteArray> none;
    const QList<QByteArray> second{"kvsecond"};
    QTest::newRow("named after the user, no one else in it")
        << true << none << false << QByteArray() << none << false << true;
    QTest::newRow("named after the user, the user listed alone")
        << true << QList<QByteArray>{"$user"} << false << QByteArray() << none << false << true;
    QTest::newRow("another account's primary group") << true << none << true << QByteArray() << none << false << false;
    QTest::newRow("another account's primary group, the user listed")
        << true << QList<QByteArray>{"$user"} << true << QByteArray() << none << false << false;
    QTest::newRow("another account listed") << true << second << false << QByteArray() << none << false << false;
    QTest::newRow("named otherwise") << false << none << false << QByteArray() << none << false << false;
    QTest::newRow("a second entry of the id lists another account")
        << true << none << false << QByteArray("kvalias") << second << false << false;
    QTest::newRow("a second entry of the id under the user's name lists another account")
        << true << none << false << QByteArray("$user") << second << false << false;
    QTest::newRow("a second entry of the id lists the user alone")
        << true << none << false << QByteArray("kvalias") << QList<QByteArray>{"$user"} << false << true;
    QTest::newRow("a second entry of the id lists no one")
        << true << none << false << QByteArray("kvalias") << none << false << true;
    QTest::newRow("a second entry of the id named otherwise comes first, no one listed")
        << true << none << false << QByteArray("kvalias") << none << true << false;
}

// The group's write counts as the user's only where the group is the user's alone: a file of
// 0664 in it is judged the user's own; in any other, one that others may write.
void TstPlatformPrivateGroups::usersOwnGroup()
{
    QFETCH(bool, named);
    QFETCH(QList<QByteArray>, members);
    QFETCH(bool, secondsPrimary);
    QFETCH(QByteArray, secondName);
    QFETCH(QList<QByteArray>, secondMembers);
    QFETCH(bool, secondFirst);
    QFETCH(bool, isPrivate);
    const gid_t group = ::getegid();
    for (QList<QByteArray>* names : {&members, &secondMembers}) {
        for (QByteArray& member : *names)
            member.replace("$user", user_);
    }
    secondName.replace("$user", user_);
    QList<kvtest::TestGroup> entries{{named ? user_ : QByteArray("kvshared"), group, members},
                                     {"kvsecond", SecondAccountGroup, {}}};
    if (!secondName.isEmpty())
        entries.insert(secondFirst ? 0 : 1, {secondName, group, secondMembers});
    QVERIFY(TestAccounts::Lay(
        {{user_, ::geteuid(), group}, {"kvsecond", SecondAccountId, secondsPrimary ? group : SecondAccountGroup}},
        entries));

    platform::PrivateGroups groups(::geteuid());
    QCOMPARE(groups.IsPrivate(group), isPrivate);
    QCOMPARE(groups.IsPrivate(SecondAccountGroup), false);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Macro.ini"));
    QVERIFY(MakeFile(path, 0664));
    QCOMPARE(platform::EntryFault(QFile::encodeName(path), ::geteuid()),
             isPrivate ? platform::PathFault::None : platform::PathFault::WritableByOthers);
}

// Judgements of files whose group may write, one after the other as a save makes them, read the
// accounts once between them; a file no group may write needs no reading; a change of the
// databases is read at the next judgement.
void TstPlatformPrivateGroups::readOnceUntilChanged()
{
    QVERIFY(TestAccounts::LayUserAndSecond(false));
    QTemporaryDir dir;
    const QByteArray own = QFile::encodeName(dir.filePath(QStringLiteral("Own.ini")));
    const QByteArray shared = QFile::encodeName(dir.filePath(QStringLiteral("Shared.ini")));
    QVERIFY(MakeFile(QFile::decodeName(own), 0644) && MakeFile(QFile::decodeName(shared), 0664));

    const int before = TestAccounts::AccountPasses();
    QCOMPARE(platform::EntryFault(own, ::geteuid()), platform::PathFault::None);
    QCOMPARE(TestAccounts::AccountPasses(), before);
    for (int judgement = 0; judgement < 5; ++judgement)
        QCOMPARE(platform::EntryFault(shared, ::geteuid()), platform::PathFault::None);
    QCOMPARE(TestAccounts::AccountPasses(), before + 1);

    QVERIFY(TestAccounts::LayUserAndSecond(true));
    QCOMPARE(platform::EntryFault(shared, ::geteuid()), platform::PathFault::WritableByOthers);
    QCOMPARE(platform::EntryFault(shared, ::geteuid()), platform::PathFault::WritableByOthers);
    QCOMPARE(TestAccounts::AccountPasses(), before + 2);
}

int main(int argc, char* argv[])
{
    TestAccounts::RunUnderWrapper(argv);
    QCoreApplication app(argc, argv);
    TstPlatformPrivateGroups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_privategroups.moc"
