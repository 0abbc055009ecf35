/*
 * Converts media sources and their streams between JSON and the domain structs, and answers
 * questions the player side has about them: headers, remote or local, portrait or landscape.
 * Reading a source reads its streams and sorts them by type into one video slot, an audio list and
 * a subtitle list; writing joins them again under "Streams". Each stream and source has two
 * writers, one building an ordered_json tree and one feeding a JsonTextWriter, and the two must
 * stay in step with each other and with the reader. Playback info has a tree writer only.
 */
#include "core/domain/playback_info.h"

#include "core/domain/domain_json.h"
#include "core/domain/json_text.h"

namespace domain {

using namespace jsonio;
using nlohmann::ordered_json;

// Walks the map from the front and returns the first entry whose key matches exactly, case
// included. Nullopt means the key is missing, while an entry with empty text still returns that
// text.
std::optional<QString> textMapValue(const TextMap& map, QStringView key) {
    for (const auto& [k, v] : map) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

// Plain members are filled directly, while the rarer texts are collected in a builder and stored
// as one block at the end. A new StreamDetail needs a line here and one in both writers, or it is
// lost when a stream is written and read back.
MediaStream MediaStream::fromJson(json::Object o) {
    MediaStream s;
    json::TextSet<kStreamDetails>::Builder details;
    auto detail = [&](StreamDetail d, std::string_view key) {
        // The enum value is the slot number in the block. A key without text puts nothing, so its
        // slot stays unset and the accessor returns none.
        if (const std::optional<QString> text = JsonRead::s(o, key))
            details.put(size_t(d), *text);
    };
    s.index = JsonRead::iOrZero(o, "Index");
    s.type = JsonRead::sOrEmpty(o, "Type");
    s.codec = JsonRead::sOrEmpty(o, "Codec");
    s.language = JsonRead::s(o, "Language");
    s.title = JsonRead::s(o, "Title");
    s.channels = JsonRead::i(o, "Channels");
    s.sampleRate = JsonRead::i(o, "SampleRate");
    s.isDefault = JsonRead::bFalse(o, "IsDefault");
    s.isForced = JsonRead::bFalse(o, "IsForced");
    s.isExternal = JsonRead::bFalse(o, "IsExternal");
    s.isHearingImpaired = JsonRead::b(o, "IsHearingImpaired");
    s.isTextSubtitleStream = JsonRead::b(o, "IsTextSubtitleStream");
    s.supportsExternalStream = JsonRead::b(o, "SupportsExternalStream");
    s.isExternalUrl = JsonRead::b(o, "IsExternalUrl");
    detail(StreamDetail::MimeType, "MimeType");
    detail(StreamDetail::SubtitleLocationType, "SubtitleLocationType");
    s.deliveryUrl = JsonRead::s(o, "DeliveryUrl");
    s.width = JsonRead::i(o, "Width");
    s.height = JsonRead::i(o, "Height");
    s.averageFrameRate = real(o, "AverageFrameRate");
    s.realFrameRate = real(o, "RealFrameRate");
    s.displayTitle = JsonRead::s(o, "DisplayTitle");
    s.displayLanguage = JsonRead::s(o, "DisplayLanguage");
    s.path = JsonRead::s(o, "Path");
    detail(StreamDetail::DeliveryMethod, "DeliveryMethod");
    // The server writes "BitRate"; the cache form writes "Bitrate".
    s.bitrate = JsonRead::i(o, "BitRate");
    // Only a missing value leads to the second key: a "BitRate" of 0 is a value and is kept, even
    // if "Bitrate" holds another number.
    if (!s.bitrate)
        s.bitrate = JsonRead::i(o, "Bitrate");
    s.isInterlaced = JsonRead::b(o, "IsInterlaced");
    detail(StreamDetail::CodecTag, "CodecTag");
    detail(StreamDetail::ChannelLayout, "ChannelLayout");
    s.bitDepth = JsonRead::i(o, "BitDepth");
    detail(StreamDetail::Profile, "Profile");
    s.level = real(o, "Level");
    detail(StreamDetail::PixelFormat, "PixelFormat");
    detail(StreamDetail::AspectRatio, "AspectRatio");
    detail(StreamDetail::ColorSpace, "ColorSpace");
    detail(StreamDetail::ColorTransfer, "ColorTransfer");
    detail(StreamDetail::ColorPrimaries, "ColorPrimaries");
    detail(StreamDetail::VideoRange, "VideoRange");
    detail(StreamDetail::ExtendedVideoType, "ExtendedVideoType");
    detail(StreamDetail::ExtendedVideoSubType, "ExtendedVideoSubType");
    s.refFrames = JsonRead::i(o, "RefFrames");
    // Has to come after the last detail call, since the stream only gets the texts through this
    // assignment.
    s.details = details.finish();
    return s;
}

// ordered_json keeps members in the order of insertion, so the order of these statements is the
// order in the text. writeMediaStream repeats it; moving, adding or dropping a member here needs
// the same change there.
ordered_json MediaStream::toJson() const {
    ordered_json j;
    j["Index"] = index;
    j["Type"] = u8(type);
    j["Codec"] = u8(codec);
    // The three plain flags are written only when true, which keeps the many ordinary streams
    // short; a missing key has to read back as false. The optional flags further down differ:
    // there false and unknown are separate states.
    if (isDefault)
        j["IsDefault"] = true;
    if (isForced)
        j["IsForced"] = true;
    if (isExternal)
        j["IsExternal"] = true;
    put(j, "Language", language);
    put(j, "Title", title);
    put(j, "Channels", channels);
    put(j, "SampleRate", sampleRate);
    put(j, "IsHearingImpaired", isHearingImpaired);
    put(j, "IsTextSubtitleStream", isTextSubtitleStream);
    put(j, "SupportsExternalStream", supportsExternalStream);
    put(j, "IsExternalUrl", isExternalUrl);
    put(j, "MimeType", mimeType());
    put(j, "SubtitleLocationType", subtitleLocationType());
    put(j, "DeliveryUrl", deliveryUrl);
    put(j, "Width", width);
    put(j, "Height", height);
    put(j, "AverageFrameRate", averageFrameRate);
    put(j, "RealFrameRate", realFrameRate);
    put(j, "DisplayTitle", displayTitle);
    put(j, "DisplayLanguage", displayLanguage);
    put(j, "Path", path);
    put(j, "DeliveryMethod", deliveryMethod());
    // Written with a small r, unlike the server's "BitRate"; fromJson accepts both spellings, so
    // the cached form reads back.
    put(j, "Bitrate", bitrate);
    put(j, "IsInterlaced", isInterlaced);
    put(j, "CodecTag", codecTag());
    put(j, "ChannelLayout", channelLayout());
    put(j, "BitDepth", bitDepth);
    put(j, "Profile", profile());
    put(j, "Level", level);
    put(j, "PixelFormat", pixelFormat());
    put(j, "AspectRatio", aspectRatio());
    put(j, "ColorSpace", colorSpace());
    put(j, "ColorTransfer", colorTransfer());
    put(j, "ColorPrimaries", colorPrimaries());
    put(j, "VideoRange", videoRange());
    put(j, "ExtendedVideoType", extendedVideoType());
    put(j, "ExtendedVideoSubType", extendedVideoSubType());
    put(j, "RefFrames", refFrames);
    return j;
}

// Takes the streams first, then the source's own members. Since toJson writes "Streams" even for
// an empty list, the "MediaStreams" fallback serves server objects and not the cached form.
MediaSource MediaSource::fromJson(json::Object o) {
    MediaSource src;
    auto streams = arrayOrNone(o, "Streams");
    if (!streams)
        streams = arrayOrNone(o, "MediaStreams");
    if (streams) {
        for (json::Element e : *streams) {
            if (!e.is_object())
                continue;
            // The stream is read in full before its type is looked at, so a wrongly typed value
            // throws even in a stream that would then be dropped.
            MediaStream s = MediaStream::fromJson(e.get_object());
            // Lower-cased for the comparison only; the stream keeps its type text as the server
            // spelled it, and that is what gets written.
            const QString kind = s.type.toLower();
            if (kind == u"video") {
                // The first video stream wins and later ones are dropped, as are streams of types
                // not named here. For example Audio, Video, Subtitle, Video becomes one video, one
                // audio and one subtitle stream, and is written back in that order.
                if (!src.videoStream)
                    src.videoStream = std::move(s);
            } else if (kind == u"audio") {
                src.audioStreams.append(std::move(s));
            } else if (kind == u"subtitle") {
                src.subtitleStreams.append(std::move(s));
            }
        }
    }
    src.id = JsonRead::sOrEmpty(o, "Id");
    src.path = JsonRead::sOrEmpty(o, "Path");
    src.protocol = JsonRead::sOrEmpty(o, "Protocol");
    src.container = JsonRead::sOrEmpty(o, "Container");
    src.name = JsonRead::s(o, "Name");
    src.directStreamUrl = JsonRead::s(o, "DirectStreamUrl");
    src.transcodingUrl = JsonRead::s(o, "TranscodingUrl");
    src.transcodingContainer = JsonRead::s(o, "TranscodingContainer");
    src.size = JsonRead::i(o, "Size");
    src.bitrate = JsonRead::i(o, "Bitrate");
    src.isRemote = JsonRead::b(o, "IsRemote");
    src.storedStrmOrRemote = JsonRead::b(o, "IsStrmOrRemote");
    src.supportsDirectPlay = JsonRead::b(o, "SupportsDirectPlay");
    src.supportsDirectStream = JsonRead::b(o, "SupportsDirectStream");
    src.supportsTranscoding = JsonRead::b(o, "SupportsTranscoding");
    src.readAtNativeFramerate = JsonRead::b(o, "ReadAtNativeFramerate");
    src.requiredHttpHeaders = textMap(o, "RequiredHttpHeaders");
    return src;
}

// The four texts without an optional are written even when empty. Member order matters here as in
// MediaStream::toJson, with writeMediaSource as the counterpart.
ordered_json MediaSource::toJson() const {
    ordered_json j;
    j["Id"] = u8(id);
    put(j, "Name", name);
    j["Path"] = u8(path);
    j["Protocol"] = u8(protocol);
    j["Container"] = u8(container);
    put(j, "Size", size);
    put(j, "Bitrate", bitrate);
    put(j, "DirectStreamUrl", directStreamUrl);
    put(j, "TranscodingUrl", transcodingUrl);
    put(j, "SupportsDirectPlay", supportsDirectPlay);
    put(j, "SupportsDirectStream", supportsDirectStream);
    put(j, "SupportsTranscoding", supportsTranscoding);
    put(j, "TranscodingContainer", transcodingContainer);
    if (requiredHttpHeaders)
        j["RequiredHttpHeaders"] = textMapJson(*requiredHttpHeaders);
    put(j, "ReadAtNativeFramerate", readAtNativeFramerate);
    put(j, "IsRemote", isRemote);
    // Stores the flag as it was read and not the result of isStrmOrRemote(), so an unknown flag
    // stays unknown after a round trip.
    put(j, "IsStrmOrRemote", storedStrmOrRemote);
    // An explicit array, so a source without streams gives [] and not null.
    auto list = ordered_json::array();
    for (const auto& s : streams())
        list.push_back(s.toJson());
    j["Streams"] = std::move(list);
    return j;
}

// Writes the stream directly from its fields without building a tree. The result has to match the
// dumped tree, including leaving out the three plain flags when they are false.
void jsonio::writeMediaStream(JsonTextWriter& w, const MediaStream& s) {
    // The members and their order of MediaStream::toJson.
    w.beginObject();
    w.key("Index");
    w.value(s.index);
    w.key("Type");
    w.value(s.type);
    w.key("Codec");
    w.value(s.codec);
    if (s.isDefault) {
        w.key("IsDefault");
        w.value(true);
    }
    if (s.isForced) {
        w.key("IsForced");
        w.value(true);
    }
    if (s.isExternal) {
        w.key("IsExternal");
        w.value(true);
    }
    w.optional("Language", s.language);
    w.optional("Title", s.title);
    w.optional("Channels", s.channels);
    w.optional("SampleRate", s.sampleRate);
    w.optional("IsHearingImpaired", s.isHearingImpaired);
    w.optional("IsTextSubtitleStream", s.isTextSubtitleStream);
    w.optional("SupportsExternalStream", s.supportsExternalStream);
    w.optional("IsExternalUrl", s.isExternalUrl);
    w.optional("MimeType", s.mimeType());
    w.optional("SubtitleLocationType", s.subtitleLocationType());
    w.optional("DeliveryUrl", s.deliveryUrl);
    w.optional("Width", s.width);
    w.optional("Height", s.height);
    w.optional("AverageFrameRate", s.averageFrameRate);
    w.optional("RealFrameRate", s.realFrameRate);
    w.optional("DisplayTitle", s.displayTitle);
    w.optional("DisplayLanguage", s.displayLanguage);
    w.optional("Path", s.path);
    w.optional("DeliveryMethod", s.deliveryMethod());
    w.optional("Bitrate", s.bitrate);
    w.optional("IsInterlaced", s.isInterlaced);
    w.optional("CodecTag", s.codecTag());
    w.optional("ChannelLayout", s.channelLayout());
    w.optional("BitDepth", s.bitDepth);
    w.optional("Profile", s.profile());
    w.optional("Level", s.level);
    w.optional("PixelFormat", s.pixelFormat());
    w.optional("AspectRatio", s.aspectRatio());
    w.optional("ColorSpace", s.colorSpace());
    w.optional("ColorTransfer", s.colorTransfer());
    w.optional("ColorPrimaries", s.colorPrimaries());
    w.optional("VideoRange", s.videoRange());
    w.optional("ExtendedVideoType", s.extendedVideoType());
    w.optional("ExtendedVideoSubType", s.extendedVideoSubType());
    w.optional("RefFrames", s.refFrames);
    w.endObject();
}

// Writes one complete object and nothing around it, so the caller supplies the surrounding array
// or key.
void jsonio::writeMediaSource(JsonTextWriter& w, const MediaSource& s) {
    // The members and their order of MediaSource::toJson.
    w.beginObject();
    w.key("Id");
    w.value(s.id);
    w.optional("Name", s.name);
    w.key("Path");
    w.value(s.path);
    w.key("Protocol");
    w.value(s.protocol);
    w.key("Container");
    w.value(s.container);
    w.optional("Size", s.size);
    w.optional("Bitrate", s.bitrate);
    w.optional("DirectStreamUrl", s.directStreamUrl);
    w.optional("TranscodingUrl", s.transcodingUrl);
    w.optional("SupportsDirectPlay", s.supportsDirectPlay);
    w.optional("SupportsDirectStream", s.supportsDirectStream);
    w.optional("SupportsTranscoding", s.supportsTranscoding);
    w.optional("TranscodingContainer", s.transcodingContainer);
    w.optional("RequiredHttpHeaders", s.requiredHttpHeaders);
    w.optional("ReadAtNativeFramerate", s.readAtNativeFramerate);
    w.optional("IsRemote", s.isRemote);
    w.optional("IsStrmOrRemote", s.storedStrmOrRemote);
    w.key("Streams");
    w.beginArray();
    // Goes through the three members in place, which avoids the copied list that streams() would
    // build. The order must stay video, audio, subtitle, as streams() returns it, or the two
    // written forms would differ.
    if (s.videoStream)
        writeMediaStream(w, *s.videoStream);
    for (const MediaStream& stream : s.audioStreams)
        writeMediaStream(w, stream);
    for (const MediaStream& stream : s.subtitleStreams)
        writeMediaStream(w, stream);
    w.endArray();
    w.endObject();
}

// Returns copies, so changing the list does not change the source. The order is by kind and not by
// stream index.
QList<MediaStream> MediaSource::streams() const {
    QList<MediaStream> all;
    // The extra one is room for the video stream; without one, the slot is simply left unused.
    all.reserve(audioStreams.size() + subtitleStreams.size() + 1);
    if (videoStream)
        all.append(*videoStream);
    all.append(audioStreams);
    all.append(subtitleStreams);
    return all;
}

// Holds at most one stream, because a source keeps a single video stream.
QList<MediaStream> MediaSource::videoStreams() const {
    if (videoStream)
        return {*videoStream};
    return {};
}

// Any single sign is enough, and a stored false does not settle the answer: with the flag false
// and the path "/films/a.STRM" the result is still true. An unset flag counts as no.
bool MediaSource::isStrmOrRemote() const {
    if (storedStrmOrRemote.value_or(false))
        return true;
    if (isRemote.value_or(false))
        return true;
    // Exact, case-sensitive names: "http" in lower case does not match here.
    if (protocol == u"Http" || protocol == u"Hls" || protocol == u"Dash")
        return true;
    // The path is lower-cased first, so the ending matches in any case.
    if (!path.isEmpty() && path.toLower().endsWith(u".strm"))
        return true;
    // The prefix also covers "https", but is case-sensitive, unlike the ending above.
    if (!path.isEmpty() && path.startsWith(u"http"))
        return true;
    // Presence alone decides here; the text of the address is not looked at.
    return directStreamUrl.has_value();
}

// Starts from the default agent and lays the source's headers over it, so a source can replace the
// default. Required headers User-Agent: X and Referer: Y give exactly those two, with User-Agent
// still first.
TextMap MediaSource::getHttpHeaders() const {
    TextMap headers{{QStringLiteral("User-Agent"), QStringLiteral("ZIRvPlayer/1.0")}};
    if (!requiredHttpHeaders)
        return headers;
    for (const auto& [k, v] : *requiredHttpHeaders) {
        bool replaced = false;
        for (auto& entry : headers) {
            // An equal name takes over the value in place instead of adding an entry. If the
            // source itself repeats a name, the last value wins at the position of the first.
            if (entry.first == k) {
                entry.second = v;
                replaced = true;
            }
        }
        if (!replaced)
            headers.emplace_back(k, v);
    }
    return headers;
}

ordered_json PlaybackInfo::toJson() const {
    ordered_json j;
    // Written even without sources, as [], so the key is there in every result.
    auto list = ordered_json::array();
    for (const auto& s : mediaSources)
        list.push_back(s.toJson());
    j["MediaSources"] = std::move(list);
    put(j, "PlaySessionId", playSessionId);
    put(j, "ErrorCode", errorCode);
    return j;
}

// Portrait needs both sizes known, positive and width below height: 1080 by 1920 is portrait.
// Square, unknown, zero or negative sizes all fall to landscape, so a caller cannot tell a missing
// size from a wide picture.
OrientationHint resolveOrientationHint(std::optional<int64_t> width,
                                       std::optional<int64_t> height) {
    if (width && height && *width > 0 && *height > 0 && *width < *height) {
        return OrientationHint::portrait;
    }
    return OrientationHint::landscape;
}

// Unlike resolveOrientationHint, this keeps "unknown" apart from landscape by returning nullopt.
// Sources without a video stream, such as audio-only ones, are passed over.
std::optional<OrientationHint> resolveOrientationHintFromPlaybackInfo(
    const std::optional<PlaybackInfo>& info) {
    if (!info)
        return std::nullopt;
    for (const auto& source : info->mediaSources) {
        if (!source.videoStream)
            continue;
        const auto& v = *source.videoStream;
        if (v.width && v.height && *v.width > 0 && *v.height > 0) {
            // The comparison is strict, so a square picture counts as landscape, as in
            // resolveOrientationHint.
            return *v.width < *v.height ? OrientationHint::portrait : OrientationHint::landscape;
        }
        // The first source with video decides alone. If its size is unknown, the search stops
        // here, even when a later source has 1080 by 1920.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace domain
