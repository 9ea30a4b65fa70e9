#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Checks that a downloaded installer was signed with the team's release key.
class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;
    // True only when `signature` is a valid Ed25519 signature of exactly the bytes of the file.
    virtual bool verify(const QString& filePath, const QByteArray& signature) = 0;

    // Verifies against Option/UpdatePublicKey of the shipped Config.ini, read at each check.
    static InstallerVerifier& instance();
    static void setInstanceForTesting(InstallerVerifier* verifier);   // nullptr restores
};

// Ed25519 with one fixed public key. The key is the Base64 text of its 32 raw
// bytes; any other text leaves the verifier without a key, and then every file
// is refused.
class Ed25519Verifier : public InstallerVerifier {
public:
    explicit Ed25519Verifier(const QString& publicKeyBase64);
    bool hasKey() const { return !key_.isEmpty(); }
    bool verify(const QString& filePath, const QByteArray& signature) override;

private:
    QByteArray key_;
};

// The Base64 text of Option/UpdatePublicKey in <appdir>/usersetting/Config.ini.
QString ConfiguredUpdatePublicKey();

} // namespace platform
