// Crash dumps: the file name, and a child process that crashes on purpose and
// leaves its dump in the per-user Exception folder, by the bytes the environment names it.

#include "platform/CrashHandler.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ChildRun {
    QProcess::ExitStatus status;
    QStringList dumps;
    QByteArray dump;
    qint64 started;
    qint64 ended;
};

} // namespace

class PlatformCrashDumpTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home;

    QString ExceptionFolder() const { return home.filePath("KV390X/Exception"); }

    ChildRun RunChild(const QString& mode, const QString& dataHome = QString())
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome.isEmpty() ? home.path() : dataHome);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ChildRun run{};
        run.started = QDateTime::currentSecsSinceEpoch();
        child.start(QCoreApplication::applicationDirPath() + "/kv_crash_helper", {mode});
        child.waitForFinished(20000);
        run.ended = QDateTime::currentSecsSinceEpoch();
        run.status = child.exitStatus();
        run.dumps = QDir(ExceptionFolder()).entryList(QDir::Files);
        if (!run.dumps.isEmpty()) {
            QFile file(QDir(ExceptionFolder()).filePath(run.dumps.first()));
            if (file.open(QIODevice::ReadOnly))
                run.dump = file.readAll();
        }
        return run;
    }

    // The names in the native folder `folder`, by their bytes.
    static QList<QByteArray> NamesIn(const QByteArray& folder)
    {
        QList<QByteArray> names;
        DIR* entries = ::opendir(folder.constData());
        while (const dirent* entry = entries ? ::readdir(entries) : nullptr) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        }
        if (entries)
            ::closedir(entries);
        return names;
    }

    // The name belongs to a moment of the run, in local time.
    static bool NamedWithin(const QString& name, qint64 from, qint64 to)
    {
        for (qint64 second = from; second <= to; ++second) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(second);
            if (platform::CrashDumpFileName(second, local.offsetFromUtc()) == name.toLatin1())
                return true;
        }
        return false;
    }

