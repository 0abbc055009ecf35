#include "fake_playback_routes.h"

#include <QDir>
#include <QFile>

#include "core/foundation/ordered_json.h"
#include "fake_items_routes.h"
#include "fake_stream_routes.h"

using json = nlohmann::ordered_json;

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

QByteArray contentTypeOf(const QString& file) {
    if (file.endsWith(u".srt"))
        return "application/x-subrip";
    if (file.endsWith(u".vtt"))
        return "text/vtt";
    if (file.endsWith(u".ass"))
        return "text/x-ssa";
    return "application/octet-stream";
}

}  // namespace

FakePlaybackItem::FakePlaybackItem(FakeEmbyServer& server, QString item, QString source)
    : itemId(std::move(item)), sourceId(std::move(source)), _server(server) {}

FakePlaybackItem::~FakePlaybackItem() = default;

QString FakePlaybackItem::fixtureFile(const QString& name) {
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(QStringLiteral(ZIRV_SUBTITLE_FIXTURES)).filePath(name);
}

QList<FakePlaybackItem::Stream> FakePlaybackItem::clipStreams() {
    return {
        {.index = 0, .type = QStringLiteral("Video"), .codec = QStringLiteral("mpeg4")},
        {.index = 1,
         .type = QStringLiteral("Audio"),
         .codec = QStringLiteral("aac"),
         .language = QStringLiteral("eng"),
         .isDefault = true},
        {.index = 2,
         .type = QStringLiteral("Audio"),
         .codec = QStringLiteral("aac"),
         .language = QStringLiteral("jpn")},
        {.index = 3,
         .type = QStringLiteral("Subtitle"),
         .codec = QStringLiteral("subrip"),
         .language = QStringLiteral("eng")},
        {.index = 4,
         .type = QStringLiteral("Subtitle"),
         .codec = QStringLiteral("subrip"),
         .language = QStringLiteral("jpn")},
    };
}

json FakePlaybackItem::playbackInfo() const {
    json list = json::array();
    for (const Stream& stream : streams) {
        json m = json::object();
        m["Codec"] = s(stream.codec);
        if (stream.language)
            m["Language"] = s(*stream.language);
        if (stream.displayTitle)
            m["DisplayTitle"] = s(*stream.displayTitle);
        m["IsInterlaced"] = false;
        m["IsDefault"] = stream.isDefault;
        m["IsForced"] = false;
        m["Type"] = s(stream.type);
        m["Index"] = stream.index;
        m["IsExternal"] = stream.isExternal;
        if (stream.type == u"Subtitle") {
            m["IsTextSubtitleStream"] = !stream.codec.contains(u"pgs", Qt::CaseInsensitive) &&
                                        !stream.codec.contains(u"dvd", Qt::CaseInsensitive);
            m["SupportsExternalStream"] = true;
            if (stream.isExternal) {
                m["DeliveryMethod"] = "External";
                m["Path"] = s(QStringLiteral("/media/movies/film.") + stream.file);
            }
        }
        m["Protocol"] = "File";
        list.push_back(std::move(m));
    }
    json source = json::object();
    source["Protocol"] = s(protocol);
    source["Id"] = s(sourceId);
    source["Path"] = s(path);
    source["Type"] = "Default";
    source["Container"] = s(container);
    source["Name"] = "film";
    source["IsRemote"] = false;
    source["SupportsTranscoding"] = true;
    source["SupportsDirectStream"] = true;
    source["SupportsDirectPlay"] = supportsDirectPlay;
    source["MediaStreams"] = std::move(list);
    source["RequiredHttpHeaders"] = json::object();
    source["ItemId"] = s(itemId);
    json body = json::object();
    body["MediaSources"] = json::array({std::move(source)});
    if (playSessionId)
        body["PlaySessionId"] = s(*playSessionId);
    return body;
}

json FakePlaybackItem::itemJson(bool withChapters) const {
    json item = seriesId ? fake_items::episode(indexNumber, itemId) : fake_items::movie(1, itemId);
    item["Name"] = s(name);
    if (seriesId) {
        item["SeriesId"] = s(*seriesId);
        item["IndexNumber"] = indexNumber;
        item["ParentIndexNumber"] = 1;
    }
    json source = playbackInfo()["MediaSources"][0];
    item["MediaSources"] = json::array({source});
    item["UserData"]["PlaybackPositionTicks"] = resumeTicks;
    item["UserData"]["Played"] = false;
    if (hasChapters && withChapters) {
        item["Chapters"] = json::array({{{"StartPositionTicks", 0}, {"Name", "Opening"}},
                                        {{"StartPositionTicks", int64_t(200'000'000)},
                                         {"Name", "Second half"},
                                         {"MarkerType", "Chapter"}}});
    } else {
        item.erase("Chapters");
    }
    return item;
}

