/*
 * Resolves each QML property by reading one provider from the scope given at construction, and
 * keeps track of the single live instance for the whole process. Start-up constructs the object
 * first; after that instance() and create() find it through a guarded pointer. The getters cache
 * nothing themselves: the scope holds the objects, and this class only passes on their addresses.
 */
#include "shared/ui/app_scope.h"

#include <QPointer>
#include <QQmlEngine>
#include <stdexcept>

#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/future_items_row.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/resume_history_notifier.h"
#include "core/providers/search_history_notifier.h"
#include "core/providers/search_notifier.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_notifier.h"
#include "core/providers/settings_providers.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/providers/theme_providers.h"
#include "core/providers/user_avatar_refresh_notifier.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/display_settings_store.h"
#include "core/settings/playback_settings_store.h"
#include "core/settings/subtitle_settings_store.h"

namespace {
// A QPointer turns null by itself when its object is destroyed. That lets a new AppScope be made
// once the old one is gone, and keeps instance() from returning a dangling pointer.
QPointer<AppScope> g_instance;
}

// Keeps only the address of `scope`, so the scope must outlive this object and every getter call.
AppScope::AppScope(ProviderScope& scope, QObject* parent) : QObject(parent), _scope(&scope) {
    // Checked before the assignment, so a refused second instance leaves the first one registered.
    if (g_instance) {
        throw std::logic_error("AppScope: a second instance in one process");
    }
    g_instance = this;
}

// Nothing to undo here: the guarded pointer clears itself, and the notifiers stay with the scope.
AppScope::~AppScope() = default;

// The pattern of all the getters: read() yields a reference, so the pointer is never null and the
// caller must not delete it. The getter is const, yet the notifier it hands out can be changed.
NetworkErrorNotifier* AppScope::networkError() const {
    return &_scope->read(networkErrorProvider);
}
ConnectivityNotifier* AppScope::connectivity() const {
    return &_scope->read(connectivityProvider);
}
MaintenanceModeNotifier* AppScope::maintenance() const {
    return &_scope->read(maintenanceModeProvider);
}
LayoutModeNotifier* AppScope::layoutMode() const {
    return &_scope->read(layoutModeProvider);
}
AddServerModeNotifier* AppScope::addServerMode() const {
    return &_scope->read(addServerModeProvider);
}
ShellCommandNotifier* AppScope::shellCommand() const {
    return &_scope->read(shellCommandProvider);
}
FullscreenNotifier* AppScope::fullscreen() const {
    return &_scope->read(fullscreenStateProvider);
}
UserAvatarRefreshNotifier* AppScope::avatarRefresh() const {
    return &_scope->read(userAvatarRefreshProvider);
}
ConnectionStateNotifier* AppScope::webSocketConnection() const {
    return &_scope->read(webSocketConnectionStateProvider);
}
// This is the store; the notifier over the display preferences comes from another provider, in
// display().
DisplaySettingsStore* AppScope::displaySettings() const {
    return &_scope->read(displaySettingsStoreProvider);
}
PlaybackSettingsStore* AppScope::playbackSettings() const {
    return &_scope->read(playbackSettingsStoreProvider);
}
// Reads the store's provider, while subtitleSettings() reads the notifier's. The two return
// different types and are not interchangeable.
SubtitleSettingsStore* AppScope::subtitleSettingsStore() const {
    return &_scope->read(subtitleSettingsStoreProvider);
}
DanmakuSettings* AppScope::danmakuSettings() const {
    return &_scope->read(danmakuSettingsProvider);
}
UserNotifier* AppScope::user() const {
    return &_scope->read(userProvider);
}
ServerNotifier* AppScope::server() const {
    return &_scope->read(serverProvider);
}
ServerConfigNotifier* AppScope::serverConfigs() const {
    return &_scope->read(serverConfigsProvider);
}
ActiveServerNotifier* AppScope::activeServer() const {
    return &_scope->read(activeServerProvider);
}
LibrariesNotifier* AppScope::libraries() const {
    return &_scope->read(librariesProvider);
}
HeroItemsNotifier* AppScope::heroItems() const {
    return &_scope->read(heroItemsProvider);
}
ResumeItemsNotifier* AppScope::resumeItems() const {
    return &_scope->read(resumeItemsProvider);
}
// This getter and the three after it return the same type and differ only in the provider they
// read. A mixed-up provider would still compile and would show the wrong row.
FutureItemsRow* AppScope::nextUp() const {
    return &_scope->read(nextUpRowProvider);
}
FutureItemsRow* AppScope::resumeMovies() const {
    return &_scope->read(resumeMoviesRowProvider);
}
FutureItemsRow* AppScope::resumeEpisodes() const {
    return &_scope->read(resumeEpisodesRowProvider);
}
FutureItemsRow* AppScope::resumeAudio() const {
    return &_scope->read(resumeAudioRowProvider);
}
LatestInvalidationNotifier* AppScope::latestInvalidation() const {
    return &_scope->read(latestInvalidationProvider);
}
// The provider's name differs from the property's here: it is the one for library cache
// invalidation, separate from the one behind latestInvalidation().
LibraryInvalidationNotifier* AppScope::libraryInvalidation() const {
    return &_scope->read(libraryCacheInvalidationProvider);
}
ItemRemovedNotifier* AppScope::itemRemoved() const {
    return &_scope->read(itemRemovedProvider);
}
HomescreenConfigNotifier* AppScope::homescreenConfig() const {
    return &_scope->read(homescreenConfigProvider);
}

