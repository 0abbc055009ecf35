#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "core/utils/clock.h"
#include "shared/widgets/toast_queue.h"
#include "support/test_clock.h"

// Every toast shown while it lives, in order.
//
// By default the queue keeps its real pace: a toast asked for while another
// shows comes up seconds later. With Pacing::Stepped the queue runs on the
// recorder's own clock while the recorder lives: the toasts an earlier test
// left behind are run out first (unrecorded), a toast asked for on an idle
// queue shows at once, and allShown() moves the clock on through the ones
// waiting behind it. On its end the recorder runs the rest out and hands the
// queue back to the system clock.
class ToastRecorder {
public:
    enum class Pacing { RealTime, Stepped };

    explicit ToastRecorder(Pacing pacing = Pacing::RealTime) {
        ToastQueue& queue = ToastQueue::instance();
        if (pacing == Pacing::Stepped) {
            _clock = std::make_unique<TestClock>();
            queue.setClock(*_clock);
            runOut();
        }
        _connection = QObject::connect(&queue, &ToastQueue::currentChanged, &queue, [this] {
            if (ToastQueue::instance().showing())
                shown << ToastQueue::instance().message();
        });
    }
    ~ToastRecorder() {
        QObject::disconnect(_connection);
        if (_clock) {
            runOut();
            ToastQueue::instance().setClock(Clock::system());
        }
    }
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;

    // Stepped: every toast asked for so far, each shown in its turn; the
    // queue is idle afterwards. Real time: what has shown so far.
    const QStringList& allShown() {
        runOut();
        return shown;
    }

    QStringList shown;

private:
    void runOut() {
        if (!_clock)
            return;
        while (ToastQueue::instance().busy() && _clock->advanceToNextTimer()) {
        }
    }

    std::unique_ptr<TestClock> _clock;
    QMetaObject::Connection _connection;
};
