#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QIODevice;

namespace platform {

// Outcome of one transfer of the self-update check.
struct HttpResult {
    bool ok = false; // status 200 and the whole body within maxBytes and the time limits
    int status = 0;  // HTTP status after redirects, 0 when none arrived
    QString error;   // for the debug line: Qt's error text, "status 404", "too large", "time limit",
                     // "encoded answer" (a compressed body; only the identity encoding is asked for)
};

// Synchronous HTTP GET for the self-update check. Only http and https are
// accepted; redirects never go from https to http and stop after five. The body
// is asked for in the identity encoding and counted as it leaves the socket, so
// maxBytes also bounds the memory a transfer takes.
class UpdateHttp {
public:
    virtual ~UpdateHttp() = default;
    // The body is collected in *body.
    virtual HttpResult get(const QUrl& url, QByteArray* body, qint64 maxBytes, int idleTimeoutMs,
                           int totalTimeoutMs) = 0;
    // The body is written to `out`, which must be open for writing.
    virtual HttpResult download(const QUrl& url, QIODevice* out, qint64 maxBytes, int idleTimeoutMs,
                                int totalTimeoutMs) = 0;

    static UpdateHttp& instance();                       // Qt Network, in the update library
    static void setInstanceForTesting(UpdateHttp* http); // nullptr restores
};

// The fixed request header of every update request.
constexpr const char* kUpdateUserAgent = "VodavIRAruv/1.0";

} // namespace platform
