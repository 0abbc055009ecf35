#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/playback_info.h"
#include "core/domain/subtitle_search.h"
#include "core/domain/subtitle_view_config.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/settings/subtitle_appearance_settings.h"
#include "features/player/engine/player_engine.h"
#include "features/player/playback/player_page_lifetime.h"
#include "subtitle_loader.h"

class Clock;
class ProviderScope;
class PlayerTrackNotifier;

// The player page's one owner of subtitle choice: turns a choice (the one
// made when a playback opens or its source changes, a pick from the list, a
// remote command, a downloaded subtitle) into the engine's embedded track or
// an external stream loaded from the server, and keeps the overlay's style.
// Choices are the server's stream indexes, -1 for off.
class SubtitleService : public QObject, private LogMixin {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTrackWait{5000};

    struct Options {
        QString itemId;
        // The launch record's subtitle index (-1 counts and means off).
        std::optional<int> launchSubtitleIndex;
        // The page's state: whether it is gone, whether it is shown.
        // The page is still there.
        PlayerPageLifetime lifetime;
        // The height of the window's media area in logical pixels; none
        // while the page has no window.
        std::function<std::optional<double>()> mediaHeight;
        // Hands the overlay's padding to the video view (none while there is
        // no video view).
        std::function<void(domain::SubtitlePadding)> setVideoPadding;
        // The active server; the scope's mediaServerProvider when unset.
        std::function<std::shared_ptr<MediaServer>()> server;
        // The playback's client: where the token may go.
        std::function<SubtitleCredentials()> credentials;
        // Where ".sup" files go; empty: this process's own temp subfolder.
        QString supFolder;
    };

    SubtitleService(PlayerEngine& engine, ProviderScope& scope, Clock& clock, Options options,
                    QObject* parent = nullptr);
    ~SubtitleService() override;

    // The subtitle rule (default, then the "subtitle_language" preference).
    QCoro::Task<> selectDefaultSubtitle(domain::MediaSource source);
    QCoro::Task<> applyLanguagePreference(domain::MediaSource source);

    // After an open or a source change: the launch index, else the rule;
    // then applied to the engine.
    QCoro::Task<> onMediaSourceChanged(domain::MediaSource source);
    // A pick (-1 = off).
    QCoro::Task<> changeSubtitle(int index);
    // Returns at once when the engine already lists `needed` real subtitle
    // tracks; else waits for a track-list event that does, at most 5 s.
    QCoro::Task<> waitForTracks(int needed = 1);

    QCoro::Task<QList<domain::RemoteSubtitle>> searchRemoteSubtitles(
        domain::SubtitleSearchQuery query);
    // Has the server fetch the hit, refreshes the sources and switches to
    // the new stream: the index switched to, none when no new stream is
    // recognised.
    QCoro::Task<std::optional<int>> downloadRemoteSubtitle(domain::RemoteSubtitle hit);

    // Rebuilds the text style and moves the overlay.
    void updateViewConfiguration(const SubtitleAppearanceSettings& settings);
    // (Re)subscribes to the appearance settings.
    void listenToSettings();
    void dispose();

    // The drawing path: the engine's own (bitmap) or the overlay (text).
    QCoro::Task<> _applySubtitleRenderingMode(bool bitmap);

    bool isBitmapActive() const { return _bitmapActive; }
    const std::optional<domain::SubtitleViewConfig>& textConfiguration() const {
        return _textConfig;
    }
    const SubtitleLoader& loader() const { return *_loader; }
    QString currentMediaSourceId() const;

    // The engine's tracks of a kind ("audio", "sub") without "auto" and "no".
    static QVariantList realTracks(const QVariantList& tracks, const QString& type);

Q_SIGNALS:
    // An external stream in a format the engine cannot show was picked: the
    // page shows the warning toast playerSubtitleUnsupported.
    void unsupportedSubtitle(const QString& codec);

private:
    QCoro::Task<> applyToPlayer(int position, std::optional<domain::MediaStream> stream);
    QCoro::Task<> loadAndApplyExternal(domain::MediaStream stream);
    QCoro::Task<> applyAutoPreference(domain::MediaSource source);
    void applyPosition(const SubtitleAppearanceSettings& settings);
    std::shared_ptr<MediaServer> server() const;
    PlayerTrackNotifier& tracks() const;
    bool gone() const;

    QPointer<PlayerEngine> _engine;
    ProviderScope& _scope;
    Clock& _clock;
    Options _options;
    std::unique_ptr<SubtitleLoader> _loader;
    std::optional<QMetaObject::Connection> _settingsSubscription;
    std::optional<domain::SubtitleViewConfig> _textConfig;
    bool _bitmapActive = false;
};
