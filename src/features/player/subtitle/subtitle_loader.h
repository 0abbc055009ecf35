#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/playback_info.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"

class Clock;

// A subtitle track handed to the engine for an external stream.
struct EngineSubtitleTrack {
    // A server address without any token, or a local file URI.
    QString address;
    QString title;
    std::optional<QString> language;
};

// Where the playback's own server is and how it is signed in to: the token
// goes only to that origin, as a header.
struct SubtitleCredentials {
    QString origin;
    std::optional<QString> accessToken;
};

// Fetches external subtitle streams of the current media source for the
// engine: text formats as server addresses the engine reads itself (with the
// per-file headers of the open, which carry the token), PGS pictures as a
// ".sup" file of this process's own temporary folder.
class SubtitleLoader : private LogMixin {
public:
    struct Options {
        QString itemId;
        std::function<std::shared_ptr<MediaServer>()> server;
        std::function<QString()> mediaSourceId;
        std::function<SubtitleCredentials()> credentials;
        // The folder of the ".sup" files; empty: this process's own
        // subfolder of the data folder's "temp".
        QString supFolder;
        Clock* clock = nullptr;
    };

    explicit SubtitleLoader(Options options);

    // Throws for a stream the engine cannot be given (logged first).
    QCoro::Task<EngineSubtitleTrack> loadExternal(domain::MediaStream stream);

    static bool isBitmapSubtitle(const domain::MediaStream& stream);
    static bool isPgsSubtitle(const domain::MediaStream& stream);
    // Bitmap codecs other than PGS: the engine opens none of them alone.
    static bool isUnsupportedExternal(const domain::MediaStream& stream);
    // The format asked of the server for a codec.
    static QString selectFormat(const QString& codec);
    // An address without its "api_key" (or other token) query item.
    static QString withoutToken(const QString& url);

    // The folder of the ".sup" files.
    QString supFolder() const;

private:
    QCoro::Task<EngineSubtitleTrack> loadBitmap(domain::MediaStream stream, QString url);
    QCoro::Task<QString> downloadSup(QString url);
    void sweepOldSup(const QString& folder) const;
    static EngineSubtitleTrack trackFor(const domain::MediaStream& stream, QString address);

    Options _options;
};
