#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json_fwd.hpp>

class QTcpServer;
class QTcpSocket;

// One request as the fake server received it.
struct RecordedRequest {
    QByteArray method;
    // The request target exactly as sent ("/emby/Items?Ids=a%2Cb&X").
    QByteArray rawTarget;
    // The target's path, still percent-encoded.
    QByteArray rawPath;
    // The target's query without "?", still encoded ("" when there is none).
    QByteArray rawQuery;
    // Headers in the order received, names as sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The placeholders of the matched route ("{userId}" -> "userId").
    QMap<QString, QString> params;
    // The TCP connection it came on, numbered from 1 in the order accepted.
    int connection = 0;

    // Decoded path.
    QString path() const;
    // Decoded query items in order; a bare key has no value.
    QList<std::pair<QString, std::optional<QString>>> query() const;
    // The first value of a query key; none when missing or bare.
    std::optional<QString> queryValue(const QString& key) const;
    bool hasQueryKey(const QString& key) const;
    // First header value, names compared case-insensitively.
    std::optional<QByteArray> header(QByteArrayView name) const;
    nlohmann::ordered_json jsonBody() const;
    // The fields of "X-Emby-Authorization" as the server reads them: the
    // header's bytes as Latin-1, the scheme "Emby" (or "MediaBrowser"),
    // fields split at ",", each value without its quotes and URL-decoded
    // ("%XX" sequences as UTF-8, "+" as a space). Empty without the header or
    // with another scheme.
    QMap<QString, QString> authorization() const;
};

// A device the server has a session for.
struct FakeSession {
    QString id;
    QString deviceId;
    QString deviceName;
    QString client;
    QString applicationVersion;
    QString userId;  // "" before a user is known
    QString lastActivityDate;

    // As GET /Sessions lists it (Session.SessionInfo).
    nlohmann::ordered_json toJson() const;
};

// One scripted reply.
struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // Close the connection without a reply, after reading the request. Qt's
    // network stack sends a request again by itself when the connection
    // closes before any byte of the reply, so the log may show a request the
    // client allows to be sent twice more than once.
    bool drop = false;
    // Send the status line and part of the body, then close the connection.
    bool cutOff = false;
    // Never answer (the connection stays open until the client gives up).
    bool hang = false;
    // Send the status line and headers as for the whole body, then only its
    // first bytes up to here, then close the connection (a stream whose
    // rest never comes).
    std::optional<qsizetype> bodyCutAt;
    // With bodyCutAt: keep the connection open after those bytes instead of
    // closing it (a stream that stalls: the client waits for the rest).
    bool holdAfterCut = false;
    // Set: the reply waits until the test lets it go. The server hands this
    // the reply's send once the request is in; calling it (once, while the
    // server lives) sends the reply (nothing if the client has gone).
    std::function<void(std::function<void()> send)> heldBy;

    static FakeReply json(int status, const nlohmann::ordered_json& body);
    // A JSON body given as raw text, sent as it stands.
    static FakeReply rawJson(int status, QByteArray body);
    static FakeReply text(int status, const QString& body);
    static FakeReply html(int status, const QString& body);
    static FakeReply raw(int status, QByteArray body, QByteArray contentType);
    static FakeReply empty(int status);
    // "Location" is set to the target; a path ("/emby/x") stays relative, so
    // the client resolves it against its own origin.
    static FakeReply redirect(int status, const QString& location);
    static FakeReply dropped();
    // A reply broken off midway (seen by the client as a socket error).
    static FakeReply cutOffReply();
    static FakeReply hanging();

    FakeReply& withDelay(int ms) {
        delayMs = ms;
        return *this;
    }
    FakeReply& heldUntilSent(std::function<void(std::function<void()> send)> hold) {
        heldBy = std::move(hold);
        return *this;
    }
    FakeReply& withBodyHeldAt(qsizetype bytes) {
        bodyCutAt = bytes;
        holdAfterCut = true;
        return *this;
    }
    FakeReply& withBodyCutAt(qsizetype bytes) {
        bodyCutAt = bytes;
        return *this;
    }
    FakeReply& withHeader(QByteArray name, QByteArray value) {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
};

// The script of one route. Replies are used in order; the last one repeats.
class FakeRoute {
public:
    FakeRoute& reply(int status, const nlohmann::ordered_json& body);
    FakeRoute& reply(FakeReply reply);
    FakeRoute& replyText(int status, const QString& text);
    FakeRoute& replyHtml(int status, const QString& html);
    FakeRoute& replyRaw(int status, QByteArray body, QByteArray contentType);
    FakeRoute& redirect(int status, const QString& location);
    FakeRoute& sequence(std::initializer_list<FakeReply> replies);
    FakeRoute& sequence(QList<FakeReply> replies);
    // Appends one more reply to the script.
    FakeRoute& then(FakeReply reply);
    // Delays every reply scripted so far.
    FakeRoute& delay(int ms);
    FakeRoute& drop();
    FakeRoute& hang();
    // Computes each reply from the request (params hold the placeholders).
    FakeRoute& handle(std::function<FakeReply(const RecordedRequest&)> handler);

    // How many requests this route has answered.
    int hits() const { return _hits; }

private:
    friend class FakeEmbyServer;
    FakeReply next(const RecordedRequest& request);

