// The single-instance claim: a second claim on the same lock fails while the first
// holds it; the claim of a process that died (even by SIGKILL) is stale; a lock that
// cannot be written lets the program start. The lock lies in the runtime folder the
// environment names, by its bytes whatever text they are.

#include "platform/AppPaths.h"
#include "platform/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kHoldArgument = "--hold-lock";
} // namespace

class TstPlatformSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void secondClaimIsRefusedUntilTheFirstEnds();
    void killedHolderDoesNotBlock();
    void lockOfAVanishedProcessIsStale();
    void unwritableLockLetsTheProgramStart_data();
    void unwritableLockLetsTheProgramStart();
    void defaultPathIsInTheRuntimeFolder();
    void runtimeFolderOthersMayChangeHoldsNoLock();
    void runtimeFolderOfALatin1NameHoldsTheLock_data();
    void runtimeFolderOfALatin1NameHoldsTheLock();
    void runtimeFolderOfALatin1NameOthersMayChangeIsNotMade();

private:
    QString LockPath() const { return dir_->filePath(QStringLiteral("KV390X.lock")); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TstPlatformSingleInstance::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TstPlatformSingleInstance::secondClaimIsRefusedUntilTheFirstEnds()
{
    using Result = platform::SingleInstanceLock::Result;
    auto first = std::make_unique<platform::SingleInstanceLock>(LockPath());
    QCOMPARE(first->acquire(), Result::Acquired);
    platform::SingleInstanceLock second(LockPath());
    QCOMPARE(second.acquire(), Result::HeldByOther);
    QCOMPARE(second.acquire(), Result::HeldByOther);
    first.reset();
    QCOMPARE(second.acquire(), Result::Acquired);
}

void TstPlatformSingleInstance::killedHolderDoesNotBlock()
{
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(kHoldArgument), LockPath()});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    platform::SingleInstanceLock mine(LockPath());
    QCOMPARE(mine.acquire(), platform::SingleInstanceLock::Result::HeldByOther);

    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(LockPath())); // the lock file outlives its owner
    QCOMPARE(mine.acquire(), platform::SingleInstanceLock::Result::Acquired);
}

void TstPlatformSingleInstance::lockOfAVanishedProcessIsStale()
{
    // A process that has ended: its id is free (or reused by another program).
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), QStringList());
    QVERIFY(ended.waitForFinished());
    const qint64 pid = ended.processId() ? ended.processId() : 999999;
    QFile lock(LockPath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
               + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    platform::SingleInstanceLock mine(LockPath());
    QCOMPARE(mine.acquire(), platform::SingleInstanceLock::Result::Acquired);
}

void TstPlatformSingleInstance::unwritableLockLetsTheProgramStart_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("folder is a file") << QStringLiteral("file");
    if (::geteuid() != 0)
        QTest::newRow("read-only folder") << QStringLiteral("readonly");
}

void TstPlatformSingleInstance::unwritableLockLetsTheProgramStart()
{
    QFETCH(QString, setup);
    QString path;
    if (setup == QLatin1String("file")) {
        QFile plain(dir_->filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        path = plain.fileName() + QStringLiteral("/KV390X.lock");
    } else {
        const QString folder = dir_->filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        path = folder + QStringLiteral("/KV390X.lock");
    }
    platform::SingleInstanceLock lock(path);
    QCOMPARE(lock.acquire(), platform::SingleInstanceLock::Result::Unavailable);
}

void TstPlatformSingleInstance::defaultPathIsInTheRuntimeFolder()
{
    QCOMPARE(platform::DefaultSingleInstanceLockPath(),
             qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/KV390X.lock"));
}

// A runtime folder inside a folder that others may write (no sticky bit) could be swapped
// for theirs: the lock goes to the per-user folder instead.
void TstPlatformSingleInstance::runtimeFolderOthersMayChangeHoldsNoLock()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&runtime] { qputenv("XDG_RUNTIME_DIR", runtime); });
    const QString open = dir_->filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkpath(open + QStringLiteral("/run")));
    QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(open + QStringLiteral("/run")).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open + QStringLiteral("/run")));
    QCOMPARE(platform::DefaultSingleInstanceLockPath(), platform::AppPaths::userPath(QStringLiteral("KV390X.lock")));
    QVERIFY(QDir(open + QStringLiteral("/run")).isEmpty());
}

