/*
 * Runs a scripted HTTP server inside the test process and talks to it with real Qt network clients
 * over loopback. A test registers a route with a reply sequence or a handler, sends requests, then
 * reads back what the server recorded. WebSocket upgrades take a separate path: the raw socket
 * goes to a handler and leaves no entry in the request record.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

#include "core/foundation/ordered_json.h"
#include "support/fake_emby_server.h"
#include "support/test_main.h"

// The fake server's own scripting, which the client's tests rely on.
class TestFakeEmbyServer : public QObject {
    Q_OBJECT

    QNetworkAccessManager _nam;

    // Blocks until the reply finishes, up to five seconds. A request that gets no HTTP answer
    // yields status 0, because the status attribute is then unset, so it fails a comparison with a
    // real code.
    std::pair<int, QByteArray> fetch(const QString& url, const QByteArray& method = "GET") {
        QNetworkReply* reply = _nam.sendCustomRequest(QNetworkRequest(QUrl(url)), method);
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(5000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return {status, body};
    }

private Q_SLOTS:
    void routesPlaceholdersAndSequences() {
        FakeEmbyServer server;
        server.on("GET", "/emby/Users/{userId}/Items")
            .sequence({FakeReply::empty(502), FakeReply::json(200, {{"TotalRecordCount", 0}})});
        // The route is registered as /Users/{userId}/Items but requested in lower case, so path
        // matching ignores case while the placeholder still captures u1.
        QCOMPARE(fetch(server.url() + "/users/u1/items?A=1&B").first, 502);
        const auto second = fetch(server.url() + "/Users/u2/Items");
        QCOMPARE(second.first, 200);
        QCOMPARE(second.second, QByteArray(R"({"TotalRecordCount":0})"));
        QCOMPARE(fetch(server.url() + "/Users/u3/Items").first, 200);  // the last one repeats
        QCOMPARE(fetch(server.url() + "/Nothing").first, 404);

        const QList<RecordedRequest> log = server.requests();
        // Four fetches, four entries: the unmatched /Nothing request is recorded too, although it
        // got a 404.
        QCOMPARE(log.size(), 4);
        QCOMPARE(log[0].params.value("userId"), QStringLiteral("u1"));
        QCOMPARE(log[0].rawQuery, QByteArray("A=1&B"));
        QCOMPARE(log[0].queryValue("A"), QStringLiteral("1"));
        QVERIFY(log[0].hasQueryKey("B"));
        // B came without an equals sign, so it counts as a present key that has no value.
        QVERIFY(!log[0].queryValue("B"));
        QCOMPARE(server.requestsTo("/emby/Users/u2/Items").size(), 1);
        QCOMPARE(server.lastRequest("/emby/Nothing")->method, QByteArray("GET"));
    }

    void handlersSeeTheRequest() {
        FakeEmbyServer server;
        server.on("POST", "/emby/Echo").handle([](const RecordedRequest& r) {
            return FakeReply::text(200, QString::fromUtf8(r.body).toUpper());
        });
        QNetworkRequest request(QUrl(server.url() + "/Echo"));
        QNetworkReply* reply = _nam.post(request, QByteArray("abc"));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        QCOMPARE(reply->readAll(), QByteArray("ABC"));
        reply->deleteLater();
        QCOMPARE(server.lastRequest("/emby/Echo")->body, QByteArray("abc"));
    }

    void upgradesGoToTheWebSocketHalf() {
        FakeEmbyServer server;
        QWebSocketServer sockets(QStringLiteral("fake"), QWebSocketServer::NonSecureMode);
        // The QWebSocketServer never listens on a port of its own; it takes over sockets that the
        // fake server accepted.
        server.setUpgradeHandler([&sockets](QTcpSocket* s) { sockets.handleConnection(s); });
        QSignalSpy accepted(&sockets, &QWebSocketServer::newConnection);
        QWebSocket client;
        QSignalSpy connected(&client, &QWebSocket::connected);
        client.open(
            QUrl(QStringLiteral("ws://127.0.0.1:%1/embywebsocket?api_key=t").arg(server.port())));
        QVERIFY(connected.wait(5000));
        // No second wait is needed: the server side completes its handshake before the client can
        // report connected.
        QCOMPARE(accepted.count(), 1);
        // The accepted socket is the caller's to delete.
        const std::unique_ptr<QWebSocket> peer(sockets.nextPendingConnection());
        QVERIFY(peer);
        QCOMPARE(peer->requestUrl().path(), QStringLiteral("/embywebsocket"));
        QSignalSpy text(&client, &QWebSocket::textMessageReceived);
        peer->sendTextMessage(QStringLiteral(R"({"MessageType":"ForceKeepAlive","Data":60})"));
        QVERIFY(text.wait(5000));
        // The upgrade must not count as an ordinary request.
        QCOMPARE(server.requestCount(), 0);
    }
};

ZIRV_TEST_MAIN(TestFakeEmbyServer)
#include "tst_fake_emby_server.moc"
