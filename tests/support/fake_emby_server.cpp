/*
 * Runs an HTTP server inside the test process that answers from scripted routes and records what
 * it was asked. Bytes gather per connection in onReadyRead until a whole request is there;
 * handleRequest then picks the reply, records the request and lets writeReply send it at once,
 * after a delay or when a hold callback releases it. The connection's answering flag keeps a
 * second request waiting until the first is answered. Sockets and timers work through Qt signals,
 * so the event loop of the server's thread must run. Scripts are set up through on() and last
 * until they are replaced or reset() is called.
 */
#include "fake_emby_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <cctype>

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            // Keeps the status line well formed for a code not listed: 418 gives "HTTP/1.1 418
            // Status".
            return "Status";
    }
}

QString decodeComponent(const QByteArray& raw) {
    QByteArray plus = raw;
    // Must come before the percent decoding, or an encoded plus would turn into a space too:
    // "a+b%2Bc" becomes "a b+c".
    plus.replace('+', ' ');
    return QUrl::fromPercentEncoding(plus);
}

// WebUtility.UrlDecode of a header value, whose bytes the server reads as
// Latin-1: "%XX" sequences are UTF-8 bytes, "+" is a space, and any other
// byte stands for itself as a Latin-1 character (so raw UTF-8 arrives
// garbled, as it does at a real server).
QString decodeHeaderValue(const QByteArray& raw) {
    QString out;
    // Decoded bytes wait here until the run ends, because one character may take several
    // sequences: "%C3%A9" is two bytes but a single "é".
    QByteArray bytes;
    auto flush = [&out, &bytes] {
        out += QString::fromUtf8(bytes);
        bytes.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '+') {
            // A percent sign without two hex digits after it is no escape and falls to the last
            // branch, so "50%" stays "50%". The uchar casts are needed because isxdigit is
            // undefined for negative values.
            bytes += ' ';
        } else if (c == '%' && i + 2 < raw.size() && std::isxdigit(uchar(raw.at(i + 1))) &&
                   std::isxdigit(uchar(raw.at(i + 2)))) {
            bytes += char(raw.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            // The waiting bytes go out first, so that the text keeps its order.
            flush();
            out += QChar(uchar(c));
        }
    }
    flush();
    return out;
}

}  // namespace

// --- RecordedRequest ---------------------------------------------------------

QString RecordedRequest::path() const {
    // The whole path is decoded, so an encoded "/" can't be told from a separator here;
    // Route::match works on rawPath for that reason.
    return QUrl::fromPercentEncoding(rawPath);
}

QList<std::pair<QString, std::optional<QString>>> RecordedRequest::query() const {
    QList<std::pair<QString, std::optional<QString>>> items;
    // split() of an empty array gives one empty part, which would show up as a parameter with an
    // empty name.
    if (rawQuery.isEmpty())
        return items;
    for (const QByteArray& part : rawQuery.split('&')) {
        const qsizetype eq = part.indexOf('=');
        // "a" has no value (nullopt) while "a=" has an empty one. Only the first "=" separates, so
        // "k=x=y" gives "x=y". Repeated keys stay in the list in the order sent.
        if (eq < 0) {
            items.append({decodeComponent(part), std::nullopt});
        } else {
            items.append({decodeComponent(part.left(eq)), decodeComponent(part.mid(eq + 1))});
        }
    }
    return items;
}

