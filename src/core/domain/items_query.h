/*
 * Describes one page of an item list: what is asked for and what comes back. An unset optional
 * stays distinct from an empty text, an empty list or false.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/domain/media_item.h"

namespace domain {

// The parameters of an item list query.
struct ItemsQuery {
    int64_t startIndex = 0;
    std::optional<int64_t> limit;
    std::optional<QString> sortBy;  // "SortName", "ProductionYear,PremiereDate,SortName", "Random"
    std::optional<QString> sortOrder;  // "Ascending" or "Descending"
    std::optional<QStringList> itemTypes;
    std::optional<bool> isFavorite;
    std::optional<QStringList> imageTypes;
    std::optional<QStringList> fields;
    std::optional<QString> userId;
    bool recursive = true;
    bool enableTotalRecordCount = true;

    bool operator==(const ItemsQuery&) const = default;
};

struct ItemsResult {
    QList<MediaItem> items;
    // Kept apart from items.size(), because a limited page can hold fewer items than the total.
    int64_t totalRecordCount = 0;

    bool operator==(const ItemsResult&) const = default;
};

}  // namespace domain
