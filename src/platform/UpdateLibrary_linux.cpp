/*
 * Loads the update library on the first request and passes transfers on to the client it exports.
 * Unless a test has put its own in place, UpdateHttp::instance() gives a forwarding object whose
 * calls go through LoadUpdateLibrary() to that client. The outcome of the load is kept for the
 * whole run, so after a failure each later request returns the same error without another try.
 */
#include "platform/UpdateLibrary.h"

#include "platform/AppPaths.h"
#include "platform/ServiceInstance.h"
#include "platform/UpdateHttp.h"

#include <QLibrary>

namespace platform {
namespace {

const char* const kLibraryName = "libkvupdate.so";

UpdateLibrary Load()
{
    UpdateLibrary loaded;
    // An absolute path: the library is never looked for on the search path.
    QLibrary library(AppPaths::appDir() + QLatin1Char('/') + QLatin1String(kLibraryName));
    if (!library.load()) {
        loaded.error = QStringLiteral("update library: %1").arg(library.errorString());
        return loaded;
    }
    const auto http = reinterpret_cast<UpdateHttpEntry>(library.resolve("kv_update_http"));
    const auto verify = reinterpret_cast<VerifyEd25519Entry>(library.resolve("kv_verify_ed25519"));
    // Both entry points are required: with either one missing, both fields stay null and callers
    // never get a half-filled result.
    if (!http || !verify) {
        loaded.error = QStringLiteral("update library: %1").arg(library.errorString());
        return loaded; // stays mapped; QLibrary never unloads what it loaded here
    }
    // The client is a static object inside the library, so this pointer is borrowed and must not
    // be deleted.
    loaded.http = http();
    loaded.verifyEd25519 = verify;
    return loaded;
}

// Loads the library on the first request; without it every request fails and
// start-up goes on as without a network.
class LibraryUpdateHttp : public UpdateHttp {
public:
    HttpResult get(const QUrl& url, QByteArray* body, qint64 maxBytes, int idleTimeoutMs, int totalTimeoutMs) override
    {
        const UpdateLibrary& library = LoadUpdateLibrary();
        if (!library.http) {
            // The library's client empties the body first too, so a failed get leaves no bytes of
            // an earlier transfer behind.
            body->clear();
            return Unavailable(library);
        }
        return library.http->get(url, body, maxBytes, idleTimeoutMs, totalTimeoutMs);
    }

    HttpResult download(const QUrl& url, QIODevice* out, qint64 maxBytes, int idleTimeoutMs,
                        int totalTimeoutMs) override
    {
        const UpdateLibrary& library = LoadUpdateLibrary();
        if (!library.http)
            return Unavailable(library);
        return library.http->download(url, out, maxBytes, idleTimeoutMs, totalTimeoutMs);
    }

private:
    static HttpResult Unavailable(const UpdateLibrary& library)
    {
        // ok stays false and status stays 0, as for a transfer that got no answer.
        HttpResult result;
        result.error = library.error;
        return result;
    }
};

} // namespace

const UpdateLibrary& LoadUpdateLibrary()
{
    // Load() runs once even when several threads arrive together; the others wait for its result.
    static const UpdateLibrary library = Load();
    return library;
}

UpdateHttp& UpdateHttp::instance()
{
    return ServiceInstance<UpdateHttp>::get<LibraryUpdateHttp>();
}

void UpdateHttp::setInstanceForTesting(UpdateHttp* http)
{
    ServiceInstance<UpdateHttp>::replace(http);
}

} // namespace platform