std::optional<QString> RecordedRequest::queryValue(const QString& key) const {
    // The first match counts and case matters. A key sent without "=" gives nullopt just as a
    // missing key does; hasQueryKey tells the two apart.
    for (const auto& [k, v] : query()) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

bool RecordedRequest::hasQueryKey(const QString& key) const {
    for (const auto& item : query()) {
        if (item.first == key)
            return true;
    }
    return false;
}

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const {
    // Header names compare without case; of repeated headers the first one is returned.
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

QMap<QString, QString> RecordedRequest::authorization() const {
    QMap<QString, QString> fields;
    const std::optional<QByteArray> value = header("X-Emby-Authorization");
    if (!value)
        return fields;
    // The expected form is a scheme, a space and comma-separated fields: Emby UserId="u1",
    // DeviceId="d1" gives two entries. A missing header, a value without a space or another scheme
    // gives an empty map.
    const qsizetype space = value->indexOf(' ');
    if (space < 0)
        return fields;
    const QByteArray scheme = value->left(space);
    if (scheme.compare("Emby", Qt::CaseInsensitive) != 0 &&
        scheme.compare("MediaBrowser", Qt::CaseInsensitive) != 0) {
        return fields;
    }
    // Commas are split before the values are decoded, so a comma inside a value has to arrive as
    // "%2C".
    for (const QByteArray& part : value->mid(space + 1).split(',')) {
        const QByteArray field = part.trimmed();
        const qsizetype eq = field.indexOf('=');
        if (eq <= 0)
            continue;
        QByteArray raw = field.mid(eq + 1).trimmed();
        while (raw.startsWith('"'))
            raw.remove(0, 1);
        while (raw.endsWith('"'))
            raw.chop(1);
        // Decoding comes after the quotes are stripped, so an encoded quote at either end of a
        // value survives. If a name occurs twice, the later field wins.
        fields.insert(QString::fromLatin1(field.left(eq).trimmed()), decodeHeaderValue(raw));
    }
    return fields;
}

// --- FakeReply ---------------------------------------------------------------

FakeReply FakeReply::rawJson(int status, QByteArray body) {
    // The body is not parsed, so a test can send malformed JSON under a JSON content type.
    return raw(status, std::move(body), "application/json; charset=utf-8");
}

FakeReply FakeReply::text(int status, const QString& body) {
    return raw(status, body.toUtf8(), "text/plain; charset=utf-8");
}

FakeReply FakeReply::html(int status, const QString& body) {
    return raw(status, body.toUtf8(), "text/html; charset=utf-8");
}

FakeReply FakeReply::raw(int status, QByteArray body, QByteArray contentType) {
    FakeReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

FakeReply FakeReply::empty(int status) {
    FakeReply r;
    r.status = status;
    return r;
}

FakeReply FakeReply::redirect(int status, const QString& location) {
    FakeReply r;
    r.status = status;
    // The location is sent as given, without percent encoding; the caller passes the form the
    // client is to see.
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

FakeReply FakeReply::dropped() {
    FakeReply r;
    // handleRequest aborts the connection instead of writing; the request is recorded all the
    // same.
    r.drop = true;
    return r;
}

FakeReply FakeReply::hanging() {
    FakeReply r;
    // No answer is ever written, so the connection stays marked as answering and what the client
    // sends after this request is not handled.
    r.hang = true;
    return r;
}

// --- FakeRoute ---------------------------------------------------------------

FakeRoute& FakeRoute::reply(FakeReply reply) {
    _replies = {std::move(reply)};
    // next() prefers a handler over the list, so an earlier one has to go for this reply to take
    // effect.
    _handler = nullptr;
    return *this;
}

FakeRoute& FakeRoute::replyText(int status, const QString& text) {
    return reply(FakeReply::text(status, text));
}

FakeRoute& FakeRoute::replyHtml(int status, const QString& html) {
    return reply(FakeReply::html(status, html));
}

FakeRoute& FakeRoute::replyRaw(int status, QByteArray body, QByteArray contentType) {
    return reply(FakeReply::raw(status, std::move(body), std::move(contentType)));
}

FakeRoute& FakeRoute::redirect(int status, const QString& location) {
    return reply(FakeReply::redirect(status, location));
}

FakeRoute& FakeRoute::sequence(std::initializer_list<FakeReply> replies) {
    return sequence(QList<FakeReply>(replies));
}

FakeRoute& FakeRoute::sequence(QList<FakeReply> replies) {
    // next() repeats the last reply once the list is used up, so there must be one.
    Q_ASSERT(!replies.isEmpty());
    _replies = std::move(replies);
    _handler = nullptr;
    return *this;
}

FakeRoute& FakeRoute::then(FakeReply reply) {
    // Extends the list: reply(a).then(b) answers the first request with a and the later ones with
    // b. A handler, if set, still takes precedence.
    _replies.append(std::move(reply));
    return *this;
}

FakeRoute& FakeRoute::delay(int ms) {
    // Only replies already in the list are delayed; one added by a later then(), or returned by a
    // handler, keeps its own delay.
    for (FakeReply& r : _replies)
        r.delayMs = ms;
    return *this;
}

FakeRoute& FakeRoute::drop() {
    return reply(FakeReply::dropped());
}

FakeRoute& FakeRoute::hang() {
    return reply(FakeReply::hanging());
}

FakeRoute& FakeRoute::handle(std::function<FakeReply(const RecordedRequest&)> handler) {
    _handler = std::move(handler);
    return *this;
}

FakeReply FakeRoute::next(const RecordedRequest& request) {
    // Hits are counted with a handler too, so the count covers the requests that reached this
    // script.
    const int index = _hits++;
    if (_handler)
        return _handler(request);
    // The index stops at the last reply: with two replies, hits 0, 1 and 2 get the first, the
    // second and the second again.
    return _replies.at(std::min<qsizetype>(index, _replies.size() - 1));
}

// --- FakeEmbyServer ----------------------------------------------------------

struct FakeEmbyServer::Route {
    QByteArray method;
    // The pattern split at "/": "/emby/Items/{id}" gives "", "emby", "Items" and "{id}". The
    // leading empty segment pairs with the one that a request path starting with "/" has.
    QStringList segments;
    FakeRoute script;

    // Placeholders of a matching path, or none. The path is split before it
    // is decoded, so an id holding an encoded "/" stays one segment, as on a
    // real server.
    std::optional<QMap<QString, QString>> match(const QByteArray& m,
                                                const QByteArray& rawPath) const {
        if (m != method)
            return std::nullopt;
        QStringList parts;
        for (const QByteArray& part : rawPath.split('/'))
            parts.append(QUrl::fromPercentEncoding(part));
        // A pattern covers the whole path; a trailing "/" adds an empty part and so no longer
        // matches.
        if (parts.size() != segments.size())
            return std::nullopt;
        QMap<QString, QString> params;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString& want = segments.at(i);
            // A placeholder fills a whole segment and needs a value that is not empty. Its value
            // keeps its case, while literal segments compare without case.
            if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}'))) {
                if (parts.at(i).isEmpty())
                    return std::nullopt;
                params.insert(want.mid(1, want.size() - 2), parts.at(i));
            } else if (want.compare(parts.at(i), Qt::CaseInsensitive) != 0) {
                return std::nullopt;
            }
        }
        return params;
    }
};

FakeEmbyServer::FakeEmbyServer(QObject* parent)
    : FakeEmbyServer(QStringLiteral("127.0.0.1"), parent) {}

FakeEmbyServer::FakeEmbyServer(const QString& host, QObject* parent)
    : QObject(parent), _server(std::make_unique<QTcpServer>()), _host(host) {
    connect(_server.get(), &QTcpServer::newConnection, this, &FakeEmbyServer::onNewConnection);
    // Port 0 lets the system choose a free port, so several servers can run side by side. A
    // failure ends the process, as no test could go on without the server.
    if (!_server->listen(QHostAddress(host), 0)) {
        qFatal("FakeEmbyServer: cannot listen on %s: %s", qPrintable(host),
               qPrintable(_server->errorString()));
    }
    // Remembered because QTcpServer reports port 0 while closed; setDown(false) needs it to come
    // back under the same URL.
    _port = _server->serverPort();
}

void FakeEmbyServer::revokeToken(const QString& token) {
    // An empty token must stay out: tokenOf returns an empty string for a request without a token,
    // which would then count as revoked.
    if (!token.isEmpty() && !_revoked.contains(token))
        _revoked.append(token);
}

QString FakeEmbyServer::tokenOf(const RecordedRequest& request) {
    // The token is taken as it stands between the quotes, without the decoding that
    // authorization() does. An empty one falls through to the X-Emby-Token header and then to the
    // api_key parameter.
    static const QRegularExpression field(QStringLiteral("Token=\"([^\"]*)\""));
    const QString header =
        QString::fromUtf8(request.header("X-Emby-Authorization").value_or(QByteArray()));
    const QRegularExpressionMatch m = field.match(header);
    if (m.hasMatch() && !m.captured(1).isEmpty())
        return m.captured(1);
    if (const std::optional<QByteArray> token = request.header("X-Emby-Token"))
        return QString::fromUtf8(*token);
    return request.queryValue(QStringLiteral("api_key")).value_or(QString());
}

void FakeEmbyServer::setDown(bool down) {
    // Nothing to do when the server is already in the wanted state.
    if (down == !_listening)
        return;
    if (down) {
        _server->close();
        for (QTcpSocket* socket : _connections.keys()) {
            // Comes before abort(), whose disconnected signal would otherwise run the handler that
            // removes the socket from _connections and schedules its deletion.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        _connections.clear();
        _listening = false;
        return;
    }
    // The same port again, so URLs handed out earlier keep working.
    if (!_server->listen(QHostAddress(_host), _port)) {
        qFatal("FakeEmbyServer: cannot listen on %s:%d again: %s", qPrintable(_host), int(_port),
               qPrintable(_server->errorString()));
    }
    _listening = true;
}

FakeEmbyServer::~FakeEmbyServer() {
    _server->close();
    // The sockets are cut loose first, so that no handler runs on a server that is being
    // destroyed.
    for (QTcpSocket* socket : _connections.keys()) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    for (const QPointer<QTcpSocket>& socket : std::as_const(_held)) {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

QByteArray FakeEmbyServer::heldBytes() const {
    QByteArray out;
    for (const QPointer<QTcpSocket>& socket : _held) {
        // peek() leaves the bytes in the socket, so repeated calls see them again. The result
        // joins the held connections in the order they were accepted.
        if (socket)
            out += socket->peek(socket->bytesAvailable());
    }
    return out;
}

quint16 FakeEmbyServer::port() const {
    return _port;
}

QString FakeEmbyServer::origin() const {
    return QStringLiteral("http://") + _host + QLatin1Char(':') + QString::number(port());
}

QString FakeEmbyServer::url() const {
    // Patterns given to on() are matched against the full path, so they have to include this
    // "/emby" prefix.
    return origin() + QStringLiteral("/emby");
}

FakeRoute& FakeEmbyServer::on(const QByteArray& method, const QString& pathPattern) {
    // A later script for the same route replaces the earlier one.
    for (auto& route : _routes) {
        // Placeholder names are part of the comparison: "/Items/{id}" and "/Items/{itemId}" are
        // two routes, of which the one set up first answers.
        if (route->method == method &&
            route->segments.join(QLatin1Char('/')).compare(pathPattern, Qt::CaseInsensitive) == 0) {
            // Replaces replies, handler and hit count together, so a new sequence starts at its
            // first reply.
            route->script = FakeRoute();
            return route->script;
        }
    }
    auto route = std::make_unique<Route>();
    route->method = method;
    route->segments = pathPattern.split(QLatin1Char('/'));
    _routes.push_back(std::move(route));
    // The route lives behind a unique_ptr, so this reference stays valid while _routes grows;
    // reset() ends it.
    return _routes.back()->script;
}

QList<std::pair<QByteArray, QString>> FakeEmbyServer::routes() const {
    QList<std::pair<QByteArray, QString>> out;
    for (const auto& route : _routes)
        out.append({route->method, route->segments.join(QLatin1Char('/'))});
    return out;
}

void FakeEmbyServer::reset() {
    // Destroys the scripts, so references from on() must not be used afterwards. Revoked tokens,
    // open connections and the upgrade handler are kept.
    _routes.clear();
    _requests.clear();
    _sessions.clear();
}

QList<RecordedRequest> FakeEmbyServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : _requests) {
        // Compares the decoded path without its query, ignoring case.
        if (r.path().compare(path, Qt::CaseInsensitive) == 0)
            out.append(r);
    }
    return out;
}

std::optional<RecordedRequest> FakeEmbyServer::lastRequest(const QString& path) const {
    const QList<RecordedRequest> matching = requestsTo(path);
    if (matching.isEmpty())
        return std::nullopt;
    return matching.last();
}

void FakeEmbyServer::setUpgradeHandler(std::function<void(QTcpSocket*)> handler) {
    _upgradeHandler = std::move(handler);
}

void FakeEmbyServer::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        ++_connectionCount;
        if (_stalled) {
            // A stalled connection is accepted but gets no handlers, so its bytes stay unread in
            // the socket, where heldBytes() can look at them.
            socket->setParent(this);
            _held.append(socket);
            continue;
        }
        Connection connection;
        // Copied into RecordedRequest::connection, which lets a test see whether two requests
        // shared a connection.
        connection.serial = _connectionCount;
        _connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeEmbyServer::onReadyRead(QTcpSocket* socket) {
    auto it = _connections.find(socket);
    // The socket may have left the map before this call, for example when setDown(true) ran first.
    if (it == _connections.end())
        return;

    // An upgrade is recognised before anything is read, so the WebSocket
    // side sees the handshake as the client sent it.
    if (it->buffer.isEmpty() && !it->answering && _upgradeHandler) {
        const QByteArray peeked = socket->peek(socket->bytesAvailable());
        const qsizetype end = peeked.indexOf("\r\n\r\n");
        if (end >= 0 && peeked.left(end).toLower().contains("\r\nupgrade: websocket")) {
            // The server lets go of the socket before the handler gets it: from here on it neither
            // reads nor deletes it, so both are up to the handler.
            socket->disconnect(this);
            _connections.erase(it);
            _upgradeHandler(socket);
            return;
        }
    }

    // A TLS handshake on this plain-HTTP port: answered as an HTTP server
    // answers bytes it cannot read, with a 400, and the connection closes.
    // The client sees a peer that does not speak TLS.
    if (it->buffer.isEmpty() && !it->answering && socket->peek(1) == QByteArray(1, '\x16')) {
        ++_tlsHandshakes;
        socket->readAll();
        socket->disconnect(this);
        _connections.erase(it);
        // The server's own handlers are gone by now, so the socket is made to delete itself.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }

    // Also done while a reply is pending; the bytes wait in the buffer until writeReply schedules
    // the next round.
    it->buffer.append(socket->readAll());
    // One request at a time: the next is read once this one is answered.
    if (it->answering)
        return;
    QByteArray& buffer = it->buffer;
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // An incomplete header stays in the buffer, and the next readyRead tries again.
    if (headerEnd < 0)
        return;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // trimmed() removes the "\r" left by splitting at "\n". value() gives an empty array for a
    // missing part, so a broken request line doesn't read out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.rawTarget = requestLine.value(1);
    request.connection = it->serial;
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            contentLength = value.toLongLong();
        }
    }
    // The 4 is the blank line's "\r\n\r\n": with headers ending at 80 and a length of 20, the
    // request is complete at 104 bytes.
    if (buffer.size() < headerEnd + 4 + contentLength)
        return;  // body still on its way

    request.body = buffer.mid(headerEnd + 4, contentLength);
    // Removes just this request; bytes behind it are the start of the next.
    buffer.remove(0, headerEnd + 4 + contentLength);
    const qsizetype q = request.rawTarget.indexOf('?');
    request.rawPath = q < 0 ? request.rawTarget : request.rawTarget.left(q);
    request.rawQuery = q < 0 ? QByteArray() : request.rawTarget.mid(q + 1);
    // Set before handleRequest, which may answer at once: writeReply clears the flag, and setting
    // it afterwards would block the connection for good.
    it->answering = true;
    if (!_keepAlive) {
        // The connection carries one request; nothing more is read from it.
        socket->disconnect(this, nullptr);
        // The line above also removed the handler that cleans up after a closed socket, so it is
        // connected anew.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _connections.remove(socket);
            socket->deleteLater();
        });
    }
    handleRequest(socket, std::move(request));
}

