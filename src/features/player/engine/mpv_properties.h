/*
 * Keeps the exact strings libmpv matches names against, so a misspelt constant fails to compile
 * where a misspelt literal would only fail at run time.
 */
#pragma once

// The names of the libmpv properties, commands and values the player uses
// outside its option tables.
namespace mpv_names {

inline constexpr const char* kPause = "pause";
inline constexpr const char* kTimePos = "time-pos";
inline constexpr const char* kDuration = "duration";
// A timestamp, not a length: 30 at position 20 means about 10 seconds are buffered ahead.
inline constexpr const char* kDemuxerCacheTime = "demuxer-cache-time";
inline constexpr const char* kPausedForCache = "paused-for-cache";
inline constexpr const char* kCacheBufferingState = "cache-buffering-state";
// A map rather than a single value; the demuxer's underrun and end-of-file flags are among its
// entries.
inline constexpr const char* kDemuxerCacheState = "demuxer-cache-state";
inline constexpr const char* kVolume = "volume";
inline constexpr const char* kEofReached = "eof-reached";
inline constexpr const char* kTrackList = "track-list";
// The size after the aspect ratio is applied: a 16:9 picture stored as 1440x1080 reports 1920 by
// 1080.
inline constexpr const char* kDisplayWidth = "dwidth";
inline constexpr const char* kDisplayHeight = "dheight";
inline constexpr const char* kSubText = "sub-text";

inline constexpr const char* kVideoOutput = "vo";
inline constexpr const char* kHardwareDecoding = "hwdec";
inline constexpr const char* kVideoTrack = "vid";
inline constexpr const char* kAudioTrack = "aid";
// A value for "vo", not a property: the picture goes to a render context instead of a window of
// mpv's own.
inline constexpr const char* kRenderOutput = "libmpv";

inline constexpr const char* kLoadFile = "loadfile";
inline constexpr const char* kReplace = "replace";
inline constexpr const char* kStart = "start";
inline constexpr const char* kHttpHeaderFields = "http-header-fields";
inline constexpr const char* kUserAgent = "user-agent";
inline constexpr const char* kDemuxerFormatOptions = "demuxer-lavf-o";

// The level of the engine's log messages the player asks for.
inline constexpr const char* kLogLevel = "debug";

}  // namespace mpv_names
