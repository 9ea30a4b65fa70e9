// Part of the update library (libkvupdate.so): the only code that needs the
// crypto library.

#include "platform/UpdateLibrary.h"

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

bool kv_verify_ed25519(const QByteArray& key, const QByteArray& signature, const QByteArray& message)
{
    // The calls below are given these fixed lengths, not the arrays' own, so a shorter array would
    // be read past its end; a 63-byte signature is refused here.
    if (key.size() != kKeyBytes || signature.size() != kSignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), kKeyBytes));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx)
        return false;
    // No digest is named because Ed25519 does its own hashing, which is also why the message goes
    // in whole, in one call.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Only 1 is a match: errors may come back negative, which a plain conversion to bool would
    // accept.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()), kSignatureBytes,
                            reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
           == 1;
}
