#include "platform/InstallerVerifier.h"

#include "platform/AppPaths.h"
#include "platform/ServiceInstance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <QtEndian>

#include <openssl/evp.h>

#include <memory>

namespace platform {
namespace {

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

const QByteArray kSignedContext("KV390X-installer-v1", 20); // with its closing zero byte

bool VerifyBytes(const QByteArray& key, const QByteArray& signature, const QByteArray& message)
{
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), kKeyBytes));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx)
        return false;
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()), kSignatureBytes,
                            reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
           == 1;
}

// Reads the key from the shipped file at each check, so that the key in force is
// always the one beside the executable.
class ConfiguredVerifier : public InstallerVerifier {
public:
    bool verify(const QString& filePath, const QString& fileName, const QByteArray& signature) override
    {
        return Ed25519Verifier(ConfiguredUpdatePublicKey()).verify(filePath, fileName, signature);
    }
};

} // namespace

QByteArray InstallerSignedMessage(const QString& fileName, const QByteArray& fileSha512)
{
    const QByteArray name = fileName.toUtf8();
    QByteArray length(4, '\0');
    qToBigEndian(quint32(name.size()), length.data());
    return kSignedContext + length + name + fileSha512;
}

Ed25519Verifier::Ed25519Verifier(const QString& publicKeyBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == kKeyBytes)
        key_ = decoded.decoded;
}

bool Ed25519Verifier::verify(const QString& filePath, const QString& fileName, const QByteArray& signature)
{
    if (!hasKey() || signature.size() != kSignatureBytes)
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha512);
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
