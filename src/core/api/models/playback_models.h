#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/domain/playback_info.h"
#include "core/domain/text_map.h"
#include "core/utils/json_read.h"
#include "core/utils/json_text_set.h"

namespace api {

// The texts of a media stream: its own, then the detail texts of the domain
// stream (domain::StreamDetail) in the domain's order.
enum class StreamText : uint8_t {
    Codec,
    Language,
    DisplayLanguage,
    DisplayTitle,
    Title,
    Path,
    DeliveryUrl,
    FirstDetail,
};
constexpr StreamText detailText(domain::StreamDetail d) {
    return StreamText(size_t(StreamText::FirstDetail) + size_t(d));
}
inline constexpr size_t kStreamTexts = size_t(StreamText::FirstDetail) + domain::kStreamDetails;

// One video, audio, subtitle or other stream of a media source as the server
// sends it. Every key is read in PascalCase and, when that is missing or null,
// in lower camel case, so stored objects of either form read alike. The
// optional texts share one block (see json::TextSet): a source's streams are
// the bulk of a long item list.
struct MediaStream {
    int64_t index = 0;
    QString type;  // normalised: "Video", "Audio", "Subtitle" ...
    std::optional<bool> isDefault;
    std::optional<bool> isInterlaced;
    std::optional<bool> isExternal;
    std::optional<bool> isHearingImpaired;
    std::optional<bool> isTextSubtitleStream;
    std::optional<bool> supportsExternalStream;
    std::optional<bool> isExternalUrl;
    std::optional<bool> isForced;
    std::optional<int64_t> width;
    std::optional<int64_t> height;
    std::optional<int64_t> channels;
    std::optional<int64_t> bitrate;  // "BitRate", else "Bitrate", else "bitrate"
    std::optional<int64_t> sampleRate;
    std::optional<double> averageFrameRate;
    std::optional<double> realFrameRate;
    std::optional<int64_t> bitDepth;
    std::optional<double> level;
    std::optional<int64_t> refFrames;
    json::TextSet<kStreamTexts> texts;

    std::optional<QString> text(StreamText t) const { return texts.get(size_t(t)); }
    void setText(StreamText t, const std::optional<QString>& value) { texts.set(size_t(t), value); }
    std::optional<QString> codec() const { return text(StreamText::Codec); }
    std::optional<QString> language() const { return text(StreamText::Language); }
    std::optional<QString> displayLanguage() const { return text(StreamText::DisplayLanguage); }
    std::optional<QString> displayTitle() const { return text(StreamText::DisplayTitle); }
    std::optional<QString> title() const { return text(StreamText::Title); }
    std::optional<QString> path() const { return text(StreamText::Path); }
    std::optional<QString> mimeType() const {
        return text(detailText(domain::StreamDetail::MimeType));
    }
    std::optional<QString> subtitleLocationType() const {
        return text(detailText(domain::StreamDetail::SubtitleLocationType));
    }
    std::optional<QString> deliveryUrl() const { return text(StreamText::DeliveryUrl); }
    std::optional<QString> deliveryMethod() const {
        return text(detailText(domain::StreamDetail::DeliveryMethod));
    }
    std::optional<QString> codecTag() const {
        return text(detailText(domain::StreamDetail::CodecTag));
    }
    std::optional<QString> channelLayout() const {
        return text(detailText(domain::StreamDetail::ChannelLayout));
    }
    std::optional<QString> profile() const {
        return text(detailText(domain::StreamDetail::Profile));
    }
    std::optional<QString> pixelFormat() const {
        return text(detailText(domain::StreamDetail::PixelFormat));
    }
    std::optional<QString> aspectRatio() const {
        return text(detailText(domain::StreamDetail::AspectRatio));
    }
    std::optional<QString> colorSpace() const {
        return text(detailText(domain::StreamDetail::ColorSpace));
    }
    std::optional<QString> colorTransfer() const {
        return text(detailText(domain::StreamDetail::ColorTransfer));
    }
    std::optional<QString> colorPrimaries() const {
        return text(detailText(domain::StreamDetail::ColorPrimaries));
    }
    std::optional<QString> videoRange() const {
        return text(detailText(domain::StreamDetail::VideoRange));
    }
    std::optional<QString> extendedVideoType() const {
        return text(detailText(domain::StreamDetail::ExtendedVideoType));
    }
    std::optional<QString> extendedVideoSubType() const {
        return text(detailText(domain::StreamDetail::ExtendedVideoSubType));
    }

    // Throws JsonTypeError when a key holds a value of another JSON type.
    static MediaStream fromJson(json::Object o);
    // The same reading into a default MediaStream in place, for the list readers.
    static void read(json::Object o, MediaStream& into);
    // PascalCase keys only; the bitrate always under "Bitrate".
    nlohmann::ordered_json toJson() const;

    bool operator==(const MediaStream&) const = default;
};

// One playable version of an item: a file, a stream or a remote address.
struct MediaSource {
    QString id;
    QString name;
    std::optional<QString> path;
    std::optional<QString> container;
    std::optional<int64_t> size;
    // Absent when the server sent no list; a stream that cannot be read is dropped
    // with a warning and never fails its source.
    std::optional<QList<MediaStream>> mediaStreams;
    std::optional<QString> directStreamUrl;
    std::optional<bool> isRemote;
    std::optional<bool> isStrmOrRemote;
    std::optional<QString> transcodingUrl;
    std::optional<QString> transcodingSubProtocol;
    std::optional<QString> protocol;
    std::optional<bool> supportsDirectPlay;
    std::optional<bool> supportsDirectStream;
    std::optional<bool> supportsTranscoding;
    std::optional<bool> readAtNativeFramerate;
    std::optional<domain::TextMap> requiredHttpHeaders;  // PascalCase key only
    std::optional<QString> transcodingContainer;
    std::optional<int64_t> bitrate;

    // Throws JsonTypeError when one of the source's own keys has the wrong type.
    static MediaSource fromJson(json::Object o);
    // The same reading into a default MediaSource in place, for the list readers.
    static void read(json::Object o, MediaSource& into);
    // "MediaStreams" is written whenever the list is present, also when empty.
    nlohmann::ordered_json toJson() const;

    bool operator==(const MediaSource&) const = default;
};

// The server's answer to a playback-information request.
struct PlaybackInfo {
    QList<MediaSource> mediaSources;  // sources that cannot be read are dropped with a warning
    std::optional<QString> playSessionId;
    std::optional<QString> errorCode;

    // Throws JsonTypeError when "PlaySessionId" or "ErrorCode" is not a text.
    static PlaybackInfo fromJson(json::Object o);

    bool operator==(const PlaybackInfo&) const = default;
};

}  // namespace api
