// The update client against a local server: status codes, size caps, time limits,
// redirects and the fixed request header.

#include "LocalHttpServer.h"

#include "platform/UpdateHttp.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Answers one request on 127.0.0.1 from its own thread with a body that has no
// end: no Content-Length, chunk after chunk as fast as the client takes them,
// until the client hangs up, no chunk leaves for two seconds, or `limit` bytes
// are out (the bound of this test's traffic). Its small send buffer keeps what
// is counted as sent close to what the client has taken.
class EndlessServer : public QThread {
public:
    // Listens already here, on the creating thread, so url() knows its port before start() is
    // called.
    explicit EndlessServer(qint64 limit)
        : limit_(limit)
    {
        // Port 0 lets the system choose a free one, so parallel runs do not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        // A socket object must be used in the thread it belongs to, and run() is what accepts the
        // connection.
        server_.moveToThread(this);
    }
    // run() uses the members, so they must not go before it has returned. Its waits and `limit`
    // bound how long that takes.
    ~EndlessServer() override { wait(); }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/endless").arg(server_.serverPort())); }
    // Read by the test's thread while run() may still be counting, hence the atomic.
    qint64 sent() const { return sent_; }

protected:
    void run() override
    {
        if (!server_.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(server_.nextPendingConnection());
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        QByteArray request;
        // Reads up to the blank line that ends the request header; its contents do not matter.
        // After five seconds of silence the answer goes out anyway.
        while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
            request += socket->readAll();
        // Without a Content-Length the body ends only when the connection closes, so the client
        // cannot refuse by an announced size and has to count what arrives.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(256 * 1024, 'e');
        // The limit is checked before a chunk, so a limit that is no multiple of 256 KiB is passed
        // by less than one chunk.
        while (sent_ < limit_ && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(chunk);
            // Without this wait QTcpSocket would queue chunks in its own memory without bound, and
            // sent_ would count bytes that never left. A chunk that gets stuck halfway is not
            // counted.
            while (socket->bytesToWrite() > 0) // counted once the kernel has taken it
                if (!socket->waitForBytesWritten(2000))
                    return;
            sent_ += chunk.size();
        }
        socket->abort();
    }

private:
    QTcpServer server_;
    const qint64 limit_;
    std::atomic<qint64> sent_{0};
};

} // namespace

class TstPlatformUpdateHttp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void statusDecides_data();
    void statusDecides();
    void sizeCaps_data();
    void sizeCaps();
    void encodedAnswersAreNotInflated_data();
    void encodedAnswersAreNotInflated();
    void endlessAnswerStopsAtTheCap();
    void timeLimits_data();
    void timeLimits();
    void redirects();
    void truncatedBodyFails();
    void downloadWritesTheBodyAndReportsAWriteFailure();
    void onlyHttpAndHttps();

private:
    // The defaults (1 MiB, 5 s idle, 10 s in all) are wide enough for the small local answers; a
    // test narrows only the limit it is about.
    platform::HttpResult Get(const QString& path, QByteArray* body, qint64 maxBytes = 1 << 20, int idleMs = 5000,
                             int totalMs = 10000)
    {
        return platform::UpdateHttp::instance().get(server_->url(path), body, maxBytes, idleMs, totalMs);
    }

    std::unique_ptr<LocalHttpServer> server_;
};

void TstPlatformUpdateHttp::init()
{
    // init() runs before each test function and each data row, so the server's lists of requests
    // and headers start empty every time.
    server_ = std::make_unique<LocalHttpServer>();
    QVERIFY(server_->isListening());
}

void TstPlatformUpdateHttp::statusDecides_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    QTest::newRow("200") << 200 << true;
    QTest::newRow("404") << 404 << false;
    QTest::newRow("500") << 500 << false;
    // 204 is a success in HTTP but brings no body, so it is refused like the errors.
    QTest::newRow("204") << 204 << false;
}

void TstPlatformUpdateHttp::statusDecides()
{
    QFETCH(int, status);
    QFETCH(bool, ok);
    server_->setBody(QStringLiteral("/f"), "listing text", status);
    QByteArray body;
    const platform::HttpResult result = Get(QStringLiteral("/f"), &body);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.status, status);
    if (ok) {
        QCOMPARE(body, QByteArray("listing text"));
        QVERIFY(result.error.isEmpty());
    } else {
        QCOMPARE(result.error, QStringLiteral("status %1").arg(status));
    }
    // Comparing the whole list also shows that a refused status is not asked for a second time.
    QCOMPARE(server_->userAgents(), QList<QByteArray>{QByteArray("VodavIRAruv/1.0")});
}

