/*
 * Decides whether an opened installer carries a valid release signature. The shared instance reads
 * the configured key anew for each check and hands it to a temporary Ed25519Verifier. That one
 * hashes the file through its open descriptor, binds the digest to the file name in one message,
 * and passes key, signature and message to the update library. A failure at any step ends in
 * refusal.
 */
#include "platform/InstallerVerifier.h"

#include "platform/AppPaths.h"
#include "platform/InstallerFile.h"
#include "platform/ServiceInstance.h"
#include "platform/UpdateLibrary.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <QtEndian>

namespace platform {
namespace {

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

const QByteArray kSignedContext("KV390X-installer-v1", 20); // with its closing zero byte

// The check itself is in the update library; without that library nothing is verified.
bool VerifyBytes(const QByteArray& key, const QByteArray& signature, const QByteArray& message)
{
    const UpdateLibrary& library = LoadUpdateLibrary();
    return library.verifyEd25519 && library.verifyEd25519(key, signature, message);
}

// Reads the key from the shipped file at each check, so that the key in force is
// always the one beside the executable.
class ConfiguredVerifier : public InstallerVerifier {
public:
    bool verify(const InstallerFile& installer, const QString& fileName, const QByteArray& signature) override
    {
        return Ed25519Verifier(ConfiguredUpdatePublicKey()).verify(installer, fileName, signature);
    }
};

} // namespace

QByteArray InstallerSignedMessage(const QString& fileName, const QByteArray& fileSha512)
{
    const QByteArray name = fileName.toUtf8();
    QByteArray length(4, '\0');
    // The fixed-width length marks where the name ends and the digest begins: a name of 300 bytes
    // gives 00 00 01 2C.
    qToBigEndian(quint32(name.size()), length.data());
    return kSignedContext + length + name + fileSha512;
}

Ed25519Verifier::Ed25519Verifier(const QString& publicKeyBase64)
{
    // Aborting on errors matters: by default the decoder skips invalid characters, so a damaged
    // text could still yield 32 bytes. A missing setting arrives as empty text, decodes to 0 bytes
    // and leaves key_ empty.
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == kKeyBytes)
        key_ = decoded.decoded;
}

bool Ed25519Verifier::verify(const InstallerFile& installer, const QString& fileName, const QByteArray& signature)
{
    if (!hasKey() || signature.size() != kSignatureBytes)
        return false;
    QFile file;
    if (!installer.openReader(&file))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha512);
    // A failed read can end the loop as the end of the file does, so the error is checked too;
    // otherwise a digest of only part of the file could go on to the check.
    if (!digest.addData(&file) || file.error() != QFileDevice::NoError)
        return false;
    return VerifyBytes(key_, signature, InstallerSignedMessage(fileName, digest.result()));
}

QString ConfiguredUpdatePublicKey()
{
    QSettings settings(AppPaths::appDir() + QStringLiteral("/usersetting/Config.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("Option/UpdatePublicKey")).toString();
}

InstallerVerifier& InstallerVerifier::instance()
{
    return ServiceInstance<InstallerVerifier>::get<ConfiguredVerifier>();
}

void InstallerVerifier::setInstanceForTesting(InstallerVerifier* verifier)
{
    ServiceInstance<InstallerVerifier>::replace(verifier);
}

} // namespace platform
