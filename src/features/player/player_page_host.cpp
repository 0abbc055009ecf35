/*
 * Flattens a request into the page's map; a hint set on the request replaces the record's.
 */
#include "features/player/player_page_host.h"

QVariantMap PlayerPageRequest::toMap() const {
    LaunchRecord shown = record;
    if (orientationHint)
        shown.orientationHint = orientationHint;
    QVariantMap map = shown.toMap();
    map.insert(QStringLiteral("forceLandscape"), forceLandscape);
    return map;
}
