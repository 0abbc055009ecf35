#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <stop_token>

class EmbyApi;
class ProviderScope;

// An episode's played or favourite toggle from a page: the wanted mark goes
// to the server with the page's cancel token; on success the cached user
// data takes it before the series' episode list is invalidated, so the card
// shows it before the refresh has run. Toasts ("Mark as Played", or "Load
// Failed: " and that label) only while the page is there and not cancelled.
struct EpisodeMarkRequest {
    QString episodeId;
    bool favorite = false;
    bool target = false;
    // The series whose episode list is invalidated.
    QString listKey;
    QString localeName;
    // The favourites lists are asked again after a favourite change.
    bool refreshFavorites = true;
};

QCoro::Task<> sendEpisodeMark(QPointer<QObject> page, QPointer<ProviderScope> within,
                              std::shared_ptr<EmbyApi> api, EpisodeMarkRequest request,
                              std::stop_token cancel);
