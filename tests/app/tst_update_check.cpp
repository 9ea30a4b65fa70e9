// The update check at start, end to end against a local server: listing, version
// choice, prompt, download into a private folder, signature, start and exit code.
// Every failure lets start-up go on and leaves no downloaded file behind. The file
// started is the file checked, whatever takes its place in between.

#include "StaleLock.h"
#include "tst_update_support.h"

#include "app/SelfUpdate.h"
#include "platform/InstallerVerifier.h"

#include <QLockFile>

#include <cstdio>
#include <functional>

using namespace updatetest;

namespace {

// Checks as the program does, then lets the test act between the check and the start.
class VerifierThenSwap : public platform::InstallerVerifier {
public:
    // Gives the real verdict of the Ed25519 check against the configured key, so the swap tests
    // still depend on a genuine signature. The hook runs only for a valid file, before the caller
    // learns the result and so before it can start anything.
    bool verify(const platform::InstallerFile& installer, const QString& fileName, const QByteArray& signature) override
    {
        const bool valid =
            platform::Ed25519Verifier(platform::ConfiguredUpdatePublicKey()).verify(installer, fileName, signature);
        if (valid && afterCheck)
            afterCheck(installer.path());
        return valid;
    }
    // Gets the path of the installer just checked. An empty function is skipped, which leaves a
    // plain verifier.
    std::function<void(const QString& path)> afterCheck;
};

} // namespace

// QtTest calls init() before and cleanup() after each test function and each data row, so no row
// sees the server routes, recorded starts or folders of another one.
class TstUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void isVersionOlder_data();
    void isVersionOlder();
    void listingChoosesTheHighestVersion_data();
    void listingChoosesTheHighestVersion();
    void signedInstallerIsStartedAndEndsTheProgram();
    void installerExitCodeOtherThanZeroGoesOn();
    void startFailureGoesOn();
    void badDownloadsAreDeleted_data();
    void badDownloadsAreDeleted();
    void noUpdateOffered_data();
    void noUpdateOffered();
    void cancelDownloadsNothing();
    void hostileNameStaysInThePrivateFolder();
    void leftoverFoldersOfEndedStartsAreRemoved();
    void realInstallerRuns();
    void installerSwappedAfterItsCheckDoesNotRun_data();
    void installerSwappedAfterItsCheckDoesNotRun();

private:
    // Returns what CheckForUpdate() returns: the tests expect true only when an installer was
    // started and ended with exit code 0, meaning that the program should end. promptShown tells
    // whether the update prompt came up.
    bool RunCheck(bool answerOk, bool* promptShown);

    std::unique_ptr<UpdateFixture> fix_;
    // A runnable script padded with comment characters: 17 bytes of script and 50000 of padding
    // make 50017 bytes, which the truncation row relies on.
    const QByteArray installer_ = QByteArray("#!/bin/sh\nexit 0\n") + QByteArray(50000, '#');
};

void TstUpdateCheck::init()
{
    fix_ = std::make_unique<UpdateFixture>();
    // A failed check here makes QtTest skip the test function, so no test runs against a server
    // that is not listening or with an unusable key.
    QVERIFY(fix_->server.isListening());
    QVERIFY(fix_->key.isValid());
}

void TstUpdateCheck::cleanup()
{
    // The fixture's destructor takes back the launcher and the folder overrides, so it has to run
    // before the next init() installs new ones.
    fix_.reset();
}

bool TstUpdateCheck::RunCheck(bool answerOk, bool* promptShown)
{
    // The answer is set up first because CheckForUpdate() returns only after the prompt has been
    // dealt with; nothing could click a button in between.
    AnswerPrompt(answerOk, promptShown);
    const bool installed = CheckForUpdate();
    kvtest::ClearAnswers(); // a prompt that never came leaves its answer to no later check
    return installed;
}

void TstUpdateCheck::isVersionOlder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("older");
    QTest::newRow("numeric, not text") << "1.0.0.9"
                                       << "1.0.0.10" << true;
    QTest::newRow("newer") << "1.0.0.10"
                           << "1.0.0.9" << false;
    QTest::newRow("equal") << "1.0.2.0"
                           << "1.0.2.0" << false;
    // Only the parts both versions have are compared: 1 = 1 and 2 = 2, and the extra 0.1 does not
    // make the shorter one older.
    QTest::newRow("only common parts") << "1.2"
                                       << "1.2.0.1" << false;
    QTest::newRow("first part decides") << "1.9.9.9"
                                        << "2.0.0.0" << true;
    // The second part "x" counts as 0, and 0 < 1 decides before the remaining parts are looked at.
    QTest::newRow("not a number counts 0") << "1.x.0.0"
                                           << "1.1.0.0" << true;
}

