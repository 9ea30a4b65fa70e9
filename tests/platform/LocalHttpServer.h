/*
 * Listens on a loopback port and answers HTTP requests with canned routes looked up by path. Tests
 * register routes first; Serve collects a request's header, records what was asked, and Answer
 * writes the matching route or a 404. Routes are looked up as each request arrives, so a test can
 * change them between requests. The routes and records have no locking, since everything happens
 * in one thread's event loop.
 */
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for the update tests. It runs on the test's
// own thread: the synchronous client under test runs a local event loop, in which
// this server answers.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

class LocalHttpServer : public QObject {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray location;         // sent as Location for a redirect
        qint64 announcedLength = -1; // Content-Length to announce instead of the body's size
        int stallAfter = -1;         // send only this many body bytes, then keep the line open
        QByteArray contentEncoding;  // sent as Content-Encoding, whatever the request asked for
    };

    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port, which url() and base() then read back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                Serve(socket);
        });
    }

    bool isListening() const { return server_.isListening(); }
    QUrl url(const QString& path) const
    {
        // The path is filled in last, so a "%20" in it is not taken for a placeholder. It must
        // bring its own leading slash.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    void setRoute(const QString& path, const Route& route) { routes_.insert(path, route); }
    void setBody(const QString& path, const QByteArray& body, int status = 200)
    {
        Route route;
        route.status = status;
        route.body = body;
        routes_.insert(path, route);
    }
    void setRedirect(const QString& path, const QString& target)
    {
        Route route;
        route.status = 302;
        route.location = target.toUtf8();
        routes_.insert(path, route);
    }

    QStringList requestedPaths() const { return requested_; }
    QList<QByteArray> userAgents() const { return userAgents_; }
    QList<QByteArray> acceptEncodings() const { return acceptEncodings_; }

private:
    void Serve(QTcpSocket* socket)
    {
        // Moves the socket from server_ to this object, which deletes it at the end if a stalled
        // connection is still open.
        socket->setParent(this);
        // One buffer per connection, kept alive by the lambda, because a header may arrive in
        // several pieces.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->clear();
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            // "GET /a?x=1 HTTP/1.1" gives "/a?x=1": the query is part of the route key. A
            // malformed line gives an empty path.
            const QString path = QString::fromUtf8(requestLine.value(1));
            // A request without one of these headers adds no entry, so the header lists need not
            // line up with requested_.
            for (const QByteArray& line : lines) {
                if (line.toLower().startsWith("user-agent:"))
                    userAgents_.append(line.mid(11).trimmed());
                if (line.toLower().startsWith("accept-encoding:"))
                    acceptEncodings_.append(line.mid(16).trimmed());
            }
            // Recorded before answering, so the entry exists once the client sees the reply;
            // unknown paths are recorded too.
            requested_.append(path);
            Answer(socket, routes_.value(path, NotFound()));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static Route NotFound()
    {
        Route route;
        route.status = 404;
        route.body = "<html><body>Not Found</body></html>";
        return route;
    }

    static void Answer(QTcpSocket* socket, const Route& route)
    {
        // With a 10-byte body and 100 announced, the client gets 10 bytes and then a close, a
        // cut-off download.
        const qint64 length = route.announcedLength >= 0 ? route.announcedLength : route.body.size();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        head += "Content-Type: application/octet-stream\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        if (!route.contentEncoding.isEmpty())
            head += "Content-Encoding: " + route.contentEncoding + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        // With stallAfter 3 and a 10-byte body, the header still says 10 but 3 bytes follow; 0
        // sends the header alone.
        if (route.stallAfter >= 0) {
            socket->write(route.body.left(route.stallAfter));
            return; // the line stays open without more data
        }
        socket->write(route.body);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, Route> routes_;
    QStringList requested_;
    QList<QByteArray> userAgents_;
    QList<QByteArray> acceptEncodings_;
};
