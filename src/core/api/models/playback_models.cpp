/*
 * Reads media streams, media sources and playback answers from parsed JSON, and writes streams and
 * sources back. Each stream or source is tried with the one-pass reader first; when that gives up,
 * the record is reset and read again key by key in a fixed order, which decides the error that is
 * thrown. Inside a list such an error costs only the element it came from, while one in the
 * answer's own keys reaches the caller. One text pool spans the reading of a whole playback
 * answer.
 */
#include "core/api/models/playback_models.h"

#include "core/api/models/playback_readers.h"

#include "core/api/models/model_json_write.h"
#include "core/logging/app_logger.h"
#include "core/utils/json_key_table.h"

namespace api {

using namespace model_json;
using namespace playback_readers;

namespace {

// The list under the PascalCase key, else under the lower camel one; nothing
// when neither holds a list.
std::optional<json::Array> camelList(json::Object o, std::string_view key) {
    // Null counts as missing, so the twin is tried for it. A value of another type does not: with
    // {"MediaSources": 5, "mediaSources": [...]} the 5 is found first and the result is nothing.
    std::optional<json::Element> e = present(o, key);
    if (!e)
        e = present(o, lowerCamel(key));
    if (!e || !e->is_array())
        return std::nullopt;
    return json::Array(e->get_array());
}

// Reads each object element; one that fails is dropped with a warning so that
// one odd record never costs the others.
template <typename T>
QList<T> guardedList(json::Array list, const QString& warning) {
    QList<T> out;
    // An upper bound, since elements may be skipped or dropped below.
    out.reserve(qsizetype(list.size()));
    for (json::Element e : list) {
        // Elements that are no objects are passed over without a warning.
        if (!e.is_object())
            continue;
        // The record is made in its final place and filled there, so the catch has to take the
        // half-filled one out again. Of three objects whose second throws, the first and third
        // remain, in their order.
        out.emplaceBack();
        try {
            T::read(json::Object(e.get_object()), out.back());
        } catch (const std::exception& error) {
            out.removeLast();
            AppLogger::emby().warning(warning + QString::fromUtf8(error.what()));
        }
    }
    return out;
}

}  // namespace

namespace {

// Reads of a stream member: PascalCase first, then lower camel; `Pooled`
// shares the short texts that repeat in every stream of a list.
std::optional<QString> plainText(const StreamMembers& x, size_t field) {
    // The key is passed only to name the value in a type error, so the error carries the same name
    // whichever twin held the value.
    return asText(x.camel(field), kStreamKeys.key(field));
}
std::optional<QString> pooled(const StreamMembers& x, size_t field) {
    return asPooledText(x.camel(field), kStreamKeys.key(field));
}
// Only integers in the signed 64-bit range pass: 48000 is accepted, while 48000.0 or "48000"
// throws.
std::optional<int64_t> integer(const StreamMembers& x, size_t field) {
    return asInteger(x.camel(field), kStreamKeys.key(field));
}
std::optional<bool> flag(const StreamMembers& x, size_t field) {
    return asBool(x.camel(field), kStreamKeys.key(field));
}
// Whole numbers pass as well, so a rate sent as 25 reads like 25.0.
std::optional<double> number(const StreamMembers& x, size_t field) {
    return asReal(x.camel(field), kStreamKeys.key(field));
}

// "video", "VIDEO" and "Video" all give "Video"; an empty "Type" falls back to
// the text form of "type", whatever its JSON type.
QString normalisedType(const StreamMembers& x) {
    // The two spellings are looked up apart because camel() turns to the twin only for a missing
    // or null value, while here an empty "Type" must fall through to "type" too.
    const std::optional<json::Element> pascal = x[st("Type")];
    if (pascal && !pascal->is_string())
        asText(pascal, "Type");  // throws the type error
    // The server's own spelling needs no change and is shared.
    if (pascal && isCapitalised(std::string_view(pascal->get_string())))
        return json::pooledText(std::string_view(pascal->get_string()));
    // Reached by a text in another case, such as "VIDEO", and by a missing or empty "Type". The
    // twin is never refused for its JSON type: "type": 5 gives "5". With neither key the type
    // stays empty.
    QString type = asText(pascal, "Type").value_or(QString());
    if (type.isEmpty()) {
        if (auto lower = x.lower(st("Type")))
            type = textForm(*lower);
    }
    return capitalised(type);
}

// The stream's texts as the ordered reading finds them.
struct TextBlock : json::TextSet<kStreamTexts>::Builder {
    // An absent text is not put at all, while a present but empty one is. The call is qualified
    // because this put hides the base one of the same name.
    void put(size_t field, const std::optional<QString>& text) {
        if (text)
            Builder::put(field, QStringView(*text));
    }
};

// "BitRate", then "Bitrate", then "bitrate": the first that holds a value decides.
std::optional<int64_t> streamBitrate(const StreamMembers& x) {
    // Only the PascalCase spelling is asked for here, so "bitRate" is never used: {"bitRate": 1,
    // "bitrate": 2} gives 2. A value of the wrong type under "BitRate" throws and does not pass on
    // to the next spelling.
    if (auto e = x[st("BitRate")])
        return asInteger(e, "BitRate");
    return asInteger(x.camel(st("Bitrate")), "Bitrate");
}

}  // namespace

// Starts from a fresh record, as read() requires.
MediaStream MediaStream::fromJson(json::Object o) {
    MediaStream s;
    read(o, s);
    return s;
}

// The record passed in must be a default one: keys missing from the object leave their fields
// untouched in the one-pass reading, so older values would survive. When this throws, the record
// is left partly filled and is to be discarded, as guardedList does.
void MediaStream::read(json::Object o, MediaStream& s) {
    // The one-pass reader stores members as it meets them, so after a false return the record may
    // hold some of them; hence the reset before the second reading.
    if (readStream(o, s))
        return;
    // Something odd in the stream: the ordered reading raises what it always raised.
    s = MediaStream();
    const StreamMembers x(o, kStreamKeys);
    TextBlock texts;
    // From here the order of the statements decides which fault is reported: if both "Index" and
    // "Width" have a wrong type, "Index" is named, wherever the two stand in the object. Moving a
    // line can change the error.
    s.index = integer(x, st("Index")).value_or(0);
    s.type = normalisedType(x);
    texts.put(size_t(StreamText::Codec), pooled(x, st("Codec")));
    texts.put(size_t(StreamText::Language), pooled(x, st("Language")));
    texts.put(size_t(StreamText::DisplayLanguage), pooled(x, st("DisplayLanguage")));
    texts.put(size_t(StreamText::DisplayTitle), pooled(x, st("DisplayTitle")));
    texts.put(size_t(StreamText::Title), pooled(x, st("Title")));
    // Path and DeliveryUrl bypass the pool, which pays only for texts that repeat between records.
    texts.put(size_t(StreamText::Path), plainText(x, st("Path")));
    s.isDefault = flag(x, st("IsDefault"));
    s.isInterlaced = flag(x, st("IsInterlaced"));
    s.width = integer(x, st("Width"));
    s.height = integer(x, st("Height"));
    s.channels = integer(x, st("Channels"));
    s.isExternal = flag(x, st("IsExternal"));
    s.isHearingImpaired = flag(x, st("IsHearingImpaired"));
    s.isTextSubtitleStream = flag(x, st("IsTextSubtitleStream"));
    s.supportsExternalStream = flag(x, st("SupportsExternalStream"));
    s.isExternalUrl = flag(x, st("IsExternalUrl"));
    // detailText() shifts a domain detail number past the stream's seven own texts, so both kinds
    // share one block without clashing: detail 2 lands on slot 9.
    texts.put(size_t(detailText(domain::StreamDetail::MimeType)), pooled(x, st("MimeType")));
    texts.put(size_t(detailText(domain::StreamDetail::SubtitleLocationType)),
              pooled(x, st("SubtitleLocationType")));
    texts.put(size_t(StreamText::DeliveryUrl), plainText(x, st("DeliveryUrl")));
    texts.put(size_t(detailText(domain::StreamDetail::DeliveryMethod)),
              pooled(x, st("DeliveryMethod")));
    // Has its own helper because three spellings count, not two.
    s.bitrate = streamBitrate(x);
    s.sampleRate = integer(x, st("SampleRate"));
    s.isForced = flag(x, st("IsForced"));
    s.averageFrameRate = number(x, st("AverageFrameRate"));
    s.realFrameRate = number(x, st("RealFrameRate"));
    texts.put(size_t(detailText(domain::StreamDetail::CodecTag)), pooled(x, st("CodecTag")));
    texts.put(size_t(detailText(domain::StreamDetail::ChannelLayout)),
              pooled(x, st("ChannelLayout")));
    s.bitDepth = integer(x, st("BitDepth"));
    texts.put(size_t(detailText(domain::StreamDetail::Profile)), pooled(x, st("Profile")));
    s.level = number(x, st("Level"));
    texts.put(size_t(detailText(domain::StreamDetail::PixelFormat)), pooled(x, st("PixelFormat")));
    texts.put(size_t(detailText(domain::StreamDetail::AspectRatio)), pooled(x, st("AspectRatio")));
    texts.put(size_t(detailText(domain::StreamDetail::ColorSpace)), pooled(x, st("ColorSpace")));
    texts.put(size_t(detailText(domain::StreamDetail::ColorTransfer)),
              pooled(x, st("ColorTransfer")));
    texts.put(size_t(detailText(domain::StreamDetail::ColorPrimaries)),
              pooled(x, st("ColorPrimaries")));
    texts.put(size_t(detailText(domain::StreamDetail::VideoRange)), pooled(x, st("VideoRange")));
    texts.put(size_t(detailText(domain::StreamDetail::ExtendedVideoType)),
              pooled(x, st("ExtendedVideoType")));
    texts.put(size_t(detailText(domain::StreamDetail::ExtendedVideoSubType)),
              pooled(x, st("ExtendedVideoSubType")));
    s.refFrames = integer(x, st("RefFrames"));
    // Must follow the last put: the texts are gathered in the builder, and only this line hands
    // them to the record.
    s.texts = texts.finish();
}

// Index and Type are written in any case, even as 0 or an empty text; the other keys appear only
// when their field holds a value.
nlohmann::ordered_json MediaStream::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Index"] = index;
    j["Type"] = str(type);
    putIf(j, "Codec", codec());
    putIf(j, "Language", language());
    putIf(j, "DisplayLanguage", displayLanguage());
    putIf(j, "DisplayTitle", displayTitle());
    putIf(j, "Title", title());
    putIf(j, "Path", path());
    putIf(j, "IsDefault", isDefault);
    putIf(j, "IsInterlaced", isInterlaced);
    putIf(j, "Width", width);
    putIf(j, "Height", height);
    putIf(j, "Channels", channels);
    putIf(j, "IsExternal", isExternal);
    putIf(j, "IsHearingImpaired", isHearingImpaired);
    putIf(j, "IsTextSubtitleStream", isTextSubtitleStream);
    putIf(j, "SupportsExternalStream", supportsExternalStream);
    putIf(j, "IsExternalUrl", isExternalUrl);
    putIf(j, "MimeType", mimeType());
    putIf(j, "SubtitleLocationType", subtitleLocationType());
    putIf(j, "DeliveryUrl", deliveryUrl());
    putIf(j, "DeliveryMethod", deliveryMethod());
    // A stream read from "BitRate": 128000 is written as "Bitrate": 128000, which streamBitrate()
    // still finds as its second choice.
    putIf(j, "Bitrate", bitrate);
    putIf(j, "SampleRate", sampleRate);
    putIf(j, "IsForced", isForced);
    putIf(j, "AverageFrameRate", averageFrameRate);
    putIf(j, "RealFrameRate", realFrameRate);
    putIf(j, "CodecTag", codecTag());
    putIf(j, "ChannelLayout", channelLayout());
    putIf(j, "BitDepth", bitDepth);
    putIf(j, "Profile", profile());
    putIf(j, "Level", level);
    putIf(j, "PixelFormat", pixelFormat());
    putIf(j, "AspectRatio", aspectRatio());
    putIf(j, "ColorSpace", colorSpace());
    putIf(j, "ColorTransfer", colorTransfer());
    putIf(j, "ColorPrimaries", colorPrimaries());
    putIf(j, "VideoRange", videoRange());
    putIf(j, "ExtendedVideoType", extendedVideoType());
    putIf(j, "ExtendedVideoSubType", extendedVideoSubType());
    putIf(j, "RefFrames", refFrames);
    return j;
}

