// Playing a file of this machine: its container, its item and its playback information.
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

// Turns a bare path or address into the values that a server would otherwise supply. Item and
// playback information are built from the same string, which serves as the id and path of both the
// item and its single source, and localContainer fills in that source's container from the
// extension. A separate test tells addresses of this machine from network ones, and engineStream
// splits a stream into address, headers and user agent. Everything here is computed from the
// arguments, without touching the helper's state.
QString PlayerInitializationHelper::localContainer(const QString& path) {
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype separator =
        std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    // A dot before the last separator belongs to a folder: "/a.b/clip" gives "mkv", while
    // "/a.b/clip.MP4" gives "mp4".
    const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
    if (separator < 0 || dot < 0 || dot < separator)
        return QStringLiteral("mkv");
    const QString extension = p.mid(dot + 1).toLower();
    // A trailing dot leaves an empty extension, and a tail of more than five characters is taken
    // as part of the name; both fall back to "mkv".
    return extension.size() >= 1 && extension.size() <= 5 ? extension : QStringLiteral("mkv");
}

bool PlayerInitializationHelper::isLocalMediaUrl(const QString& url) {
    const qsizetype at = url.indexOf(QLatin1String("://"));
    // Plain paths have no "://", and neither does a drive path such as "C:\films\a.mkv".
    if (at < 0)
        return true;
    const QString scheme = url.left(at);
    if (scheme == u"file")
        return true;
    if (scheme == u"http" || scheme == u"https") {
        const QUrl parsed(url);
        const QString host = parsed.isValid() ? parsed.host() : QString();
        return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
    }
    return false;
}

domain::MediaItem PlayerInitializationHelper::buildLocalMediaItem(const QString& path) {
    QString candidate;
    const QUrl url(path);
    // An http address may carry the file's name in its "name" query item, which is preferred to
    // the last path segment.
    if (url.isValid() && url.scheme() == u"http")
        candidate = QUrlQuery(url).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    if (candidate.isEmpty()) {
        const qsizetype separator =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        // With no separator the index is -1, so mid(0) keeps the whole string.
        candidate = path.mid(separator + 1);
    }
    const ScrapedMediaInfo parsed = FileNameParser::parse(candidate);
    const QString name = parsed.title && !parsed.title->isEmpty() ? *parsed.title : candidate;
    domain::MediaType type = domain::MediaType::video;
    // An episode needs a number as well as the parsed type; without one the item stays a plain
    // video and gets no series name.
    if (parsed.type == domain::MediaType::episode && parsed.episode)
        type = domain::MediaType::episode;
    else if (parsed.type == domain::MediaType::movie)
        type = domain::MediaType::movie;

    domain::MediaItem item;
    item.id = path;
    item.name = name;
    item.type = type;
    if (type == domain::MediaType::episode)
        item.seriesName = name;
    if (parsed.episode)
        item.indexNumber = *parsed.episode;
    if (parsed.season)
        item.parentIndexNumber = *parsed.season;
    if (parsed.year)
        item.productionYear = *parsed.year;
    item.isPlayed = false;
    item.isFavorite = false;
    item.serverId = QStringLiteral("local");
    item.path = path;
    return item;
}

domain::PlaybackInfo PlayerInitializationHelper::buildLocalPlaybackInfo(const QString& path) {
    domain::MediaSource source;
    source.id = path;
    source.path = path;
    source.protocol = QStringLiteral("File");
    source.container = localContainer(path);
    const QFileInfo file(path);
    // Size stays unset when the path is not an existing file on disk, as with an http address.
    if (file.isFile())
        source.size = file.size();
    // Together with the "File" protocol this makes determinePlayMethod answer "DirectPlay".
    source.supportsDirectPlay = true;
    domain::PlaybackInfo info;
    info.mediaSources.append(source);
    return info;
}

EngineStream PlayerInitializationHelper::engineStream(
    const QString& url, const QString& clientBaseUrl, const std::optional<QString>& accessToken,
    const std::vector<std::pair<QString, QString>>& headers) {
    EngineStream stream;
    stream.url = withoutToken(url);
    for (const auto& [name, value] : headers) {
        if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            stream.options.userAgent = value;
        else if (name.compare(QLatin1String("X-Emby-Token"), Qt::CaseInsensitive) != 0)
            stream.options.httpHeaders.append({name, value});
    }
    // The origin is checked on the address the engine will really open, and a missing or empty
    // token adds no header.
    if (accessToken && !accessToken->isEmpty() && sameOrigin(QUrl(stream.url), QUrl(clientBaseUrl)))
        stream.options.httpHeaders.append({QStringLiteral("X-Emby-Token"), *accessToken});
    return stream;
}