void TstUpdateCheck::isVersionOlder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, older);
    QCOMPARE(IsVersionOlder(a, b), older);
}

void TstUpdateCheck::listingChoosesTheHighestVersion_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    // The higher version stands outside any href, so the names must be found anywhere in the text
    // and not just in link targets.
    QTest::newRow("numeric order")
        << "<a href=\"KV390X_v1.0.0.9_1.0.0_setup.exe\">x</a> <a>KV390X_v1.0.0.10_1.0.0_setup.exe</a>"
        << "1.0.0.10"
        << "KV390X_v1.0.0.10_1.0.0_setup.exe";
    // Upper and lower case do not matter for a match, but the name must come back exactly as
    // listed, because it becomes part of the download path.
    QTest::newRow("same version twice keeps the first")
        << "kv390x_v2.0.0.0_1.0.0_SETUP.exe KV390X_v2.0.0.0_9.9.9_setup.exe"
        << "2.0.0.0"
        << "kv390x_v2.0.0.0_1.0.0_SETUP.exe";
    // The second name has only two version parts and lacks the second version group, so nothing
    // here matches and both results are empty.
    QTest::newRow("other files only") << "readme.txt KV390X_v1.0_setup.exe setup.exe"
                                      << ""
                                      << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TstUpdateCheck::listingChoosesTheHighestVersion()
{
    QFETCH(QString, listing);
    QFETCH(QString, version);
    QFETCH(QString, name);
    fix_->server.setBody(kFolder, listing.toUtf8());
    // The query and the fragment must be dropped and a closing slash added: "/kv390x?q=1#top" has
    // to arrive at the server as "/kv390x/".
    const QPair<QString, QString> latest = FindLatestInstaller(fix_->server.base() + QStringLiteral("/kv390x?q=1#top"));
    QCOMPARE(latest.first, version);
    QCOMPARE(latest.second, name);
    QCOMPARE(fix_->server.requestedPaths(), QStringList{kFolder});
}

