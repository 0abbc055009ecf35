#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/playback_info.h"
#include "core/domain/player_display_mode.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "features/player/engine/player_engine.h"
#include "features/player/subtitle/subtitle_loader.h"

class PlayerProgressController;
class ProviderScope;
class SubtitleService;
class PlayerTrackNotifier;

// The audio stream and the version of the item a player page plays: the
// default and preferred audio stream, a change of audio stream, a switch to
// another media source, and the aspect override.
class PlayerTrackController : public QObject, private LogMixin {
    Q_OBJECT
public:
    struct Options {
        QString itemId;
        // Re-arms the next-episode prompt.
        std::function<void()> resetNextEpisodeTrigger;
        // The page's initialised flag.
        std::function<void(bool)> setInitialized;
        // Shows an error text on the page (while it is shown).
        std::function<void(QString)> setError;
        // Run before each open (the network option set).
        std::function<QCoro::Task<>()> beforeOpen;
        // The text of errorCannotPlayVideo; none while no catalogue is there.
        std::function<std::optional<QString>()> cannotPlayText;
        // The active server; the scope's mediaServerProvider when unset.
        std::function<std::shared_ptr<MediaServer>()> server;
        // The playback's client: the token reaches the stream as a header.
        std::function<SubtitleCredentials()> credentials;
    };

    PlayerTrackController(PlayerEngine& engine, ProviderScope& scope, SubtitleService* subtitles,
                          PlayerProgressController* progress, Options options,
                          QObject* parent = nullptr);
    ~PlayerTrackController() override;

    QCoro::Task<> selectDefaultAudioTrack(domain::MediaSource source);
    QCoro::Task<> applyAudioLanguagePreference(domain::MediaSource source);
    QCoro::Task<> changeAudioTrack(int index);
    QCoro::Task<> changeMediaSource(domain::MediaSource source);
    QCoro::Task<> applyAspectRatio(domain::PlayerDisplayMode mode);

    // Opens a source through the server's stream address, starting at
    // `startSeconds` when given. True when the engine took it.
    QCoro::Task<bool> openMedia(domain::MediaSource source, int audioStreamIndex,
                                std::optional<int> startSeconds = std::nullopt);

    // The value of "video-aspect-override" for a display mode.
    static QString aspectOverride(domain::PlayerDisplayMode mode);

private:
    QCoro::Task<> applyAudioTrackToPlayer(int position);
    std::shared_ptr<MediaServer> server() const;
    PlayerTrackNotifier& tracks() const;

    QPointer<PlayerEngine> _engine;
    ProviderScope& _scope;
    QPointer<SubtitleService> _subtitles;
    QPointer<PlayerProgressController> _progress;
    Options _options;
};
