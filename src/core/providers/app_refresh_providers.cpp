#include "core/providers/app_refresh_providers.h"

#include "core/api/emby_api.h"
#include "core/cache/media_cache_service.h"
#include "core/cache/reconciliation_service.h"
#include "core/cache/source_context.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/library_row_providers.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/reconciliation_providers.h"
#include "core/utils/fire_and_forget.h"
#include "core/websocket/remote_command_bus.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

// How a refresh ended (a task cannot carry an exception_ptr itself).
struct Outcome {
    std::exception_ptr error;
};

// A row's refresh, awaited; its failure is kept for the caller.
template <typename Row>
QCoro::Task<Outcome> refreshed(std::shared_ptr<Row> row) {
    Outcome outcome;
    try {
        QCoro::Task<> refreshing = row->refresh();
        co_await std::move(refreshing);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

}  // namespace

void ScopeRefreshActions::refreshLibraries() {
    fireAndForget(_scope.read(librariesProvider).refresh(), log(),
                  QStringLiteral("libraries refresh 失败"), LogLevel::Warning);
}

void ScopeRefreshActions::refreshResumeItems() {
    fireAndForget(_scope.read(resumeItemsProvider).refresh(), log(),
                  QStringLiteral("resumeItems refresh 失败"), LogLevel::Warning);
}

void ScopeRefreshActions::refreshHeroItems() {
    fireAndForget(_scope.read(heroItemsProvider).refresh(), log(),
                  QStringLiteral("heroItems refresh 失败"), LogLevel::Warning);
}

void ScopeRefreshActions::invalidateItemLists() {
    _scope.invalidate(latestItemsProvider);
    _scope.invalidate(nextUpProvider);
    for (const FavoriteItemsFamily* favorites : favoriteItemsProviders()) {
        _scope.invalidate(*favorites);
    }
}

void ScopeRefreshActions::invalidateLibraryPages() {
    _scope.read(libraryCacheInvalidationProvider).invalidate();
}

void ScopeRefreshActions::invalidateUser() {
    _scope.invalidate(userProvider);
}

void ScopeRefreshActions::emitItemRemoved(const QString& itemId) {
    _scope.read(itemRemovedProvider).emit(itemId);
}

QCoro::Task<> ScopeRefreshActions::refreshHomeData() {
    QPointer<ProviderScope> scope(&_scope);
    // Started together (each runs to its first request), then awaited.
    QCoro::Task<Outcome> libraries = refreshed(_scope.readShared(librariesProvider));
    QCoro::Task<Outcome> resume = refreshed(_scope.readShared(resumeItemsProvider));
    QCoro::Task<Outcome> hero = refreshed(_scope.readShared(heroItemsProvider));
    std::exception_ptr failure = (co_await std::move(libraries)).error;
    const std::exception_ptr resumeFailure = (co_await std::move(resume)).error;
    const std::exception_ptr heroFailure = (co_await std::move(hero)).error;
    if (!failure) {
        failure = resumeFailure ? resumeFailure : heroFailure;
    }
    if (!scope) {
        co_return;
    }
    // Rebuilt for this owner already when the sign-in changed the user.
    const bool listsRebuilt = _listsRebuiltFor && _listsRebuiltFor == sessionOwner();
    _listsRebuiltFor.reset();
    if (!listsRebuilt) {
        rebuildItemLists();
    }
    invalidateLibraryPages();
    // The layout is per user and server; a sign-in that changed either loads it anew.
    if (_scope.has(homescreenConfigProvider)) {
        HomescreenConfigNotifier& config = _scope.read(homescreenConfigProvider);
        if (config.cacheKey() != config.loadedKey()) {
            _scope.invalidate(homescreenConfigProvider);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void ScopeRefreshActions::rebuildItemLists() {
    _scope.invalidate(latestItemsProvider);
    for (const FutureProvider<QList<domain::MediaItem>>* row :
         {&nextUpProvider, &resumeMoviesProvider, &resumeEpisodesProvider, &resumeAudioProvider}) {
        _scope.invalidate(*row);
    }
    for (const FavoriteItemsFamily* favorites : favoriteItemsProviders()) {
        _scope.invalidate(*favorites);
    }
}

std::optional<RowOwner> ScopeRefreshActions::sessionOwner() const {
    // A client nobody has made holds no sign-in; this does not make it.
    if (!_scope.has(embyApiProvider)) {
        return std::nullopt;
    }
    return rowOwner(_scope.read(embyApiProvider), _scope.read(serverIdContextProvider));
}

void ScopeRefreshActions::forgetPreviousSession() {
    try {
        const std::optional<RowOwner> owner = sessionOwner();
        // The layout first: the home sections never pair the new user's rows
        // with the previous user's layout.
        if (_scope.has(homescreenConfigProvider)) {
            HomescreenConfigNotifier& config = _scope.read(homescreenConfigProvider);
            if (config.cacheKey() != config.loadedKey()) {
                _scope.invalidate(homescreenConfigProvider);
            }
        }
        if (_scope.has(librariesProvider)) {
            _scope.read(librariesProvider).followSession();
        }
        if (_scope.has(resumeItemsProvider)) {
            _scope.read(resumeItemsProvider).followSession();
        }
        if (_scope.has(heroItemsProvider)) {
            _scope.read(heroItemsProvider).followSession();
        }
        // These keep their last list while they load again, and their views
        // hide a list of another owner; they are rebuilt when a signed-in
        // user's lists are held. After a sign-out they hold nobody's (empty,
        // read without asking anything), and the sign-in's refresh loads them.
        _listsRebuiltFor.reset();
        const bool previousWasSomeone = _lastOwner && _lastOwner->has_value();
        if (previousWasSomeone && *_lastOwner != owner) {
            rebuildItemLists();
            for (const LibraryItemsFamily* rows :
                 {&libraryPreviewEpisodesProvider, &libraryRecentEpisodesProvider,
                  &libraryLatestItemsProvider, &libraryResumeItemsProvider}) {
                _scope.invalidate(*rows);
            }
            _scope.invalidate(libraryMovieRecommendationsProvider);
            _listsRebuiltFor = owner;
        }
        _lastOwner = owner;
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("切换用户后清理首页数据失败"), error);
    }
}

QCoro::Task<> ScopeRefreshActions::loadHidePlayedInLatest() {
    std::shared_ptr<DisplaySettingsNotifier> display = _scope.readShared(displaySettingsProvider);
    QCoro::Task<> loading = display->loadHidePlayedInLatestFromServer();
    co_await std::move(loading);
}

namespace {

std::shared_ptr<ScopeRefreshActions> scopeActions(ProviderScope& scope) {
    return std::make_shared<ScopeRefreshActions>(scope);
}

}  // namespace

std::shared_ptr<AppRefreshActions> createAppRefreshActions(ProviderScope& scope) {
    return scopeActions(scope);
}

std::shared_ptr<SignInRefreshes> createSignInRefreshes(ProviderScope& scope) {
    return scopeActions(scope);
}

std::shared_ptr<WebSocketEventHandlerProvider> createWebSocketEventHandler(ProviderScope& scope) {
    // The handler keeps references: its value holds what they point at. A
    // switch re-points the one client the reconciliation reads through, so the
    // handler made first stays valid.
    auto manager = scope.readShared(webSocketManagerProvider);
    auto cache = scope.readShared(cacheServiceProvider);
    auto reconciliation = scope.readShared(reconciliationServiceProvider);
    auto clock = scope.readShared(clockProvider);
    auto actions = scope.readShared(appRefreshActionsProvider);
    auto bus = scope.readShared(remoteCommandBusProvider);
    return std::shared_ptr<WebSocketEventHandlerProvider>(
        new WebSocketEventHandlerProvider(*manager, *cache, *reconciliation, *clock, *actions,
                                          *bus),
        [manager, cache, reconciliation, clock, actions, bus](WebSocketEventHandlerProvider* p) {
            delete p;
        });
}
