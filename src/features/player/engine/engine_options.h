#pragma once

#include <QList>
#include <QString>
#include <utility>

// The options of the player's libmpv core that do not depend on the user's
// settings: those it is created with and those each open carries.
namespace engine_options {

using OptionList = QList<std::pair<QString, QString>>;

// The demuxer buffer the core starts with (the first open replaces it).
inline constexpr const char* kStartBufferBytes = "2147483648";
// The demuxer's format options of a local file, and of anything else.
inline constexpr const char* kLocalFormatOptions =
    "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto],seg_max_retry=5,"
    "strict=experimental,allowed_extensions=ALL";
inline constexpr const char* kNetworkFormatOptions =
    "protocol_whitelist=[udp,rtp,tcp,tls,data,http,https,crypto],seg_max_retry=5,"
    "strict=experimental";

// What the core is created with, in order, before it starts: the player's
// start-up properties; no scripts, no configuration files, no key bindings
// and no address resolver of its own (it never fetches or runs anything an
// address points to beyond the media); its disk cache in `cacheDir`.
OptionList creationOptions(const QString& cacheDir);

// True for a plain path and a file:// address: what the player opens from
// this machine's file system.
bool isFilePath(const QString& url);

// The demuxer's format options for one open. A file keeps the wide set; any
// other address (a loopback http one too) may not reach the file system
// through a playlist or a segment, and may not name segments of any type.
QString demuxerFormatOptions(const QString& url);

// What the core is handed to open: a plain path made absolute (so that no
// part of a relative one reads as a protocol or an option), anything else as
// it stands.
QString engineTarget(const QString& url);

// "Name: value" pairs as one "http-header-fields" value, a comma inside a
// value escaped so that it stays in its field.
QString headerFieldsValue(const QList<std::pair<QString, QString>>& headers);

}  // namespace engine_options
