/*
 * Offers lists of media items and of libraries to Qt views as flat, read-only models. Each model
 * holds its own list, which setItems() replaces as a whole between the two reset calls. Views then
 * ask for the rows and their fields by role, and QML finds the roles by the names given here. The
 * two classes follow the same pattern and differ in their fields.
 */
#include "core/providers/home_row_models.h"

namespace {

// An absent value becomes an invalid QVariant, which QML sees as undefined, so a delegate can tell
// a missing rating from a rating of 0.
template <typename T>
QVariant optional(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

}  // namespace

int MediaItemListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent, which stands for one of the rows, has zero
    // rows below it.
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant MediaItemListModel::data(const QModelIndex& index, int role) const {
    // Guards the at() below, which requires a row inside the list; an index outside it gives an
    // invalid value.
    if (!index.isValid() || index.row() < 0 || index.row() >= _items.size()) {
        return QVariant();
    }
    const domain::MediaItem& item = _items.at(index.row());
    switch (role) {
        // Widgets and other plain views ask for the display role and get the name as well.
        case Qt::DisplayRole:
        case NameRole:
            return item.name;
        case IdRole:
            return item.id;
        case TypeRole:
            return domain::mediaTypeServerName(item.type);
        case OverviewRole:
            return optional(item.overview);
        case ProductionYearRole:
            // The number is widened to qlonglong, so the variant holds a built-in Qt integer type;
            // an absent year stays invalid rather than 0.
            return item.productionYear ? QVariant(qlonglong(*item.productionYear)) : QVariant();
        case CommunityRatingRole:
            return optional(item.communityRating);
        case ImageTagRole:
            return optional(item.imageTag);
        case BackdropImageTagRole:
            return optional(item.backdropImageTag);
        case SeriesBackdropImageTagRole:
            return optional(item.seriesBackdropImageTag);
        case SeriesIdRole:
            return optional(item.seriesId);
        case SeriesNameRole:
            return optional(item.seriesName);
        case IndexNumberRole:
            return item.indexNumber ? QVariant(qlonglong(*item.indexNumber)) : QVariant();
        case ParentIndexNumberRole:
            return item.parentIndexNumber ? QVariant(qlonglong(*item.parentIndexNumber))
                                          : QVariant();
        case PlayedPercentageRole:
            return optional(item.playedPercentage);
        case IsPlayedRole:
            return item.isPlayed;
        case IsFavoriteRole:
            return item.isFavorite;
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> MediaItemListModel::roleNames() const {
    return itemRoleNames();
}

QHash<int, QByteArray> MediaItemListModel::itemRoleNames() {
    // A delegate binds to these strings, so renaming one breaks the QML that uses it. The key goes
    // out as "itemId" because `id` is reserved in QML.
    return {{IdRole, "itemId"},
            {NameRole, "name"},
            {TypeRole, "type"},
            {OverviewRole, "overview"},
            {ProductionYearRole, "productionYear"},
            {CommunityRatingRole, "communityRating"},
            {ImageTagRole, "imageTag"},
            {BackdropImageTagRole, "backdropImageTag"},
            {SeriesBackdropImageTagRole, "seriesBackdropImageTag"},
            {SeriesIdRole, "seriesId"},
            {SeriesNameRole, "seriesName"},
            {IndexNumberRole, "indexNumber"},
            {ParentIndexNumberRole, "parentIndexNumber"},
            {PlayedPercentageRole, "playedPercentage"},
            {IsPlayedRole, "isPlayed"},
            {IsFavoriteRole, "isFavorite"}};
}

bool MediaItemListModel::setItems(const QList<domain::MediaItem>& items) {
    // Compares with the lists' own ==, not with the looser id and tag tests by which the rows
    // judge a server answer.
    if (_items == items) {
        return false;
    }
    // The old size must be read before the list is replaced. Swapping 12 items for 12 others
    // resets the model but does not announce a count; going from 12 to 10 does both.
    const qsizetype before = _items.size();
    // The list may change only between these two calls: views drop their indexes at the first and
    // read the new rows after the second.
    beginResetModel();
    _items = items;
    endResetModel();
    if (before != _items.size()) {
        // Sent after the reset has ended, so a handler that reads the count or the rows finds the
        // new list.
        Q_EMIT countChanged();
    }
    return true;
}

int MediaLibraryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant MediaLibraryListModel::data(const QModelIndex& index, int role) const {
    // The same bounds guard as in the item model, needed before at().
    if (!index.isValid() || index.row() < 0 || index.row() >= _items.size()) {
        return QVariant();
    }
    const domain::MediaLibrary& library = _items.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return library.name;
        case IdRole:
            return library.id;
        case CollectionTypeRole:
            return library.collectionType;
        case ImageTagRole:
            return optional(library.imageTag);
        case PrimaryImageTagRole:
            return optional(library.primaryImageTag);
        case ItemCountRole:
            // An unknown count stays invalid, so a view can tell it from a library with 0 items.
            return library.itemCount ? QVariant(qlonglong(*library.itemCount)) : QVariant();
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> MediaLibraryListModel::roleNames() const {
    // "name" and "imageTag" match the item model's names, while the key is "libraryId" here.
    return {{IdRole, "libraryId"},
            {NameRole, "name"},
            {CollectionTypeRole, "collectionType"},
            {ImageTagRole, "imageTag"},
            {PrimaryImageTagRole, "primaryImageTag"},
            {ItemCountRole, "itemCount"}};
}

bool MediaLibraryListModel::setItems(const QList<domain::MediaLibrary>& items) {
    // An equal list returns before the reset, so a view keeps its delegates and scroll position.
    if (_items == items) {
        return false;
    }
    const qsizetype before = _items.size();
    beginResetModel();
    _items = items;
    endResetModel();
    if (before != _items.size()) {
        Q_EMIT countChanged();
    }
    return true;
}

#include "moc_home_row_models.cpp"
