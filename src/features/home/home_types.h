#pragma once

#include <QMetaType>
#include <QVariant>
#include <optional>

#include "core/domain/media_item.h"
#include "core/domain/media_library.h"

// Items and libraries travel through QML as opaque values: a row hands the
// one it was tapped on to the content, the content to the page.
Q_DECLARE_METATYPE(domain::MediaItem)
Q_DECLARE_METATYPE(domain::MediaLibrary)

inline std::optional<domain::MediaItem> mediaItemOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<domain::MediaItem>())
        return value.value<domain::MediaItem>();
    return std::nullopt;
}

inline std::optional<domain::MediaLibrary> mediaLibraryOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<domain::MediaLibrary>())
        return value.value<domain::MediaLibrary>();
    return std::nullopt;
}
