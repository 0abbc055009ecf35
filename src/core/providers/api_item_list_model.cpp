/*
 * Serves API item records to views as a flat, read-only list whose role numbers line up with
 * MediaItemListModel. setItems() is the one place that changes the rows: it compares the new list
 * with the held one and picks no signal, a row insertion or a full reset. data() turns missing
 * optional values into empty variants, except the played and favorite flags, which become false.
 */
#include "core/providers/api_item_list_model.h"

#include <algorithm>

#include "core/providers/home_row_models.h"

// The shared roles have the same numbers in both lists.
static_assert(int(ApiItemListModel::IsFavoriteRole) == int(MediaItemListModel::IsFavoriteRole));
// roleNames() starts from the other list's table, so a shifted number would put a name on the
// wrong value. A role added to this enum alone between these two breaks the build.
static_assert(int(ApiItemListModel::IdRole) == int(MediaItemListModel::IdRole));

namespace {

template <typename T>
QVariant optional(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// int64_t is long on some platforms and long long on others; the cast gives the variant the same
// type on both.
QVariant optionalNumber(const std::optional<int64_t>& value) {
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

// Whether `next` is `current` with items added at its end.
bool extends(const QList<api::MediaItem>& current, const QList<api::MediaItem>& next) {
    // The size test also keeps std::equal from reading past the end of `next`. Whole records are
    // compared, so [a, b] to [a, b, c] counts as an extension, but not if a field of a changed. An
    // empty current list never counts.
    return !current.isEmpty() && next.size() > current.size() &&
           std::equal(current.begin(), current.end(), next.begin());
}

}  // namespace

int ApiItemListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant ApiItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _items.size()) {
        return QVariant();
    }
    const api::MediaItem& item = _items.at(index.row());
    // An item without user data reads as a default record, so the cases below need no check of
    // their own.
    const api::UserData userData = item.userData.value_or(api::UserData());
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return item.name;
        case IdRole:
            return item.id;
        case TypeRole:
            return item.type;
        case OverviewRole:
            return optional(item.overview);
        case ProductionYearRole:
            return optionalNumber(item.productionYear);
        case CommunityRatingRole:
            return optional(item.communityRating);
        case ImageTagRole:
            return optional(item.primaryImageTag);
        case BackdropImageTagRole:
            return optional(item.backdropImageTag);
        case SeriesBackdropImageTagRole:
            return optional(item.seriesBackdropImageTag);
        case SeriesIdRole:
            return optional(item.seriesId);
        case SeriesNameRole:
            return optional(item.seriesName);
        case IndexNumberRole:
            return optionalNumber(item.indexNumber);
        case ParentIndexNumberRole:
            return optionalNumber(item.parentIndexNumber);
        case PlayedPercentageRole:
            return optional(userData.playedPercentage);
        case IsPlayedRole:
            return userData.played.value_or(false);
        case IsFavoriteRole:
            return userData.isFavorite.value_or(false);
        case RunTimeTicksRole:
            return optionalNumber(item.runTimeTicks);
        case PlaybackPositionTicksRole:
            return optionalNumber(userData.playbackPositionTicks);
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> ApiItemListModel::roleNames() const {
    QHash<int, QByteArray> names = MediaItemListModel::itemRoleNames();
    names.insert(RunTimeTicksRole, "runTimeTicks");
    names.insert(PlaybackPositionTicksRole, "playbackPositionTicks");
    return names;
}

bool ApiItemListModel::setItems(const QList<api::MediaItem>& items) {
    if (_items == items) {
        return false;
    }
    if (extends(_items, items)) {
        const int first = int(_items.size());
        // The last row is inclusive: going from 3 items to 5 announces rows 3 to 4. The list must
        // change between the begin and end calls, because views read the row count again
        // afterwards.
        beginInsertRows(QModelIndex(), first, int(items.size()) - 1);
        _items = items;
        endInsertRows();
    } else {
        const qsizetype before = _items.size();
        beginResetModel();
        _items = items;
        endResetModel();
        // A reset can keep the size, as when one of 5 records changed; the list still differed, so
        // this returns true without countChanged.
        if (before == _items.size()) {
            return true;
        }
    }
    Q_EMIT countChanged();
    return true;
}

#include "moc_api_item_list_model.cpp"
