/*
 * Runs the playback behind one player page: a launch record or a local path becomes a request, and
 * begin() builds the controllers that play it, handing them callbacks that lead back here for the
 * next episode and for closing. The getters read through the current controllers, which are null
 * before a start and after a release, so they fall back to empty values then. Leaving is
 * asynchronous, and released() is the sign that it has finished.
 */
#include "features/player/player_page_session.h"

#include "core/logging/app_logger.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/player_launcher.h"
#include "features/player/player_page_controllers.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/toast_queue.h"

namespace {

// Returned by reference so that the setter writes the very pointer scope() reads; null means the
// application's scope is used.
ProviderScope*& testScope() {
    static ProviderScope* scope = nullptr;
    return scope;
}

}  // namespace

PlayerPageSession::PlayerPageSession(QObject* parent) : QObject(parent) {}

PlayerPageSession::~PlayerPageSession() {
    // Cut before the controllers go, so a state change during their teardown cannot signal from a
    // session that is half destroyed.
    for (const auto& subscription : std::as_const(_stateSubscriptions))
        disconnect(subscription);
    // A page torn down without leaving: the controllers send the stop
    // report from the cached stop data and release the engine themselves.
    delete _controllers.data();
}

void PlayerPageSession::setScopeForTesting(ProviderScope* scope) {
    testScope() = scope;
}

