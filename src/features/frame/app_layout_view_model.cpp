/*
 * Keeps the frame's navigation state and decides what a back press, a navigation tap, a shell
 * command or a return to the foreground does. The setters drop unchanged values and signal after
 * storing, and the index and drawer entry are computed on demand from mode, page and route.
 * Outside effects go through the callbacks in Services, which are tested before use and may be
 * left empty. Constructed from a scope, the model gets callbacks bound to that scope and also
 * listens for shell commands; constructed from bare Services, it does not.
 */
#include "features/frame/app_layout_view_model.h"

#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/providers/user_notifier.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/frame/frame_rules.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/toast_queue.h"

namespace {

// In microseconds, the unit of the clock reading it is compared with.
constexpr qint64 kExitWindowUs = 2'000'000;

// The callbacks may be called after the scope is gone, so they hold it through a QPointer and then
// do nothing or answer false. The clock is a plain reference without such a guard and must outlive
// the view model.
AppLayoutViewModel::Services servicesOf(ProviderScope& scope) {
    QPointer<ProviderScope> guarded(&scope);
    return AppLayoutViewModel::Services{
        scope.read(clockProvider),
        [](const QString& message) {
            // Without the catalogue the id comes back unchanged: nothing to show.
            if (message.isEmpty() || message == QLatin1String("commonPressAgainToExit")) {
                return false;
            }
            ToastEntry entry;
            entry.message = message;
            entry.duration = std::chrono::milliseconds(2000);
            ToastQueue::instance().show(std::move(entry));
            return true;
        },
        [guarded] {
            return guarded && guarded->read(settingsSelectedCategoryProvider).state().hasSelection;
        },
        [guarded] {
            if (guarded) {
                guarded->read(settingsSelectedCategoryProvider).clear();
            }
        },
        [guarded] {
            if (!guarded) {
                return;
            }
            // Started one after the other; none is waited for.
            fireAndForget(guarded->read(resumeItemsProvider).refresh(), AppLogger::ui(),
                          QStringLiteral("resume refresh failed"), LogLevel::Warning);
            fireAndForget(guarded->read(librariesProvider).refresh(), AppLogger::ui(),
                          QStringLiteral("libraries refresh failed"), LogLevel::Warning);
            fireAndForget(guarded->read(heroItemsProvider).refresh(), AppLogger::ui(),
                          QStringLiteral("hero refresh failed"), LogLevel::Warning);
            guarded->invalidate(nextUpProvider);
            guarded->invalidate(userProvider);
        }};
}

}  // namespace

AppLayoutViewModel::AppLayoutViewModel(QObject* parent)
    : AppLayoutViewModel(AppScope::instance()->scope(), parent) {}

// The delegated constructor has filled the services before the command connection is made.
AppLayoutViewModel::AppLayoutViewModel(ProviderScope& scope, QObject* parent)
    : AppLayoutViewModel(servicesOf(scope), parent) {
    followShellCommands(scope);
}

AppLayoutViewModel::AppLayoutViewModel(Services services, QObject* parent)
    : QObject(parent), _s(std::move(services)) {}

AppLayoutViewModel::~AppLayoutViewModel() = default;

void AppLayoutViewModel::followShellCommands(ProviderScope& scope) {
    ShellCommandNotifier& commands = scope.read(shellCommandProvider);
    // With this as context object, the connection ends with the view model; the captured notifier
    // is also the sender, so it exists whenever the lambda runs.
    connect(&commands, &NotifierBase::stateChanged, this, [this, &commands] {
        // Outside mobile mode the command stays in the notifier untouched. The second test also
        // ends the nested call if clearing the command signals a state change.
        if (!_mobileMode || !commands.state().hasCommand()) {
            return;
        }
        // Whatever the command holds, the shell shows its settings page.
        commands.clear();
        // The command is cleared first, so listeners to the page switch no longer find it pending.
        // If settings is already shown, the command is still used up but no page signal follows.
        setMobilePage(ShellCommand::kSettingsPage);
    });
}

// The mode selects whether the page or the route drives navigationIndex() and drawerRoute(), so
// both must be read again; the one navigationIndexChanged signal covers them.
void AppLayoutViewModel::setMobileMode(bool on) {
    if (on == _mobileMode) {
        return;
    }
    _mobileMode = on;
    Q_EMIT mobileModeChanged();
    Q_EMIT navigationIndexChanged();
}

