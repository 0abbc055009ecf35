/*
 * Plays the server end of a session WebSocket for tests. Sockets come from the listener here or
 * from the HTTP server's upgrade handler, and both paths meet in _takeSocket. In accept mode it
 * passes them to _ws, which returns them through _onWebSocket once upgraded; in the other modes it
 * keeps them in _held and answers by hand or not at all. The mode counts at the moment a socket
 * arrives, so set it before the client connects.
 */
#include "fake_emby_socket.h"

#include "fake_emby_server.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

namespace {

// "GET /emby/socket?x=1 HTTP/1.1" → the URL of the request target.
QUrl requestTarget(const QByteArray& head) {
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? QUrl(QString::fromLatin1(parts[1])) : QUrl();
}

// The Sec-WebSocket-Accept answer to the client's key (RFC 6455, 4.2.2).
QByteArray acceptFor(const QByteArray& head) {
    QByteArray key;
    for (const QByteArray& line : head.split('\n')) {
        // Header names ignore case, so the test runs on a lowered copy, but the key is taken from
        // the line itself because base64 is case-sensitive. trimmed() also removes the "\r" left
        // by splitting at "\n".
        if (line.toLower().startsWith("sec-websocket-key:")) {
            key = line.mid(line.indexOf(':') + 1).trimmed();
        }
    }
    return QCryptographicHash::hash(QByteArray(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"),
                                    QCryptographicHash::Sha1)
        .toBase64();
}

// Gives "" for text that is no JSON object or has no string "MessageType", so frameTypes() keeps
// one entry per frame.
QString typeOf(const QString& frame) {
    return QJsonDocument::fromJson(frame.toUtf8()).object().value("MessageType").toString();
}

}  // namespace

FakeEmbySocket::FakeEmbySocket(QObject* parent)
    : QObject(parent), _ws(QStringLiteral("fake-emby"), QWebSocketServer::NonSecureMode) {
    connect(&_tcp, &QTcpServer::newConnection, this, &FakeEmbySocket::_onTcpConnection);
    connect(&_ws, &QWebSocketServer::newConnection, this, &FakeEmbySocket::_onWebSocket);
}

// Drops the sockets while the members still exist, because a client's disconnected handler changes
// _closed.
FakeEmbySocket::~FakeEmbySocket() {
    stop();
}

bool FakeEmbySocket::listen() {
    // _port is 0 at first, which lets the system choose; the chosen port is kept, so a later
    // listen() asks for the same one. A failure leaves _port as it was.
    if (!_tcp.listen(QHostAddress::LocalHost, _port)) {
        return false;
    }
    _port = _tcp.serverPort();
    return true;
}

void FakeEmbySocket::stop() {
    _tcp.close();
    abortAll();
    for (const auto& socket : std::as_const(_held)) {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }
    _held.clear();
}

QString FakeEmbySocket::address() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(_port);
}

QStringList FakeEmbySocket::frameTypes() const {
    QStringList types;
    for (const QString& frame : _frames) {
        types << typeOf(frame);
    }
    return types;
}

QStringList FakeEmbySocket::framesOfType(const QString& type) const {
    QStringList matching;
    for (const QString& frame : _frames) {
        if (typeOf(frame) == type) {
            matching << frame;
        }
    }
    return matching;
}

void FakeEmbySocket::clearRecords() {
    _handshakes.clear();
    _frames.clear();
}

// A client that has begun closing no longer counts, and entries whose socket was deleted read as
// null and are skipped.
int FakeEmbySocket::openConnections() const {
    int open = 0;
    for (const auto& client : _clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState) {
            ++open;
        }
    }
    return open;
}

void FakeEmbySocket::pushText(const QString& text) {
    for (const auto& client : std::as_const(_clients)) {
        if (client) {
            client->sendTextMessage(text);
        }
    }
}

// `dataJson` goes in unquoted and must be JSON already: type "X" with "[1]" gives
// {"MessageType":"X","Data":[1]}, and a string needs its own quotes.
void FakeEmbySocket::push(const QString& type, const QString& dataJson) {
    QString frame = QStringLiteral("{\"MessageType\":\"") + type + QLatin1Char('"');
    if (!dataJson.isEmpty()) {
        frame += QStringLiteral(",\"Data\":") + dataJson;
    }
    pushText(frame + QLatin1Char('}'));
}

void FakeEmbySocket::closeAll() {
    for (const auto& client : std::as_const(_clients)) {
        if (client) {
            client->close();
        }
    }
}

void FakeEmbySocket::abortAll() {
    for (const auto& client : std::as_const(_clients)) {
        if (client) {
            client->abort();
            client->deleteLater();
        }
    }
    _clients.clear();
}

// The port is copied once, so the server must be listening by now. The handler holds this object's
// pointer and must not run after its destruction.
void FakeEmbySocket::attachTo(FakeEmbyServer& server) {
    _port = server.port();
    server.setUpgradeHandler([this](QTcpSocket* socket) { _takeSocket(socket); });
}

void FakeEmbySocket::_onTcpConnection() {
    while (QTcpSocket* socket = _tcp.nextPendingConnection()) {
        _takeSocket(socket);
    }
}

void FakeEmbySocket::_takeSocket(QTcpSocket* socket) {
    {
        if (_mode == Mode::accept) {
            // The upgrade is read by the WebSocket server; the URL is recorded there.
            _ws.handleConnection(socket);
            return;
        }
        socket->setParent(this);
        _held << socket;
        const Mode mode = _mode;
        // The mode is captured by value, so a later setMode() leaves this socket's behaviour
        // alone.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, mode] {
            if (socket->property("recorded").toBool()) {
                return;
            }
            // Peeking keeps the bytes in place, so a head that comes in pieces is seen whole on a
            // later signal. It has to fit in 8192 bytes to be recognised.
            const QByteArray head = socket->peek(8192);
            if (!head.contains("\r\n\r\n")) {
                return;
            }
            socket->setProperty("recorded", true);
            const QUrl url = requestTarget(head);
            _handshakes << url;
            Q_EMIT handshakeReceived(url);
            if (mode == Mode::refuse) {
                socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
            } else if (mode == Mode::deaf) {
                socket->read(head.indexOf("\r\n\r\n") + 4);
                socket->write(
                    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                    "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                    acceptFor(head) + "\r\n\r\n");
                // Frames pile up unread: once the buffers are full the client's
                // writes, its closing frame among them, stay pending.
                socket->setReadBufferSize(4096);
            }
        });
        // The HTTP half may have read the head already.
        if (socket->bytesAvailable() > 0) {
            // Bytes that are already buffered raise no new signal, so one is queued to run the
            // handler above.
            QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
        }
    }
}

void FakeEmbySocket::_onWebSocket() {
    while (QWebSocket* client = _ws.nextPendingConnection()) {
        const QUrl url = client->requestUrl();
        // Cut down to path and query, so both ways of recording a handshake give the same form.
        _handshakes << QUrl(url.path() + (url.hasQuery() ? "?" + url.query() : QString()));
        Q_EMIT handshakeReceived(_handshakes.last());
        // Checked after recording, so an upgrade on a wrong path still shows in handshakes() but
        // never joins _clients.
        if (url.path() != QLatin1String("/emby/socket")) {
            client->close(QWebSocketProtocol::CloseCodePolicyViolated);
            client->deleteLater();
            continue;
        }
        client->setParent(this);
        _clients << client;
        connect(client, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            _frames << text;
            Q_EMIT frameReceived(text);
        });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            ++_closed;
            client->deleteLater();
        });
        // Sent last, so a test that reacts to it can push to this client at once.
        Q_EMIT clientConnected();
    }
}
