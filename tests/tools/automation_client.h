#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QString>
#include <optional>

class QProcess;

// The test side of a running zirv's automation channel (ZIRV_AUTOMATION):
// one JSON command per line, one JSON reply per line, in order. Used by the
// screenshot tour and the start-up benchmark.
class AutomationClient {
public:
    // Connects to the channel at `path` once `app` has opened it; false with
    // the reason when `app` ends first or the channel does not open in time.
    bool connect(const QString& path, const QProcess& app, QString* error, int timeoutMs = 30000);

    // The reply to `command`, or none with the reason. A reply may take the
    // command's "timeoutMs" and `slackMs` more.
    std::optional<QJsonObject> send(const QJsonObject& command, QString* error,
                                    int slackMs = 30000);

private:
    QLocalSocket _socket;
};

// A child process ends with its parent, also when the parent is killed.
void endWithParent(QProcess& process);

// Terminates `process`, and kills it when it has not ended within `graceMs`.
void stopProcess(QProcess& process, int graceMs = 5000);
