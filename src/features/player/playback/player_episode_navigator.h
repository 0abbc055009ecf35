#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/domain/episode.h"
#include "core/domain/playback_info.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/utils/clock.h"
#include "features/player/playback/player_page_lifetime.h"

class AppDatabase;

// What the page's episode switch is called with.
struct EpisodeSwitch {
    QString itemId;
    std::optional<QString> seriesId;
    std::optional<qint64> seasonNumber;
    qint64 episodeNumber = 0;
    bool shouldEnterFullscreen = false;
    std::optional<qint64> startPositionTicks;
    domain::Episode episode;
    std::optional<domain::PlaybackInfo> prefetchedPlaybackInfo;
};

// The episode list of the series a player page plays, where the playing item
// stands in it, and the switch to the previous or next episode. The list
// comes from the server the first time and is cached; a second load within
// the same page reads the cache. The neighbours' playback information is
// asked for ahead of a switch. A change notifier: `changed` follows a loaded
// list.
class PlayerEpisodeNavigator : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY changed)
public:
    struct Callbacks {
        std::function<std::shared_ptr<MediaServer>()> server;
        std::function<std::shared_ptr<AppDatabase>()> database;
        QString itemId;
        std::optional<QString> seriesId;
        // The page's token: cancelled when the page closes.
        CancelToken cancelToken;
        // The page is still there.
        PlayerPageLifetime lifetime;
        std::function<bool()> isFullscreen;
        // Closes the current player and replaces the page.
        std::function<void(EpisodeSwitch)> switchEpisode;
        // The stop report of the playback being left.
        std::function<QCoro::Task<>()> reportStopped;
    };

    PlayerEpisodeNavigator(Clock& clock, Callbacks callbacks, QObject* parent = nullptr);
    ~PlayerEpisodeNavigator() override;

    const QList<domain::Episode>& episodes() const { return _episodes; }
    int currentIndex() const { return _currentIndex; }
    int episodeCount() const { return int(_episodes.size()); }
    bool isSwitching() const { return _switching; }
    // The ids whose neighbour prefetch is held.
    QStringList prefetchedIds() const { return _prefetched.keys(); }

    // Returns at once; the load runs on a zero-delay timer.
    void loadEpisodes(QString seriesId);
    void playNext();
    void playPrevious();
    // A pick in the playlist: that episode replaces the playing one. Its
    // playback information is asked for by the new page.
    void playEpisode(domain::Episode episode, bool fullscreen);
    void dispose();

    // The playback information for a switch to `episodeId`: the neighbour
    // prefetch when there is one and it succeeds, else a request of its own
    // (whose failure reaches the caller).
    QCoro::Task<domain::PlaybackInfo> playbackInfoFor(QString episodeId);

Q_SIGNALS:
    void changed();

private:
    bool gone() const;
    bool alive() const;
    QCoro::Task<> load(QString seriesId);
    void setList(QList<domain::Episode> episodes);
    void prefetchNeighbours();
    void cancelPrefetches();
    void go(int offset, const char* failure);
    // The switch to `episode` (its numbers, the series, its resume position).
    EpisodeSwitch switchFor(domain::Episode episode, bool fullscreen) const;
    QCoro::Task<> switchTo(int offset, bool fullscreen, QString failure);
    static QCoro::Task<> fulfil(QCoro::Task<domain::PlaybackInfo> request,
                                std::shared_ptr<QPromise<domain::PlaybackInfo>> promise);

    Clock& _clock;
    Callbacks _callbacks;
    QList<domain::Episode> _episodes;
    int _currentIndex = -1;
    QHash<QString, QFuture<domain::PlaybackInfo>> _prefetched;
    QHash<QString, std::shared_ptr<std::stop_source>> _tokens;
    QSet<QString> _seriesLoaded;
    bool _switching = false;
    bool _disposed = false;
    QList<QPointer<Timer>> _loadTimers;
};
