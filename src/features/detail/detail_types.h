#pragma once

#include <QMetaType>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"

// The domain values the detail views receive from their view models, held in
// QVariants that QML passes on unchanged. A QList would become a JavaScript
// value on the way, so lists travel in these wrappers.
struct MediaSourceList {
    QList<domain::MediaSource> items;
    bool operator==(const MediaSourceList&) const = default;
};
struct MediaStreamList {
    QList<domain::MediaStream> items;
    bool operator==(const MediaStreamList&) const = default;
};

Q_DECLARE_METATYPE(domain::MediaItem)
Q_DECLARE_METATYPE(domain::MediaSource)
Q_DECLARE_METATYPE(domain::MediaStream)
Q_DECLARE_METATYPE(MediaSourceList)
Q_DECLARE_METATYPE(MediaStreamList)
