#pragma once

#include <QMetaType>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"

// The domain values the detail views receive from their view models, held in
// QVariants (QML passes them on unchanged); a list is QList<T> of these.
Q_DECLARE_METATYPE(domain::MediaItem)
Q_DECLARE_METATYPE(domain::MediaSource)
Q_DECLARE_METATYPE(domain::MediaStream)