namespace {

// The source counterparts of the stream helpers; the type of the member table selects the
// overload. Field numbers must come from so() here and from st() for streams, as each table
// numbers its own keys.
std::optional<QString> text(const SourceMembers& x, size_t field) {
    return asText(x.camel(field), kSourceKeys.key(field));
}
std::optional<QString> pooled(const SourceMembers& x, size_t field) {
    return asPooledText(x.camel(field), kSourceKeys.key(field));
}
std::optional<int64_t> integer(const SourceMembers& x, size_t field) {
    return asInteger(x.camel(field), kSourceKeys.key(field));
}
std::optional<bool> flag(const SourceMembers& x, size_t field) {
    return asBool(x.camel(field), kSourceKeys.key(field));
}

}  // namespace

MediaSource MediaSource::fromJson(json::Object o) {
    MediaSource s;
    read(o, s);
    return s;
}

// Needs a default record, like the stream reading, and leaves a partly filled one when it throws.
void MediaSource::read(json::Object o, MediaSource& s) {
    // One odd stream is enough to make this fail for the whole source. The sound streams are then
    // read a second time below, each with its own one-pass attempt.
    if (readSource(o, s))
        return;
    // Something odd in the source or a stream: the ordered reading raises the
    // error, or drops the stream with its warning.
    s = MediaSource();
    const SourceMembers x(o, kSourceKeys);
    // A missing id or name becomes an empty text and is no error; a present one of another type
    // throws.
    s.id = text(x, so("Id")).value_or(QString());
    s.name = text(x, so("Name")).value_or(QString());
    s.path = text(x, so("Path"));
    s.container = pooled(x, so("Container"));
    s.size = integer(x, so("Size"));
    // A value that is not a list leaves mediaStreams absent, without an error and without trying
    // the twin. An empty list gives a present, empty one, a difference that toJson() keeps.
    if (auto streams = x.camel(so("MediaStreams")); streams && streams->is_array())
        s.mediaStreams = guardedList<MediaStream>(json::Array(streams->get_array()),
                                                  QStringLiteral("解析 MediaStream 失败: "));
    s.directStreamUrl = text(x, so("DirectStreamUrl"));
    s.isRemote = flag(x, so("IsRemote"));
    s.isStrmOrRemote = flag(x, so("IsStrmOrRemote"));
    s.transcodingUrl = text(x, so("TranscodingUrl"));
    s.transcodingSubProtocol = pooled(x, so("TranscodingSubProtocol"));
    s.protocol = pooled(x, so("Protocol"));
    s.supportsDirectPlay = flag(x, so("SupportsDirectPlay"));
    s.supportsDirectStream = flag(x, so("SupportsDirectStream"));
    s.supportsTranscoding = flag(x, so("SupportsTranscoding"));
    s.readAtNativeFramerate = flag(x, so("ReadAtNativeFramerate"));
    // PascalCase only: a stored lower camel twin is not the server's.
    if (auto headers = x[so("RequiredHttpHeaders")]) {
        // Stricter than for "MediaStreams": another type here fails the whole source.
        if (!headers->is_object())
            throw JsonTypeError("JSON key \"RequiredHttpHeaders\": expected object");
        // Header values need not be texts, since textMap() takes their text form: a value of 1
        // becomes "1".
        s.requiredHttpHeaders = textMap(json::Object(headers->get_object()));
    }
    s.transcodingContainer = pooled(x, so("TranscodingContainer"));
    s.bitrate = integer(x, so("Bitrate"));
}

