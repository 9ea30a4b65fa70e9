/*
 * Generates an Ed25519 key pair in the constructor and signs with it through OpenSSL. The private
 * key stays in the object, while callers get the raw public key and signatures as plain bytes.
 * Failures surface as an invalid key or an empty array, so check isValid() before relying on the
 * rest.
 */
#pragma once

// A fresh Ed25519 key pair for one test, made in-process, and its signatures.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <openssl/evp.h>

#include <memory>

class Ed25519TestKey {
public:
    Ed25519TestKey()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        EVP_PKEY_CTX_free);
        EVP_PKEY* key = nullptr;
        // If any step fails, key_ stays null and isValid() reports false.
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &key) == 1)
            key_.reset(key);
    }

    bool isValid() const { return key_ != nullptr; }

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        if (!key_ || EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &size) != 1)
            return {};
        raw.resize(int(size));
        return raw;
    }
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

    QByteArray sign(const QByteArray& message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        static const unsigned char empty = 0;
        // An empty message still gets a real address, paired with length zero.
        const auto* data = message.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(message.constData());
        // Ed25519 hashes internally, so no digest is named and the message goes through in one
        // call.
        if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1
            || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, data,
                              size_t(message.size()))
                   != 1)
            return {};
        return signature;
    }

    // A release signature of an installer: its listed file name and its bytes, framed as
    // the release signing does (spelled out here on its own, byte by byte).
    QByteArray signInstaller(const QString& fileName, const QByteArray& bytes) const
    {
        const QByteArray name = fileName.toUtf8();
        QByteArray message("KV390X-installer-v1");
        // Appended separately because the C string above ends before its terminator.
        message += '\0';
        const quint32 length = quint32(name.size());
        // Big-endian length: a 300-byte name gives 00 00 01 2C.
        for (int shift : {24, 16, 8, 0})
            message += char((length >> shift) & 0xFF);
        message += name;
        // The 64-byte digest comes last, so only the name needs a length.
        message += QCryptographicHash::hash(bytes, QCryptographicHash::Sha512);
        return sign(message);
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
};
