/*
 * Funnels the sender's destruction, the optional timeout and the caller's signal into fire(),
 * where the first one settles the wait.
 */
#include "core/utils/signal_wait.h"

SignalWaitRelay::SignalWaitRelay(const QObject* sender,
                                 std::optional<std::chrono::milliseconds> timeout) {
    connect(sender, &QObject::destroyed, this, [this] { fire(false); });
    if (timeout) {
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] { fire(false); });
        _timer.start(*timeout);
    }
}

void SignalWaitRelay::fire(bool happened) {
    // A signal arriving while a queued false is still pending is dropped here.
    if (_fired)
        return;
    _fired = true;
    _timer.stop();
    if (happened) {
        // The resumed waiter may destroy this relay during the emit, so no member is touched
        // afterwards.
        Q_EMIT ended(true);
        return;
    }
    QMetaObject::invokeMethod(this, [this] { Q_EMIT ended(false); }, Qt::QueuedConnection);
}

#include "moc_signal_wait.cpp"
