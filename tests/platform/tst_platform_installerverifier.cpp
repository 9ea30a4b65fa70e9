// The installer check: an Ed25519 signature of the listed file name with exactly the
// file's bytes, made with the configured key; everything else is refused. The release
// signing script and the check agree.

#include "Ed25519TestKey.h"

#include "platform/AppPaths.h"
#include "platform/InstallerFile.h"
#include "platform/InstallerVerifier.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// One object serves the whole run, so key_, installer_ and name_ stay the same from a data
// function to the test that reads its rows. Only dir_ changes, before each row.
class TstPlatformInstallerVerifier : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void goodFilePasses();
    void refusals_data();
    void refusals();
    void badKeysRefuseEverything_data();
    void badKeysRefuseEverything();
    void emptyFileVerifiesAgainstItsOwnSignature();
    void theOpenedFileIsChecked_data();
    void theOpenedFileIsChecked();
    void productionInstanceReadsTheConfiguredKey();
    void releaseSigningScriptSignsNameAndBytes();

private:
    // Opening for writing empties a file that already has this name, and the local QFile closes on
    // return, so the returned path holds exactly these bytes.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_->filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    Ed25519TestKey key_;
    // 17 bytes repeated 500 times make 8500 bytes. Offset 100 is the "0" of an "exit 0" (100 = 5 *
    // 17 + 15), so the tests that put an "X" there do change the content.
    const QByteArray installer_ = QByteArray("#!/bin/sh\nexit 0\n").repeated(500);
    const QString name_ = QStringLiteral("KV390X_v1.0.3.0_1.0.0_setup.exe");
};

// QtTest runs this before each row but after the row's data function, so data functions may use
// key_ and installer_ but must not rely on dir_.
void TstPlatformInstallerVerifier::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(key_.isValid());
}

void TstPlatformInstallerVerifier::cleanup()
{
    // Runs after a failed test too, so the folder set by productionInstanceReadsTheConfiguredKey
    // does not carry over into the next test.
    platform::AppPaths::setAppDirForTesting(QString());
}

void TstPlatformInstallerVerifier::goodFilePasses()
{
    platform::Ed25519Verifier verifier(key_.publicKeyBase64());
    QVERIFY(verifier.hasKey());
    // On disk the file is called "setup". The name that counts is the one passed to verify, which
    // must equal the one signed.
    QVERIFY(verifier.verify(platform::InstallerFile(WriteFile("setup", installer_)), name_,
                            key_.signInstaller(name_, installer_)));
}

void TstPlatformInstallerVerifier::refusals_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<bool>("otherKey");

    // The copy matters: replace works in place, and installer_ must stay the content that was
    // signed.
    const QByteArray changed = QByteArray(installer_).replace(100, 1, "X");
    // The genuine signature, used by the rows that spoil something else, so that each of them has
    // a single reason to be refused.
    const QByteArray good = key_.signInstaller(name_, installer_);
    QTest::newRow("one byte changed") << changed << name_ << good << false;
    // File, name and signature belong together here; only the last column, which makes the test
    // verify with another key, causes the refusal.
    QTest::newRow("wrong key") << installer_ << name_ << good << true;
    QTest::newRow("63-byte signature") << installer_ << name_ << good.left(63) << false;
    // The first 64 bytes are the genuine signature, so a check that ignored what follows them
    // would accept this row.
    QTest::newRow("65-byte signature") << installer_ << name_ << (good + 'x') << false;
    QTest::newRow("no signature") << installer_ << name_ << QByteArray() << false;
    QTest::newRow("error page") << QByteArray("<html>404</html>") << name_ << good << false;
    // An older installer with its own genuine signature, listed under a newer name.
    QTest::newRow("signed under another name")
        << installer_ << name_ << key_.signInstaller(QStringLiteral("KV390X_v1.0.1.0_1.0.0_setup.exe"), installer_)
        << false;
    QTest::newRow("one character of the name changed")
        << installer_ << QStringLiteral("KV390X_v1.0.3.1_1.0.0_setup.exe") << good << false;
    // sign covers only the bytes it is given, while signInstaller takes the name in as well.
    QTest::newRow("signature of the bytes alone") << installer_ << name_ << key_.sign(installer_) << false;
}

