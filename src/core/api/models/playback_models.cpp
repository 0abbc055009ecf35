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

}  // namespace

namespace {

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

namespace {

enum StreamField {
    stIndex,
    stType,
    stCodec,
    stLanguage,
    stDisplayLanguage,
    stDisplayTitle,
    stTitle,
    stPath,
    stIsDefault,
    stIsInterlaced,
    stWidth,
    stHeight,
    stChannels,
    stIsExternal,
    stIsHearingImpaired,
    stIsTextSubtitleStream,
    stSupportsExternalStream,
    stIsExternalUrl,
    stMimeType,
    stSubtitleLocationType,
    stDeliveryUrl,
    stDeliveryMethod,
    stBitRate,
    stBitrate,
    stSampleRate,
    stIsForced,
    stAverageFrameRate,
    stRealFrameRate,
    stCodecTag,
    stChannelLayout,
    stBitDepth,
    stProfile,
    stLevel,
    stPixelFormat,
    stAspectRatio,
    stColorSpace,
    stColorTransfer,
    stColorPrimaries,
    stVideoRange,
    stExtendedVideoType,
    stExtendedVideoSubType,
    stRefFrames
};

const KeyIndex& streamKeys() {
    static const KeyIndex index{"Index",
                                "Type",
                                "Codec",
                                "Language",
                                "DisplayLanguage",
                                "DisplayTitle",
                                "Title",
                                "Path",
                                "IsDefault",
                                "IsInterlaced",
                                "Width",
                                "Height",
                                "Channels",
                                "IsExternal",
                                "IsHearingImpaired",
                                "IsTextSubtitleStream",
                                "SupportsExternalStream",
                                "IsExternalUrl",
                                "MimeType",
                                "SubtitleLocationType",
                                "DeliveryUrl",
                                "DeliveryMethod",
                                "BitRate",
                                "Bitrate",
                                "SampleRate",
                                "IsForced",
                                "AverageFrameRate",
                                "RealFrameRate",
                                "CodecTag",
                                "ChannelLayout",
                                "BitDepth",
                                "Profile",
                                "Level",
                                "PixelFormat",
                                "AspectRatio",
                                "ColorSpace",
                                "ColorTransfer",
                                "ColorPrimaries",
                                "VideoRange",
                                "ExtendedVideoType",
                                "ExtendedVideoSubType",
                                "RefFrames"};
    return index;
}

// "video", "VIDEO" and "Video" all give "Video"; an empty "Type" falls back to
// the text form of "type", whatever its JSON type.
QString normalisedType(const IndexedObject& x) {
    QString type = asText(x.pascal(stType), "Type").value_or(QString());
    if (type.isEmpty()) {
        if (auto lower = x.lower(stType))
            type = textForm(*lower);
    }
    return capitalised(type);
}

// "BitRate", then "Bitrate", then "bitrate": the first that holds a value decides.
std::optional<int64_t> streamBitrate(const IndexedObject& x) {
    if (auto e = x.pascal(stBitRate))
        return asInteger(e, "BitRate");
    return asInteger(x.camel(stBitrate), "Bitrate");
}

}  // namespace

MediaStream MediaStream::fromJson(json::Object o) {
    const IndexedObject x(o, streamKeys());
    MediaStream s;
    s.index = x.i(stIndex).value_or(0);
    s.type = normalisedType(x);
    s.codec = x.s(stCodec);
    s.language = x.s(stLanguage);
    s.displayLanguage = x.s(stDisplayLanguage);
    s.displayTitle = x.s(stDisplayTitle);
    s.title = x.s(stTitle);
    s.path = x.s(stPath);
    s.isDefault = x.b(stIsDefault);
    s.isInterlaced = x.b(stIsInterlaced);
    s.width = x.i(stWidth);
    s.height = x.i(stHeight);
    s.channels = x.i(stChannels);
    s.isExternal = x.b(stIsExternal);
    s.isHearingImpaired = x.b(stIsHearingImpaired);
    s.isTextSubtitleStream = x.b(stIsTextSubtitleStream);
    s.supportsExternalStream = x.b(stSupportsExternalStream);
    s.isExternalUrl = x.b(stIsExternalUrl);
    s.mimeType = x.s(stMimeType);
    s.subtitleLocationType = x.s(stSubtitleLocationType);
    s.deliveryUrl = x.s(stDeliveryUrl);
    s.deliveryMethod = x.s(stDeliveryMethod);
    s.bitrate = streamBitrate(x);
    s.sampleRate = x.i(stSampleRate);
    s.isForced = x.b(stIsForced);
    s.averageFrameRate = x.n(stAverageFrameRate);
    s.realFrameRate = x.n(stRealFrameRate);
    s.codecTag = x.s(stCodecTag);
    s.channelLayout = x.s(stChannelLayout);
    s.bitDepth = x.i(stBitDepth);
    s.profile = x.s(stProfile);
    s.level = x.n(stLevel);
    s.pixelFormat = x.s(stPixelFormat);
    s.aspectRatio = x.s(stAspectRatio);
    s.colorSpace = x.s(stColorSpace);
    s.colorTransfer = x.s(stColorTransfer);
    s.colorPrimaries = x.s(stColorPrimaries);
    s.videoRange = x.s(stVideoRange);
    s.extendedVideoType = x.s(stExtendedVideoType);
    s.extendedVideoSubType = x.s(stExtendedVideoSubType);
    s.refFrames = x.i(stRefFrames);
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

namespace {

enum SourceField {
    soId,
    soName,
    soPath,
    soContainer,
    soSize,
    soMediaStreams,
    soDirectStreamUrl,
    soIsRemote,
    soIsStrmOrRemote,
    soTranscodingUrl,
    soTranscodingSubProtocol,
    soProtocol,
    soSupportsDirectPlay,
    soSupportsDirectStream,
    soSupportsTranscoding,
    soReadAtNativeFramerate,
    soRequiredHttpHeaders,
    soTranscodingContainer,
    soBitrate
};

const KeyIndex& sourceKeys() {
    static const KeyIndex index{"Id",
                                "Name",
                                "Path",
                                "Container",
                                "Size",
                                "MediaStreams",
                                "DirectStreamUrl",
                                "IsRemote",
                                "IsStrmOrRemote",
                                "TranscodingUrl",
                                "TranscodingSubProtocol",
                                "Protocol",
                                "SupportsDirectPlay",
                                "SupportsDirectStream",
                                "SupportsTranscoding",
                                "ReadAtNativeFramerate",
                                "RequiredHttpHeaders",
                                "TranscodingContainer",
                                "Bitrate"};
    return index;
}

}  // namespace

MediaSource MediaSource::fromJson(json::Object o) {
    const IndexedObject x(o, sourceKeys());
    MediaSource s;
    s.id = x.s(soId).value_or(QString());
    s.name = x.s(soName).value_or(QString());
    s.path = x.s(soPath);
    s.container = x.s(soContainer);
    s.size = x.i(soSize);
    if (auto streams = x.camel(soMediaStreams); streams && streams->is_array())
        s.mediaStreams = guardedList<MediaStream>(json::Array(streams->get_array()),
                                                  QStringLiteral("解析 MediaStream 失败: "));
    s.directStreamUrl = x.s(soDirectStreamUrl);
    s.isRemote = x.b(soIsRemote);
    s.isStrmOrRemote = x.b(soIsStrmOrRemote);
    s.transcodingUrl = x.s(soTranscodingUrl);
    s.transcodingSubProtocol = x.s(soTranscodingSubProtocol);
    s.protocol = x.s(soProtocol);
    s.supportsDirectPlay = x.b(soSupportsDirectPlay);
    s.supportsDirectStream = x.b(soSupportsDirectStream);
    s.supportsTranscoding = x.b(soSupportsTranscoding);
    s.readAtNativeFramerate = x.b(soReadAtNativeFramerate);
    // PascalCase only: a stored lower camel twin is not the server's.
    if (auto headers = x.pascal(soRequiredHttpHeaders)) {
        if (!headers->is_object())
            throw JsonTypeError("JSON key \"RequiredHttpHeaders\": expected object");
        s.requiredHttpHeaders = textMap(json::Object(headers->get_object()));
    }
    s.transcodingContainer = x.s(soTranscodingContainer);
    s.bitrate = x.i(soBitrate);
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
