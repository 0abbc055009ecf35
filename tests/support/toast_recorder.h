#pragma once

#include <QObject>
#include <QStringList>

#include "shared/widgets/toast_queue.h"

// Every toast shown while it lives, in order.
class ToastRecorder {
public:
    ToastRecorder() {
        _connection = QObject::connect(&ToastQueue::instance(), &ToastQueue::currentChanged,
                                       &ToastQueue::instance(), [this] {
                                           if (ToastQueue::instance().showing())
                                               shown << ToastQueue::instance().message();
                                       });
    }
    ~ToastRecorder() { QObject::disconnect(_connection); }
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;
    QStringList shown;

private:
    QMetaObject::Connection _connection;
};