void TstUpdateCheck::signedInstallerIsStartedAndEndsTheProgram()
{
    fix_->Serve(QStringLiteral("KV390X_v1.0.0.9_1.0.0_setup.exe\n") + kNewName, installer_,
                fix_->key.signInstaller(kNewName, installer_));
    bool prompt = false;
    QVERIFY(RunCheck(true, &prompt));
    QVERIFY(prompt);
    // Compares the whole list, so an extra request, a repeated one or another order fails as well.
    QCOMPARE(fix_->server.requestedPaths(),
             (QStringList{kFolder, kFolder + kNewName, kFolder + kNewName + QStringLiteral(".sig")}));

    // The started file is the verified one: the matched name, in a private folder
    // of the per-user folder, holding exactly the signed bytes.
    QCOMPARE(fix_->launcher.startedPaths.size(), 1);
    const QFileInfo started(fix_->launcher.startedPaths.first());
    QCOMPARE(started.fileName(), kNewName);
    // Going up one level from the installer's folder must give the per-user folder itself, so the
    // private folder lies directly in it and not deeper.
    QCOMPARE(QFileInfo(started.absolutePath()).absolutePath(), QDir(fix_->UserDir()).absolutePath());
    QVERIFY(started.absolutePath().contains(QStringLiteral("/update-")));
    QCOMPARE(fix_->launcher.startedBytes, installer_);
    // Masks out the read and execute bits of group and others; none may be set at the moment of
    // the start.
    QCOMPARE(fix_->launcher.startedFolderMode
                 & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
    QCOMPARE(fix_->UpdateFolders().size(), 1); // the program ends at once; the next start cleans up
}

void TstUpdateCheck::installerExitCodeOtherThanZeroGoesOn()
{
    fix_->Serve(kNewName, installer_, fix_->key.signInstaller(kNewName, installer_));
    // The start itself still counts as successful; only the exit code differs. Unlike after exit
    // code 0, the program goes on and so has to remove the folder itself.
    fix_->launcher.result.exitCode = 3;
    bool prompt = false;
    QVERIFY(!RunCheck(true, &prompt));
    QCOMPARE(fix_->launcher.startedPaths.size(), 1);
    QVERIFY(fix_->UpdateFolders().isEmpty());
}

void TstUpdateCheck::startFailureGoesOn()
{
    fix_->Serve(kNewName, installer_, fix_->key.signInstaller(kNewName, installer_));
    // The first field is false: the installer never ran. The check must then return false and
    // clean up just as after a bad download.
    fix_->launcher.result = platform::LaunchResult{false, -1, 0, QStringLiteral("refused")};
    bool prompt = false;
    QVERIFY(!RunCheck(true, &prompt));
    QVERIFY(fix_->UpdateFolders().isEmpty());
}

void TstUpdateCheck::badDownloadsAreDeleted_data()
{
    // The fault text selects the damage in the test body. A text starting with "installer "
    // carries the HTTP status after that prefix.
    QTest::addColumn<QString>("fault");
    QTest::newRow("installer not found (error page)") << "installer 404";
    QTest::newRow("installer server error") << "installer 500";
    QTest::newRow("truncated installer") << "truncated";
    QTest::newRow("unsigned") << "no signature";
    QTest::newRow("signed with another key") << "other key";
    QTest::newRow("signature of other bytes") << "other bytes";
    QTest::newRow("signature over its cap") << "long signature";
    // An older release with its genuine signature, listed under a newer version's name.
    QTest::newRow("signed older installer under a newer name") << "older installer renamed";
    QTest::newRow("signature of the bytes without the name") << "bytes alone";
}

void TstUpdateCheck::badDownloadsAreDeleted()
{
    QFETCH(QString, fault);
    Ed25519TestKey otherKey;
    // Starts from a genuine signature. Faults that concern only the download keep it, so the
    // signature cannot be the reason for their refusal.
    QByteArray signature = fix_->key.signInstaller(kNewName, installer_);
    if (fault == QLatin1String("other key"))
        signature = otherKey.signInstaller(kNewName, installer_);
    else if (fault == QLatin1String("other bytes"))
        signature = fix_->key.signInstaller(kNewName, "something else");
    else if (fault == QLatin1String("older installer renamed"))
        signature = fix_->key.signInstaller(QStringLiteral("KV390X_v1.0.1.0_1.0.0_setup.exe"), installer_);
    else if (fault == QLatin1String("bytes alone"))
        signature = fix_->key.sign(installer_);
    else if (fault == QLatin1String("long signature"))
        signature = signature.repeated(17);
    // Sets up a complete, valid offer first; the routes set further down then replace only the
    // part that the row spoils.
    fix_->Serve(kNewName, installer_, signature);

    LocalHttpServer::Route installer;
    installer.body = installer_;
    if (fault.startsWith(QLatin1String("installer "))) {
        // The prefix "installer " has 10 characters, so "installer 404" leaves "404".
        installer.status = fault.mid(10).toInt();
        installer.body = "<html><body>error</body></html>";
    } else if (fault == QLatin1String("truncated")) {
        // Announces 51017 bytes but sends 50017, so the transfer ends 1000 bytes early.
        installer.announcedLength = installer_.size() + 1000;
    }
    if (fault == QLatin1String("no signature"))
        fix_->server.setBody(kFolder + kNewName + QStringLiteral(".sig"), "Not Found", 404);
    fix_->server.setRoute(kFolder + kNewName, installer);

    bool prompt = false;
    QVERIFY(!RunCheck(true, &prompt));
    // The prompt must have come up, which shows that the refusal happened after the user agreed
    // and not because no update was found.
    QVERIFY(prompt);
    QVERIFY(fix_->launcher.startedPaths.isEmpty());
    QVERIFY2(fix_->UpdateFolders().isEmpty(), qPrintable(fix_->UpdateFolders().join(' ')));
}

void TstUpdateCheck::noUpdateOffered_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("listingStatus");
    // Tells whether the listing may be asked for at all. With no version, no address or a scheme
    // other than HTTP not even one request may go out.
    QTest::addColumn<bool>("requested");
    // QtTest builds the rows before init() creates the fixture, so the server's address is not
    // known yet. The test body fills in the placeholder.
    const QString address = QStringLiteral("<server>/kv390x");
    QTest::newRow("no installed version") << "" << address << kNewName << 200 << false;
    QTest::newRow("no update address") << "1.0.2.0"
                                       << "" << kNewName << 200 << false;
    QTest::newRow("address of another scheme") << "1.0.2.0"
                                               << "ftp://127.0.0.1/kv390x" << kNewName << 200 << false;
    QTest::newRow("up to date") << "1.0.3.0" << address << kNewName << 200 << true;
    QTest::newRow("only common parts compared") << "1.0" << address << kNewName << 200 << true;
    // The body holds a valid newer name, so only the status can keep it from being offered.
    QTest::newRow("listing is an error page") << "1.0.2.0" << address << kNewName << 500 << true;
    // The name is followed by 1048576 spaces. It stands at the very start, so a listing cut off at
    // the cap would still offer it; the whole listing has to be refused.
    QTest::newRow("listing over its cap") << "1.0.2.0" << address << kNewName + QString(1 << 20, ' ') << 200 << true;
}

