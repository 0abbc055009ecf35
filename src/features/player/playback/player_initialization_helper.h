#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/logging/app_logger.h"
#include "core/settings/playback_settings_store.h"
#include "features/player/engine/player_engine.h"

#include "core/api/api_request.h"
#include "core/domain/playback_orientation_mode.h"
#include "core/media_server/media_server.h"
#include "core/utils/app_localizations.h"
#include "core/utils/lifetime_guard.h"
#include "features/player/playback/player_page_lifetime.h"
#include "features/player/subtitle/subtitle_loader.h"

class Clock;
class PlayerControlsVisibilityController;
class PlayerDanmakuHelper;
class PlayerEpisodeNavigator;
class PlayerLifecycleManager;
class PlayerNextEpisodeController;
class PlayerProgressController;
class PlayerTrackController;
class ProviderScope;
class SubtitleService;
class Timer;

// What an address given to the engine is opened with.
struct EngineStream {
    QString url;
    EngineOpenOptions options;
};

// Turns the launch values of a player page into a playing engine: the
// playback information and the item (from a prefetch, from the server, or
// made up for a local file), the media source, the tracks, the stream
// address and its headers, the open at the resume position, the page's
// unlock once the first frame plays, and what follows an open (play method
// and session, start report, resume seek, episode list, progress reports,
// subtitle drawing, full screen). It also readies the engine for each open
// (the local or network option set). One helper belongs to one page.
class PlayerInitializationHelper : public QObject, private LogMixin {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    struct Options {
        // The buffer mode at the moment of an open (read anew for each).
        std::function<BufferMode()> bufferMode;
        // The processors the system reports; none when it cannot tell.
        std::function<std::optional<int>()> processorCount;

        // --- what the open needs of its page (unset: only the option sets) ---
        ProviderScope* scope = nullptr;
        // The scope's clock when unset.
        Clock* clock = nullptr;
        // The playback's server and its client's address and token.
        std::function<std::shared_ptr<MediaServer>()> server;
        std::function<QString()> serverUrl;
        std::function<SubtitleCredentials()> credentials;
        // The page's token, cancelled when it closes.
        CancelToken cancelToken;
        // The page is still there.
        PlayerPageLifetime lifetime;
        // The error toast, and the page's pop.
        std::function<void(QString)> showErrorToast;
        std::function<void()> closePage;
        // The page's message catalogue (English when unset).
        std::function<AppLocalizations()> localizations;

        QPointer<PlayerTrackController> trackController;
        QPointer<SubtitleService> subtitleService;
        QPointer<PlayerProgressController> progressController;
        PlayerDanmakuHelper* danmakuHelper = nullptr;
        QPointer<PlayerEpisodeNavigator> episodeNavigator;
        QPointer<PlayerControlsVisibilityController> controlsVisibility;
        QPointer<PlayerLifecycleManager> lifecycleManager;
        QPointer<PlayerNextEpisodeController> nextEpisodeController;
    };

    // The page's launch values.
    struct Launch {
        QString itemId;
        std::optional<qint64> startPositionTicks;
        std::optional<QString> seriesId;
        std::optional<qint64> seasonNumber;
        std::optional<qint64> episodeNumber;
        std::optional<QString> mediaSourceId;
        bool forceLandscape = false;
        std::optional<QString> localFilePath;
        std::optional<domain::PlaybackInfo> prefetchedPlaybackInfo;
        std::optional<QFuture<domain::PlaybackInfo>> prefetchFuture;
        std::optional<domain::OrientationHint> orientationHint;
        std::optional<domain::MediaItem> mediaItem;
    };

    static constexpr int kFallbackThreads = 4;
    static constexpr std::chrono::milliseconds kResumePoll{300};
    static constexpr std::chrono::milliseconds kResumeSettle{1500};
    static constexpr std::chrono::milliseconds kFirstFramePoll{50};
    static constexpr std::chrono::milliseconds kFirstFrameWait{10000};
    static constexpr std::chrono::milliseconds kWatchdog{15000};

    PlayerInitializationHelper(PlayerEngine& engine, Options options);
    PlayerInitializationHelper(PlayerEngine& engine, Options options, Launch launch,
                               QObject* parent = nullptr);
    ~PlayerInitializationHelper() override;

    // Logs "开始初始化播放: itemId=..., seriesId=..." and starts the
    // playback-information and item requests at once. A second call throws
    // std::logic_error.
    void initialize();
    // The whole open; never throws: a failure ends in the page's error state
    // (or, without a media source, in the error toast and the page's close).
    // A call after the first (a retry from the error state) builds the start
    // requests afresh: a prefetch already used is not used again.
    QCoro::Task<> openMediaWithPlaybackInfo();

    // The source's own HTTP address when it may be opened directly: direct
    // play allowed, protocol exactly "Http", an http(s) path on the same host
    // as the server (letters in any case). Otherwise none.
    static std::optional<QString> resolveHttpDirectPlayUrl(const domain::MediaSource& source,
                                                           const QString& serverUrl);
    // "DirectPlay" for a direct HTTP address or a "File" source that may be
    // played directly, else "DirectStream".
    static QString determinePlayMethod(const domain::MediaSource& source, const QString& serverUrl);