void TstPlatformUpdateHttp::sizeCaps_data()
{
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<bool>("ok");
    QTest::newRow("at the cap") << 1000 << qint64(-1) << true;
    QTest::newRow("one byte over") << 1001 << qint64(-1) << false;
    // Only 10 bytes are there to send, so counting them could never reach the cap of 1000: "too
    // large" must come from the announced length.
    QTest::newRow("announced over the cap") << 10 << qint64(50000) << false;
}

void TstPlatformUpdateHttp::sizeCaps()
{
    QFETCH(int, bodySize);
    QFETCH(qint64, announced);
    QFETCH(bool, ok);
    LocalHttpServer::Route route;
    route.body = QByteArray(bodySize, 'x');
    route.announcedLength = announced;
    server_->setRoute(QStringLiteral("/big"), route);
    QByteArray body;
    const platform::HttpResult result = Get(QStringLiteral("/big"), &body, 1000);
    QCOMPARE(result.ok, ok);
    if (!ok)
        QCOMPARE(result.error, QStringLiteral("too large"));
    // Holds for refused answers too: the byte over the cap is never handed to the caller.
    QVERIFY(body.size() <= 1000);
}

void TstPlatformUpdateHttp::encodedAnswersAreNotInflated_data()
{
    QTest::addColumn<QByteArray>("encoding");
    // The server compresses whatever the request asked for. The zlib stream below
    // is what either name unpacks to, so the client must not inflate it at all.
    QTest::newRow("gzip") << QByteArray("gzip");
    QTest::newRow("deflate") << QByteArray("deflate");
    // Names of content codings are case-insensitive in HTTP, so upper case must be recognised as
    // well.
    QTest::newRow("GZIP") << QByteArray("GZIP");
}

void TstPlatformUpdateHttp::encodedAnswersAreNotInflated()
{
    QFETCH(QByteArray, encoding);
    // qCompress() puts the unpacked length in four bytes before the zlib stream; mid(4) drops
    // them, leaving what an HTTP server would send.
    const QByteArray packed = qCompress(QByteArray(8 << 20, '\0'), 9).mid(4); // 8 MiB in a few KiB
    QVERIFY(packed.size() < 64 * 1024);
    LocalHttpServer::Route route;
    route.body = packed;
    route.contentEncoding = encoding;
    server_->setRoute(QStringLiteral("/bomb"), route);

    // The cap is far above the packed size and above what it unpacks to.
    QByteArray body;
    const platform::HttpResult result = Get(QStringLiteral("/bomb"), &body, 16 << 20);
    // The client asks for an unpacked answer; the server packs it all the same.
    QCOMPARE(server_->acceptEncodings(), QList<QByteArray>{QByteArray("identity")});
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("encoded answer"));
    QVERIFY2(body.size() <= packed.size(), "the answer was inflated");

    // An answer that names the identity encoding is the file itself.
    route.body = "listing";
    route.contentEncoding = "identity";
    server_->setRoute(QStringLiteral("/plain"), route);
    QVERIFY(Get(QStringLiteral("/plain"), &body).ok);
    QCOMPARE(body, QByteArray("listing"));
}

void TstPlatformUpdateHttp::endlessAnswerStopsAtTheCap()
{
    const qint64 cap = 1 << 20;
    // 512 MiB, far above the cap of 1 MiB, so the server does not run dry before a client that
    // fails to stop has shown itself.
    const qint64 serverLimit = qint64(512) << 20;
    EndlessServer server(serverLimit);
    server.start();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const platform::HttpResult result = platform::UpdateHttp::instance().download(server.url(), &out, cap, 5000, 20000);
    // Joins the server's thread first, so that sent() below is the final count.
    QVERIFY(server.wait(20000));
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("too large"));
    QVERIFY(out.size() <= cap);
    // Beyond the cap only the socket buffers and the client's small read buffer
    // were filled (about 1 MiB here); a client that reads whatever arrives lets
    // the server push tens of MiB before the cap is noticed.
    QVERIFY2(server.sent() < cap + (qint64(8) << 20),
             qPrintable(QStringLiteral("the server sent %1 bytes").arg(server.sent())));
}

void TstPlatformUpdateHttp::timeLimits_data()
{
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("totalMs");
    // Each row makes one limit short and leaves the other at 20 s, so only the short one can end
    // the transfer in time.
    QTest::newRow("idle limit") << 300 << 20000;
    QTest::newRow("total limit") << 20000 << 300;
}

