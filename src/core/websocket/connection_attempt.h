#pragma once

#include <QObject>
#include <QString>

namespace websocket {

// One pending attempt: finishes once, on the first of connected, error, close,
// time-out or abandonment.
class ConnectionAttempt : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool done = false;
    bool timedOut = false;
    bool abandoned = false;
    QString error;

    void finish(const QString& failure = QString()) {
        if (done) {
            return;
        }
        done = true;
        error = failure;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

}  // namespace websocket
