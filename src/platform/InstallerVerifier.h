#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class InstallerFile;

// What the release key signs for one installer: its file name as listed (which
// carries the version offered to the user) together with its bytes, so that a
// signed installer cannot be offered under another name or version. In order:
//   - the 20 bytes "KV390X-installer-v1" and a zero byte;
//   - the byte length of the name's UTF-8 text, 4 bytes, big-endian;
//   - the name's UTF-8 text;
//   - the SHA-512 digest of the installer's bytes, 64 bytes.
// scripts/sign-installer.sh makes the release signatures of this message.
QByteArray InstallerSignedMessage(const QString& fileName, const QByteArray& fileSha512);

// Checks that a downloaded installer was signed with the team's release key.
class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;
    // True only when `signature` is a valid Ed25519 signature of the message that
    // InstallerSignedMessage forms from `fileName` and exactly the bytes read from the
    // installer's descriptor.
    virtual bool verify(const InstallerFile& installer, const QString& fileName, const QByteArray& signature) = 0;

    // Verifies against Option/UpdatePublicKey of the shipped Config.ini, read at each check.
    static InstallerVerifier& instance();
    static void setInstanceForTesting(InstallerVerifier* verifier); // nullptr restores
};

// Ed25519 with one fixed public key. The key is the Base64 text of its 32 raw
// bytes; any other text leaves the verifier without a key, and then every file
// is refused.
class Ed25519Verifier : public InstallerVerifier {
public:
    explicit Ed25519Verifier(const QString& publicKeyBase64);
    bool hasKey() const { return !key_.isEmpty(); }
    bool verify(const InstallerFile& installer, const QString& fileName, const QByteArray& signature) override;

private:
    QByteArray key_;
};

// The Base64 text of Option/UpdatePublicKey in <appdir>/usersetting/Config.ini.
QString ConfiguredUpdatePublicKey();

} // namespace platform