// Null until an AppScope exists, unless a test scope is set, so callers check the result.
ProviderScope* PlayerPageSession::scope() const {
    if (testScope())
        return testScope();
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

void PlayerPageSession::setRecord(const QVariantMap& record) {
    if (_record == record)
        return;
    // Stored even when it opens nothing: before completion componentComplete() opens it, and once
    // a playback has begun a new record leaves that one running.
    _record = record;
    Q_EMIT recordChanged();
    // A record given after the page was built opens it then (once).
    if (_complete && !_controllers && !_released && !_begun)
        openRecord();
}

MpvController* PlayerPageSession::engine() const {
    return _controllers ? qobject_cast<MpvController*>(_controllers->engine()) : nullptr;
}

QString PlayerPageSession::itemId() const {
    return _controllers ? _controllers->request().record.itemId : QString();
}

QString PlayerPageSession::errorText() const {
    ProviderScope* s = scope();
    return s && _controllers ? s->read(playerErrorProvider).state().initErrorText() : QString();
}

QString PlayerPageSession::errorType() const {
    ProviderScope* s = scope();
    return s && _controllers ? s->read(playerErrorProvider).state().typeName() : QString();
}

bool PlayerPageSession::initialized() const {
    ProviderScope* s = scope();
    return s && _controllers && s->read(playerErrorProvider).state().isInitialized;
}

// A request waiting under the record's id is taken whole, since it can carry a future or a media
// item; without an id, or when nothing waits there, it is rebuilt from the map.
PlayerPageRequest PlayerPageSession::requestFromRecord(const QVariantMap& record) {
    const QVariant waiting = record.value(QStringLiteral("pageRequestId"));
    if (waiting.isValid()) {
        if (std::optional<PlayerPageRequest> request =
                PlayerPageRequests::take(waiting.toLongLong()))
            return std::move(*request);
    }
    PlayerPageRequest request;
    request.record = LaunchRecord::fromMap(record);
    // A record with only the path "/a/b.mkv" gets "/a/b.mkv" as its item id too.
    if (request.record.itemId.isEmpty() && request.record.localFilePath)
        request.record.itemId = *request.record.localFilePath;
    request.orientationHint = request.record.orientationHint;
    request.forceLandscape = record.value(QStringLiteral("forceLandscape")).toBool();
    return request;
}

void PlayerPageSession::componentComplete() {
    _complete = true;
    openRecord();
}

void PlayerPageSession::openRecord() {
    PlayerPageRequest request = requestFromRecord(_record);
    // Leaves _begun false, so a later record can still open the page.
    if (!request.record.showsPlayerPage())
        return;
    begin(std::move(request));
}

void PlayerPageSession::listenToStates() {
    // begin() runs again for each next episode; a second connection would emit stateChanged twice
    // per change.
    if (!_stateSubscriptions.isEmpty())
        return;
    ProviderScope* s = scope();
    if (!s)
        return;
    _stateSubscriptions << connect(&s->read(playerErrorProvider),
                                   &PlayerErrorNotifier::stateChanged, this,
                                   &PlayerPageSession::stateChanged);
}

void PlayerPageSession::begin(PlayerPageRequest request) {
    ProviderScope* s = scope();
    if (!s) {
        AppLogger::player().warning(QStringLiteral("播放器页面没有可用的应用作用域"));
        return;
    }
    // Set only once a scope is there, so an attempt without one does not use up the single
    // opening.
    _begun = true;
    listenToStates();
    PlayerPageControllers::Options options;
    options.playerWindow = PlayerLauncher::isPlayerProcess();
    // The controllers keep these callbacks, so they hold a guarded pointer and do nothing once the
    // session is gone.
    const QPointer<PlayerPageSession> self(this);
    options.replaceWithEpisode = [self](PlayerPageRequest next) {
        if (self)
            self->replaceWith(std::move(next));
    };
    options.closePage = [self] {
        if (self)
            Q_EMIT self->closeRequested();
    };
    options.showErrorToast = [](QString text) { ToastQueue::instance().showError(text); };
    options.showToast = [](QString message, QString secondary) {
        ToastEntry entry;
        entry.message = std::move(message);
        entry.secondaryText = std::move(secondary);
        entry.icon = QStringLiteral("info");
        ToastQueue::instance().show(std::move(entry));
    };
    auto* controllers = new PlayerPageControllers(*s, std::move(request), std::move(options), this);
    _controllers = controllers;
    // Listeners learn of the new engine before start() runs; _controllers is already set because
    // engine() reads through it.
    Q_EMIT engineChanged();
    Q_EMIT stateChanged();
    controllers->start();
}

// Reached through the old controllers' own callback, hence deleteLater: deleting them at once
// would destroy the object still calling. After a release the next episode is dropped.
void PlayerPageSession::replaceWith(PlayerPageRequest request) {
    // The old playback has left (its stop sent, its engine released).
    if (_controllers)
        _controllers->deleteLater();
    _controllers = nullptr;
    Q_EMIT engineChanged();
    if (_released)
        return;
    begin(std::move(request));
}

void PlayerPageSession::openLocalFile(const QString& path) {
    if (_controllers) {
        _controllers->deleteLater();
        _controllers = nullptr;
    }
    PlayerPageRequest request;
    request.record.itemId = path;
    request.record.localFilePath = path;
    begin(std::move(request));
}

void PlayerPageSession::retry() {
    if (_controllers)
        fireAndForget(_controllers->retry(), AppLogger::player(), QStringLiteral("重试播放失败"));
}

void PlayerPageSession::release() {
    // Set before the wait, so neither a new record nor a next episode starts a playback while the
    // old one is leaving.
    _released = true;
    if (!_controllers) {
        Q_EMIT released();
        return;
    }
    const QPointer<PlayerPageSession> self(this);
    QPointer<PlayerPageControllers> controllers = _controllers;
    // The pointers go in as parameters because a coroutine copies those into its frame; captures
    // would die with the temporary lambda at the first suspension.
    fireAndForget(
        [](QPointer<PlayerPageControllers> leaving,
           QPointer<PlayerPageSession> session) -> QCoro::Task<> {
            if (leaving) {
                auto left = leaving->leave();
                co_await std::move(left);
            }
            if (!session)
                co_return;
            // Read again after the wait, since a change of episode may have cleared or replaced it
            // meanwhile.
            if (session->_controllers)
                session->_controllers->deleteLater();
            session->_controllers = nullptr;
            Q_EMIT session->engineChanged();
            Q_EMIT session->released();
        }(controllers, self),
        AppLogger::player(), QStringLiteral("释放播放器失败"));
}
