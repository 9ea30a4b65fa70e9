// Starting an installer: the file itself, without shell or arguments, in its own
// folder; the exit code is reported, a crash or a file that is no program fails. The
// file started is the one opened, whatever is renamed into its place afterwards.

#include "platform/InstallerFile.h"
#include "platform/InstallerLauncher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

// Scripts and copied programs serve as installers here. Each is written into a temporary folder
// that init makes anew for every data row, so files left by one run cannot satisfy the checks of
// the next.
class TstPlatformInstallerLauncher : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exitCodes_data();
    void exitCodes();
    void runsInItsFolderWithoutArgumentsAndOwnerOnlyRights();
    void notAProgramIsNotStarted();
    void theOpenedFileRuns_data();
    void theOpenedFileRuns();

private:
    // The local QFile closes on return, so the bytes are written out before a caller opens the
    // path. The name may hold a subfolder, which must exist by then, as "update/setup.exe" does.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_->filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    // A program that cannot be opened gives an empty array, so its row would then launch an empty
    // file.
    static QByteArray ReadProgram(const QString& path)
    {
        QFile program(path);
        return program.open(QIODevice::ReadOnly) ? program.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TstPlatformInstallerLauncher::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder and
    // contents.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TstPlatformInstallerLauncher::exitCodes_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("success") << QByteArray("#!/bin/sh\nexit 0\n") << 0;
    QTest::newRow("cancelled") << QByteArray("#!/bin/sh\nexit 3\n") << 3;
    // The shell ends itself by a signal, so there is no exit code to pass on. The row expects -1
    // while started stays true.
    QTest::newRow("crashed") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << -1;
    QTest::newRow("a compiled program, success") << ReadProgram("/bin/true") << 0;
    QTest::newRow("a compiled program, failure") << ReadProgram("/bin/false") << 1;
}

void TstPlatformInstallerLauncher::exitCodes()
{
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    // The InstallerFile is a temporary that lives until the whole expression ends, so it outlasts
    // the wait for the program.
    const platform::LaunchResult result = platform::InstallerLauncher::instance().runAndWait(
        platform::InstallerFile(Write("setup.exe", script)));
    QVERIFY2(result.started, qPrintable(result.error));
    QCOMPARE(result.exitCode, exitCode);
}

void TstPlatformInstallerLauncher::runsInItsFolderWithoutArgumentsAndOwnerOnlyRights()
{
    // Both output files have relative names and so land in the working directory; finding them in
    // dir_ is part of the proof. "$#" prints 0 when no arguments were given.
    const QString path = Write("KV390X_v1.0.3.0_1.0.0_setup.exe",
                               "#!/bin/sh\necho \"$#\" > arguments.txt\npwd > folder.txt\nexit 0\n");
    const platform::LaunchResult result = platform::InstallerLauncher::instance().runAndWait(
        platform::InstallerFile(path));
    QVERIFY2(result.started, qPrintable(result.error));
    QCOMPARE(result.exitCode, 0);
    QFile arguments(dir_->filePath("arguments.txt"));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(arguments.readAll().trimmed(), QByteArray("0"));
    QFile folder(dir_->filePath("folder.txt"));
    QVERIFY(folder.open(QIODevice::ReadOnly));
    // Both sides are made canonical because the temporary path may lead through a link that pwd
    // prints resolved.
    QCOMPARE(QDir(QString::fromLocal8Bit(folder.readAll().trimmed())).canonicalPath(),
             QDir(dir_->path()).canonicalPath());
    // Write leaves the rights the umask allows, often 0644. After the launch no group or other bit
    // may remain: 0700 passes, 0744 does not.
    QCOMPARE(QFile::permissions(path)
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther),
             QFile::Permissions());
}

void TstPlatformInstallerLauncher::notAProgramIsNotStarted()
{
    // The length 24 covers the four ELF magic bytes, 19 characters of text and the literal's
    // closing zero. The file begins like a program but has no usable header.
    const QString path = Write("setup.exe", QByteArray("\x7f\x45\x4c\x46 this is no program", 24));
    const platform::LaunchResult result = platform::InstallerLauncher::instance().runAndWait(
        platform::InstallerFile(path));
    QVERIFY(!result.started);
    QCOMPARE(result.errorCode, int(QProcess::FailedToStart));
    QVERIFY(!result.error.isEmpty());
}

void TstPlatformInstallerLauncher::theOpenedFileRuns_data()
{
    QTest::addColumn<QString>("swap");
    QTest::newRow("another program renamed into its place") << "file";
    QTest::newRow("its folder renamed, another in its place") << "folder";
}

// Another program, ready to run, takes the installer's name (or its folder's) between
// the opening and the start: the opened one runs, the other does not.
void TstPlatformInstallerLauncher::theOpenedFileRuns()
{
    QFETCH(QString, swap);
    QVERIFY(QDir(dir_->path()).mkdir("update"));
    // The absolute path lets both scripts reach the same marker from whatever folder they run in.
    const QString marker = dir_->filePath("marker");
    const QString path = Write("update/setup.exe", "#!/bin/sh\necho opened >> '" + marker.toUtf8() + "'\nexit 0\n");
    // Made before the swap and kept until the launch; path names another file by then.
    const platform::InstallerFile installer(path);
    QVERIFY(installer.isOpen());

    if (swap == QLatin1String("folder"))
        QVERIFY(QDir(dir_->path()).rename("update", "moved") && QDir(dir_->path()).mkdir("update"));
    const QString other = Write("other", "#!/bin/sh\necho other >> '" + marker.toUtf8() + "'\nexit 0\n");
    // Without the right to execute, the other program could not start anyway and the test would
    // prove nothing.
    QVERIFY(QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    const platform::LaunchResult result = platform::InstallerLauncher::instance().runAndWait(installer);
    QVERIFY2(result.started, qPrintable(result.error));
    QCOMPARE(result.exitCode, 0);
    QFile ran(marker);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // Both scripts append, so a run of the two would show two lines and a run of the wrong one
    // "other".
    QCOMPARE(ran.readAll(), QByteArray("opened\n"));
}

QTEST_GUILESS_MAIN(TstPlatformInstallerLauncher)
#include "tst_platform_installerlauncher.moc"
