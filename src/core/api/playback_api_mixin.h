#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/api/emby_api_host.h"
#include "core/api/models/playback_models.h"

// The refusal a playback-information reply carries in its "ErrorCode". Its
// message is the client's log text; the screens word it from the code.
class PlaybackInfoError : public std::runtime_error {
public:
    explicit PlaybackInfoError(QString errorCode);
    const QString& errorCode() const { return _errorCode; }

private:
    QString _errorCode;
};

// Prepares a playback: the playback information of an item, and the stream,
// image and subtitle addresses the player and the views open. The client
// never asks for a transcode; the stream address always asks for the file.
class PlaybackApiMixin : public EmbyApiMixin {
public:
    // POST /Items/{id}/PlaybackInfo. Throws PlaybackInfoError (its message the
    // text of handlePlaybackError) when the reply carries an error code, ApiException
    // for transport and HTTP failures.
    QCoro::Task<api::PlaybackInfo> getPlaybackInfo(QString itemId, CancelToken cancel = {});

    // The static stream of a media source. Needs no signed-in user and makes no request.
    QString getStreamUrl(const QString& itemId, const std::optional<QString>& container,
                         const QString& mediaSourceId, const std::optional<QString>& playSessionId,
                         std::optional<int64_t> startPositionTicks,
                         std::optional<int> audioStreamIndex = std::nullopt) const;
    // A sized image of an item; the width follows the image type unless given.
    QString getOptimizedImageUrl(const QString& itemId, const std::optional<QString>& tag,
                                 const QString& imageType = QStringLiteral("Primary"),
                                 std::optional<int> index = std::nullopt,
                                 std::optional<int> maxWidth = std::nullopt) const;
    // One subtitle stream of a media source in the given format ("srt", "ass" ...).
    QString getSubtitleStreamUrl(const QString& itemId, const QString& mediaSourceId,
                                 int streamIndex, const QString& format) const;

    static nlohmann::ordered_json deviceProfile();
    // The body of a playback-information request, keys in the order the server logs them.
    nlohmann::ordered_json playbackInfoBody() const;
    // The message of the plain exception raised for a reply's error code.
    static QString handlePlaybackError(const QString& errorCode);
};
