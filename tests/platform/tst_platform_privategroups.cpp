// The user's private group, whose write counts as the user's own: a group named after the user,
// no other member listed, and no other account's primary group, in account and group databases
// the test lays out itself. A file of 0664 in it is the user's; in any other group, others may
// write it.

#include "TestAccounts.h"

#include "platform/FolderRule.h"
#include "platform/PrivateGroups.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using kvtest::SecondAccountGroup;
using kvtest::SecondAccountId;
using kvtest::TestAccounts;

class TstPlatformPrivateGroups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void usersOwnGroup_data();
    void usersOwnGroup();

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
    QTest::addColumn<bool>("isPrivate");

    const QList<QByteArray> none;
    QTest::newRow("named after the user, no one else in it") << true << none << false << true;
    QTest::newRow("named after the user, the user listed alone") << true << QList<QByteArray>{"$user"} << false << true;
    QTest::newRow("another account's primary group") << true << none << true << false;
    QTest::newRow("another account's primary group, the user listed")
        << true << QList<QByteArray>{"$user"} << true << false;
    QTest::newRow("another account listed") << true << QList<QByteArray>{"kvsecond"} << false << false;
    QTest::newRow("named otherwise") << false << none << false << false;
}

// The group's write counts as the user's only where the group is the user's alone: a file of
// 0664 in it is judged the user's own; in any other, one that others may write.
void TstPlatformPrivateGroups::usersOwnGroup()
{
    QFETCH(bool, named);
    QFETCH(QList<QByteArray>, members);
    QFETCH(bool, secondsPrimary);
    QFETCH(bool, isPrivate);
    const gid_t group = ::getegid();
    for (QByteArray& member : members)
        member.replace("$user", user_);
    QVERIFY(TestAccounts::Lay(
        {{user_, ::geteuid(), group}, {"kvsecond", SecondAccountId, secondsPrimary ? group : SecondAccountGroup}},
        {{named ? user_ : QByteArray("kvshared"), group, members}, {"kvsecond", SecondAccountGroup, {}}}));

    platform::PrivateGroups groups(::geteuid());
    QCOMPARE(groups.IsPrivate(group), isPrivate);
    QCOMPARE(groups.IsPrivate(SecondAccountGroup), false);
    QCOMPARE(platform::GroupIsUsersOwn(group, ::geteuid()), isPrivate);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Macro.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                | QFile::ReadOther));
    QCOMPARE(platform::EntryFault(QFile::encodeName(path), ::geteuid()),
             isPrivate ? platform::PathFault::None : platform::PathFault::WritableByOthers);
}

int main(int argc, char* argv[])
{
    TestAccounts::RunUnderWrapper(argv);
    QCoreApplication app(argc, argv);
    TstPlatformPrivateGroups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_privategroups.moc"