void FakeEmbyServer::handleRequest(QTcpSocket* socket, RecordedRequest request) {
    FakeReply reply = FakeReply::text(404, QStringLiteral("Not Found"));
    const QString path = request.path();
    bool routed = false;
    // These stay reachable with a revoked token, so that a client can sign in again.
    static const QStringList kPublicPaths{QStringLiteral("/emby/System/Info/Public"),
                                          QStringLiteral("/emby/Users/Public"),
                                          QStringLiteral("/emby/Users/AuthenticateByName")};
    // Checked ahead of the routes, so a refused request uses up no scripted reply and has no
    // params.
    if (!_revoked.isEmpty() && _revoked.contains(tokenOf(request)) &&
        !kPublicPaths.contains(path, Qt::CaseInsensitive)) {
        reply = emby_replies::unauthorized();
        routed = true;
    }
    for (auto& route : _routes) {
        if (routed)
            break;
        if (auto params = route->match(request.method, request.rawPath)) {
            // Set before next(), so that a handler can read the placeholders.
            request.params = *params;
            reply = route->script.next(request);
            routed = true;
            break;
        }
    }
    // The built-in session list steps in only if no script answered; a route for the same path
    // overrides it.
    if (!routed && request.method == "GET" &&
        path.compare(QLatin1String("/emby/Sessions"), Qt::CaseInsensitive) == 0) {
        // The asking device is one of the sessions listed.
        noteSession(request, FakeReply::empty(200));
        reply = sessionList();
    } else if (!reply.drop && !reply.hang && !reply.cutOff) {
        noteSession(request, reply);
    }
    // Recorded before anything is sent, so a request that is dropped or left hanging shows up as
    // well.
    _requests.append(request);
    Q_EMIT requestReceived(request);

    if (reply.hang)
        return;
    // The client may hang up before a delayed or held answer is due, and the socket is then
    // deleted; the guard turns null and the answer does nothing.
    QPointer<QTcpSocket> guard(socket);
    auto answer = [this, guard, reply] {
        if (!guard)
            return;
        if (reply.drop) {
            guard->abort();
            return;
        }
        writeReply(guard, reply);
    };
    // The callback receives the answer and decides when to run it; delayMs is not looked at in
    // that case.
    if (reply.heldBy) {
        reply.heldBy(answer);
    } else if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, answer);
    } else {
        answer();
    }
}

