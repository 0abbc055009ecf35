#include "platform/open_file_bridge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

const QByteArray kAnswer = QByteArrayLiteral("ok\n");

struct Served {
    QPointer<QLocalServer> server;
    OpenFileBridge::Callback callback;
};

Served& served() {
    static Served s;
    return s;
}

QByteArray message(const QString& method, const QString& args) {
    QJsonObject object{{QStringLiteral("method"), method}};
    if (!args.isNull())
        object.insert(QStringLiteral("args"), args);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The folder of the socket when the session gives no runtime folder: made
// private, and refused when someone else owns it.
QString privateRuntimeFolder() {
    const QString folder =
        QDir::tempPath() + QStringLiteral("/zirv-runtime-") + QString::number(::getuid());
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != ::getuid())
        return QString();
    return folder;
}

void handleLine(QLocalSocket* socket, const QByteArray& line) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QString method = object.value(QStringLiteral("method")).toString();
    socket->write(kAnswer);
    socket->flush();
    if (method == QLatin1String("onFileOpened")) {
        const QString path = object.value(QStringLiteral("args")).toString();
        // A copy: the callback may replace itself while it runs.
        const OpenFileBridge::Callback callback = served().callback;
        if (!path.isEmpty() && callback)
            callback(path);
    }
    // "releaseOpenFile": nothing is held open here; the answer is all.
}

void accept(QLocalServer* server) {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            // The callback may run an event loop in which the peer goes.
            const QPointer<QLocalSocket> alive(socket);
            while (alive && socket->canReadLine())
                handleLine(socket, socket->readLine().trimmed());
        });
    }
}

// True when a process answers on the socket (it is not a leftover).
bool someoneServes(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(500);
    probe.abort();
    return connected;
}

}  // namespace

QString OpenFileBridge::socketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        folder = privateRuntimeFolder();
    return QDir::cleanPath(folder) + QLatin1Char('/') + QLatin1String(kChannelName);
}

bool OpenFileBridge::listenForOpenedFiles(Callback callback, QString* error) {
    Served& s = served();
    s.callback = std::move(callback);
    if (s.server)
        return true;

    const QString path = socketPath();
    // Asked first: listening with access options would put a new socket in
    // place of a live one.
    if (someoneServes(path)) {
        if (error)
            *error = QStringLiteral("another process serves %1").arg(path);
        return false;
    }
    QLocalServer::removeServer(path);  // a leftover of a process that died
    // Owned by the application object, so the socket file goes when it does.
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        if (error)
            *error = server->errorString();
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] { accept(server); });
    s.server = server;
    return true;
}

bool OpenFileBridge::isListening() {
    return !served().server.isNull();
}

bool OpenFileBridge::handToRunningInstance(const QString& path, int timeoutMs) {
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message(QStringLiteral("onFileOpened"), path));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    return answer.startsWith(kAnswer);
}

void OpenFileBridge::releaseAll() {
    if (!QCoreApplication::instance())
        return;  // nobody to run the exchange
    auto* socket = new QLocalSocket(QCoreApplication::instance());
    QObject::connect(socket, &QLocalSocket::connected, socket, [socket] {
        socket->write(message(QStringLiteral("releaseOpenFile"), QString()));
    });
    // The answer ends the exchange; a failure of any kind just ends it.
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [socket] { socket->disconnectFromServer(); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    // A server that takes the connection and never answers does not keep it.
    QTimer::singleShot(5000, socket, &QObject::deleteLater);
    socket->connectToServer(socketPath());
}

void OpenFileBridge::stopListeningForTesting() {
    Served& s = served();
    delete s.server.data();
    s.server = nullptr;
    s.callback = {};
}
