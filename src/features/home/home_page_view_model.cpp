/*
 * Holds the state of the home page's frame, passes its navigation on as signals and starts
 * playback. The frame getters are computed on each read from the width, the TV mode and the
 * display settings, and frameChanged tells QML to read them again. After playback, or when a page
 * above returns, a HomeRefreshSchedule created in setUp() is asked to refresh the home data.
 * Failures of the first backdrops become a toast, while those of playback go to fireAndForget().
 */
#include "home_page_view_model.h"

#include "core/logging/app_logger.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/layout_mode.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "home_refresh.h"
#include "home_types.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"
#include "shared/widgets/backdrops.h"

HomePageViewModel::HomePageViewModel(QObject* parent) : QObject(parent) {}

HomePageViewModel::HomePageViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    setUp(scope);
}

HomePageViewModel::~HomePageViewModel() = default;

// Does nothing when the constructor was already given a scope, so setUp() does not connect the
// signals twice.
void HomePageViewModel::componentComplete() {
    if (!_scope) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void HomePageViewModel::setUp(ProviderScope& scope) {
    _scope = &scope;
    _refresh = std::make_unique<HomeRefreshSchedule>(scope);
    // Continue watching starts loading with the page.
    scope.read(resumeItemsProvider);
    // The getters store nothing, so their sources have to announce changes: the settings for
    // extendBody() and the process-wide layout mode for the phone frame.
    connect(&scope.read(displaySettingsProvider), &DisplaySettingsNotifier::stateChanged, this,
            &HomePageViewModel::frameChanged);
    connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this,
            &HomePageViewModel::frameChanged);
}

// TV mode overrides the width: a mobile width gives the phone frame with `tvMode` false and the
// other frame with it true.
bool HomePageViewModel::usesPhoneFrame(double width, bool tvMode) {
    return ResponsiveUtils::isMobile(width) && !tvMode;
}

void HomePageViewModel::setWidth(double width) {
    if (width == _width) {
        return;
    }
    _width = width;
    Q_EMIT frameChanged();
}

bool HomePageViewModel::phoneFrame() const {
    return usesPhoneFrame(_width, ResponsiveUtils::isTVMode());
}

// False in the phone frame whatever the hero setting says, and also before a scope is bound or the
// settings have a value.
bool HomePageViewModel::extendBody() const {
    if (phoneFrame() || !_scope) {
        return false;
    }
    const auto& state = _scope->read(displaySettingsProvider).state();
    return state.value && state.value->enableHomeHero;
}

// The exact opposite of extendBody(): with the hero on outside the phone frame the scaffold loads
// no backdrops, and in any other case it does.
bool HomePageViewModel::scaffoldLoadsBackdrops() const {
    return !extendBody();
}

void HomePageViewModel::setSelectedTab(int tab) {
    // Setting the current tab again sends no signal, so a view that writes back the value it was
    // just given causes no further round.
    if (tab == _selectedTab) {
        return;
    }
    _selectedTab = tab;
    Q_EMIT selectedTabChanged();
}

void HomePageViewModel::setSelectedPhonePage(int page) {
    if (page == _selectedPhonePage) {
        return;
    }
    _selectedPhonePage = page;
    Q_EMIT selectedPhonePageChanged();
}

void HomePageViewModel::navigateToDetail(const QVariant& item) {
    if (mediaItemOf(item)) {
        Q_EMIT detailRequested(item);
    }
}

void HomePageViewModel::navigateToLibrary(const QVariant& library) {
    if (mediaLibraryOf(library)) {
        Q_EMIT libraryRequested(library);
    }
}

void HomePageViewModel::pageReturned() {
    // There is no schedule until setUp() has run, so a return before that is ignored.
    if (_refresh) {
        _refresh->schedule();
    }
}

void HomePageViewModel::loadStartBackdrops(QObject* backdrops) {
    // A null or an object of another class gives a null target, and the load then does nothing.
    // The QPointer also covers a target destroyed before the function runs.
    QPointer<Backdrops> target = qobject_cast<Backdrops*>(backdrops);
    runStartBackdrops([target] {
        if (target) {
            target->loadBackdrops({QStringLiteral("Movie"), QStringLiteral("Series")});
        }
    });
}

// Catches only what `load` throws while it is being called; a failure in work it leaves running
// does not arrive here. Without a scope there is no locale to read, so the toast falls back to
// English.
void HomePageViewModel::runStartBackdrops(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::exception& error) {
        AppLogger::ui().warning(QStringLiteral("背景图加载失败"), error);
        const AppLocalizations texts =
            _scope ? AppLocalizations(_scope->read(localeProvider).interfaceLocaleCode())
                   : AppLocalizations::english();
        Q_EMIT errorToast(texts.commonLoadFailed());
    }
}

void HomePageViewModel::navigateToPlayer(const QVariant& item) {
    fireAndForget(play(item), AppLogger::ui(), QStringLiteral("HomePage navigate to player failed"),
                  LogLevel::Error);
}

// Takes the QVariant by value so that it lives in the coroutine. If opening fails, the exception
// leaves before the refresh steps and goes to the fireAndForget() in navigateToPlayer().
QCoro::Task<> HomePageViewModel::play(QVariant value) {
    const auto item = mediaItemOf(value);
    QPointer<HomePageViewModel> self(this);
    QPointer<ProviderScope> scope = _scope;
    if (!item || !scope) {
        co_return;
    }
    // Shared ownership keeps the launcher alive across the wait below, even if the scope is
    // destroyed meanwhile.
    std::shared_ptr<PlaybackLauncher> launcher = scope->readShared(playbackLauncherProvider);
    PlaybackOpenRequest request;
    request.itemId = item->id;
    // The prefetch is started before open() is called, and its result travels with the request.
    request.prefetchFuture = launcher->prefetch(item->id);
    // Without user data the request keeps its default start position.
    if (const auto userData = item->userData()) {
        request.startPositionTicks = userData->playbackPositionTicks;
    }
    request.mediaItem = *item;
    QCoro::Task<> opening = launcher->open(std::move(request));
    co_await std::move(opening);
    // Scope and page are tested separately because either may be gone. The invalidation needs only
    // the scope and still happens after the page is destroyed, while the schedule belongs to the
    // page.
    if (scope) {
        HomeRefreshSchedule::invalidateAfterPlayback(*scope);
    }
    if (self && self->_refresh) {
        self->_refresh->schedule();
    }
}

#include "moc_home_page_view_model.cpp"
