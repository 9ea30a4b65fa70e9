// Program start: per-user folders, pruning of old logs and dumps, the update check
// before the single-instance claim, the running-instance notice, and the top window
// scaled for the screen.

#include "StaleLock.h"
#include "tst_shell_support.h"
#include "tst_update_support.h"

#include "app/Dialog.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "platform/FixedScreenMetrics.h"
#include "platform/SingleInstanceLock.h"

#include <QElapsedTimer>

#include <utime.h>

using namespace shelltest;

namespace {
// Temporaries an interrupted save of Macro.ini, a cache and a macro left behind.
const QStringList kStaleTemporaries{"Saving/Macro.ini.9f8e7d6c", "Saving/Device_CID0A_MID03.bin.0a1b2c3d",
                                    "Saving/Keep.ini.12345678"};
// The user's own files, named like temporaries beside the program's files.
const QStringList kUserFiles{"Macro.ini",
                             "Macro.ini.bak",
                             "Macro.ini.Ab12-_",
                             "registry.ini.zz99AA",
                             "usersetting/MacroPage/Keep.ini.backup",
                             "usersetting/MacroPage/X.ini.abcdef",
                             "Device_Info/Device_CID0A_MID03.bin.q1w2e3"};

// Creates empty files under the user folder, making the subfolders their names contain. Stops at
// the first failure and leaves the files already made; a file that exists is emptied.
bool Plant(const QString& userDir, const QStringList& files)
{
    for (const QString& name : files) {
        QFile file(userDir + QLatin1Char('/') + name);
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Counts how many of the names still exist, so 0 means all were removed and the list's size means
// all were kept.
int Existing(const QString& userDir, const QStringList& files)
{
    return int(std::count_if(files.begin(), files.end(),
                             [&](const QString& name) { return QFile::exists(userDir + QLatin1Char('/') + name); }));
}
} // namespace

// Runs the start helpers and ProgramStart against temporary folders and test doubles, and judges
// them by the outcome returned, the files left behind and whether the single-instance lock can be
// taken. The tests touch state of the whole process: the screen metrics, the quit setting, the
// user root, the registry store and an environment variable. What they change must be put back, in
// cleanup() or in the test itself. Qt Test runs the slots in the order declared here, which keeps
// the one that ends the event loops last.
class TstShellStart : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void userFoldersAndMacroIni();
    void oldFilesArePruned_data();
    void oldFilesArePruned();
    void glIntegrationOnlyWhenAsked_data();
    void glIntegrationOnlyWhenAsked();
    void secondStartChecksForUpdatesThenShowsTheNotice();
    void firstStartShowsTheScaledWindowAndHoldsTheClaim();
    void installedUpdateEndsTheStart();
    void largeRegistryStartsAsFastAsASmallOne();
    void closingTheWindowEndsTheProgram();

private:
    // Registered by plain pointer, so it is a member rather than a local: it outlives a test that
    // returns early at a failed check, until cleanup() has unregistered it.
    std::unique_ptr<platform::FixedScreenMetrics> metrics_;
};

// Runs after each test and data row, failed ones too. A start that shows its window turns quitting
// on the last closed window off, so it is turned on again for the next test.
void TstShellStart::cleanup()
{
    platform::ScreenMetrics::setInstanceForTesting(nullptr);
    QApplication::setQuitOnLastWindowClosed(true);
}

void TstShellStart::userFoldersAndMacroIni()
{
    QTemporaryDir dir;
    // The folder named here does not exist yet, so the call below has to create the root as well
    // as its subfolders.
    platform::AppPaths::setUserRootForTesting(dir.filePath("KV390X"));
    PrepareUserFolders();
    for (const char* folder : {"Log", "Device_Info", "Exception", "usersetting", "usersetting/MainPage",
                               "usersetting/MacroPage", "usersetting/SensorPage"})
        QVERIFY2(QDir(dir.filePath("KV390X/") + QLatin1String(folder)).exists(), folder);
    QFile macroIni(dir.filePath("KV390X/Macro.ini"));
    QVERIFY(macroIni.exists());
    QCOMPARE(macroIni.size(), qint64(0));

    // A second start keeps what the user has.
    QVERIFY(macroIni.open(QIODevice::WriteOnly));
    // Text that is not empty, so that a second start which truncates or recreates the file shows
    // in the comparison below.
    macroIni.write("[Language]\nLanguage=1\n");
    macroIni.close();
    PrepareUserFolders();
    QVERIFY(macroIni.open(QIODevice::ReadOnly));
    QCOMPARE(macroIni.readAll(), QByteArray("[Language]\nLanguage=1\n"));
    platform::AppPaths::setUserRootForTesting(QString());
}

void TstShellStart::oldFilesArePruned_data()
{
    QTest::addColumn<QList<qint64>>("agesInMinutes"); // negative: in the future
    QTest::addColumn<QList<bool>>("kept");
    // The first row's ages are 11460 and 11520 minutes, which places the limit between them: a
    // file stays through its eighth day and goes once that day is full.
    const qint64 day = 24 * 60;
    QTest::newRow("7 days 23 hours stays, 8 days goes")
        << QList<qint64>{7 * day + 23 * 60, 8 * day} << QList<bool>{true, false};
    // Several deletions in a row, with a fresh file after them, would reveal a loop that skips an
    // entry after removing one.
    QTest::newRow("several old files in a row")
        << QList<qint64>{9 * day, 30 * day, 400 * day, 1} << QList<bool>{false, false, false, true};
    QTest::newRow("a file from the future stays") << QList<qint64>{-10 * day} << QList<bool>{true};
}

void TstShellStart::oldFilesArePruned()
{
    QFETCH(QList<qint64>, agesInMinutes);
    QFETCH(QList<bool>, kept);
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < agesInMinutes.size(); ++i) {
        QFile file(dir.filePath(QStringLiteral("file%1.txt").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // setFileTime() needs the file open. An age of 11520 minutes sets the time 691200 seconds
        // back; a negative age sets it ahead of now.
        QVERIFY(file.setFileTime(now.addSecs(-60 * agesInMinutes[i]), QFileDevice::FileModificationTime));
    }
    // Folders are never touched, whatever their age.
    QVERIFY(QDir(dir.path()).mkdir("old folder"));
    // At 100 days the folder is far past the limit, so only its being a folder can save it. Its
    // times are set with utime() because QFile does not open a folder for writing.
    const qint64 hundredDaysAgo = now.addDays(-100).toSecsSinceEpoch();
    const struct utimbuf times = {time_t(hundredDaysAgo), time_t(hundredDaysAgo)};
    QCOMPARE(::utime(QFile::encodeName(dir.filePath("old folder")).constData(), &times), 0);

    DeleteOldFiles(dir.path());
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("file%1.txt").arg(i))), kept[i]);
    QVERIFY(QDir(dir.filePath("old folder")).exists());
}

