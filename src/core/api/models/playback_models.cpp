#include "core/api/models/playback_models.h"

#include "core/logging/app_logger.h"

namespace api {

using namespace model_json;

namespace {

// "video", "VIDEO" and "Video" all give "Video".
QString capitalised(const QString& type) {
    if (type.isEmpty())
        return type;
    return type.left(1).toUpper() + type.mid(1).toLower();
}

QString normalisedType(json::Object o) {
    QString type = JsonRead::sOrEmpty(o, "Type");
    if (type.isEmpty()) {
        if (auto lower = present(o, "type"))
            type = textForm(*lower);
    }
    return capitalised(type);
}

// The first of the three bitrate keys that holds a value decides.
std::optional<int64_t> streamBitrate(json::Object o) {
    for (std::string_view key : {"BitRate", "Bitrate", "bitrate"})
        if (present(o, key))
            return JsonRead::i(o, key);
    return std::nullopt;
}

// The list under the PascalCase key, else under the lower camel one; nothing
// when neither holds a list.
std::optional<json::Array> camelList(json::Object o, std::string_view key) {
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
    out.reserve(qsizetype(list.size()));
    for (json::Element e : list) {
        if (!e.is_object())
            continue;
        try {
            out.append(T::fromJson(json::Object(e.get_object())));
        } catch (const std::exception& error) {
            AppLogger::emby().warning(warning + QString::fromUtf8(error.what()));
        }
    }
    return out;
}

}  // namespace

MediaStream MediaStream::fromJson(json::Object o) {
    MediaStream s;
    s.index = iCamel(o, "Index").value_or(0);
    s.type = normalisedType(o);
    s.codec = sCamel(o, "Codec");
    s.language = sCamel(o, "Language");
    s.displayLanguage = sCamel(o, "DisplayLanguage");
    s.displayTitle = sCamel(o, "DisplayTitle");
    s.title = sCamel(o, "Title");
    s.path = sCamel(o, "Path");
    s.isDefault = bCamel(o, "IsDefault");
    s.isInterlaced = bCamel(o, "IsInterlaced");
    s.width = iCamel(o, "Width");
    s.height = iCamel(o, "Height");
    s.channels = iCamel(o, "Channels");
    s.isExternal = bCamel(o, "IsExternal");
    s.isHearingImpaired = bCamel(o, "IsHearingImpaired");
    s.isTextSubtitleStream = bCamel(o, "IsTextSubtitleStream");
    s.supportsExternalStream = bCamel(o, "SupportsExternalStream");
    s.isExternalUrl = bCamel(o, "IsExternalUrl");
    s.mimeType = sCamel(o, "MimeType");
    s.subtitleLocationType = sCamel(o, "SubtitleLocationType");
    s.deliveryUrl = sCamel(o, "DeliveryUrl");
    s.deliveryMethod = sCamel(o, "DeliveryMethod");
    s.bitrate = streamBitrate(o);
    s.sampleRate = iCamel(o, "SampleRate");
    s.isForced = bCamel(o, "IsForced");
    s.averageFrameRate = nCamel(o, "AverageFrameRate");
    s.realFrameRate = nCamel(o, "RealFrameRate");
    s.codecTag = sCamel(o, "CodecTag");
    s.channelLayout = sCamel(o, "ChannelLayout");
    s.bitDepth = iCamel(o, "BitDepth");
    s.profile = sCamel(o, "Profile");
    s.level = nCamel(o, "Level");
    s.pixelFormat = sCamel(o, "PixelFormat");
    s.aspectRatio = sCamel(o, "AspectRatio");
    s.colorSpace = sCamel(o, "ColorSpace");
    s.colorTransfer = sCamel(o, "ColorTransfer");
    s.colorPrimaries = sCamel(o, "ColorPrimaries");
    s.videoRange = sCamel(o, "VideoRange");
    s.extendedVideoType = sCamel(o, "ExtendedVideoType");
    s.extendedVideoSubType = sCamel(o, "ExtendedVideoSubType");
    s.refFrames = iCamel(o, "RefFrames");
    return s;
}

nlohmann::ordered_json MediaStream::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Index"] = index;
    j["Type"] = str(type);
    putIf(j, "Codec", codec);
    putIf(j, "Language", language);
    putIf(j, "DisplayLanguage", displayLanguage);
    putIf(j, "DisplayTitle", displayTitle);
    putIf(j, "Title", title);
    putIf(j, "Path", path);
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
    putIf(j, "MimeType", mimeType);
    putIf(j, "SubtitleLocationType", subtitleLocationType);
    putIf(j, "DeliveryUrl", deliveryUrl);
    putIf(j, "DeliveryMethod", deliveryMethod);
    putIf(j, "Bitrate", bitrate);
    putIf(j, "SampleRate", sampleRate);
    putIf(j, "IsForced", isForced);
    putIf(j, "AverageFrameRate", averageFrameRate);
    putIf(j, "RealFrameRate", realFrameRate);
    putIf(j, "CodecTag", codecTag);
    putIf(j, "ChannelLayout", channelLayout);
    putIf(j, "BitDepth", bitDepth);
    putIf(j, "Profile", profile);
    putIf(j, "Level", level);
    putIf(j, "PixelFormat", pixelFormat);
    putIf(j, "AspectRatio", aspectRatio);
    putIf(j, "ColorSpace", colorSpace);
    putIf(j, "ColorTransfer", colorTransfer);
    putIf(j, "ColorPrimaries", colorPrimaries);
    putIf(j, "VideoRange", videoRange);
    putIf(j, "ExtendedVideoType", extendedVideoType);
    putIf(j, "ExtendedVideoSubType", extendedVideoSubType);
    putIf(j, "RefFrames", refFrames);
    return j;
}

