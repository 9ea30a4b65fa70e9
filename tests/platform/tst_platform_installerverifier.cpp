// The installer check: an Ed25519 signature of exactly the file's bytes, made with
// the configured key; everything else is refused.

#include "Ed25519TestKey.h"

#include "platform/AppPaths.h"
#include "platform/InstallerVerifier.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    void productionInstanceReadsTheConfiguredKey();

private:
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_->filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    Ed25519TestKey key_;
    const QByteArray installer_ = QByteArray("#!/bin/sh\nexit 0\n").repeated(500);
};

void TstPlatformInstallerVerifier::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(key_.isValid());
}

void TstPlatformInstallerVerifier::cleanup()
{
    platform::AppPaths::setAppDirForTesting(QString());
}

void TstPlatformInstallerVerifier::goodFilePasses()
{
    platform::Ed25519Verifier verifier(key_.publicKeyBase64());
    QVERIFY(verifier.hasKey());
    QVERIFY(verifier.verify(WriteFile("setup", installer_), key_.sign(installer_)));
}

void TstPlatformInstallerVerifier::refusals_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<bool>("otherKey");

    const QByteArray changed = QByteArray(installer_).replace(100, 1, "X");
    const QByteArray good = key_.sign(installer_);
    QTest::newRow("one byte changed") << changed << good << false;
    QTest::newRow("wrong key") << installer_ << good << true;
    QTest::newRow("63-byte signature") << installer_ << good.left(63) << false;
    QTest::newRow("65-byte signature") << installer_ << (good + 'x') << false;
    QTest::newRow("no signature") << installer_ << QByteArray() << false;
    QTest::newRow("error page") << QByteArray("<html>404</html>") << good << false;
}

void TstPlatformInstallerVerifier::refusals()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QByteArray, signature);
    QFETCH(bool, otherKey);
    Ed25519TestKey other;
    platform::Ed25519Verifier verifier(otherKey ? other.publicKeyBase64() : key_.publicKeyBase64());
    QVERIFY(!verifier.verify(WriteFile("setup", fileBytes), signature));
}

void TstPlatformInstallerVerifier::badKeysRefuseEverything_data()
{
    QTest::addColumn<QString>("keyText");
    QTest::newRow("empty") << QString();
    QTest::newRow("31 bytes") << QString::fromLatin1(key_.publicKey().left(31).toBase64());
    QTest::newRow("33 bytes") << QString::fromLatin1((key_.publicKey() + 'x').toBase64());
    QTest::newRow("not Base64") << QStringLiteral("@@not*base64@@");
}

void TstPlatformInstallerVerifier::badKeysRefuseEverything()
{
    QFETCH(QString, keyText);
    platform::Ed25519Verifier verifier(keyText);
    QVERIFY(!verifier.hasKey());
    QVERIFY(!verifier.verify(WriteFile("setup", installer_), key_.sign(installer_)));
}

void TstPlatformInstallerVerifier::emptyFileVerifiesAgainstItsOwnSignature()
{
    platform::Ed25519Verifier verifier(key_.publicKeyBase64());
    const QString empty = WriteFile("empty", QByteArray());
    QVERIFY(verifier.verify(empty, key_.sign(QByteArray())));
    QVERIFY(!verifier.verify(empty, key_.sign(installer_)));
    QVERIFY(!verifier.verify(dir_->filePath("missing"), key_.sign(QByteArray())));
}

void TstPlatformInstallerVerifier::productionInstanceReadsTheConfiguredKey()
{
    QVERIFY(QDir(dir_->path()).mkpath("app/usersetting"));
    platform::AppPaths::setAppDirForTesting(dir_->filePath("app"));
    QFile config(dir_->filePath("app/usersetting/Config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Option]\nVer=1.0.2.0\nUpdatePublicKey=" + key_.publicKeyBase64().toLatin1() + "\n");
    config.close();
    const QString file = WriteFile("setup", installer_);
    QVERIFY(platform::InstallerVerifier::instance().verify(file, key_.sign(installer_)));

    Ed25519TestKey other;
    QVERIFY(!platform::InstallerVerifier::instance().verify(file, other.sign(installer_)));
}

QTEST_GUILESS_MAIN(TstPlatformInstallerVerifier)
#include "tst_platform_installerverifier.moc"
