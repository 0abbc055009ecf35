#pragma once

#include <QList>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"
#include "core/api/models/remote_subtitle_info.h"

// The server's search of remote subtitle providers for a media source.
class SubtitleApiMixin : public EmbyApiMixin {
public:
    // `language` is a three-letter code or "all".
    QCoro::Task<QList<api::RemoteSubtitleInfo>> searchRemoteSubtitles(
        QString itemId, QString language, std::optional<QString> mediaSourceId = std::nullopt);
    // The index of the new subtitle stream, -1 when the reply names none.
    // Raises ApiException when the server refuses the download.
    QCoro::Task<int> downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                            QString subtitleId);
};
