// The stream of a server item: its address, its play method and the open.
#include "features/player/playback/player_initialization_helper.h"

#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>
#include <vector>

#include <QCoro/QCoroFuture>

#include "core/api/api_exception.h"
#include "core/api/localize_error.h"
#include "core/media_storage/scraper/file_name_parser.h"
#include "core/providers/core_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_danmaku_helper.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_parts.h"
#include "features/player/playback/player_lifecycle_manager.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "platform/processors.h"

using namespace player_initialization;

// --- the stream ---

std::optional<QString> PlayerInitializationHelper::resolveHttpDirectPlayUrl(
    const domain::MediaSource& source, const QString& serverUrl) {
    // An unset supportsDirectPlay counts as no. Each failed check here returns nothing, which
    // sends the caller to the server's own stream route.
    if (!source.supportsDirectPlay.value_or(false))
        return std::nullopt;
    if (source.protocol != u"Http")
        return std::nullopt;
    const QString& path = source.path;
    // The prefix test is case-sensitive, and it also keeps file system paths out when the protocol
    // is given as Http.
    if (!path.startsWith(QLatin1String("http://")) && !path.startsWith(QLatin1String("https://")))
        return std::nullopt;
    const QUrl address(path, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    const QUrl server(serverUrl, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty())
        return std::nullopt;
    // QUrl hosts are compared in lower case. A path on another host is not opened directly, even
    // if the source says it supports direct play.
    if (address.host().toLower() != server.host().toLower())
        return std::nullopt;
    // The path is returned as the server wrote it. The parsed QUrl serves only the checks, so no
    // encoding is changed.
    return path;
}

// The result is only the name of the method. A File source with direct play is named DirectPlay,
// yet _openEmbyStream still fetches it through getStreamUrl, because resolveHttpDirectPlayUrl
// accepts only Http sources.
QString PlayerInitializationHelper::determinePlayMethod(const domain::MediaSource& source,
                                                        const QString& serverUrl) {
    if (resolveHttpDirectPlayUrl(source, serverUrl))
        return QStringLiteral("DirectPlay");
    if (source.protocol == u"File" && source.supportsDirectPlay.value_or(false))
        return QStringLiteral("DirectPlay");
    return QStringLiteral("DirectStream");
}

QCoro::Task<> PlayerInitializationHelper::_openEmbyStream(QString mediaSourceId,
                                                          std::optional<Duration> start) {
    // The state is copied, so the reference `current` points into this coroutine's own copy and
    // not into the provider.
    const PlayerTrackState tracks = _options.scope->read(playerTrackProvider).state();
    const std::optional<domain::MediaSource>& current = tracks.currentMediaSource;
    std::vector<std::pair<QString, QString>> headers;
    if (current)
        headers = headerList(current->getHttpHeaders());
    else
        headers.emplace_back(QStringLiteral("User-Agent"), QStringLiteral("ZIRvPlayer/1.0"));

    // The engine starts on the chosen audio stream: its tracks of a kind are
    // numbered from 1 in the order the server lists the streams.
    std::optional<QString> audioTrack;
    // selectedAudioIndex is the server's stream index, not a position in audioStreams. With audio
    // streams of index 1, 2 and 4 and a selection of 4, the loop matches at i = 2 and yields "3".
    // If nothing matches, audioTrack stays unset.
    if (current && tracks.selectedAudioIndex >= 0) {
        for (int i = 0; i < current->audioStreams.size(); ++i) {
            if (current->audioStreams[i].index == tracks.selectedAudioIndex)
                audioTrack = QString::number(i + 1);
        }
    }

    if (current) {
        // Tried before the server object is fetched, so a direct address opens without the
        // getStreamUrl step. The co_return keeps the same item from being opened a second time
        // below.
        if (const std::optional<QString> direct = resolveHttpDirectPlayUrl(*current, serverUrl())) {
            logInfo(QStringLiteral("远程 HTTP 直连源，直接打开 Path（跳过服务器流路由）"));
            auto opening = _openStreamUrl(start, *direct, std::move(headers), audioTrack);
            co_await std::move(opening);
            co_return;
        }
    }
    const std::shared_ptr<MediaServer> media = server();
    if (!media)
        throw std::runtime_error("no media server");
    // The container is normalised, so ".MKV" becomes "mkv". Without a current source, mp4 is
    // assumed.
    const QString container =
        current ? current->container.toLower().remove(QLatin1Char('.')) : QStringLiteral("mp4");
    // The start travels only as the engine's "start": a static stream that
    // also carried it would be cut by the server and then sought again.
    const QString url =
        media->getStreamUrl(_launch.itemId, container, mediaSourceId,
                            _options.scope->read(playerSessionProvider).state().playSessionId);
    auto opening = _openStreamUrl(start, url, std::move(headers), audioTrack);
    co_await std::move(opening);
}

// The order is fixed: network settings, start position, open, unpause, then the resume seek. Every
// failure leaves as an exception, so a normal return means the engine accepted both the open and
// the unpause.
QCoro::Task<> PlayerInitializationHelper::_openStreamUrl(
    std::optional<Duration> start, QString url, std::vector<std::pair<QString, QString>> headers,
    std::optional<QString> audioTrack) {
    // Taken before the first wait. After each co_await the guard is tested ahead of _engine,
    // because _engine is a member and must not be read once this object is gone.
    const LifetimeGuard guard = guardOf(_lifetime);
    _lastUrl = url;
    const bool local = isLocalMediaUrl(url);
    auto configuring = configurePlayerNetwork(local);
    co_await std::move(configuring);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");
    // Must be finished before the open, since mpv applies `start` when it loads a file.
    auto starting = setMpvStartPosition(start);
    co_await std::move(starting);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");

    EngineStream stream;
    if (isServerItem()) {
        // The credentials callback is optional; without it, empty credentials go to engineStream.
        const SubtitleCredentials credentials =
            _options.credentials ? _options.credentials() : SubtitleCredentials{};
        stream = engineStream(url, credentials.origin, credentials.accessToken, headers);
    } else {
        // An item that is not from a server gets the bare address: the headers passed in are not
        // used on this path.
        stream.url = url;
    }
    // Set after the branch, because engineStream's result replaces the whole stream object,
    // options included.
    stream.options.audioTrack = audioTrack;
    // Cleared before the open and not after it, so that a restart noted while the open is awaited
    // is not wiped.
    _restartSeen = false;
    auto opening = _engine->open(stream.url, stream.options);
    const EngineStatus opened = co_await std::move(opening);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");
    // The engine reports failure in its status; it is turned into an exception here so that the
    // caller has one way to learn of it.
    if (!opened.ok())
        throw std::runtime_error(opened.error.toStdString());
    // The engine is created paused.
    auto playing = _engine->setPaused(false);
    const EngineStatus played = co_await std::move(playing);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");
    if (!played.ok())
        throw std::runtime_error(played.error.toStdString());
    // The `start` property carries whole seconds only, so the full position is also kept as
    // pending for the resume seek. A start under 1000 counts is treated as the beginning and
    // schedules none.
    if (start && start->count() >= 1000) {
        _options.scope->read(playerUiStateProvider).setPendingResumePosition(*start);
        scheduleResumeSeek();
    }
}

QCoro::Task<> PlayerInitializationHelper::setMpvStartPosition(std::optional<Duration> start) {
    if (!_engine || !_engine->isNativeMpv())
        co_return;
    // "0" is written even without a start, because the property would otherwise keep the value of
    // the previous file. Fractions are cut: 90.5 seconds becomes "90", and anything under one
    // second becomes "0".
    const QString seconds =
        start && start->count() > 0 ? QString::number(wholeSeconds(*start)) : QStringLiteral("0");
    auto writing = _engine->writeProperty(QStringLiteral("start"), seconds);
    const EngineStatus status = co_await std::move(writing);
    // Throwing here makes _openStreamUrl stop before the file is loaded.
    if (!status.ok())
        throw std::runtime_error("start: " + status.error.toStdString());
}
