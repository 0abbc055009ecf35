/*
 * Reads the engine's cache speed once a second and turns it, with the fill level, into the text of
 * the buffering indicator. One timer polls only while the player buffers, the other in every
 * playback state; both end in readSpeed() and share one stored speed, which stopping either of
 * them sets to 0. The reading is asynchronous, so the page's lifetime is checked before the
 * request and again when the answer arrives.
 */
#include "features/player/playback/player_buffer_info_controller.h"

#include <cmath>
#include <exception>

#include "core/utils/clock.h"
#include "features/player/engine/player_engine.h"

namespace {

// Stops a timer that may be the one whose signal is running now.
void retire(std::unique_ptr<Timer>& timer) {
    if (!timer)
        return;
    timer->stop();
    // Deleting the timer at once would destroy it inside its own timeout handler; the event loop
    // deletes it later, and the owner's pointer is null from here on.
    timer.release()->deleteLater();
}

}  // namespace

PlayerBufferInfoController::PlayerBufferInfoController(Clock& clock, Callbacks callbacks,
                                                       QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerBufferInfoController")),
      _clock(clock),
      _callbacks(std::move(callbacks)) {}

// Defaulted here because the header only forward-declares Timer, and unique_ptr needs the full
// type to delete it.
PlayerBufferInfoController::~PlayerBufferInfoController() = default;

bool PlayerBufferInfoController::disposed() const {
    return _disposed || _callbacks.lifetime.isDisposed();
}

bool PlayerBufferInfoController::alive() const {
    return !disposed() && _callbacks.lifetime.isMounted();
}

bool PlayerBufferInfoController::isPolling() const {
    return _pollTimer && _pollTimer->isActive();
}

bool PlayerBufferInfoController::isContinuousPolling() const {
    return _continuousTimer && _continuousTimer->isActive();
}

void PlayerBufferInfoController::startPolling() {
    // A second start replaces the timer instead of adding one, and the speed goes back to 0 first.
    stopPolling();
    if (_disposed)
        return;
    logInfo(QStringLiteral("缓冲轮询开始"));
    // The timer's first tick comes only after a full interval, so one reading is made now.
    updateSpeed(true);
    _pollTimer = _clock.createTimer();
    _pollTimer->setSingleShot(false);
    connect(_pollTimer.get(), &Timer::timeout, this, [this] {
        if (disposed()) {
            stopPolling();
            return;
        }
        updateSpeed(true);
    });
    _pollTimer->start(kPollInterval);
}

void PlayerBufferInfoController::stopPolling() {
    retire(_pollTimer);
    _cacheSpeed = 0;
    logInfo(QStringLiteral("缓冲轮询停止"));
    // After disposal the speed is still cleared, but neither the callback nor the signal reaches a
    // page that is gone.
    if (!disposed()) {
        if (_callbacks.reportSpeed)
            _callbacks.reportSpeed(0);
        Q_EMIT changed();
    }
}

void PlayerBufferInfoController::startContinuousPolling() {
    // Unlike startPolling(), a running timer is left alone and keeps its rhythm.
    if (_disposed || isContinuousPolling())
        return;
    logInfo(QStringLiteral("网速连续轮询开始"));
    updateSpeed(false);
    _continuousTimer = _clock.createTimer();
    _continuousTimer->setSingleShot(false);
    connect(_continuousTimer.get(), &Timer::timeout, this, [this] {
        if (disposed()) {
            stopContinuousPolling();
            return;
        }
        updateSpeed(false);
    });
    _continuousTimer->start(kPollInterval);
}

void PlayerBufferInfoController::stopContinuousPolling() {
    retire(_continuousTimer);
    _cacheSpeed = 0;
    logInfo(QStringLiteral("网速连续轮询停止"));
    if (!disposed()) {
        if (_callbacks.reportSpeed)
            _callbacks.reportSpeed(0);
        Q_EMIT changed();
    }
}

void PlayerBufferInfoController::updateSpeed(bool onlyWhileBuffering) {
    if (!alive())
        return;
    // Without an isBuffering callback the player counts as not buffering, and this poll reads
    // nothing.
    if (onlyWhileBuffering && !(_callbacks.isBuffering && _callbacks.isBuffering()))
        return;
    readSpeed();
}

void PlayerBufferInfoController::readSpeed() {
    PlayerEngine* engine = _callbacks.engine ? _callbacks.engine() : nullptr;
    if (!alive() || !engine)
        return;
    // The pointers are parameters, not captures: parameters are kept in the coroutine's frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QPointer<PlayerBufferInfoController> self, QPointer<PlayerEngine> engine) -> QCoro::Task<> {
        try {
            auto reading = engine->readProperty(QStringLiteral("cache-speed"), true);
            const QVariant value = co_await std::move(reading);
            // The controller may have been deleted during the wait, so self is tested before
            // anything is called on it.
            if (!self || !self->alive())
                co_return;
            bool ok = false;
            // "2048" is read directly; "1536.7" fails as an integer and is cut to 1536 below; text
            // that is no finite number gives 0.
            qint64 speed = value.toString().trimmed().toLongLong(&ok);
            if (!ok) {
                // The engine may give the speed as a decimal text.
                const double asDouble = value.toString().trimmed().toDouble(&ok);
                speed = ok && std::isfinite(asDouble) ? qint64(asDouble) : 0;
            }
            self->_cacheSpeed = speed;
            if (self->_callbacks.reportSpeed)
                self->_callbacks.reportSpeed(speed);
            Q_EMIT self->changed();
        } catch (const std::exception& error) {
            AppLogger::player().warning(QStringLiteral("获取缓存速度失败"), error);
        }
    }(this, engine);
}

void PlayerBufferInfoController::setBufferingPercentage(double value) {
    if (_disposed)
        return;
    _percentage = value;
    if (_callbacks.reportPercentage)
        _callbacks.reportPercentage(value);
    Q_EMIT changed();
}

void PlayerBufferInfoController::reset() {
    // Cleared before stopPolling(), whose changed() then shows both values at 0. Continuous
    // polling goes on.
    _percentage = 0.0;
    logInfo(QStringLiteral("缓冲状态重置"));
    stopPolling();
}

QString PlayerBufferInfoController::buildBufferInfoText(const AppLocalizations& l10n) const {
    QStringList parts{l10n.playerBuffering()};
    // At 45.6 and 1536 bytes per second the parts are "46%" and "1.5 KB/s"; a fill below 0.5
    // rounds to 0 and is left out.
    const long long percent = std::llround(_percentage);
    if (percent != 0)
        parts.append(QString::number(percent) + QStringLiteral("%"));
    if (_cacheSpeed >= 1)
        parts.append(formatSpeed(_cacheSpeed));
    return parts.join(QStringLiteral(" · "));
}

// Units change at 1024: 1023 gives "1023 B/s", 1024 gives "1.0 KB/s" and 1048576 gives "1.0 MB/s".
QString PlayerBufferInfoController::formatSpeed(qint64 bytes) {
    if (bytes < 1)
        return QStringLiteral("0 KB/s");
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B/s");
    if (bytes >= 1024 * 1024)
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB/s");
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB/s");
}

void PlayerBufferInfoController::dispose() {
    if (_disposed)
        return;
    // Both polls stop before the flag is set, because they report the final 0 only while not
    // disposed.
    stopContinuousPolling();
    stopPolling();
    _disposed = true;
}

#include "moc_player_buffer_info_controller.cpp"