void TstUpdateCheck::noUpdateOffered()
{
    QFETCH(QString, version);
    QFETCH(QString, address);
    QFETCH(QString, listing);
    QFETCH(int, listingStatus);
    QFETCH(bool, requested);
    fix_->WriteConfig(version, QString(address).replace(QStringLiteral("<server>"), fix_->server.base()));
    fix_->Serve(listing, installer_, fix_->key.signInstaller(kNewName, installer_));
    // Serve() has set the listing with the default status; this sets it again with the status of
    // the row.
    fix_->server.setBody(kFolder, listing.toUtf8(), listingStatus);
    bool prompt = false;
    QVERIFY(!RunCheck(true, &prompt));
    QVERIFY(!prompt);
    QCOMPARE(fix_->server.requestedPaths(), requested ? QStringList{kFolder} : QStringList());
    QVERIFY(fix_->launcher.startedPaths.isEmpty());
}

void TstUpdateCheck::cancelDownloadsNothing()
{
    fix_->Serve(kNewName, installer_, fix_->key.signInstaller(kNewName, installer_));
    bool prompt = false;
    QVERIFY(!RunCheck(false, &prompt));
    QVERIFY(prompt);
    // Only the listing was fetched: neither the installer nor its signature may be requested
    // before the user agrees.
    QCOMPARE(fix_->server.requestedPaths(), QStringList{kFolder});
    QVERIFY(fix_->UpdateFolders().isEmpty());
}

void TstUpdateCheck::hostileNameStaysInThePrivateFolder()
{
    const QString name = QStringLiteral("KV390X_v9.9.9.9_1.0.0_setup.exe");
    // The link leads out of the folder, but only the matched file name may be used, both for the
    // request and for the local file.
    fix_->server.setBody(kFolder, ("<a href=\"../../../etc/" + name + "\">" + name + "</a>").toUtf8());
    fix_->server.setBody(kFolder + name, installer_);
    fix_->server.setBody(kFolder + name + QStringLiteral(".sig"), fix_->key.signInstaller(name, installer_));
    bool prompt = false;
    QVERIFY(RunCheck(true, &prompt));
    QCOMPARE(fix_->launcher.startedPaths.size(), 1);
    QCOMPARE(QFileInfo(fix_->launcher.startedPaths.first()).fileName(), name);
    QVERIFY(fix_->launcher.startedPaths.first().startsWith(QDir(fix_->UserDir()).absolutePath() + "/update-"));
    // value(1) is the second request, the installer. With fewer requests it gives an empty string,
    // so the comparison fails instead of reading past the end.
    QCOMPARE(fix_->server.requestedPaths().value(1), kFolder + name);
}

void TstUpdateCheck::leftoverFoldersOfEndedStartsAreRemoved()
{
    const QDir user(fix_->UserDir());
    QVERIFY(user.mkpath("update-Ended1/sub"));
    // The lock of an ended process marks this folder as left over; its subfolder makes sure that
    // removal works on folders with content.
    QVERIFY(PlantStaleLock(user.filePath("update-Ended1/owner.lock")));
    QVERIFY(user.mkpath("update-Runs42"));
    QVERIFY(user.mkpath("other-folder"));
    // Held by this process until the function returns, so the folder counts as belonging to a
    // running program and must stay.
    QLockFile running(user.filePath("update-Runs42/owner.lock"));
    QVERIFY(running.tryLock(0));
    // Without a version and an address no request is made, yet the clean-up still has to happen.
    fix_->WriteConfig(QString(), QString()); // the check itself does nothing

    QVERIFY(!CheckForUpdate());
    QCOMPARE(fix_->UpdateFolders(), QStringList{QStringLiteral("update-Runs42")});
    QVERIFY(user.exists("other-folder"));
}