void TstShellStart::glIntegrationOnlyWhenAsked_data()
{
    // Kept apart from the value because qgetenv() returns an empty array both for an unset
    // variable and for one set to nothing.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("nothing asked: none") << false << QByteArray() << QByteArray("none");
    QTest::newRow("the user's integration wins") << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    QTest::newRow("an empty choice is a choice") << true << QByteArray() << QByteArray();
}

void TstShellStart::glIntegrationOnlyWhenAsked()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    // Both the presence and the value are saved, so that the end of the test can restore an unset
    // variable as unset.
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    const QByteArray was = qgetenv("QT_XCB_GL_INTEGRATION");
    if (set)
        qputenv("QT_XCB_GL_INTEGRATION", given);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
    LeaveGlIntegrationOut();
    // Needed for the row with the empty choice: the value comparison alone would also pass if the
    // variable had been removed.
    QVERIFY(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), expected);
    if (wasSet)
        qputenv("QT_XCB_GL_INTEGRATION", was);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
}

void TstShellStart::secondStartChecksForUpdatesThenShowsTheNotice()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    // Plays the running instance from within this process; it must hold the lock before the start
    // below tries to claim it.
    platform::SingleInstanceLock first(platform::DefaultSingleInstanceLockPath());
    QCOMPARE(first.acquire(), platform::SingleInstanceLock::Result::Acquired);
    // A download folder of an ended start: the update check's clean-up removes it.
    QVERIFY(PlantStaleLock(env.UserDir() + QStringLiteral("/update-abc123/owner.lock")));
    // The running instance may be writing its files: their temporaries stay.
    QVERIFY(Plant(env.UserDir(), kStaleTemporaries));

    ProgramStart start;
    QString notice;
    // Set up before Start(), because the notice is answered while that call is still running.
    AnswerNext(QStringLiteral("NewHong"), &notice);
    QCOMPARE(start.Start(), ProgramStart::Outcome::OtherInstance);
    QCOMPARE(notice, QStringLiteral("ExeIsRun"));
    QVERIFY(!start.Window());
    // This start never got the claim, yet the old download folder is gone, which shows that the
    // update check comes before the claim.
    QVERIFY(!QDir(env.UserDir() + QStringLiteral("/update-abc123")).exists());
    QCOMPARE(Existing(env.UserDir(), kStaleTemporaries), kStaleTemporaries.size());
}