// Reads displaySettingsProvider, although the property named displaySettings is served by
// displaySettingsStoreProvider.
DisplaySettingsNotifier* AppScope::display() const {
    return &_scope->read(displaySettingsProvider);
}
ThemeModeNotifier* AppScope::themeMode() const {
    return &_scope->read(themeModeProvider);
}
LocaleNotifier* AppScope::locale() const {
    return &_scope->read(localeProvider);
}
ResolvedDateTimeLocaleNotifier* AppScope::dateTimeLocale() const {
    return &_scope->read(resolvedDateTimeLocaleProvider);
}
SubtitleSettingsNotifier* AppScope::subtitleSettings() const {
    return &_scope->read(subtitleSettingsProvider);
}
ImageCacheLimitNotifier* AppScope::imageCacheLimit() const {
    return &_scope->read(imageCacheLimitMbProvider);
}
SettingsSelectedCategoryNotifier* AppScope::settingsCategory() const {
    return &_scope->read(settingsSelectedCategoryProvider);
}

// Null before start-up has made the object and again after its destruction, so C++ callers have to
// allow for that.
AppScope* AppScope::instance() {
    return g_instance.data();
}

// The QML engine calls this when it first needs the singleton. Neither argument is used, since the
// object already exists. Start-up must therefore construct the AppScope before it loads QML that
// names it.
AppScope* AppScope::create(QQmlEngine*, QJSEngine*) {
    if (!g_instance) {
        throw std::logic_error("AppScope: QML asked for the scope before start-up made it");
    }
    // C++ owns it: the engine must not delete it with itself.
    QQmlEngine::setObjectOwnership(g_instance.data(), QQmlEngine::CppOwnership);
    // Hands out the very object that instance() returns, so QML and C++ share one set of
    // notifiers.
    return g_instance.data();
}

// Like the getters above, this reads through the scope on each call and keeps no pointer of its
// own.
ResumeHistoryNotifier* AppScope::resumeHistory() const {
    return &_scope->read(resumeHistoryProvider);
}
SearchNotifier* AppScope::search() const {
    return &_scope->read(searchProvider);
}
SearchHistoryNotifier* AppScope::searchHistory() const {
    return &_scope->read(searchHistoryProvider);
}

#include "moc_app_scope.cpp"
