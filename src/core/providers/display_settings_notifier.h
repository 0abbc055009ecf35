#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <nlohmann/json_fwd.hpp>

#include "core/providers/future_slot.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AppLocalizations;
class EmbyApi;
class DisplaySettingsStore;

// The display preferences, one immutable record. The defaults below are those
// of a record nobody has loaded yet: readers that find no loaded value use it,
// and its hero carousel is off until the settings are in (a loaded record
// takes "enable_home_hero" with true when the key is absent).
struct DisplaySettingsState {
    Q_GADGET
    Q_PROPERTY(bool showLogoAsTitle MEMBER showLogoAsTitle)
    Q_PROPERTY(bool showPoster MEMBER showPoster)
    Q_PROPERTY(bool enableBackdrops MEMBER enableBackdrops)
    Q_PROPERTY(QStringList customBackdropPaths MEMBER customBackdropPaths)
    Q_PROPERTY(bool enableHomeHero MEMBER enableHomeHero)
    Q_PROPERTY(QString heroCarouselAlgorithm MEMBER heroCarouselAlgorithm)
    Q_PROPERTY(bool hidePlayedInLatest MEMBER hidePlayedInLatest)
    Q_PROPERTY(QString dateTimeLocale MEMBER dateTimeLocale)
    Q_PROPERTY(QString theme MEMBER theme)
    Q_PROPERTY(QString accentColor MEMBER accentColor)
    Q_PROPERTY(bool usePosterAsDetailBackground MEMBER usePosterAsDetailBackground)
public:
    bool showLogoAsTitle = false;
    bool showPoster = true;
    bool enableBackdrops = false;
    QStringList customBackdropPaths;
    bool enableHomeHero = false;
    QString heroCarouselAlgorithm = QStringLiteral("latest");
    bool hidePlayedInLatest = false;
    QString dateTimeLocale = QStringLiteral("auto");
    QString theme = QStringLiteral("dark");
    QString accentColor = QStringLiteral("emby");
    bool usePosterAsDetailBackground = false;

    bool operator==(const DisplaySettingsState&) const = default;

    struct Changes {
        std::optional<bool> showLogoAsTitle;
        std::optional<bool> showPoster;
        std::optional<bool> enableBackdrops;
        std::optional<QStringList> customBackdropPaths;
        std::optional<bool> enableHomeHero;
        std::optional<QString> heroCarouselAlgorithm;
        std::optional<bool> hidePlayedInLatest;
        std::optional<QString> dateTimeLocale;
        std::optional<QString> theme;
        std::optional<QString> accentColor;
        std::optional<bool> usePosterAsDetailBackground;
    };
    // copyWith({.theme = "light"}): a copy with the given fields replaced.
    DisplaySettingsState copyWith(const Changes& changes) const;
};

// What the hide-played mirror needs of the signed-in user's server.
class UserConfigurationClient {
public:
    virtual ~UserConfigurationClient() = default;
    virtual QCoro::Task<nlohmann::ordered_json> getUserConfiguration() = 0;
    virtual QCoro::Task<> updateUserConfiguration(nlohmann::ordered_json configuration) = 0;
};

// The display preferences in memory. Every change writes the settings file
// first and then publishes a new record; "hide played in latest" is also
// mirrored to the user's configuration on the server.
//
// The state is loading until the first load has run (one event-loop turn
// after creation, or sooner when a setter needs it); an invalidation loads
// again in place, keeping the last record while it does.
class DisplaySettingsNotifier : public Notifier<AsyncValue<DisplaySettingsState>>,
                                public Rebuildable {
    Q_OBJECT
    // The loaded record, or the default record while there is none.
    Q_PROPERTY(DisplaySettingsState value READ valueOrDefault NOTIFY stateChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
public:
    struct Services {
        // The server of the moment (read at each use: the active server may change).
        std::function<std::shared_ptr<UserConfigurationClient>()> client;
        // The catalogue of the interface language, for the texts of failures.
        std::function<AppLocalizations()> localizations;
    };

    DisplaySettingsNotifier(std::shared_ptr<DisplaySettingsStore> store, Services services,
                            QObject* parent = nullptr);
    ~DisplaySettingsNotifier() override;

    bool hasValue() const { return state().value.has_value(); }
    bool isLoading() const { return state().isLoading(); }
    DisplaySettingsState valueOrDefault() const {
        return state().value.value_or(DisplaySettingsState{});
    }
    // Waits for the load under way (if any) and gives the record; throws the
    // load's failure.
    QCoro::Task<DisplaySettingsState> ensureLoaded();

    // Discards nothing shown yet, loads again from the settings file.
    void rebuild() override;

    QCoro::Task<> setShowLogoAsTitle(bool value);
    QCoro::Task<> setShowPoster(bool value);
    QCoro::Task<> setEnableBackdrops(bool value);
    QCoro::Task<> setCustomBackdropPaths(QStringList paths);
    QCoro::Task<> setEnableHomeHero(bool value);
    QCoro::Task<> setHeroCarouselAlgorithm(QString algorithm);
    QCoro::Task<> setDateTimeLocale(QString locale);
    QCoro::Task<> setAccentColor(QString accent);
    QCoro::Task<> setUsePosterAsDetailBackground(bool value);
    // Sets the theme flags first, so views rebuilt for the new record already
    // draw with the new theme.
    QCoro::Task<> setTheme(QString theme);
    // Writes and publishes at once, then mirrors the value to the server; the
    // server writes run one at a time in call order. Completes after this
    // call's server write. A failed write restores the value from before the
    // calls the server has not confirmed (unless a later call is still to
    // come), logs, and asks for a toast; only a confirmed write refreshes the
    // latest rows.
    QCoro::Task<> setHidePlayedInLatest(bool value);
    // After a sign-in: takes the server's value while the settings file has
    // none of its own; a local choice, once made, wins. Never throws.
    QCoro::Task<> loadHidePlayedInLatestFromServer();

Q_SIGNALS:
    // A failure the user is told about, in the interface language.
    void errorToastRequested(const QString& message);
    // The server now filters played items out of (or into) the latest rows:
    // every library's latest row is to be fetched again.
    void latestItemsInvalidated();
    // A server write of hide-played-in-latest finished (either way).
    void hidePlayedInLatestSynced();

private:
    DisplaySettingsState load() const;
    void startLoad();
    void finishLoad(quint64 generation);
    // The setter pattern: the current record, or a fresh load when there is
    // none, changed and published.
    void publish(const DisplaySettingsState::Changes& changes);
    QCoro::Task<> writeHidePlayedToServer(bool value);

    struct HideSnapshot {
        bool hadKey = false;
        bool local = false;
        bool published = false;
    };

    std::shared_ptr<DisplaySettingsStore> _store;
    Services _services;
    quint64 _generation = 0;
    bool _loadDone = false;
    // Hide-played server writes: issued and finished tickets, and the value
    // the server last confirmed (or the one from before the first pending call).
    quint64 _hideIssued = 0;
    quint64 _hideFinished = 0;
    std::optional<HideSnapshot> _hideConfirmed;
};

class ProviderScope;

// The user-configuration calls of the app-wide client.
std::shared_ptr<UserConfigurationClient> makeEmbyUserConfiguration(std::shared_ptr<EmbyApi> api);

std::shared_ptr<DisplaySettingsNotifier> createDisplaySettingsNotifier(ProviderScope& scope);
inline const Provider<DisplaySettingsNotifier> displaySettingsProvider{
    "displaySettingsProvider", &createDisplaySettingsNotifier};