void TstPlatformSingleInstance::runtimeFolderOfALatin1NameHoldsTheLock_data()
{
    QTest::addColumn<bool>("stands");
    QTest::newRow("standing") << true;
    QTest::newRow("made for the lock") << false;
}

// XDG_RUNTIME_DIR names a folder of a Latin-1 name ("café", é the one byte E9, no text under a
// UTF-8 locale), made there (0700) where it does not stand yet: the lock is made there and
// claimed once, and nothing is made beside it.
void TstPlatformSingleInstance::runtimeFolderOfALatin1NameHoldsTheLock()
{
    QFETCH(bool, stands);
    const QByteArray named = QFile::encodeName(dir_->path()) + "/caf\xe9";
    if (QFile::encodeName(QFile::decodeName(named)) == named)
        QSKIP("the file-name encoding takes every byte as text");
    const QByteArray lockFile = named + "/KV390X.lock";
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&runtime, &named, &lockFile] {
        qputenv("XDG_RUNTIME_DIR", runtime);
        ::unlink(lockFile.constData());
        ::rmdir(named.constData());
    });
    QVERIFY(!stands || ::mkdir(named.constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", named);

    const QString path = platform::DefaultSingleInstanceLockPath();
    struct stat made { };
    QCOMPARE(::stat(named.constData(), &made), 0);
    QCOMPARE(made.st_mode & 07777, mode_t(0700));
    {
        platform::SingleInstanceLock first(path);
        QCOMPARE(first.acquire(), platform::SingleInstanceLock::Result::Acquired);
        struct stat lock { };
        QCOMPARE(::stat(lockFile.constData(), &lock), 0);
        QVERIFY(S_ISREG(lock.st_mode));
        platform::SingleInstanceLock second(platform::DefaultSingleInstanceLockPath());
        QCOMPARE(second.acquire(), platform::SingleInstanceLock::Result::HeldByOther);
    }
    // By the bytes of the names: a name that is no text has no QDir entry.
    QList<QByteArray> names;
    DIR* folder = ::opendir(QFile::encodeName(dir_->path()).constData());
    while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    if (folder)
        ::closedir(folder);
    QCOMPARE(names, QList<QByteArray>{"caf\xe9"});
}

// The same, beneath a folder others may change: the folder is not made there, nor one beside it
// under the name's lossy text; the lock goes to the per-user folder.
void TstPlatformSingleInstance::runtimeFolderOfALatin1NameOthersMayChangeIsNotMade()
{
    const QString open = dir_->filePath(QStringLiteral("open"));
    const QByteArray named = QFile::encodeName(open) + "/caf\xe9";
    if (QFile::encodeName(QFile::decodeName(named)) == named)
        QSKIP("the file-name encoding takes every byte as text");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&runtime] { qputenv("XDG_RUNTIME_DIR", runtime); });
    QVERIFY(QDir().mkpath(open));
    QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
    qputenv("XDG_RUNTIME_DIR", named);
    QCOMPARE(platform::DefaultSingleInstanceLockPath(), platform::AppPaths::userPath(QStringLiteral("KV390X.lock")));
    QVERIFY(QDir(open).isEmpty());
}

// The helper run of this program takes the lock named by its second argument and
// holds it until it is killed.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kHoldArgument) == 0) {
        platform::SingleInstanceLock lock(QString::fromLocal8Bit(argv[2]));
        if (lock.acquire() != platform::SingleInstanceLock::Result::Acquired)
            return 2;
        fputs("held\n", stdout);
        fflush(stdout);
        for (;;)
            ::pause();
    }
    TstPlatformSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_singleinstance.moc"