nlohmann::ordered_json MediaSource::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putIf(j, "Path", path);
    putIf(j, "Container", container);
    putIf(j, "Size", size);
    // Built by hand because putIf has no conversion for a list of streams; each one writes itself.
    if (mediaStreams) {
        auto streams = nlohmann::ordered_json::array();
        for (const MediaStream& s : *mediaStreams)
            streams.push_back(s.toJson());
        j["MediaStreams"] = std::move(streams);
    }
    putIf(j, "DirectStreamUrl", directStreamUrl);
    putIf(j, "IsRemote", isRemote);
    putIf(j, "IsStrmOrRemote", isStrmOrRemote);
    putIf(j, "TranscodingUrl", transcodingUrl);
    putIf(j, "TranscodingSubProtocol", transcodingSubProtocol);
    putIf(j, "Protocol", protocol);
    putIf(j, "SupportsDirectPlay", supportsDirectPlay);
    putIf(j, "SupportsDirectStream", supportsDirectStream);
    putIf(j, "SupportsTranscoding", supportsTranscoding);
    putIf(j, "ReadAtNativeFramerate", readAtNativeFramerate);
    putIf(j, "RequiredHttpHeaders", requiredHttpHeaders);
    putIf(j, "TranscodingContainer", transcodingContainer);
    putIf(j, "Bitrate", bitrate);
    return j;
}

PlaybackInfo PlaybackInfo::fromJson(json::Object o) {
    // Has to be open before the first source is read: the pooled reads below take their texts from
    // the active pool, so a codec or container name repeated across sources and streams is shared.
    const json::TextPoolScope pool;
    PlaybackInfo p;
    // Without a list the sources stay empty, which cannot be told apart from an empty list in the
    // answer.
    if (auto sources = camelList(o, "MediaSources"))
        p.mediaSources =
            guardedList<MediaSource>(*sources, QStringLiteral("解析 MediaSource 失败: "));
    // Read outside guardedList, so a wrong type here throws to the caller and the sources already
    // read are lost with it.
    p.playSessionId = sCamel(o, "PlaySessionId");
    p.errorCode = sCamel(o, "ErrorCode");
    return p;
}

}  // namespace api
