/*
 * Keeps in-app requests in one process-wide table until their page asks for them by id. The id
 * travels in the map, and taking a request removes it, so a second take finds none.
 */
#include "features/player/page/player_page_host.h"

#include <QHash>

#include "core/providers/player_context.h"

namespace {

struct Waiting {
    QHash<qint64, PlayerPageRequest> requests;
    qint64 next = 1;
};

Waiting& waiting() {
    static Waiting w;
    return w;
}

}  // namespace

QVariantMap PlayerPageRequest::toMap() const {
    LaunchRecord shown = record;
    // The request's own hint replaces the record's only when it is set.
    if (orientationHint)
        shown.orientationHint = orientationHint;
    shown.accessToken.reset();
    QVariantMap map = shown.toMap();
    map.insert(QStringLiteral("forceLandscape"), forceLandscape);
    if (pageRequestId)
        map.insert(QStringLiteral("pageRequestId"), *pageRequestId);
    return map;
}

qint64 PlayerPageRequests::put(PlayerPageRequest& request) {
    const qint64 id = waiting().next++;
    // Written before the insert, so the stored copy carries its id as well as the caller's.
    request.pageRequestId = id;
    waiting().requests.insert(id, request);
    return id;
}

std::optional<PlayerPageRequest> PlayerPageRequests::take(qint64 id) {
    auto it = waiting().requests.find(id);
    if (it == waiting().requests.end())
        return std::nullopt;
    PlayerPageRequest request = std::move(it.value());
    waiting().requests.erase(it);
    return request;
}

void PlayerPageRequests::drop(qint64 id) {
    waiting().requests.remove(id);
}

int PlayerPageRequests::size() {
    return int(waiting().requests.size());
}