void FakePlaybackItem::install() {
    _server.on("POST", QStringLiteral("/emby/Items/%1/PlaybackInfo").arg(itemId))
        .handle([this](const RecordedRequest&) {
            FakeReply reply =
                playbackInfoStatus == 200
                    ? FakeReply::json(200, playbackInfo())
                    : FakeReply::json(playbackInfoStatus,
                                      json{{"Message", "playback information failed"}});
            reply.hold = playbackInfoHold;
            return reply.withDelay(playbackInfoDelayMs);
        });
    _server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/%1").arg(itemId))
        .handle([this](const RecordedRequest& r) {
            const QString fields = r.queryValue(QStringLiteral("Fields")).value_or(QString());
            return FakeReply::json(
                200, itemJson(fields.split(QLatin1Char(',')).contains(QStringLiteral("Chapters"))));
        });
    _server
        .on("GET",
            QStringLiteral("/emby/Videos/%1/%2/Subtitles/{index}/{file}").arg(itemId, sourceId))
        .handle([this](const RecordedRequest& r) {
            const int index = r.params.value(QStringLiteral("index")).toInt();
            for (const Stream& stream : streams) {
                if (stream.index != index || stream.file.isEmpty())
                    continue;
                QFile file(fixtureFile(stream.file));
                if (!file.open(QIODevice::ReadOnly))
                    break;
                return fake_stream::rangeReply(file.readAll(), contentTypeOf(stream.file), r);
            }
            return FakeReply::text(404, QStringLiteral("no such subtitle stream"));
        });
    _server
        .on("GET", QStringLiteral("/emby/Items/%1/RemoteSearch/Subtitles/{language}").arg(itemId))
        .handle([this](const RecordedRequest&) {
            json hits = json::array();
            for (const json& hit : remoteHits)
                hits.push_back(hit);
            return FakeReply::json(200, hits);
        });
    _server
        .on("POST",
            QStringLiteral("/emby/Items/%1/RemoteSearch/Subtitles/{subtitleId}").arg(itemId))
        .handle([this](const RecordedRequest&) {
            if (downloaded)
                streams.append(*downloaded);
            json body = json::object();
            body["NewIndex"] = downloadAnswer;
            return FakeReply::json(200, body);
        });
    _server.on("POST", "/emby/Sessions/Playing").reply(FakeReply::empty(204));
    _server.on("POST", "/emby/Sessions/Playing/Progress").reply(FakeReply::empty(204));
    _server.on("POST", "/emby/Sessions/Playing/Stopped").reply(FakeReply::empty(204));
}

FakePlaybackSeries::FakePlaybackSeries(FakeEmbyServer& server, int count, QString series)
    : seriesId(std::move(series)), _server(server) {
    for (int n = 1; n <= count; ++n) {
        auto episode = std::make_unique<FakePlaybackItem>(server, QStringLiteral("ep-%1").arg(n),
                                                          QStringLiteral("ms-ep-%1").arg(n));
        episode->seriesId = seriesId;
        episode->indexNumber = n;
        episode->name = QStringLiteral("Episode %1").arg(n);
        episode->path =
            QStringLiteral("/media/shows/Series/S01E%1.mkv").arg(n, 2, 10, QLatin1Char('0'));
        episode->playSessionId = QStringLiteral("play-session-ep-%1").arg(n);
        _episodes.push_back(std::move(episode));
    }
}

json FakePlaybackSeries::episodeList() const {
    json items = json::array();
    for (const auto& episode : _episodes) {
        json e = episode->itemJson(false);
        e.erase("MediaSources");
        items.push_back(std::move(e));
    }
    json body = json::object();
    body["Items"] = std::move(items);
    body["TotalRecordCount"] = int(_episodes.size());
    return body;
}

void FakePlaybackSeries::install() {
    for (const auto& episode : _episodes)
        episode->install();
    _server.on("GET", QStringLiteral("/emby/Shows/%1/Episodes").arg(seriesId))
        .handle([this](const RecordedRequest&) {
            FakeReply reply =
                episodesStatus == 200
                    ? FakeReply::json(200, episodeList())
                    : FakeReply::json(episodesStatus, json{{"Message", "no episodes"}});
            return reply.withDelay(episodesDelayMs);
        });
}
