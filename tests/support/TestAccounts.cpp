#include "TestAccounts.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {
namespace {

const char* const FolderVariable = "KV_TEST_ACCOUNTS";
// The process that made the copies, the same once it runs itself again: a process it starts
// (a forked child that exits) leaves them.
const char* const OwnerVariable = "KV_TEST_ACCOUNTS_OWNER";
const char* const Wrapper = "libnss_wrapper.so";
std::atomic<int> passes{0};

QByteArray Folder()
{
    return qgetenv(FolderVariable);
}

QString Database(const char* name)
{
    return QFile::decodeName(Folder()) + QLatin1Char('/') + QLatin1String(name);
}

// The wrapper reads a database again when its time differs from the one it read: each write
// gets a time of its own, after the one the file had (the copy the program made before it ran
// itself again among them).
bool Write(const QString& path, const QByteArray& bytes)
{
    static time_t written = 1000000000;
    struct stat before { };
    if (::stat(QFile::encodeName(path).constData(), &before) == 0)
        written = std::max(written, before.st_mtime);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    ++written;
    const struct timespec times[2] = {{written, 0}, {written, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool Copy(const char* from, const char* name)
{
    QFile file{QLatin1String(from)};
    return file.open(QIODevice::ReadOnly) && Write(Database(name), file.readAll());
}

void RemoveCopies()
{
    if (qgetenv(OwnerVariable) == QByteArray::number(qint64(::getpid())))
        QDir(QFile::decodeName(Folder())).removeRecursively();
}

bool WrapperInstalled()
{
    void* wrapper = ::dlopen(Wrapper, RTLD_LAZY | RTLD_NOLOAD);
    if (!wrapper)
        wrapper = ::dlopen(Wrapper, RTLD_LAZY);
    if (!wrapper)
        return false;
    ::dlclose(wrapper);
    return true;
}

void Append(const char* variable, const char* separator, const char* value)
{
    const QByteArray before = qgetenv(variable);
    qputenv(variable, before.isEmpty() ? QByteArray(value) : before + separator + value);
}

} // namespace

void TestAccounts::RunUnderWrapper(char** argv)
{
    if (!Folder().isEmpty()) {
        std::atexit(RemoveCopies);
        return;
    }
    if (!WrapperInstalled())
        return;
    std::string folder = QFile::encodeName(QDir::tempPath()).toStdString() + "/kv-accounts-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return;
    qputenv(FolderVariable, QByteArray::fromStdString(folder));
    qputenv(OwnerVariable, QByteArray::number(qint64(::getpid())));
    if (!Copy("/etc/passwd", "passwd") || !Copy("/etc/group", "group")) {
        RemoveCopies();
        qunsetenv(FolderVariable);
        return;
    }
    qputenv("NSS_WRAPPER_PASSWD", QFile::encodeName(Database("passwd")));
    qputenv("NSS_WRAPPER_GROUP", QFile::encodeName(Database("group")));
    Append("LD_PRELOAD", ":", Wrapper);
    // A sanitizer build wants its own library first; the wrapper comes before it here.
    Append("ASAN_OPTIONS", ":", "verify_asan_link_order=0");
    ::execv("/proc/self/exe", argv);
    RemoveCopies(); // not run again: the test goes on with the machine's databases
    qunsetenv(FolderVariable);
}

bool TestAccounts::InUse()
{
    using Enabled = bool (*)();
    const auto enabled = reinterpret_cast<Enabled>(::dlsym(RTLD_DEFAULT, "nss_wrapper_enabled"));
    return !Folder().isEmpty() && enabled && enabled();
}

bool TestAccounts::Lay(const QList<TestAccount>& accounts, const QList<TestGroup>& groups)
{
    QByteArray passwd;
    for (const TestAccount& account : accounts)
        passwd += account.name + ":x:" + QByteArray::number(account.uid) + ':'
                  + QByteArray::number(account.primaryGroup) + "::/nonexistent:/usr/sbin/nologin\n";
    QByteArray group;
    for (const TestGroup& entry : groups) {
        QByteArrayList members(entry.members.cbegin(), entry.members.cend());
        group += entry.name + ":x:" + QByteArray::number(entry.gid) + ':' + members.join(',') + '\n';
    }
    return InUse() && Write(Database("passwd"), passwd) && Write(Database("group"), group);
}

bool TestAccounts::LayUserAndSecond(bool inUsersGroup)
{
    const QByteArray user = UserName();
    const gid_t group = ::getegid();
    return !user.isEmpty()
           && Lay(
               {{user, ::geteuid(), group}, {"kvsecond", SecondAccountId, inUsersGroup ? group : SecondAccountGroup}},
               {{user, group, {}}, {"kvsecond", SecondAccountGroup, {}}});
}

bool TestAccounts::Restore()
{
    return InUse() && Copy("/etc/passwd", "passwd") && Copy("/etc/group", "group");
}

QByteArray TestAccounts::UserName()
{
    const struct passwd* account = ::getpwuid(::geteuid());
    return account ? QByteArray(account->pw_name) : QByteArray();
}

int TestAccounts::AccountPasses()
{
    return passes.load();
}

} // namespace kvtest

// Counts each pass begun, then begins it in the wrapper or the system's library.
extern "C" void setpwent()
{
    using Begin = void (*)();
    static const auto next = reinterpret_cast<Begin>(::dlsym(RTLD_NEXT, "setpwent"));
    ++kvtest::passes;
    if (next)
        next();
}