void TstPlatformUpdateHttp::timeLimits()
{
    QFETCH(int, idleMs);
    QFETCH(int, totalMs);
    LocalHttpServer::Route route;
    route.body = QByteArray(100, 'x');
    route.stallAfter = 10;
    server_->setRoute(QStringLiteral("/stall"), route);
    QByteArray body;
    QElapsedTimer clock;
    clock.start();
    const platform::HttpResult result = Get(QStringLiteral("/stall"), &body, 1 << 20, idleMs, totalMs);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("time limit"));
    // Both limits report the same text. If the short one were ignored, the other would still end
    // the transfer after 20 s, and only the clock would tell.
    QVERIFY2(clock.elapsed() < 5000, "the transfer was not ended by its limit");
}

void TstPlatformUpdateHttp::redirects()
{
    server_->setBody(QStringLiteral("/target"), "moved here");
    server_->setRedirect(QStringLiteral("/once"), server_->base() + QStringLiteral("/target"));
    QByteArray body;
    platform::HttpResult result = Get(QStringLiteral("/once"), &body);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.status, 200);
    QCOMPARE(body, QByteArray("moved here"));

    // Six hops are one more than allowed.
    for (int i = 0; i < 6; ++i)
        server_->setRedirect(QStringLiteral("/hop%1").arg(i), server_->base() + QStringLiteral("/hop%1").arg(i + 1));
    server_->setBody(QStringLiteral("/hop6"), "too far");
    result = Get(QStringLiteral("/hop0"), &body);
    QVERIFY(!result.ok);
    // result.ok alone would not show where the client stopped; the list proves that the sixth
    // redirect, from /hop5 to /hop6, was not followed.
    QVERIFY(!server_->requestedPaths().contains(QStringLiteral("/hop6")));
}

void TstPlatformUpdateHttp::truncatedBodyFails()
{
    LocalHttpServer::Route route;
    route.body = QByteArray(300, 'x');
    route.announcedLength = 600; // the line closes after half of it
    server_->setRoute(QStringLiteral("/cut"), route);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const platform::HttpResult result = platform::UpdateHttp::instance().download(server_->url(QStringLiteral("/cut")),
                                                                                  &out, 1 << 20, 5000, 10000);
    QVERIFY(!result.ok);
    // Only the presence of a message is checked, not its wording.
    QVERIFY(!result.error.isEmpty());
}

void TstPlatformUpdateHttp::downloadWritesTheBodyAndReportsAWriteFailure()
{
    const QByteArray payload(70000, 'k');
    server_->setBody(QStringLiteral("/setup"), payload);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    platform::HttpResult result = platform::UpdateHttp::instance().download(server_->url(QStringLiteral("/setup")),
                                                                            &out, 1 << 20, 5000, 10000);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(out.data(), payload);

    // Supplies an existing file whose name a second QFile can open for reading only, so each write
    // to it fails.
    QTemporaryFile readOnly;
    QVERIFY(readOnly.open());
    QFile target(readOnly.fileName());
    QVERIFY(target.open(QIODevice::ReadOnly));
    // Qt warns about such a write. The text must match exactly, and the test also fails if the
    // warning does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         "QIODevice::write (QFile, \"" + readOnly.fileName().toUtf8() + "\"): ReadOnly device");
    result = platform::UpdateHttp::instance().download(server_->url(QStringLiteral("/setup")), &target, 1 << 20, 5000,
                                                       10000);
    QVERIFY(!result.ok);
    // The same path was downloaded without error above, so the failure comes from the target
    // alone.
    QCOMPARE(result.error, QStringLiteral("write failed"));
}

void TstPlatformUpdateHttp::onlyHttpAndHttps()
{
    QByteArray body;
    // Two well-formed addresses of other schemes and one text without a scheme.
    for (const QString& address :
         {QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("file:///etc/passwd"), QStringLiteral("no address")}) {
        const platform::HttpResult result = platform::UpdateHttp::instance().get(QUrl(address), &body, 1000, 1000,
                                                                                 1000);
        QVERIFY(!result.ok);
        // Status 0 means that no HTTP answer was received.
        QCOMPARE(result.status, 0);
    }
    QVERIFY(server_->requestedPaths().isEmpty());
}

// No window is needed, but the network classes need the QCoreApplication this creates.
QTEST_GUILESS_MAIN(TstPlatformUpdateHttp)
#include "tst_platform_updatehttp.moc"