void TstShellStart::firstStartShowsTheScaledWindowAndHoldsTheClaim()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    metrics_ = std::make_unique<platform::FixedScreenMetrics>(120);
    // Must be in place before Start(), which builds the window at the scale of these metrics.
    platform::ScreenMetrics::setInstanceForTesting(metrics_.get());
    QVERIFY(Plant(env.UserDir(), kStaleTemporaries));
    QVERIFY(Plant(env.UserDir(), kUserFiles));

    // On the heap so that the test can destroy it midway and see the claim released.
    auto start = std::make_unique<ProgramStart>();
    QCOMPARE(start->Start(), ProgramStart::Outcome::WindowShown);
    // Holding the claim, the start removes the temporaries of its own files, and only those.
    QCOMPARE(Existing(env.UserDir(), kStaleTemporaries), 0);
    QCOMPARE(Existing(env.UserDir(), kUserFiles), kUserFiles.size());
    DialogMain* window = start->Window();
    QVERIFY(window && window->isVisible());
    // With the window up, closing the last window must no longer end the application by itself.
    QVERIFY(!QApplication::quitOnLastWindowClosed());

    // 10 points of the battery text at 120 DPI: 10 * 96 / 120.
    auto* battery = window->DevicePage()->findChild<QLabel*>(QStringLiteral("label_2"));
    QVERIFY2(qAbs(battery->font().pointSizeF() - 8.0) < 1e-4,
             qPrintable(QString::number(battery->font().pointSizeF())));

    // The claim lasts as long as the ProgramStart object: the second lock is refused while it
    // exists and succeeds, on the same lock object, once it is destroyed.
    platform::SingleInstanceLock second(platform::DefaultSingleInstanceLockPath());
    QCOMPARE(second.acquire(), platform::SingleInstanceLock::Result::HeldByOther);
    start.reset();
    QCOMPARE(second.acquire(), platform::SingleInstanceLock::Result::Acquired);
}

void TstShellStart::installedUpdateEndsTheStart()
{
    updatetest::UpdateFixture fix;
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    // The signature is made over the same name and bytes that are served, so a change to either
    // must go into both.
    fix.Serve(updatetest::kNewName, installer, fix.key.signInstaller(updatetest::kNewName, installer));
    bool prompt = false;
    updatetest::AnswerPrompt(true, &prompt);
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::UpdateInstalled);
    ClearAnswers();
    QVERIFY(prompt);
    QCOMPARE(fix.launcher.startedPaths.size(), 1);
    QVERIFY(!start.Window());
    // The start object still exists here, so the claim must be free because of the outcome, not
    // because of a destructor.
    platform::SingleInstanceLock claim(platform::DefaultSingleInstanceLockPath());
    QCOMPARE(claim.acquire(), platform::SingleInstanceLock::Result::Acquired);
}

// A registry file of 20 MB, far beyond any the program writes, is refused unread: the
// window comes as soon as with a small one.
void TstShellStart::largeRegistryStartsAsFastAsASmallOne()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    const QByteArray group = "[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\n";
    QByteArray huge = group + "MouseVer103=v1.05\n";
    // Grows the text to at least 20971520 bytes. Each key carries the length reached so far, so no
    // two filler keys are equal.
    while (huge.size() < (20 << 20))
        huge += "Filler" + QByteArray::number(huge.size()) + "=" + QByteArray(100, 'x') + "\n";
    qint64 elapsed[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        const QString path = env.UserDir() + QStringLiteral("/registry.ini");
        QFile registry(path);
        QVERIFY(registry.open(QIODevice::WriteOnly));
        // Both rounds hold the same real entry at the top; they differ only in the filler.
        const QByteArray text = round == 0 ? group + "MouseVer103=v1.05\n" : huge;
        QCOMPARE(registry.write(text), qint64(text.size()));
        registry.close();
        // The program's own store on the file, as a start without a test finds it.
        platform::IniRegistryStore store(path);
        platform::RegistryStore::setInstanceForTesting(&store);
        QElapsedTimer clock;
        clock.start();
        {
            // The inner block destroys the window and gives up the claim before the store is
            // swapped back and the next round starts. The time is read inside it, so closing down
            // is not measured.
            ProgramStart start;
            QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
            QVERIFY(start.Window() && start.Window()->isVisible());
            elapsed[round] = clock.elapsed();
        }
        // The round's store is about to go out of scope, so the environment's own store must take
        // its place first.
        platform::RegistryStore::setInstanceForTesting(&env.registry);
    }
    // A fixed allowance rather than a ratio, as start times vary: if the small file takes 400 ms,
    // the large one must take less than 1900 ms.
    QVERIFY2(elapsed[1] < elapsed[0] + 1500,
             qPrintable(QStringLiteral("%1 ms against %2 ms").arg(elapsed[1]).arg(elapsed[0])));
}

// Last: ending the application's event loops cannot be undone within this process.
void TstShellStart::closingTheWindowEndsTheProgram()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    QEventLoop loop;
    // Queued rather than emitted at once, so that it arrives when the loop is already running; a
    // request to exit before exec() would have no loop to end.
    QTimer::singleShot(0, [] { PostMsg::Instance()->EmitSigChangeSize(3); });
    // Ends a loop that nothing else ended after three seconds, with 7 to tell that from the 0 of a
    // normal quit. The loop as context drops the timer if the loop goes first.
    QTimer::singleShot(3000, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 0);
}

QTEST_MAIN(TstShellStart)
#include "tst_shell_start.moc"