MediaSource MediaSource::fromJson(json::Object o) {
    MediaSource s;
    s.id = sCamel(o, "Id").value_or(QString());
    s.name = sCamel(o, "Name").value_or(QString());
    s.path = sCamel(o, "Path");
    s.container = sCamel(o, "Container");
    s.size = iCamel(o, "Size");
    if (auto streams = camelList(o, "MediaStreams"))
        s.mediaStreams =
            guardedList<MediaStream>(*streams, QStringLiteral("解析 MediaStream 失败: "));
    s.directStreamUrl = sCamel(o, "DirectStreamUrl");
    s.isRemote = bCamel(o, "IsRemote");
    s.isStrmOrRemote = bCamel(o, "IsStrmOrRemote");
    s.transcodingUrl = sCamel(o, "TranscodingUrl");
    s.transcodingSubProtocol = sCamel(o, "TranscodingSubProtocol");
    s.protocol = sCamel(o, "Protocol");
    s.supportsDirectPlay = bCamel(o, "SupportsDirectPlay");
    s.supportsDirectStream = bCamel(o, "SupportsDirectStream");
    s.supportsTranscoding = bCamel(o, "SupportsTranscoding");
    s.readAtNativeFramerate = bCamel(o, "ReadAtNativeFramerate");
    if (auto headers = JsonRead::m(o, "RequiredHttpHeaders"))
        s.requiredHttpHeaders = textMap(*headers);
    s.transcodingContainer = sCamel(o, "TranscodingContainer");
    s.bitrate = iCamel(o, "Bitrate");
    return s;
}

nlohmann::ordered_json MediaSource::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putIf(j, "Path", path);
    putIf(j, "Container", container);
    putIf(j, "Size", size);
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
    PlaybackInfo p;
    if (auto sources = camelList(o, "MediaSources"))
        p.mediaSources =
            guardedList<MediaSource>(*sources, QStringLiteral("解析 MediaSource 失败: "));
    p.playSessionId = sCamel(o, "PlaySessionId");
    p.errorCode = sCamel(o, "ErrorCode");
    return p;
}

}  // namespace api