void AppLayoutViewModel::setCurrentRoute(const QString& route) {
    if (route == _currentRoute) {
        return;
    }
    _currentRoute = route;
    Q_EMIT currentRouteChanged();
    // Also serves drawerRoute, which can change while the index does not: going from "home" to
    // some other page's name keeps index 0.
    Q_EMIT navigationIndexChanged();
}

void AppLayoutViewModel::setDrawerOpen(bool open) {
    if (open == _drawerOpen) {
        return;
    }
    _drawerOpen = open;
    Q_EMIT drawerOpenChanged();
}

void AppLayoutViewModel::setMediaExpanded(bool expanded) {
    if (expanded == _mediaExpanded) {
        return;
    }
    _mediaExpanded = expanded;
    Q_EMIT mediaExpandedChanged();
}

int AppLayoutViewModel::navigationIndex() const {
    return frame::navigationIndex(_mobileMode, _mobilePage, _currentRoute);
}

QString AppLayoutViewModel::drawerRoute() const {
    if (_mobileMode) {
        return frame::routeOfMobilePage(_mobilePage);
    }
    // A route without a navigation item of its own is returned as it is, although
    // navigationIndex() counts it as 0.
    return _currentRoute.isEmpty() ? QStringLiteral("home") : _currentRoute;
}

void AppLayoutViewModel::setMobilePage(int index) {
    // Keeps the page within 0 to 2, which backPressed() and routeOfMobilePage() rely on. Repeating
    // the current page sends no signal.
    if (index == _mobilePage || index < 0 || index > 2) {
        return;
    }
    _mobilePage = index;
    Q_EMIT mobilePageChanged();
    Q_EMIT navigationIndexChanged();
    // Sent last, when the page is stored and both properties have been announced.
    Q_EMIT mobilePageSwitched(index);
}

void AppLayoutViewModel::navigationTapped(int index) {
    if (!_mobileMode || index == navigationIndex()) {
        return;
    }
    setMobilePage(index);
}

QString AppLayoutViewModel::backPressed() {
    // Changes nothing here: the flag stays set until the view closes the drawer and reports it
    // through setDrawerOpen(). A remembered press survives this step.
    if (_drawerOpen) {
        return QString::fromLatin1(kCloseDrawer);
    }
    if (_mobilePage == 2 && _s.categorySelected && _s.categorySelected()) {
        if (_s.clearCategory) {
            _s.clearCategory();
        }
        // Forgetting the press means that the next one on home warns again instead of leaving,
        // even within the window.
        _lastBackPressUs.reset();
        return QString();
    }
    if (_mobilePage != 0) {
        setMobilePage(0);
        _lastBackPressUs.reset();
        return QString();
    }
    const qint64 now = _s.clock.microsecondsSinceEpoch();
    // With a first press at 10.0 s, one at 11.9 s is 1,900,000 us later and asks to exit. One at
    // 12.0 s reaches the limit, counts as a first press and starts a new window.
    if (!_lastBackPressUs || now - *_lastBackPressUs >= kExitWindowUs) {
        _lastBackPressUs = now;
        if (_s.toast) {
            _s.toast(qtTrId("commonPressAgainToExit"));
        }
        return QString();
    }
    // The remembered time stays, so if the app keeps running, a further press inside the same
    // window asks again.
    Q_EMIT exitRequested();
    return QString();
}

// Leaves the remembered press alone, and an open drawer wins even when the navigator could pop.
QString AppLayoutViewModel::wideBackRequested(bool canPop) const {
    if (_drawerOpen) {
        return QString::fromLatin1(kCloseDrawer);
    }
    return canPop ? QString::fromLatin1(kPop) : QString();
}

QString AppLayoutViewModel::lifecycleName(int applicationState) {
    switch (Qt::ApplicationState(applicationState)) {
        case Qt::ApplicationActive:
            return QStringLiteral("resumed");
        case Qt::ApplicationInactive:
            return QStringLiteral("inactive");
        case Qt::ApplicationHidden:
            return QStringLiteral("hidden");
        case Qt::ApplicationSuspended:
            return QStringLiteral("paused");
    }
    // Reached by a number that matches none of the four Qt states.
    return QStringLiteral("detached");
}

void AppLayoutViewModel::lifecycleChanged(const QString& state) {
    AppLogger::general().info(QStringLiteral("App lifecycle: ") + state);
    // The comparison is exact, so the caller must pass the spelling lifecycleName() returns. Every
    // state is logged, but just this one in mobile mode refreshes.
    if (state == QLatin1String("resumed") && _mobileMode && _s.refreshOnResume) {
        _s.refreshOnResume();
    }
}

#include "moc_app_layout_view_model.cpp"
