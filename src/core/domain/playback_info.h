#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/domain/playback_orientation_mode.h"
#include "core/domain/text_map.h"
#include "core/utils/json_read.h"
#include "core/utils/json_text_set.h"

namespace domain {

std::optional<QString> textMapValue(const TextMap& map, QStringView key);

// The texts of a stream that most streams lack, or that only the stream
// details show, in the order they are written.
enum class StreamDetail : uint8_t {
    MimeType,
    SubtitleLocationType,
    DeliveryMethod,
    CodecTag,
    ChannelLayout,
    Profile,
    PixelFormat,
    AspectRatio,
    ColorSpace,
    ColorTransfer,
    ColorPrimaries,
    VideoRange,
    ExtendedVideoType,
    ExtendedVideoSubType,
};
inline constexpr size_t kStreamDetails = size_t(StreamDetail::ExtendedVideoSubType) + 1;

// One video, audio, subtitle or other stream of a media source. The detail
// texts share one block (json::TextSet): a source's streams are the bulk of a
// long item list.
struct MediaStream {
    int64_t index = 0;
    QString type;  // "Video", "Audio", "Subtitle" or another server stream type
    QString codec;
    std::optional<QString> language;
    std::optional<QString> title;
    std::optional<int64_t> channels;
    std::optional<int64_t> sampleRate;
    bool isDefault = false;
    bool isForced = false;
    bool isExternal = false;
    std::optional<bool> isHearingImpaired;
    std::optional<bool> isTextSubtitleStream;
    std::optional<bool> supportsExternalStream;
    std::optional<bool> isExternalUrl;
    std::optional<QString> deliveryUrl;
    std::optional<int64_t> width;
    std::optional<int64_t> height;
    std::optional<double> averageFrameRate;
    std::optional<double> realFrameRate;
    std::optional<QString> displayTitle;
    std::optional<QString> displayLanguage;
    std::optional<QString> path;
    std::optional<int64_t> bitrate;
    std::optional<bool> isInterlaced;
    std::optional<int64_t> bitDepth;
    std::optional<double> level;
    std::optional<int64_t> refFrames;
    json::TextSet<kStreamDetails> details;

    std::optional<QString> detail(StreamDetail d) const { return details.get(size_t(d)); }
    void setDetail(StreamDetail d, const std::optional<QString>& text) {
        details.set(size_t(d), text);
    }
    std::optional<QString> mimeType() const { return detail(StreamDetail::MimeType); }
    std::optional<QString> subtitleLocationType() const {
        return detail(StreamDetail::SubtitleLocationType);
    }
    std::optional<QString> deliveryMethod() const { return detail(StreamDetail::DeliveryMethod); }
    std::optional<QString> codecTag() const { return detail(StreamDetail::CodecTag); }
    std::optional<QString> channelLayout() const { return detail(StreamDetail::ChannelLayout); }
    std::optional<QString> profile() const { return detail(StreamDetail::Profile); }
    std::optional<QString> pixelFormat() const { return detail(StreamDetail::PixelFormat); }
    std::optional<QString> aspectRatio() const { return detail(StreamDetail::AspectRatio); }
    std::optional<QString> colorSpace() const { return detail(StreamDetail::ColorSpace); }
    std::optional<QString> colorTransfer() const { return detail(StreamDetail::ColorTransfer); }
    std::optional<QString> colorPrimaries() const { return detail(StreamDetail::ColorPrimaries); }
    std::optional<QString> videoRange() const { return detail(StreamDetail::VideoRange); }
    std::optional<QString> extendedVideoType() const {
        return detail(StreamDetail::ExtendedVideoType);
    }
    std::optional<QString> extendedVideoSubType() const {
        return detail(StreamDetail::ExtendedVideoSubType);
    }

    // Throws JsonTypeError when a key holds a value of another JSON type.
    static MediaStream fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;

    template <typename F>
    MediaStream copyWith(F&& change) const {
        MediaStream copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const MediaStream&) const = default;
};

// Which list of a source a stream goes to.
enum class StreamKind : uint8_t { audio, video, subtitle, other };

// The kind a server stream type names, in any case ("audio", "VIDEO").
inline StreamKind streamKindOf(const QString& type) {
    // The stream types are ASCII, so the full lower-casing is left to the
    // rare other text.
    auto is = [&type](QLatin1StringView lower) {
        for (QChar c : type) {
            if (c.unicode() >= 0x80)
                return type.toLower() == lower;
        }
        return type.compare(lower, Qt::CaseInsensitive) == 0;
    };
    if (is(QLatin1StringView("audio")))
        return StreamKind::audio;
    if (is(QLatin1StringView("video")))
        return StreamKind::video;
    if (is(QLatin1StringView("subtitle")))
        return StreamKind::subtitle;
    return StreamKind::other;
}

// One playable version of an item.
struct MediaSource {
    QString id;
    QString path;
    QString protocol;
    QString container;
    std::optional<int64_t> size;
    std::optional<int64_t> bitrate;
    std::optional<QString> directStreamUrl;
    std::optional<QString> transcodingUrl;
    std::optional<MediaStream> videoStream;
    QList<MediaStream> audioStreams;
    QList<MediaStream> subtitleStreams;
    std::optional<QString> name;
    std::optional<bool> isRemote;
    std::optional<bool> storedStrmOrRemote;  // the server's own flag, as stored
    std::optional<bool> supportsDirectPlay;
    std::optional<bool> supportsDirectStream;
    std::optional<bool> supportsTranscoding;
    std::optional<QString> transcodingContainer;
    std::optional<TextMap> requiredHttpHeaders;
    std::optional<bool> readAtNativeFramerate;

    // Streams come from "Streams" (the cache's form) or, when that is missing,
    // from the server's "MediaStreams", so converted server sources keep them.
    // Throws JsonTypeError when a key holds a value of another JSON type.
    static MediaSource fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;

    // The video stream (when present), then the audio and the subtitle streams.
    QList<MediaStream> streams() const;
    QList<MediaStream> videoStreams() const;
    // A strm file, a remote source or a network stream.
    bool isStrmOrRemote() const;
    // "User-Agent: ZIRvPlayer/1.0" with the required headers on top.
    TextMap getHttpHeaders() const;

    template <typename F>
    MediaSource copyWith(F&& change) const {
        MediaSource copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const MediaSource&) const = default;
};

// What can be played for one item. Built by the mapper only, so it has no reader.
struct PlaybackInfo {
    QList<MediaSource> mediaSources;
    std::optional<QString> playSessionId;
    std::optional<QString> errorCode;

    nlohmann::ordered_json toJson() const;

    template <typename F>
    PlaybackInfo copyWith(F&& change) const {
        PlaybackInfo copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const PlaybackInfo&) const = default;
};

OrientationHint resolveOrientationHint(std::optional<int64_t> width, std::optional<int64_t> height);
// From the first source that has a video stream; none when that stream has no usable size.
std::optional<OrientationHint> resolveOrientationHintFromPlaybackInfo(
    const std::optional<PlaybackInfo>& info);

}  // namespace domain