void TstPlatformInstallerVerifier::refusals()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    QFETCH(bool, otherKey);
    // Made for every row, though its public key is used only where otherKey is true.
    Ed25519TestKey other;
    platform::Ed25519Verifier verifier(otherKey ? other.publicKeyBase64() : key_.publicKeyBase64());
    QVERIFY(!verifier.verify(platform::InstallerFile(WriteFile("setup", fileBytes)), name, signature));
}

void TstPlatformInstallerVerifier::badKeysRefuseEverything_data()
{
    QTest::addColumn<QString>("keyText");
    QTest::newRow("empty") << QString();
    // A raw Ed25519 public key has 32 bytes. This row and the next are well-formed Base64, so only
    // the decoded length can rule them out.
    QTest::newRow("31 bytes") << QString::fromLatin1(key_.publicKey().left(31).toBase64());
    QTest::newRow("33 bytes") << QString::fromLatin1((key_.publicKey() + 'x').toBase64());
    QTest::newRow("not Base64") << QStringLiteral("@@not*base64@@");
}

void TstPlatformInstallerVerifier::badKeysRefuseEverything()
{
    QFETCH(QString, keyText);
    platform::Ed25519Verifier verifier(keyText);
    QVERIFY(!verifier.hasKey());
    // File, name and signature match key_, so the refusal comes from the unusable key alone.
    QVERIFY(!verifier.verify(platform::InstallerFile(WriteFile("setup", installer_)), name_,
                             key_.signInstaller(name_, installer_)));
}

// An empty file is a valid input with a signature of its own, and must be told apart from a file
// that cannot be opened.
void TstPlatformInstallerVerifier::emptyFileVerifiesAgainstItsOwnSignature()
{
    platform::Ed25519Verifier verifier(key_.publicKeyBase64());
    const QString empty = WriteFile("empty", QByteArray());
    QVERIFY(verifier.verify(platform::InstallerFile(empty), name_, key_.signInstaller(name_, QByteArray())));
    QVERIFY(!verifier.verify(platform::InstallerFile(empty), name_, key_.signInstaller(name_, installer_)));
    // The signature is the one for empty content: if a file that does not exist were read as zero
    // bytes, it would pass here.
    QVERIFY(!verifier.verify(platform::InstallerFile(dir_->filePath("missing")), name_,
                             key_.signInstaller(name_, QByteArray())));
}

void TstPlatformInstallerVerifier::theOpenedFileIsChecked_data()
{
    QTest::addColumn<QString>("opened"); // what stands at the path when the installer is opened
    QTest::addColumn<bool>("valid");
    QTest::newRow("the signed file, another renamed into its place") << "signed" << true;
    QTest::newRow("another file, the signed one renamed into its place") << "other" << false;
    QTest::newRow("a link to the signed file") << "link" << false;
    QTest::newRow("a FIFO, the signed file renamed into its place") << "fifo" << false;
    QTest::newRow("a folder") << "folder" << false;
}