void FakeEmbyServer::writeReply(QTcpSocket* socket, const FakeReply& reply) {
    if (reply.cutOff) {
        // Promises 100 bytes more than are sent. The reply's own status and headers play no part
        // here.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(reply.body.size() + 100) + "\r\n\r\n" + reply.body);
        // Pushes the bytes to the system first, since abort() throws away what is still in the
        // write buffer.
        socket->flush();
        socket->abort();
        return;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Server: Emby Server\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // States the full length even if the body is cut below: with 50 bytes and bodyCutAt 10 the
    // client is told 50 and gets 10.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (reply.bodyCutAt) {
        out += "Connection: close\r\n\r\n";
        out += reply.body.left(std::max<qsizetype>(0, *reply.bodyCutAt));
        socket->write(out);
        // With holdAfterCut the connection stays open, so the client waits for the rest instead of
        // seeing it close.
        if (!reply.holdAfterCut)
            socket->disconnectFromHost();
        return;
    }
    out += _keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    auto it = _connections.find(socket);
    if (!_keepAlive || it == _connections.end()) {
        // Closes only after the pending bytes are written, so the reply arrives whole.
        socket->disconnectFromHost();
        return;
    }
    it->answering = false;
    // A request that came in while this one was answered.
    if (!it->buffer.isEmpty()) {
        QPointer<QTcpSocket> guard(socket);
        // Bytes already in the buffer raise no new readyRead, so the next round is started here.
        // It goes through the event loop because this may be running inside onReadyRead, which
        // should return first.
        QTimer::singleShot(0, this, [this, guard] {
            if (guard)
                onReadyRead(guard);
        });
    }
}
