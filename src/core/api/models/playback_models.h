#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/domain/text_map.h"
#include "core/utils/json_read.h"

namespace api {

// One video, audio, subtitle or other stream of a media source as the server
// sends it. Every key is read in PascalCase and, when that is missing or null,
// in lower camel case, so stored objects of either form read alike.
struct MediaStream {
    int64_t index = 0;
    QString type;  // normalised: "Video", "Audio", "Subtitle" ...
    std::optional<QString> codec;
    std::optional<QString> language;
    std::optional<QString> displayLanguage;
    std::optional<QString> displayTitle;
    std::optional<QString> title;
    std::optional<QString> path;
    std::optional<bool> isDefault;
    std::optional<bool> isInterlaced;
    std::optional<int64_t> width;
    std::optional<int64_t> height;
    std::optional<int64_t> channels;
    std::optional<bool> isExternal;
    std::optional<bool> isHearingImpaired;
    std::optional<bool> isTextSubtitleStream;
    std::optional<bool> supportsExternalStream;
    std::optional<bool> isExternalUrl;
    std::optional<QString> mimeType;
    std::optional<QString> subtitleLocationType;
    std::optional<QString> deliveryUrl;
    std::optional<QString> deliveryMethod;
    std::optional<int64_t> bitrate;  // "BitRate", else "Bitrate", else "bitrate"
    std::optional<int64_t> sampleRate;
    std::optional<bool> isForced;
    std::optional<double> averageFrameRate;
    std::optional<double> realFrameRate;
    std::optional<QString> codecTag;
    std::optional<QString> channelLayout;
    std::optional<int64_t> bitDepth;
    std::optional<QString> profile;
    std::optional<double> level;
    std::optional<QString> pixelFormat;
    std::optional<QString> aspectRatio;
    std::optional<QString> colorSpace;
    std::optional<QString> colorTransfer;
    std::optional<QString> colorPrimaries;
    std::optional<QString> videoRange;
    std::optional<QString> extendedVideoType;
    std::optional<QString> extendedVideoSubType;
    std::optional<int64_t> refFrames;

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
