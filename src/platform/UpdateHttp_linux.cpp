#include "platform/UpdateHttp.h"

#include "platform/UpdateLibrary.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <functional>

namespace platform {
namespace {

constexpr int kMaxRedirects = 5;
// What Qt may hold of a reply before this code has read it. Together with the
// identity encoding it keeps the size caps true at the socket: Qt stops reading
// from the server while this much is unread, and nothing is inflated behind the
// caps' back.
constexpr qint64 kReadBufferBytes = 64 * 1024;

bool IsIdentityEncoding(const QByteArray& contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
}

class QtUpdateHttp : public UpdateHttp {
public:
    HttpResult get(const QUrl& url, QByteArray* body, qint64 maxBytes, int idleTimeoutMs, int totalTimeoutMs) override
    {
        body->clear();
        return transfer(url, maxBytes, idleTimeoutMs, totalTimeoutMs, [body](const QByteArray& chunk) {
            body->append(chunk);
            return true;
        });
    }

    HttpResult download(const QUrl& url, QIODevice* out, qint64 maxBytes, int idleTimeoutMs,
                        int totalTimeoutMs) override
    {
        return transfer(url, maxBytes, idleTimeoutMs, totalTimeoutMs,
                        [out](const QByteArray& chunk) { return out->write(chunk) == chunk.size(); });
    }

private:
    using Sink = std::function<bool(const QByteArray&)>;

    static HttpResult transfer(const QUrl& url, qint64 maxBytes, int idleTimeoutMs, int totalTimeoutMs,
                               const Sink& sink)
    {
        HttpResult result;
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            result.error = QStringLiteral("unsupported address");
            return result;
        }

        static const bool proxyReady = [] {
            QNetworkProxyFactory::setUseSystemConfiguration(true);
            return true;
        }();
        Q_UNUSED(proxyReady);

        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUpdateUserAgent));
        // Asking for an encoding ourselves also stops Qt from inflating on its own.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setTransferTimeout(idleTimeoutMs);

        QNetworkReply* reply = manager.get(request);
        reply->setReadBufferSize(kReadBufferBytes);
        QEventLoop loop;
        QString ownError; // set when this code ended the transfer
        qint64 received = 0;

        auto stop = [&](const QString& why) {
            if (ownError.isEmpty())
                ownError = why;
            reply->abort();
        };
        auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };

        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const int status = statusOf();
            if (status >= 300 && status < 400)
                return; // a redirect that Qt follows
            if (!IsIdentityEncoding(reply->rawHeader("Content-Encoding")))
                stop(QStringLiteral("encoded answer")); // not the file's own bytes
            else if (length.isValid() && length.toLongLong() > maxBytes)
                stop(QStringLiteral("too large"));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            const QByteArray chunk = reply->readAll();
            received += chunk.size();
            if (received > maxBytes)
                stop(QStringLiteral("too large"));
            else if (statusOf() == 200 && !sink(chunk))
                stop(QStringLiteral("write failed"));
            // The body of any other status is read and dropped; the status decides.
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

        QTimer total;
        total.setSingleShot(true);
        QObject::connect(&total, &QTimer::timeout, &loop, [&] { stop(QStringLiteral("time limit")); });
        total.start(totalTimeoutMs);

        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        total.stop();

        result.status = statusOf();
        if (!ownError.isEmpty()) {
            result.error = ownError;
        } else if (reply->error() == QNetworkReply::OperationCanceledError) {
            result.error = QStringLiteral("time limit"); // Qt's inactivity limit
        } else if (result.status != 200) {
            const bool qtError = reply->error() != QNetworkReply::NoError;
            result.error = qtError && result.status < 400 ? reply->errorString()
                                                          : QStringLiteral("status %1").arg(result.status);
        } else {
            // A body that arrived with the end of the reply.
            const QByteArray rest = reply->readAll();
            received += rest.size();
            if (received > maxBytes)
                result.error = QStringLiteral("too large");
            else if (!rest.isEmpty() && !sink(rest))
                result.error = QStringLiteral("write failed");
            else if (reply->error() != QNetworkReply::NoError)
                result.error = reply->errorString();
            else
                result.ok = true;
        }
        return result; // the manager deletes the reply
    }
};

} // namespace

} // namespace platform

platform::UpdateHttp* kv_update_http()
{
    static platform::QtUpdateHttp http;
    return &http;
}
