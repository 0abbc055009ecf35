#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stop_token>

#include <QCoro/QCoroTask>

class ProviderScope;

// The play button of a series: its episodes from the active server, the one
// the user most likely continues (selectLikelyEpisode), its playback
// information asked for ahead, then the player from the episode's saved
// position. Nothing opens once `page` is gone; a cancelled request ends
// silently; any other failure of the request is logged and told through
// `toastError`, as is an empty episode list. True when the player was opened
// and its task ended; a failure of the player's task reaches the caller.
struct SeriesPlay {
    QPointer<ProviderScope> scope;
    QPointer<QObject> page;
    std::function<void(const QString& message)> toastError;

    QCoro::Task<bool> run(QString seriesId, std::stop_token cancel) const;
};
