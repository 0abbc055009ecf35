/*
 * Feeds the header from three notifiers of one provider scope: the user, the avatar refresh and
 * the fullscreen state. The getters keep no copy and read the scope afresh, so whoever reacts to a
 * signal finds the current state. Fullscreen changes go through a FullscreenToggle built on the
 * same notifier that isFullscreen() reads, so a toggle or sync comes back to the view through that
 * notifier's signal.
 */
#include "features/frame/app_header_view_model.h"

#include <QGuiApplication>

#include "core/api/emby_api.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/user_avatar_refresh_notifier.h"
#include "core/providers/user_notifier.h"
#include "features/frame/frame_rules.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"

namespace {

ProviderScope& appScope() {
    return AppScope::instance()->scope();
}

}  // namespace

AppHeaderViewModel::AppHeaderViewModel(QObject* parent)
    : AppHeaderViewModel(appScope(), WindowControls::current(), parent) {}

AppHeaderViewModel::AppHeaderViewModel(ProviderScope& scope, WindowControls& window,
                                       QObject* parent)
    : QObject(parent),
      _scope(&scope),
      _toggle(std::make_unique<FullscreenToggle>(scope.read(fullscreenStateProvider),
                                                 scope.read(clockProvider), window)) {
    // avatarUrl() depends on the user and on the refresh stamp, so both notifiers end in the one
    // signal its property names.
    connect(&scope.read(userProvider), &NotifierBase::stateChanged, this,
            &AppHeaderViewModel::userChanged);
    connect(&scope.read(userAvatarRefreshProvider), &NotifierBase::stateChanged, this,
            &AppHeaderViewModel::userChanged);
    connect(&scope.read(fullscreenStateProvider), &NotifierBase::stateChanged, this,
            &AppHeaderViewModel::fullscreenChanged);
    // The cast gives null without a GUI application; then there is no foreground signal to follow
    // and just the sync below runs.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) {
                        syncFullscreen();
                    }
                });
    }
    // Comes after the connections, so a state change made here is already passed on.
    syncFullscreen();
}

AppHeaderViewModel::~AppHeaderViewModel() = default;

QString AppHeaderViewModel::userName() const {
    return _scope ? _scope->read(userProvider).state().userName() : QString();
}

QString AppHeaderViewModel::avatarUrl() const {
    // Without a login no picture address is asked for, and the empty string also skips the stamp.
    if (!_scope || !_scope->read(userProvider).state().isLoggedIn) {
        return QString();
    }
    const QString address =
        ImageAddress::withoutAccessToken(_scope->read(embyApiProvider).getUserImageUrl());
    return frame::avatarAddress(address, _scope->read(userAvatarRefreshProvider).stamp());
}

bool AppHeaderViewModel::isFullscreen() const {
    return _scope && _scope->read(fullscreenStateProvider).isFullscreen();
}

// Drops the task on purpose: a QCoro task starts at the call and runs on without its handle.
// Callers that must wait for the end use toggleFullscreenTask().
void AppHeaderViewModel::toggleFullscreen() {
    toggleFullscreenTask();
}

QCoro::Task<> AppHeaderViewModel::toggleFullscreenTask() {
    auto toggle = _toggle->toggle();
    co_await std::move(toggle);
}

void AppHeaderViewModel::syncFullscreen() {
    _toggle->sync();
}

#include "moc_app_header_view_model.cpp"
