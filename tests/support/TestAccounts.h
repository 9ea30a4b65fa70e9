#pragma once

// The system's account and group databases as a test lays them out, without touching the
// machine's: the test program runs itself again, once, under the account wrapper (Debian's
// libnss-wrapper), whose databases are files of the test's own. Until a test lays out its own,
// they hold copies of the machine's.

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace kvtest {

// The second account the tests lay out beside the user's, and its own group.
constexpr uid_t SecondAccountId = 4343;
constexpr gid_t SecondAccountGroup = 4343;

struct TestAccount {
    QByteArray name;
    uid_t uid;
    gid_t primaryGroup;
};

struct TestGroup {
    QByteArray name;
    gid_t gid;
    QList<QByteArray> members;
};

class TestAccounts {
public:
    // First thing in main: runs the program again under the wrapper with copies of the machine's
    // databases, when the wrapper is installed and not in use yet. Returns when it is in use or
    // cannot be; the copies go when the program ends.
    static void RunUnderWrapper(char** argv);
    // Whether the databases are the test's own: the wrapper answers for them.
    static bool InUse();
    // The databases hold these accounts and groups alone, until the next Lay or Restore.
    static bool Lay(const QList<TestAccount>& accounts, const QList<TestGroup>& groups);
    // Lay() of the user, with a group of the user's name that is the user's primary group and lists no
    // one, and the second account "kvsecond", whose primary group is the user's (`inUsersGroup`) or
    // its own.
    static bool LayUserAndSecond(bool inUsersGroup);
    // The copies of the machine's databases again.
    static bool Restore();
    // The user's name in the machine's account database.
    static QByteArray UserName();
    // The passes through the account database begun in this program so far: each begins with
    // setpwent, which the test program stands in for before the system's.
    static int AccountPasses();
};

} // namespace kvtest
