/*
 * Gives QML a flat list of named objects, each backed by a getter of the same name that looks its
 * object up in a provider scope. The types are only forward declared here, and the Q_MOC_INCLUDE
 * lines supply the full definitions to the generated meta-object code. A new property therefore
 * needs matching entries in several places: the forward declaration, the moc include, the
 * Q_PROPERTY line, the getter and its definition. C++ code can use the same getters through
 * instance(), or go to the scope directly.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// Names are enough here because the getters return pointers. C++ code that uses what a getter
// returns must include that type's own header, and a type added here needs a Q_MOC_INCLUDE for its
// header, since moc's code needs pointer property types to be complete.
class ActiveServerNotifier;
class AddServerModeNotifier;
class ConnectionStateNotifier;
class ConnectivityNotifier;
class DanmakuSettings;
class DisplaySettingsNotifier;
class DisplaySettingsStore;
class FullscreenNotifier;
// One class serves four properties: nextUp, resumeMovies, resumeEpisodes and resumeAudio.
class FutureItemsRow;
class HeroItemsNotifier;
class HomescreenConfigNotifier;
class ImageCacheLimitNotifier;
class ItemRemovedNotifier;
class LatestInvalidationNotifier;
class LayoutModeNotifier;
class LibrariesNotifier;
class LibraryInvalidationNotifier;
class LocaleNotifier;
class MaintenanceModeNotifier;
class NetworkErrorNotifier;
class PlaybackSettingsStore;
// Not a property type: C++ passes it in and can get it back through scope(), but QML cannot reach
// it.
class ProviderScope;
// This and QQmlEngine appear only in the signature of create().
class QJSEngine;
class QQmlEngine;
class ResolvedDateTimeLocaleNotifier;
class ResumeHistoryNotifier;
class ResumeItemsNotifier;
class SearchHistoryNotifier;
class SearchNotifier;
class ServerConfigNotifier;
class ServerNotifier;
class SettingsSelectedCategoryNotifier;
class ShellCommandNotifier;
class SubtitleSettingsNotifier;
class SubtitleSettingsStore;
class ThemeModeNotifier;
class UserAvatarRefreshNotifier;
class UserNotifier;

// The QML face of the process's provider scope: one singleton, created by
// start-up over the scope it owns, that hands the app-wide notifiers and
// stores to the views as CONSTANT properties (`AppScope.networkError.state`).
// Each is created on first read and lives as long as the scope. What a page
// needs beyond these comes through its view model.
class AppScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("core/providers/display_settings_notifier.h")
    Q_MOC_INCLUDE("core/providers/favorite_providers.h")
    Q_MOC_INCLUDE("core/providers/future_items_row.h")
    Q_MOC_INCLUDE("core/providers/home_row_notifiers.h")
    Q_MOC_INCLUDE("core/providers/homescreen_config_notifier.h")
    Q_MOC_INCLUDE("core/providers/latest_items_providers.h")
    Q_MOC_INCLUDE("core/providers/locale_notifier.h")
    Q_MOC_INCLUDE("core/providers/maintenance_mode_notifier.h")
    Q_MOC_INCLUDE("core/providers/network_error_notifier.h")
    Q_MOC_INCLUDE("core/providers/resume_history_notifier.h")
    Q_MOC_INCLUDE("core/providers/search_history_notifier.h")
    Q_MOC_INCLUDE("core/providers/search_notifier.h")
    Q_MOC_INCLUDE("core/providers/server_config_providers.h")
    Q_MOC_INCLUDE("core/providers/server_notifier.h")
    Q_MOC_INCLUDE("core/providers/shell_notifiers.h")
    Q_MOC_INCLUDE("core/providers/subtitle_settings_notifier.h")
    Q_MOC_INCLUDE("core/providers/theme_providers.h")
    Q_MOC_INCLUDE("core/providers/user_avatar_refresh_notifier.h")
    Q_MOC_INCLUDE("core/providers/user_notifier.h")
    Q_MOC_INCLUDE("core/providers/websocket_providers.h")
    Q_MOC_INCLUDE("core/settings/danmaku_settings.h")
    Q_MOC_INCLUDE("core/settings/display_settings_store.h")
    Q_MOC_INCLUDE("core/settings/playback_settings_store.h")
    Q_MOC_INCLUDE("core/settings/subtitle_settings_store.h")
    Q_PROPERTY(NetworkErrorNotifier* networkError READ networkError CONSTANT)
    Q_PROPERTY(ConnectivityNotifier* connectivity READ connectivity CONSTANT)
    Q_PROPERTY(MaintenanceModeNotifier* maintenance READ maintenance CONSTANT)
    Q_PROPERTY(LayoutModeNotifier* layoutMode READ layoutMode CONSTANT)
    Q_PROPERTY(AddServerModeNotifier* addServerMode READ addServerMode CONSTANT)
    Q_PROPERTY(ShellCommandNotifier* shellCommand READ shellCommand CONSTANT)
    Q_PROPERTY(FullscreenNotifier* fullscreen READ fullscreen CONSTANT)
    Q_PROPERTY(UserAvatarRefreshNotifier* avatarRefresh READ avatarRefresh CONSTANT)
    Q_PROPERTY(ConnectionStateNotifier* webSocketConnection READ webSocketConnection CONSTANT)
    Q_PROPERTY(DisplaySettingsStore* displaySettings READ displaySettings CONSTANT)
    Q_PROPERTY(PlaybackSettingsStore* playbackSettings READ playbackSettings CONSTANT)
    Q_PROPERTY(SubtitleSettingsStore* subtitleSettingsStore READ subtitleSettingsStore CONSTANT)
    Q_PROPERTY(DanmakuSettings* danmakuSettings READ danmakuSettings CONSTANT)
    // The display preferences (displaySettingsProvider).
    Q_PROPERTY(DisplaySettingsNotifier* display READ display CONSTANT)
    Q_PROPERTY(ThemeModeNotifier* themeMode READ themeMode CONSTANT)
    // The interface language: `interfaceLocaleCode` is the locale to install.
    Q_PROPERTY(LocaleNotifier* locale READ locale CONSTANT)
    Q_PROPERTY(ResolvedDateTimeLocaleNotifier* dateTimeLocale READ dateTimeLocale CONSTANT)
    Q_PROPERTY(SubtitleSettingsNotifier* subtitleSettings READ subtitleSettings CONSTANT)
    Q_PROPERTY(ImageCacheLimitNotifier* imageCacheLimit READ imageCacheLimit CONSTANT)
    Q_PROPERTY(SettingsSelectedCategoryNotifier* settingsCategory READ settingsCategory CONSTANT)
    Q_PROPERTY(UserNotifier* user READ user CONSTANT)
    Q_PROPERTY(ServerNotifier* server READ server CONSTANT)
    Q_PROPERTY(ServerConfigNotifier* serverConfigs READ serverConfigs CONSTANT)
    Q_PROPERTY(ActiveServerNotifier* activeServer READ activeServer CONSTANT)
    // The home rows (`AppScope.resumeItems.items` is the continue-watching
    // model); the latest rows and the favourites are held by LatestItemsRow
    // and FavoriteItemsRow.
    Q_PROPERTY(LibrariesNotifier* libraries READ libraries CONSTANT)
    Q_PROPERTY(HeroItemsNotifier* heroItems READ heroItems CONSTANT)
    Q_PROPERTY(ResumeItemsNotifier* resumeItems READ resumeItems CONSTANT)
    Q_PROPERTY(FutureItemsRow* nextUp READ nextUp CONSTANT)
    Q_PROPERTY(FutureItemsRow* resumeMovies READ resumeMovies CONSTANT)
    Q_PROPERTY(FutureItemsRow* resumeEpisodes READ resumeEpisodes CONSTANT)
    Q_PROPERTY(FutureItemsRow* resumeAudio READ resumeAudio CONSTANT)
    Q_PROPERTY(LatestInvalidationNotifier* latestInvalidation READ latestInvalidation CONSTANT)
    Q_PROPERTY(LibraryInvalidationNotifier* libraryInvalidation READ libraryInvalidation CONSTANT)
    Q_PROPERTY(ItemRemovedNotifier* itemRemoved READ itemRemoved CONSTANT)
    Q_PROPERTY(HomescreenConfigNotifier* homescreenConfig READ homescreenConfig CONSTANT)
    // The resume history page's list (`AppScope.resumeHistory.items`, loaded
    // page by page with requestInitial() and requestMore()).
    Q_PROPERTY(ResumeHistoryNotifier* resumeHistory READ resumeHistory CONSTANT)
    // The search screens' state (`AppScope.search.state.query`) and the
    // recent terms (`AppScope.searchHistory.terms`).
    Q_PROPERTY(SearchNotifier* search READ search CONSTANT)
    Q_PROPERTY(SearchHistoryNotifier* searchHistory READ searchHistory CONSTANT)
public:
    // Throws std::logic_error while another AppScope is alive. `scope` is borrowed and must
    // outlive this object. There is no default constructor, so the QML engine cannot build one
    // itself and has to go through create().
    explicit AppScope(ProviderScope& scope, QObject* parent = nullptr);
    // Deletes none of the objects the getters returned; they belong to the scope.
    ~AppScope() override;

    // Always valid to dereference as far as this class goes, since the pointer is set from a
    // reference and never reassigned. It lets C++ code read providers that have no property here.
    ProviderScope& scope() const { return *_scope; }

    // The getters behind the CONSTANT properties. CONSTANT means there is no change signal, so a
    // binding does not follow a different pointer: each getter has to return the same object for
    // as long as this instance lives. Changes reach the views through the signals of the returned
    // objects. A property read also leaves ownership in C++, so the JavaScript engine does not
    // collect them.
    NetworkErrorNotifier* networkError() const;
    // Separate from webSocketConnection(), which has its own type and provider; a view that needs
    // both states must read both.
    ConnectivityNotifier* connectivity() const;
    MaintenanceModeNotifier* maintenance() const;
    LayoutModeNotifier* layoutMode() const;
    AddServerModeNotifier* addServerMode() const;
    ShellCommandNotifier* shellCommand() const;
    FullscreenNotifier* fullscreen() const;
    UserAvatarRefreshNotifier* avatarRefresh() const;
    ConnectionStateNotifier* webSocketConnection() const;
    // The naming is uneven, so check the type: for display preferences this name gives the store
    // and display() gives the notifier.
    DisplaySettingsStore* displaySettings() const;
    PlaybackSettingsStore* playbackSettings() const;
    // Here the store carries the suffix, and the plain name subtitleSettings() gives the notifier,
    // the reverse of the display pair.
    SubtitleSettingsStore* subtitleSettingsStore() const;
    DanmakuSettings* danmakuSettings() const;
    // The notifier that belongs with the store returned by displaySettings().
    DisplaySettingsNotifier* display() const;
    ThemeModeNotifier* themeMode() const;
    LocaleNotifier* locale() const;
    ResolvedDateTimeLocaleNotifier* dateTimeLocale() const;
    SubtitleSettingsNotifier* subtitleSettings() const;
    ImageCacheLimitNotifier* imageCacheLimit() const;
    SettingsSelectedCategoryNotifier* settingsCategory() const;
    UserNotifier* user() const;
    // Three separate objects follow each other here, for server, serverConfigs and activeServer,
    // each with its own type and provider.
    ServerNotifier* server() const;
    ServerConfigNotifier* serverConfigs() const;
    ActiveServerNotifier* activeServer() const;
    LibrariesNotifier* libraries() const;
    HeroItemsNotifier* heroItems() const;
    ResumeItemsNotifier* resumeItems() const;
    // The four row getters share a return type, so the compiler cannot catch one being used or
    // defined in place of another.
    FutureItemsRow* nextUp() const;
    FutureItemsRow* resumeMovies() const;
    FutureItemsRow* resumeEpisodes() const;
    FutureItemsRow* resumeAudio() const;
    // Two different notifiers, this one and libraryInvalidation(), each with its own provider;
    // listening to one does not cover the other.
    LatestInvalidationNotifier* latestInvalidation() const;
    LibraryInvalidationNotifier* libraryInvalidation() const;
    ItemRemovedNotifier* itemRemoved() const;
    HomescreenConfigNotifier* homescreenConfig() const;
    // The last three getters follow the same rules as those above, although their definitions
    // stand at the end of the source file, after create().
    ResumeHistoryNotifier* resumeHistory() const;
    SearchNotifier* search() const;
    SearchHistoryNotifier* searchHistory() const;

    // The instance start-up made; QML's engine receives it through create().
    static AppScope* instance();
    // Qt finds this factory by its exact name and signature, so neither may change. It throws
    // std::logic_error when no instance exists, where instance() returns null, and it marks the
    // object as owned by C++ so that an engine's end does not delete it.
    static AppScope* create(QQmlEngine* engine, QJSEngine* script);

private:
    // Borrowed, never deleted here. The getters dereference it without a check, which holds
    // because the constructor takes a reference and there is no setter.
    ProviderScope* _scope;
};
