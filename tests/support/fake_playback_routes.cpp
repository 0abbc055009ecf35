#include "fake_playback_routes.h"

#include <QDir>
#include <QFile>

#include "core/foundation/ordered_json.h"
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
    source["Protocol"] = "File";
    source["Id"] = s(sourceId);
    source["Path"] = "/media/movies/film.mkv";
    source["Type"] = "Default";
    source["Container"] = s(container);
    source["Name"] = "film";
    source["IsRemote"] = false;
    source["SupportsTranscoding"] = true;
    source["SupportsDirectStream"] = true;
    source["SupportsDirectPlay"] = true;
    source["MediaStreams"] = std::move(list);
    source["RequiredHttpHeaders"] = json::object();
    source["ItemId"] = s(itemId);
    json body = json::object();
    body["MediaSources"] = json::array({std::move(source)});
    if (playSessionId)
        body["PlaySessionId"] = s(*playSessionId);
    return body;
}

void FakePlaybackItem::install() {
    _server.on("POST", QStringLiteral("/emby/Items/%1/PlaybackInfo").arg(itemId))
        .handle([this](const RecordedRequest&) { return FakeReply::json(200, playbackInfo()); });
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