// The bytes checked are those of the file opened, whatever takes its name afterwards;
// only a regular file opens, a link or a FIFO in its place does not (and nothing waits).
void TstPlatformInstallerVerifier::theOpenedFileIsChecked()
{
    QFETCH(QString, opened);
    QFETCH(bool, valid);
    const QString path = dir_->filePath(name_);
    const QString signedFile = WriteFile("signed", installer_);
    // Same length as the signed file and one byte different, so size alone cannot tell the two
    // apart.
    const QString otherFile = WriteFile("other", QByteArray(installer_).replace(100, 1, "X"));
    if (opened == QLatin1String("link"))
        QVERIFY(QFile::link(signedFile, path));
    else if (opened == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (opened == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(QFile::copy(opened == QLatin1String("signed") ? signedFile : otherFile, path));

    // Opening a FIFO for reading normally waits until a writer comes, and none does here. The
    // limit of one second turns such a wait, once it ends, into a failure.
    QElapsedTimer clock;
    clock.start();
    const platform::InstallerFile installer(path);
    QCOMPARE(installer.isOpen(), opened == QLatin1String("signed") || opened == QLatin1String("other"));
    QVERIFY(clock.elapsed() < 1000);
    // The name now goes to the opposite file: the changed one where the signed file was opened,
    // the signed one in the other two cases. The remove comes first because QFile::rename does not
    // overwrite. A removed file stays readable through a descriptor that is still open.
    if (opened != QLatin1String("folder") && opened != QLatin1String("link")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(opened == QLatin1String("signed") ? otherFile : signedFile, path));
    }
    platform::Ed25519Verifier verifier(key_.publicKeyBase64());
    // Verifying by path would turn the results round: "signed" would fail on the changed bytes,
    // and "other" and "fifo" would pass on the signed file now standing there.
    QCOMPARE(verifier.verify(installer, name_, key_.signInstaller(name_, installer_)), valid);
}

void TstPlatformInstallerVerifier::productionInstanceReadsTheConfiguredKey()
{
    QVERIFY(QDir(dir_->path()).mkpath("app/usersetting"));
    // Points the application folder at the temporary one, so the key comes from the Config.ini
    // written next.
    platform::AppPaths::setAppDirForTesting(dir_->filePath("app"));
    QFile config(dir_->filePath("app/usersetting/Config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Option]\nVer=1.0.2.0\nUpdatePublicKey=" + key_.publicKeyBase64().toLatin1() + "\n");
    // Closing flushes the buffered text; the verifier could otherwise read an incomplete file.
    config.close();
    const QString file = WriteFile("setup", installer_);
    QVERIFY(platform::InstallerVerifier::instance().verify(platform::InstallerFile(file), name_,
                                                           key_.signInstaller(name_, installer_)));

    // Here the signature is genuine but made with a key that is not the configured one, which
    // shows that the configured key decides.
    Ed25519TestKey other;
    QVERIFY(!platform::InstallerVerifier::instance().verify(platform::InstallerFile(file), name_,
                                                            other.signInstaller(name_, installer_)));
}

void TstPlatformInstallerVerifier::releaseSigningScriptSignsNameAndBytes()
{
    // Runs a program in the test's folder and returns true only if it ends normally with code 0
    // within 30 seconds. Its error output goes to the log on failure, and output, if given, is
    // filled either way.
    auto run = [this](const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
        QProcess process;
        process.setWorkingDirectory(dir_->path());
        process.start(program, arguments);
        const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        if (!ok)
            qWarning() << program << arguments << process.readAllStandardError();
        if (output)
            *output = process.readAllStandardOutput();
        return ok;
    };
    QVERIFY(run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", "release.pem"}));
    QByteArray publicDer;
    QVERIFY(run("openssl", {"pkey", "-in", "release.pem", "-pubout", "-outform", "DER"}, &publicDer));
    QCOMPARE(publicDer.size(), 44); // the fixed 12-byte prefix and the 32 raw key bytes
    // The last 32 of the 44 bytes, offsets 12 to 43, are the raw key in the form Ed25519Verifier
    // takes as Base64.
    platform::Ed25519Verifier verifier(QString::fromLatin1(publicDer.right(32).toBase64()));

    // Unlike in the other tests, the file carries its release name on disk, because the script is
    // given only the key and this path.
    const QString file = WriteFile(name_, installer_);
    // Started through bash, the script needs no right to execute. "release.pem" is relative and is
    // found because run sets the working directory.
    QVERIFY(run("bash", {QString::fromUtf8(KV_SOURCE_DIR "/scripts/sign-installer.sh"), "release.pem", file}));
    QFile sigFile(file + ".sig");
    QVERIFY(sigFile.open(QIODevice::ReadOnly));
    const QByteArray signature = sigFile.readAll();
    QCOMPARE(signature.size(), 64);
    QVERIFY(verifier.verify(platform::InstallerFile(file), name_, signature));
    // Same file and signature under a higher version: this fails only if the script signed the
    // name along with the bytes.
    QVERIFY(
        !verifier.verify(platform::InstallerFile(file), QStringLiteral("KV390X_v9.0.0.0_1.0.0_setup.exe"), signature));
}

QTEST_GUILESS_MAIN(TstPlatformInstallerVerifier)
#include "tst_platform_installerverifier.moc"
