/*
 * Shows toasts one after another with two single-shot timers and one flag. A toast that is asked
 * for goes into the list and, when nothing is in progress, straight on into showNext, which makes
 * it the current one and starts the duration timer. That timer, or a tap on the action button,
 * leads to removeCurrent, which starts the gap timer, whose end calls showNext again. _busy stays
 * true through the gap, so a toast asked for in that time waits for the timer instead of being
 * shown early.
 */
#include "shared/widgets/toast_queue.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "core/utils/clock.h"

ToastQueue::ToastQueue(Clock& clock, QObject* parent) : QObject(parent), _clock(&clock) {
    makeTimers();
}

ToastQueue::~ToastQueue() = default;

void ToastQueue::makeTimers() {
    _durationTimer = _clock->createTimer();
    _gapTimer = _clock->createTimer();
    _durationTimer->setSingleShot(true);
    _gapTimer->setSingleShot(true);
    // One duration timer serves every toast: a toast that went early (its
    // action button) stops it, so it never cuts the next toast short.
    connect(_durationTimer.get(), &Timer::timeout, this, &ToastQueue::removeCurrent);
    connect(_gapTimer.get(), &Timer::timeout, this, &ToastQueue::showNext);
}

void ToastQueue::setClock(Clock& clock) {
    // Without this check, setting the same clock again would start the current toast's time over.
    if (&clock == _clock)
        return;
    // Read before makeTimers, which replaces both timers and with them their running state.
    const bool showingOne = _durationTimer->isActive();
    const bool inGap = _gapTimer->isActive();
    _clock = &clock;
    makeTimers();
    // The duration timer runs only while _current is set, since showNext sets it before the start
    // and removeCurrent stops the timer before the reset.
    if (showingOne)
        _durationTimer->start(_current->duration);
    if (inGap)
        _gapTimer->start(kGap);
}

ToastQueue& ToastQueue::instance() {
    static ToastQueue* queue = new ToastQueue(Clock::system());
    return *queue;
}

ToastQueue* ToastQueue::create(QQmlEngine*, QJSEngine*) {
    ToastQueue* queue = &instance();
    // Tells the engine that C++ keeps the object, so it does not delete a queue that instance()
    // still hands out.
    QJSEngine::setObjectOwnership(queue, QJSEngine::CppOwnership);
    return queue;
}

void ToastQueue::show(ToastEntry entry) {
    _queue.append(std::move(entry));
    Q_EMIT waitingChanged();
    if (!_busy)
        showNext();
}

void ToastQueue::show(const QString& message, const QJSValue& options) {
    ToastEntry entry;
    entry.message = message;
    if (options.isObject()) {
        entry.secondaryText = options.property(QStringLiteral("secondaryText")).toString();
        // toString() of an undefined value gives the text "undefined", which would otherwise
        // appear in the toast.
        if (options.property(QStringLiteral("secondaryText")).isUndefined())
            entry.secondaryText.clear();
        const QJSValue icon = options.property(QStringLiteral("icon"));
        if (icon.isString())
            entry.icon = icon.toString();
        const QJSValue duration = options.property(QStringLiteral("durationMs"));
        // Zero, negative or non-numeric values leave the 3000 ms default; 1500.7 becomes 1500.
        if (duration.isNumber() && duration.toNumber() > 0)
            entry.duration = std::chrono::milliseconds(qint64(duration.toNumber()));
        const QJSValue label = options.property(QStringLiteral("actionLabel"));
        if (label.isString())
            entry.actionLabel = label.toString();
        QJSValue action = options.property(QStringLiteral("onAction"));
        if (action.isCallable())
            entry.onAction = [action]() mutable { action.call(); };
    }
    show(std::move(entry));
}

void ToastQueue::showSuccess(const QString& message, const QString& secondaryText) {
    show(ToastEntry{message, secondaryText, QStringLiteral("success")});
}

void ToastQueue::showError(const QString& message, const QString& secondaryText) {
    show(ToastEntry{message, secondaryText, QStringLiteral("error")});
}

void ToastQueue::showWarning(const QString& message, const QString& secondaryText) {
    show(ToastEntry{message, secondaryText, QStringLiteral("warning")});
}

void ToastQueue::showInfo(const QString& message) {
    show(ToastEntry{message, QString(), QStringLiteral("info")});
}

void ToastQueue::triggerAction(int serial) {
    if (!_current || serial != _serial)
        return;
    // Taken out first: an action that asks for another toast only queues it,
    // and a second tap finds nothing to run.
    std::function<void()> action = std::move(_current->onAction);
    _current->onAction = nullptr;
    if (action)
        action();
    removeCurrent();
}

void ToastQueue::showNext() {
    if (_queue.isEmpty()) {
        // _busy falls here alone, so the queue becomes idle only once a gap has run out with
        // nothing waiting.
        _busy = false;
        return;
    }
    _busy = true;
    _current = std::make_unique<ToastEntry>(_queue.takeFirst());
    ++_serial;
    Q_EMIT waitingChanged();
    Q_EMIT currentChanged();
    _durationTimer->start(_current->duration);
}

void ToastQueue::removeCurrent() {
    if (!_current)
        return;
    _durationTimer->stop();
    _current.reset();
    // Sent after the reset, so the getters already answer with empty texts and 0.
    Q_EMIT currentChanged();
    _gapTimer->start(kGap);
}

QString ToastQueue::message() const {
    return _current ? _current->message : QString();
}

QString ToastQueue::secondaryText() const {
    return _current ? _current->secondaryText : QString();
}

QString ToastQueue::icon() const {
    return _current ? _current->icon : QString();
}

QString ToastQueue::actionLabel() const {
    return _current ? _current->actionLabel : QString();
}

int ToastQueue::durationMs() const {
    return _current ? int(_current->duration.count()) : 0;
}

#include "moc_toast_queue.cpp"
