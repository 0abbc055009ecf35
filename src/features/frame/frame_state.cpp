/*
 * Feeds provider state to QML as read-only properties. The getters cache nothing: each reads its
 * provider through the scope when called, and the constructor only forwards the providers' change
 * signals so that bindings ask again. Without a scope nothing is connected and the getters answer
 * with fixed defaults. The drawer's sign-out shares no state with this; it checks the answer, asks
 * the drawer to close and then runs a stored callback.
 */
#include "features/frame/frame_state.h"

#include <QQmlEngine>

#include "core/logging/app_logger.h"
#include "core/providers/backdrop_notifier.h"
#include "core/providers/play_on_device_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_notifier.h"
#include "core/providers/update_providers.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/fire_and_forget.h"
#include "shared/ui/app_scope.h"

FrameState::FrameState(ProviderScope* scope, QObject* parent) : QObject(parent), _scope(scope) {
    if (!_scope) {
        return;
    }
    connect(&_scope->read(playOnDeviceProvider), &NotifierBase::stateChanged, this,
            &FrameState::castingChanged);
    connect(&_scope->read(enableBackdropsProvider), &NotifierBase::stateChanged, this,
            &FrameState::backdropsEnabledChanged);
    // Update phase and latest release share one signal, so a change in either makes QML read all
    // the update properties again.
    connect(&_scope->read(updateServiceProvider), &UpdateService::changed, this,
            &FrameState::updateChanged);
    connect(&_scope->read(latestReleaseProvider), &NotifierBase::stateChanged, this,
            &FrameState::updateChanged);
    connect(&_scope->read(serverProvider), &NotifierBase::stateChanged, this,
            &FrameState::serverNameChanged);
}

FrameState* FrameState::create(QQmlEngine*, QJSEngine*) {
    AppScope* app = AppScope::instance();
    // No parent is set because the QML engine takes ownership of the singleton that create()
    // returns.
    return new FrameState(app ? &app->scope() : nullptr);
}

bool FrameState::casting() const {
    return _scope && _scope->read(playOnDeviceProvider).state().isCasting;
}

bool FrameState::backdropsEnabled() const {
    // The only flag here that is true without a scope.
    return !_scope || _scope->read(enableBackdropsProvider).isEnabled();
}

QString FrameState::updatePhase() const {
    return _scope ? _scope->read(updateServiceProvider).phaseName() : QStringLiteral("idle");
}

double FrameState::updateProgress() const {
    return _scope ? _scope->read(updateServiceProvider).progress() : 0.0;
}

bool FrameState::hasRelease() const {
    return _scope && _scope->read(latestReleaseProvider).hasRelease();
}

QString FrameState::releaseVersion() const {
    return _scope ? _scope->read(latestReleaseProvider).version() : QString();
}

QString FrameState::serverName() const {
    return _scope ? _scope->read(serverProvider).state().serverNameText() : QString();
}

// The scope is looked up when the logout runs, not at construction; with no AppScope by then the
// callback does nothing.
DrawerViewModel::DrawerViewModel(QObject* parent)
    : DrawerViewModel(
          [] {
              if (AppScope* app = AppScope::instance()) {
                  fireAndForget(app->scope().read(userProvider).logout(), AppLogger::ui(),
                                QStringLiteral("logout failed"), LogLevel::Warning);
              }
          },
          parent) {}

DrawerViewModel::DrawerViewModel(std::function<void()> logout, QObject* parent)
    : QObject(parent), _logout(std::move(logout)) {}

void DrawerViewModel::signOutAnswered(const QVariant& answer, bool hasValue) {
    // The type is tested because toBool() also converts other values: the number 1 or the string
    // "yes" would otherwise sign the user out.
    if (!hasValue || answer.typeId() != QMetaType::Bool || !answer.toBool()) {
        return;
    }
    Q_EMIT closeRequested();
    if (_logout) {
        _logout();
    }
}

QVariant FrameState::release() const {
    // The release is dereferenced below, so its presence is checked first; QML gets an invalid
    // QVariant otherwise.
    if (!_scope || !_scope->read(latestReleaseProvider).hasRelease())
        return QVariant();
    return QVariant::fromValue(*_scope->read(latestReleaseProvider).state().release);
}

#include "moc_frame_state.cpp"