    QList<FakeReply> _replies{FakeReply::empty(204)};
    std::function<FakeReply(const RecordedRequest&)> _handler;
    int _hits = 0;
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port that plays an Emby
// server for the client's tests: scripted routes, and a log of every request.
//
//     FakeEmbyServer server;
//     server.on("GET", "/emby/Users/{userId}/Items").reply(200, {{"Items", json::array()}});
//     server.on("POST", "/emby/Sessions/Playing").sequence({FakeReply::empty(502),
//                                                            FakeReply::empty(204)});
//     EmbyApi api(server.url());
//     ...
//     QCOMPARE(server.lastRequest("/emby/Sessions/Playing")->body, ...);
//
// Paths compare case-insensitively, like the real server's; "{name}" matches
// one segment. A request no route matches gets 404 with a text body, except
// GET /emby/Sessions, which lists the sessions() unless a route is scripted
// for it. By default the server closes each connection after its reply;
// setKeepAlive(true) keeps connections open for further requests, as a real
// server does.
//
// Sessions: like Emby, the server keeps one session per device. A request
// whose authorisation header names a DeviceId and that is answered below 400
// opens or updates that device's session from the header's fields (the
// user from "UserId", or from the reply of a sign-in).
//
// The WebSocket half: the session socket may run on a port of its own (a
// QWebSocketServer beside this one), or on this port: a GET that asks for an
// upgrade is handed, still unread, to the upgrade handler, which passes it to
// QWebSocketServer::handleConnection.
class FakeEmbyServer : public QObject {
    Q_OBJECT
public:
    explicit FakeEmbyServer(QObject* parent = nullptr);
    // Listens on another loopback address: "127.0.0.2" is this machine, yet
    // no local address by the player's rule, so its streams are network ones.
    explicit FakeEmbyServer(const QString& host, QObject* parent = nullptr);
    ~FakeEmbyServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" (or the address it was given)
    QString origin() const;
    // origin() + "/emby", the address the client normalises to.
    QString url() const;

    FakeRoute& on(const QByteArray& method, const QString& pathPattern);
    // The scripted routes as (method, path pattern), in the order first scripted.
    QList<std::pair<QByteArray, QString>> routes() const;
    // Forgets routes, the log and the sessions.
    void reset();

    QList<RecordedRequest> requests() const { return _requests; }
    // Requests whose decoded path is this one (compared case-insensitively).
    QList<RecordedRequest> requestsTo(const QString& path) const;
    std::optional<RecordedRequest> lastRequest(const QString& path) const;
    int requestCount() const { return int(_requests.size()); }
    void clearRequests() { _requests.clear(); }

    // Keeps each connection open after its reply and reads the next request
    // from it. A dropped, cut-off or hanging reply still ends the connection
    // its own way.
    void setKeepAlive(bool keepAlive) { _keepAlive = keepAlive; }
    // Accepts connections made from now on but never reads from them (a
    // server that hangs before reading the request). Their requests are not
    // logged; heldBytes() shows what the client wrote into them.
    void setStalled(bool stalled) { _stalled = stalled; }
    QByteArray heldBytes() const;
    // TCP connections accepted so far.
    int connectionCount() const { return _connectionCount; }
    // Connections that began with a TLS handshake; each got a plain 400 and
    // was closed (the port does not speak TLS).
    int tlsHandshakes() const { return _tlsHandshakes; }

    QList<FakeSession> sessions() const { return _sessions; }

    // Revokes an access token, as an administrator does from the server's
    // devices page: from now on every request that carries it (in the
    // authorisation header, "X-Emby-Token" or "api_key") gets Emby's 401,
    // except the public ones a signed-out client makes (the public system
    // information and users, the sign-in).
    void revokeToken(const QString& token);
    bool isRevoked(const QString& token) const { return _revoked.contains(token); }
    // The token a request carries ("" when none).
    static QString tokenOf(const RecordedRequest& request);
    // Takes the server off the network (the port refuses connections, open
    // ones are dropped) and back on it at the same port.
    void setDown(bool down);
    bool isDown() const { return !_listening; }

    // Takes over a socket whose request asks for a WebSocket upgrade; the
    // socket is still unread. Without a handler the upgrade gets 404.
    void setUpgradeHandler(std::function<void(QTcpSocket*)> handler);

Q_SIGNALS:
    void requestReceived(const RecordedRequest& request);

private:
    struct Route;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handleRequest(QTcpSocket* socket, RecordedRequest request);
    void writeReply(QTcpSocket* socket, const FakeReply& reply);
    void noteSession(const RecordedRequest& request, const FakeReply& reply);
    FakeReply sessionList() const;

    struct Connection {
        QByteArray buffer;
        int serial = 0;
        // A request read from it waits for its reply.
        bool answering = false;
    };

    std::unique_ptr<QTcpServer> _server;
    std::vector<std::unique_ptr<Route>> _routes;
    QMap<QTcpSocket*, Connection> _connections;
    QList<QPointer<QTcpSocket>> _held;
    QList<RecordedRequest> _requests;
    QList<FakeSession> _sessions;
    std::function<void(QTcpSocket*)> _upgradeHandler;
    QString _host;
    QStringList _revoked;
    quint16 _port = 0;
    bool _listening = true;
    bool _keepAlive = false;
    bool _stalled = false;
    int _connectionCount = 0;
    int _tlsHandshakes = 0;
};

// Canned Emby replies shared by several tests.
namespace emby_replies {
// /System/Info/Public
nlohmann::ordered_json publicSystemInfo(const QString& serverId = QStringLiteral("fake-server-id"));
// The same as a 200 reply, for a test that builds no JSON of its own.
FakeReply publicSystemInfoReply(const QString& serverId = QStringLiteral("fake-server-id"));
// Emby's 401 body for a rejected token.
FakeReply unauthorized();
// A 503 with a JSON body holding "Message".
FakeReply maintenance(const QString& message);
}  // namespace emby_replies