    void scheduleResumeSeek();
    // The engine's "start" in whole seconds ("0" for none or not above 0);
    // only the libmpv engine gets it.
    QCoro::Task<> setMpvStartPosition(std::optional<Duration> start);
    void scheduleInitializedWatchdog();

    // The item as its start request answered, once it has: before the
    // playback information that the open waits for first, so the loading
    // page can show the item's backdrop meanwhile. None until then, and when
    // the request failed (the open reports that).
    const std::optional<domain::MediaItem>& requestedItem() const { return _requestedItem; }

    // The address opened last is a local one (false before the first open).
    bool isLocalMediaPlayback() const;
    const std::optional<QString>& lastOpenedUrl() const { return _lastUrl; }
    // What "playing" is for the first-frame wait, the resume seek and the
    // watchdog: the open's first playback restart has come and the engine
    // is not paused (it stops being paused before any frame exists).
    bool isPlaying() const;
    bool isServerItem() const { return !_launch.localFilePath || _launch.localFilePath->isEmpty(); }

    // Applies the local or the network option set to the engine before an
    // open: every option written at once, each failure a warning of its own,
    // then one line for the whole set. Nothing for an engine other than the
    // libmpv one; never fails.
    QCoro::Task<> configurePlayerNetwork(bool isLocal = false);

    // The decoders' thread count: the processor count, or 4 when it is
    // unknown or not above 0.
    int decoderThreadCount() const;

    // The option sets, in the order they are written.
    static BufferConfig localOptionSet(int threads);
    static BufferConfig networkOptionSet(BufferMode mode, int threads);

    // A local file's synthetic item and playback information: built from the
    // path alone, for a playback with no server behind it.
    static domain::MediaItem buildLocalMediaItem(const QString& path);
    static domain::PlaybackInfo buildLocalPlaybackInfo(const QString& path);
    // The container named by a path's extension, "mkv" when there is none.
    static QString localContainer(const QString& path);
    // A plain path, a file:// address and an http(s) address of this machine
    // ("127.0.0.1", "localhost", "::1") are local; the rest is network.
    static bool isLocalMediaUrl(const QString& url);

    // The HTTP status an engine log line reports for a refused request
    // ("http: HTTP error 403 Forbidden"); none for any other line.
    static std::optional<int> httpStatusOfEngineLog(const QString& line);
    // What a stream the server refused with `status` tells the viewer.
    static QString refusedStreamText(const AppLocalizations& l10n, int status);

    // What the engine is handed for a stream of the client at `clientBaseUrl`:
    // the address without its token (no "api_key" or other token in the
    // query), the token as the "X-Emby-Token" header only when the address
    // is on the client's own origin, the source's headers besides, and its
    // "User-Agent" as the engine's user agent. The engine's log never sees
    // the token in an address.
    static EngineStream engineStream(const QString& url, const QString& clientBaseUrl,
                                     const std::optional<QString>& accessToken,
                                     const std::vector<std::pair<QString, QString>>& headers);

Q_SIGNALS:
    void requestedItemChanged();

private:
    struct StartFutures {
        QFuture<domain::PlaybackInfo> info;
        QFuture<domain::MediaItem> item;
    };

    StartFutures buildStartFutures(bool usePrefetch);
    // Keeps the start request's item once it comes (unless one is kept already).
    void watchRequestedItem();
    QCoro::Task<> open();
    QCoro::Task<> _openEmbyStream(QString mediaSourceId, std::optional<Duration> start);
    QCoro::Task<> _openStreamUrl(std::optional<Duration> start, QString url,
                                 std::vector<std::pair<QString, QString>> headers,
                                 std::optional<QString> audioTrack);
    QCoro::Task<> _configurePlaybackAfterOpen(domain::MediaSource source);
    QCoro::Task<> _fetchChapters();
    void _waitForFirstFrame();
    void _unlockPlayerUi();
    void failed(const QString& what, const std::exception& error, bool fromClient);
    // Until the engine has loaded what it was given, an end with an error
    // (a refused stream) is the open's failure: the page's error state.
    void watchForOpenFailure();
    void scheduleStartReport();
    void scheduleAutoMatch();

    bool gone() const;
    bool mounted() const;
    bool alive() const { return !gone() && mounted(); }
    Clock& clock() const;
    std::shared_ptr<MediaServer> server() const;
    QString serverUrl() const;
    AppLocalizations localizations() const;
    // A timer of the page: parented here, registered with the lifecycle
    // manager; `stopTimer` cancels and drops it.
    Timer* pageTimer(bool periodic);
    void stopTimer(Timer* timer);

    QPointer<PlayerEngine> _engine;
    Options _options;
    Launch _launch;
    std::optional<StartFutures> _start;
    std::optional<domain::MediaItem> _requestedItem;
    bool _initialized = false;
    bool _startConsumed = false;
    std::optional<QString> _lastUrl;
    bool _restartSeen = false;
    Lifetime _lifetime;
};