void TstUpdateCheck::realInstallerRuns()
{
    // Takes out the recording launcher that the fixture installed, so the script is really
    // executed.
    platform::InstallerLauncher::setInstanceForTesting(nullptr);
    // The marker has a relative path. Finding it in the private folder below shows that the
    // installer was started with that folder as its working directory.
    const QByteArray script = "#!/bin/sh\necho installed > marker\nexit 0\n";
    fix_->Serve(kNewName, script, fix_->key.signInstaller(kNewName, script));
    bool prompt = false;
    QVERIFY(RunCheck(true, &prompt));
    const QStringList folders = fix_->UpdateFolders();
    QCOMPARE(folders.size(), 1);
    QFile marker(fix_->UserDir() + "/" + folders.first() + "/marker");
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(marker.readAll().trimmed(), QByteArray("installed"));
}

void TstUpdateCheck::installerSwappedAfterItsCheckDoesNotRun_data()
{
    QTest::addColumn<QString>("swap");
    QTest::newRow("another program renamed over the installer") << "file";
    QTest::newRow("the private folder renamed, another in its place") << "folder";
}

// Between the signature check and the start another program, ready to run, takes the
// installer's name (or a folder holding it takes the private folder's name): the checked
// installer runs, the other never does.
void TstUpdateCheck::installerSwappedAfterItsCheckDoesNotRun()
{
    QFETCH(QString, swap);
    platform::InstallerLauncher::setInstanceForTesting(nullptr);
    VerifierThenSwap verifier;
    platform::InstallerVerifier::setInstanceForTesting(&verifier);
    // Declared after the verifier and so destroyed before it: even when a check returns early, the
    // global pointer is reset while the verifier still exists.
    const auto restore = qScopeGuard([] { platform::InstallerVerifier::setInstanceForTesting(nullptr); });
    // Lies outside the private folder and is written by absolute path, so it is found even after
    // that folder was renamed. Both scripts append, so a second start would show as an extra line.
    const QString marker = fix_->dir.filePath(QStringLiteral("marker"));
    const QByteArray checked = "#!/bin/sh\necho checked >> '" + marker.toUtf8() + "'\nexit 0\n";
    const QByteArray other = "#!/bin/sh\necho other >> '" + marker.toUtf8() + "'\nexit 0\n";
    // Runs inside CheckForUpdate(). A failed check in here leaves only this function, but QtTest
    // still records the failure for the test.
    verifier.afterCheck = [&](const QString& path) {
        const QString folder = QFileInfo(path).absolutePath();
        const QString moved = fix_->dir.filePath(QStringLiteral("moved"));
        if (swap == QLatin1String("folder")) // the owner lock too, as the program removes it at its end
            QVERIFY(QDir().rename(folder, moved) && QDir().mkdir(folder)
                    && QFile::copy(moved + QStringLiteral("/owner.lock"), folder + QStringLiteral("/owner.lock")));
        QFile planted(fix_->dir.filePath(QStringLiteral("other")));
        QVERIFY(planted.open(QIODevice::WriteOnly) && planted.write(other) == other.size());
        planted.close();
        // Made executable before it takes the installer's name, so it could run from the first
        // moment it stands there. A refusal for lack of permission would prove nothing.
        QVERIFY(planted.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // std::rename replaces an existing target in one step, whereas QFile::rename refuses when
        // the target exists. In the folder case the target is in the new folder.
        QCOMPARE(std::rename(QFile::encodeName(planted.fileName()).constData(), QFile::encodeName(path).constData()),
                 0);
    };
    fix_->Serve(kNewName, checked, fix_->key.signInstaller(kNewName, checked));

    bool prompt = false;
    QVERIFY(RunCheck(true, &prompt));
    QFile ran(marker);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // Exactly one line: the checked script ran once and the other did not run before or after it.
    QCOMPARE(ran.readAll(), QByteArray("checked\n"));
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TstUpdateCheck)
#include "tst_update_check.moc"
