#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

class FakeEmbyServer;
class QTcpSocket;
class QWebSocket;

// The session WebSocket of the fake Emby server, on its own loopback port.
// Answers the upgrade on "/emby/socket" only, records every handshake and
// every text frame, and pushes any text (also unknown types and non-JSON).
class FakeEmbySocket : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        accept,  // complete the upgrade
        refuse,  // answer the upgrade with 401 and close
        stall,   // accept the TCP connection and never answer the upgrade
        deaf,    // complete the upgrade, then read nothing more (not even the close)
    };

    explicit FakeEmbySocket(QObject* parent = nullptr);
    ~FakeEmbySocket() override;

    // Listens on 127.0.0.1 on a free port (the same port again after stop()).
    bool listen();
    // Answers the upgrades that reach the HTTP half instead, on its port.
    void attachTo(FakeEmbyServer& server);
    // Stops listening and drops every client: the address is then dead.
    void stop();
    quint16 port() const { return _port; }
    // The server address a client is given, e.g. "http://127.0.0.1:41234".
    QString address() const;

    void setMode(Mode mode) { _mode = mode; }

    // Request URLs of every upgrade attempt, in order (path and query as sent).
    const QList<QUrl>& handshakes() const { return _handshakes; }
    // Every text frame received from clients, in order.
    const QStringList& frames() const { return _frames; }
    // The "MessageType" of every received frame, in order.
    QStringList frameTypes() const;
    // The frames whose "MessageType" is `type`, as received.
    QStringList framesOfType(const QString& type) const;
    void clearRecords();

    int openConnections() const;
    // Clients whose connection has ended, by either side.
    int closedConnections() const { return _closed; }

    // Sends `text` to every open client as it stands.
    void pushText(const QString& text);
    // Sends {"MessageType": type, "Data": data} (Data left out when `dataJson` is empty).
    void push(const QString& type, const QString& dataJson = QString());
    // Closes every open client with a close frame.
    void closeAll();
    // Drops every open client without a close frame.
    void abortAll();

Q_SIGNALS:
    void handshakeReceived(const QUrl& url);
    void clientConnected();
    void frameReceived(const QString& text);

private:
    void _onTcpConnection();
    void _takeSocket(QTcpSocket* socket);
    void _onWebSocket();

    QTcpServer _tcp;
    QWebSocketServer _ws;
    quint16 _port = 0;
    Mode _mode = Mode::accept;
    QList<QUrl> _handshakes;
    QStringList _frames;
    QList<QPointer<QWebSocket>> _clients;
    QList<QPointer<QTcpSocket>> _held;
    int _closed = 0;
};
