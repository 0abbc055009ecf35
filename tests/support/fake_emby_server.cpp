#include "fake_emby_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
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
            return "Status";
    }
}

QString decodeComponent(const QByteArray& raw) {
    QByteArray plus = raw;
    plus.replace('+', ' ');
    return QUrl::fromPercentEncoding(plus);
}

}  // namespace

// --- RecordedRequest ---------------------------------------------------------

QString RecordedRequest::path() const {
    return QUrl::fromPercentEncoding(rawPath);
}

QList<std::pair<QString, std::optional<QString>>> RecordedRequest::query() const {
    QList<std::pair<QString, std::optional<QString>>> items;
    if (rawQuery.isEmpty())
        return items;
    for (const QByteArray& part : rawQuery.split('&')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0) {
            items.append({decodeComponent(part), std::nullopt});
        } else {
            items.append({decodeComponent(part.left(eq)), decodeComponent(part.mid(eq + 1))});
        }
    }
    return items;
}

std::optional<QString> RecordedRequest::queryValue(const QString& key) const {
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
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

nlohmann::ordered_json RecordedRequest::jsonBody() const {
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
}

// --- FakeReply ---------------------------------------------------------------

FakeReply FakeReply::json(int status, const nlohmann::ordered_json& body) {
    const std::string text = body.dump();
    return raw(status, QByteArray(text.data(), qsizetype(text.size())),
               "application/json; charset=utf-8");
}

FakeReply FakeReply::rawJson(int status, QByteArray body) {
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
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

FakeReply FakeReply::dropped() {
    FakeReply r;
    r.drop = true;
    return r;
}

FakeReply FakeReply::cutOffReply() {
    FakeReply r = json(200, {{"Items", nlohmann::ordered_json::array()}});
    r.cutOff = true;
    return r;
}

FakeReply FakeReply::hanging() {
    FakeReply r;
    r.hang = true;
    return r;
}

// --- FakeRoute ---------------------------------------------------------------

FakeRoute& FakeRoute::reply(int status, const nlohmann::ordered_json& body) {
    return reply(FakeReply::json(status, body));
}

FakeRoute& FakeRoute::reply(FakeReply reply) {
    _replies = {std::move(reply)};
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
    Q_ASSERT(!replies.isEmpty());
    _replies = std::move(replies);
    _handler = nullptr;
    return *this;
}

FakeRoute& FakeRoute::then(FakeReply reply) {
    _replies.append(std::move(reply));
    return *this;
}

FakeRoute& FakeRoute::delay(int ms) {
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
    const int index = _hits++;
    if (_handler)
        return _handler(request);
    return _replies.at(std::min<qsizetype>(index, _replies.size() - 1));
}

// --- FakeEmbyServer ----------------------------------------------------------

struct FakeEmbyServer::Route {
    QByteArray method;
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
        if (parts.size() != segments.size())
            return std::nullopt;
        QMap<QString, QString> params;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString& want = segments.at(i);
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
    : QObject(parent), _server(std::make_unique<QTcpServer>()) {
    connect(_server.get(), &QTcpServer::newConnection, this, &FakeEmbyServer::onNewConnection);
    if (!_server->listen(QHostAddress::LocalHost, 0)) {
        qFatal("FakeEmbyServer: cannot listen on 127.0.0.1: %s",
               qPrintable(_server->errorString()));
    }
}

FakeEmbyServer::~FakeEmbyServer() {
    _server->close();
    for (QTcpSocket* socket : _buffers.keys()) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

quint16 FakeEmbyServer::port() const {
    return _server->serverPort();
}

QString FakeEmbyServer::origin() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

QString FakeEmbyServer::url() const {
    return origin() + QStringLiteral("/emby");
}

FakeRoute& FakeEmbyServer::on(const QByteArray& method, const QString& pathPattern) {
    // A later script for the same route replaces the earlier one.
    for (auto& route : _routes) {
        if (route->method == method &&
            route->segments.join(QLatin1Char('/')).compare(pathPattern, Qt::CaseInsensitive) == 0) {
            route->script = FakeRoute();
            return route->script;
        }
    }
    auto route = std::make_unique<Route>();
    route->method = method;
    route->segments = pathPattern.split(QLatin1Char('/'));
    _routes.push_back(std::move(route));
    return _routes.back()->script;
}

QList<std::pair<QByteArray, QString>> FakeEmbyServer::routes() const {
    QList<std::pair<QByteArray, QString>> out;
    for (const auto& route : _routes)
        out.append({route->method, route->segments.join(QLatin1Char('/'))});
    return out;
}

void FakeEmbyServer::reset() {
    _routes.clear();
    _requests.clear();
}

QList<RecordedRequest> FakeEmbyServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : _requests) {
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
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        _buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeEmbyServer::onReadyRead(QTcpSocket* socket) {
    auto it = _buffers.find(socket);
    if (it == _buffers.end())
        return;

    // An upgrade is recognised before anything is read, so the WebSocket
    // side sees the handshake as the client sent it.
    if (it->isEmpty() && _upgradeHandler) {
        const QByteArray peeked = socket->peek(socket->bytesAvailable());
        const qsizetype end = peeked.indexOf("\r\n\r\n");
        if (end >= 0 && peeked.left(end).toLower().contains("\r\nupgrade: websocket")) {
            socket->disconnect(this);
            _buffers.erase(it);
            _upgradeHandler(socket);
            return;
        }
    }

    it->append(socket->readAll());
    QByteArray& buffer = *it;
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.rawTarget = requestLine.value(1);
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
    if (buffer.size() < headerEnd + 4 + contentLength)
        return;  // body still on its way

    request.body = buffer.mid(headerEnd + 4, contentLength);
    buffer.clear();
    const qsizetype q = request.rawTarget.indexOf('?');
    request.rawPath = q < 0 ? request.rawTarget : request.rawTarget.left(q);
    request.rawQuery = q < 0 ? QByteArray() : request.rawTarget.mid(q + 1);
    // The connection carries one request; nothing more is read from it.
    socket->disconnect(this, nullptr);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        _buffers.remove(socket);
        socket->deleteLater();
    });
    handleRequest(socket, std::move(request));
}

void FakeEmbyServer::handleRequest(QTcpSocket* socket, RecordedRequest request) {
    FakeReply reply = FakeReply::text(404, QStringLiteral("Not Found"));
    for (auto& route : _routes) {
        if (auto params = route->match(request.method, request.rawPath)) {
            request.params = *params;
            reply = route->script.next(request);
            break;
        }
    }
    _requests.append(request);
    Q_EMIT requestReceived(request);

    if (reply.hang)
        return;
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
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, answer);
    } else {
        answer();
    }
}

void FakeEmbyServer::writeReply(QTcpSocket* socket, const FakeReply& reply) {
    if (reply.cutOff) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(reply.body.size() + 100) + "\r\n\r\n" + reply.body);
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
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}

// --- canned replies ----------------------------------------------------------

namespace emby_replies {

nlohmann::ordered_json publicSystemInfo(const QString& serverId) {
    return {
        {"LocalAddress", "http://127.0.0.1:8096"},
        {"ServerName", "Fake Emby"},
        {"Version", "4.8.0.0"},
        {"Id", serverId.toStdString()},
    };
}

FakeReply unauthorized() {
    return FakeReply::text(401, QStringLiteral("Access token is invalid or expired."));
}

FakeReply maintenance(const QString& message) {
    return FakeReply::json(503, {{"Message", message.toStdString()}});
}

}  // namespace emby_replies
