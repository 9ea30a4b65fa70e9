#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class UpdateHttp;

// The network and signature code of the self-update check lives in a library of
// its own beside the executable (libkvupdate.so), loaded on its first use only:
// a start without an update address maps neither Qt Network nor the crypto
// library. The library exports two C entry points:
//   kv_update_http     the Qt Network client behind UpdateHttp::instance();
//   kv_verify_ed25519  true when `signature` is a valid Ed25519 signature of
//                      `message` by the 32-byte public `key`.
using UpdateHttpEntry = UpdateHttp* (*)();
using VerifyEd25519Entry = bool (*)(const QByteArray& key, const QByteArray& signature, const QByteArray& message);

struct UpdateLibrary {
    UpdateHttp* http = nullptr;                 // null when the library could not be loaded
    VerifyEd25519Entry verifyEd25519 = nullptr; // likewise
    QString error;                              // why it could not be loaded, for the debug line
};

// Loads the library from the executable's folder (and from nowhere else) on the
// first call; later calls return the same outcome.
const UpdateLibrary& LoadUpdateLibrary();

} // namespace platform

// The entry points, as the library defines them.
extern "C" {
Q_DECL_EXPORT platform::UpdateHttp* kv_update_http();
Q_DECL_EXPORT bool kv_verify_ed25519(const QByteArray& key, const QByteArray& signature, const QByteArray& message);
}
