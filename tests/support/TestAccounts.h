#pragma once

// The system's account and group databases as a test lays them out, without touching the
// machine's: the test program runs itself again, once, under the account wrapper (Debian's
// libnss-wrapper), whose databases are files of the test's own. Until a test lays out its own,
// they hold copies of the machine's.

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace kvtest {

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
    // Whether the databases are the test's own (InUse: the wrapper answers for them).
    static bool InUse();
    // The databases hold these accounts and groups alone, until the next Lay or Restore.
    static bool Lay(const QList<TestAccount>& accounts, const QList<TestGroup>& groups);
    // The copies of the machine's databases again.
    static bool Restore();
    // The user's name in the machine's account database.
    static QByteArray UserName();
};

} // namespace kvtest
