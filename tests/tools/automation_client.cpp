#include "automation_client.h"

#include <sys/prctl.h>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>

bool AutomationClient::connect(const QString& path, const QProcess& app, QString* error,
                               int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (app.state() != QProcess::Running) {
            *error = QStringLiteral("zirv ended before its automation channel opened");
            return false;
        }
        _socket.connectToServer(path);
        if (_socket.waitForConnected(1000))
            return true;
        _socket.abort();
        QThread::msleep(100);
    }
    *error = QStringLiteral("the automation channel did not open within %1 ms").arg(timeoutMs);
    return false;
}

std::optional<QJsonObject> AutomationClient::send(const QJsonObject& command, QString* error,
                                                  int slackMs) {
    _socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    _socket.flush();
    const int timeout = command.value(QLatin1String("timeoutMs")).toInt(10000) + slackMs;
    const QDeadlineTimer deadline(timeout);
    while (!_socket.canReadLine()) {
        if (_socket.state() != QLocalSocket::ConnectedState) {
            *error = QStringLiteral("the app closed the channel");
            return std::nullopt;
        }
        if (deadline.hasExpired()) {
            *error = QStringLiteral("no reply within %1 ms").arg(timeout);
            return std::nullopt;
        }
        _socket.waitForReadyRead(
            int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 500))));
    }
    const QJsonDocument reply = QJsonDocument::fromJson(_socket.readLine());
    if (!reply.isObject()) {
        *error = QStringLiteral("a reply that is not a JSON object");
        return std::nullopt;
    }
    if (!reply.object().value(QLatin1String("ok")).toBool()) {
        *error = reply.object().value(QLatin1String("error")).toString();
        return std::nullopt;
    }
    return reply.object();
}

void endWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void stopProcess(QProcess& process, int graceMs) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(graceMs);
    }
}