private slots:
    void file_name_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("the epoch") << qint64(0) << 0 << QByteArray("1970_01_01_00_00_00.dmp");
        QTest::newRow("zero padding") << qint64(1709647389) << 0 << QByteArray("2024_03_05_14_03_09.dmp");
        QTest::newRow("a leap day") << qint64(1709164800) << 0 << QByteArray("2024_02_29_00_00_00.dmp");
        QTest::newRow("positive offset across midnight")
            << qint64(1738367947) << 3600 << QByteArray("2025_02_01_00_59_07.dmp");
        QTest::newRow("negative offset across midnight")
            << qint64(1738281600) << -5 * 3600 << QByteArray("2025_01_30_19_00_00.dmp");
        QTest::newRow("end of a year") << qint64(1735689599) << 0 << QByteArray("2024_12_31_23_59_59.dmp");
        QTest::newRow("2100 is no leap year") << qint64(4107542400) << 0 << QByteArray("2100_03_01_00_00_00.dmp");
    }

    void file_name()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, offset);
        QFETCH(QByteArray, name);
        QCOMPARE(platform::CrashDumpFileName(seconds, offset), name);
    }

    void file_name_matches_local_time()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(platform::CrashDumpFileName(now.toSecsSinceEpoch(), now.offsetFromUtc()),
                 now.toString("yyyy_MM_dd_hh_mm_ss").toLatin1() + ".dmp");
    }

    void crash_writes_a_dump_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("nullAddress");
        QTest::newRow("null pointer on the main thread") << "segv"
                                                         << "SIGSEGV" << true;
        QTest::newRow("unhandled exception in a worker thread") << "throw-in-thread"
                                                                << "SIGABRT" << false;
        QTest::newRow("arithmetic fault") << "fpe"
                                          << "SIGFPE" << false;
        QTest::newRow("stack overflow in a worker thread") << "overflow-in-worker"
                                                           << "SIGSEGV" << false;
    }

    void crash_writes_a_dump()
    {
        QFETCH(QString, mode);
        QFETCH(QString, signal);
        QFETCH(bool, nullAddress);
        QVERIFY(home.isValid());
        QDir(ExceptionFolder()).removeRecursively(); // the folder is made anew

        const ChildRun run = RunChild(mode);
        QCOMPARE(run.status, QProcess::CrashExit);
        QCOMPARE(run.dumps.size(), 1);
        const QString name = run.dumps.first();
        QVERIFY2(QRegularExpression(R"(^\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}\.dmp$)").match(name).hasMatch(),
                 qPrintable(name));
        QVERIFY(NamedWithin(name, run.started, run.ended));
        QVERIFY(run.dump.startsWith("KV390X 1.0.2.0\n"));
        // The header names the installed program version, as the update check reads it.
        const QString version = QSettings(QCoreApplication::applicationDirPath() + "/usersetting/Config.ini",
                                          QSettings::IniFormat)
                                    .value("Option/Ver")
                                    .toString();
        QVERIFY(!version.isEmpty());
        QVERIFY(run.dump.startsWith("KV390X " + version.toLatin1() + "\n"));
        QVERIFY2(run.dump.contains("(" + signal.toLatin1() + ")"), run.dump.constData());
        QVERIFY(run.dump.contains("thread "));
        if (nullAddress)
            QVERIFY(run.dump.contains("\naddress 0x0\n")); // the null pointer written to
        QVERIFY(run.dump.contains("frames:\n"));
    }

    void overflow_on_a_thread_without_its_own_signal_stack_leaves_no_dump()
    {
        // What the worker's preparation buys: without it the handler has no stack to run on.
        QDir(ExceptionFolder()).removeRecursively();
        const ChildRun run = RunChild("overflow-in-unprepared-thread");
        QCOMPARE(run.status, QProcess::CrashExit);
        QVERIFY(run.dumps.isEmpty());
    }

    void a_second_crash_adds_its_own_file_or_replaces_the_same_second()
    {
        QDir(ExceptionFolder()).removeRecursively();
        const ChildRun first = RunChild("segv");
        QCOMPARE(first.dumps.size(), 1);
        QTest::qWait(1100);
        const ChildRun second = RunChild("segv");
        QCOMPARE(second.status, QProcess::CrashExit);
        QCOMPARE(second.dumps.size(), 2);
    }

    void a_crash_after_the_user_took_the_folder_away_makes_it_again_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("movedTo"); // in the test's home, "" when removed
        QTest::addColumn<int>("madeWith");    // the mode of the folder after the crash
        QTest::newRow("removed") << "segv-after-removing-the-folder" << QString() << 0700;
        QTest::newRow("moved to the trash") << "segv-after-moving-the-folder"
                                            << "Trash" << 0700;
        // Made again under a umask of 002: the handler closes it to the user, as the folder rule
        // closes the user's open folders, and writes the dump there, without reading the group
        // database.
        QTest::newRow("made again by the user, 0775 in the user's group")
            << "segv-after-making-the-folder-again" << QString() << 0700;
    }

    // The folder stood when the handler was installed and took it; the user took it away
    // before the crash (and may have made it again).
    void a_crash_after_the_user_took_the_folder_away_makes_it_again()
    {
        QFETCH(QString, mode);
        QFETCH(QString, movedTo);
        QFETCH(int, madeWith);
        QDir(ExceptionFolder()).removeRecursively();
        QDir(home.filePath("Trash")).removeRecursively();
        QVERIFY(QDir().mkpath(ExceptionFolder()));
        QVERIFY(::chmod(QFile::encodeName(ExceptionFolder()).constData(), 0755) == 0);

        const ChildRun run = RunChild(mode);
        QCOMPARE(run.status, QProcess::CrashExit);
        QCOMPARE(run.dumps.size(), 1);
        QVERIFY2(run.dump.contains("(SIGSEGV)"), run.dump.constData());
        struct stat made { };
        QVERIFY(::stat(QFile::encodeName(ExceptionFolder()).constData(), &made) == 0);
        QCOMPARE(made.st_mode & 07777, mode_t(madeWith)); // made anew by the handler, or closed by it
        if (!movedTo.isEmpty())
            QCOMPARE(QDir(home.filePath(movedTo)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The user keeps the dumps elsewhere: their link stands in the folder's place when the
    // handler is installed, and leads to a folder of theirs that only they may write. The dump
    // goes there, as every reader and writer follows such a link; the link stays.
    void the_dump_goes_through_the_users_link_in_place_of_the_folder()
    {
        const QString target = home.filePath("dumps");
        QDir(ExceptionFolder()).removeRecursively();
        QFile::remove(ExceptionFolder());
        QDir(target).removeRecursively();
        QVERIFY(QDir().mkpath(target) && ::chmod(QFile::encodeName(target).constData(), 0700) == 0);
        QVERIFY(QDir().mkpath(home.filePath("KV390X")));
        QVERIFY(QFile::link(target, ExceptionFolder()));
        const auto unlink = qScopeGuard([this] { QFile::remove(ExceptionFolder()); });

        const ChildRun run = RunChild("segv");
        QCOMPARE(run.status, QProcess::CrashExit);
        QCOMPARE(QFileInfo(ExceptionFolder()).symLinkTarget(), target);
        const QStringList dumps = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(dumps.size(), 1);
        QVERIFY(NamedWithin(dumps.first(), run.started, run.ended));
        QVERIFY2(run.dump.contains("(SIGSEGV)"), run.dump.constData());
    }

    // XDG_DATA_HOME names the folder above the per-user folder by a Latin-1 name ("café", é the
    // one byte E9, no text under a UTF-8 locale): the dump goes to the Exception folder of that
    // very folder, and nothing is made beside it under the name's lossy text.
    void the_dump_goes_to_a_folder_named_by_bytes_that_are_no_text()
    {
        const QByteArray base = QFile::encodeName(home.path());
        const QByteArray named = base + "/caf\xe9";
        if (QFile::encodeName(QFile::decodeName(named)) == named)
            QSKIP("the file-name encoding takes every byte as text");
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        const QByteArray exception = named + "/KV390X/Exception";
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", before);
            for (const QByteArray& name : NamesIn(exception))
                ::unlink((exception + '/' + name).constData());
            for (const QByteArray& folder : {exception, named + "/KV390X", named})
                ::rmdir(folder.constData());
        });
        QCOMPARE(::mkdir(named.constData(), 0700), 0);
        qputenv("XDG_DATA_HOME", named); // the child takes the bytes as they are

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 started = QDateTime::currentSecsSinceEpoch();
        child.start(QCoreApplication::applicationDirPath() + "/kv_crash_helper", {"segv"});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> dumps = NamesIn(exception);
        QCOMPARE(dumps.size(), 1);
        QVERIFY(NamedWithin(QString::fromLatin1(dumps.first()), started, QDateTime::currentSecsSinceEpoch()));
        QVERIFY(!NamesIn(base).contains("caf\xef\xbf\xbd"));
    }

    void no_dump_goes_through_another_users_link_in_place_of_the_folder()
    {
        if (::geteuid() != 0)
            QSKIP("only the superuser can give a link to another user");
        // Another user placed Exception, leading to a folder of the user's documents.
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath("KV390X") && QDir(other.path()).mkpath("docs"));
        QVERIFY(QFile::link(other.filePath("docs"), other.filePath("KV390X/Exception")));
        QVERIFY(::lchown(QFile::encodeName(other.filePath("KV390X/Exception")).constData(), 4242, 4242) == 0);
        const ChildRun run = RunChild("segv", other.path());
        QCOMPARE(run.status, QProcess::CrashExit);
        QCOMPARE(QDir(other.filePath("docs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void a_dump_never_writes_through_a_second_name_of_another_file()
    {
        // A file of the user's that all may write, hard-linked under the names of the dumps
        // of the next seconds, as another user could while the folder was open to them.
        QDir(ExceptionFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(ExceptionFolder()));
        const QString notes = home.filePath("notes.txt");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("the user's notes\n") == 17);
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (qint64 second = now; second < now + 30; ++second) {
            const QByteArray name = platform::CrashDumpFileName(second,
                                                                QDateTime::fromSecsSinceEpoch(second).offsetFromUtc());
            QVERIFY(::link(QFile::encodeName(notes).constData(),
                           QFile::encodeName(QDir(ExceptionFolder()).filePath(QString::fromLatin1(name))).constData())
                    == 0);
        }
        const ChildRun run = RunChild("segv");
        QCOMPARE(run.status, QProcess::CrashExit);
        QVERIFY(run.ended < now + 30);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the user's notes\n"));
        // The dump took its own file in the name's place.
        const QStringList dumps = QDir(ExceptionFolder()).entryList(QDir::Files);
        QVERIFY(std::any_of(dumps.cbegin(), dumps.cend(), [this](const QString& name) {
            QFile dump(QDir(ExceptionFolder()).filePath(name));
            return dump.open(QIODevice::ReadOnly) && dump.readAll().contains("(SIGSEGV)");
        }));
    }

    void without_a_user_folder_the_crash_still_ends_the_process()
    {
        QTemporaryDir blocked;
        // A plain file where the per-user folder should be: no dump can be written.
        QFile marker(blocked.filePath("KV390X"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", blocked.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationDirPath() + "/kv_crash_helper", {"segv"});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
};

QTEST_GUILESS_MAIN(PlatformCrashDumpTest)
#include "tst_platform_crashdump.moc"
