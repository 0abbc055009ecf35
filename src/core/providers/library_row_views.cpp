/*
 * Feeds the rows of a library page to their views. A row view holds its slot and, at construction
 * and on every state change, passes the slot's list and the present owner to followRowList, which
 * is given a callback that fills the view's model. Loading and error are read straight from the
 * slot, so statusChanged only tells the view to read them again. Recommendations nest one level
 * deeper, since each category carries an item model of its own.
 */
#include "core/providers/library_row_views.h"

LibraryItemsRowView::LibraryItemsRowView(std::shared_ptr<LibraryItemsSlot> slot,
                                         LibraryRowOwnerOf owner, QObject* parent)
    : QObject(parent), _slot(std::move(slot)), _owner(std::move(owner)) {
    // A slot without data hands on no list at all, which differs from an empty list. The owner is
    // asked anew on each run, because the user may have changed since the last one.
    auto sync = [this] {
        const AsyncValue<QList<api::MediaItem>>& state = _slot->state();
        const std::optional<RowOwner> now = _owner ? _owner() : std::nullopt;
        followRowList(state.hasData() ? state.value : std::nullopt, now, _shownFor,
                      [this](const QList<api::MediaItem>& items) { _model.setItems(items); });
    };
    // The model is brought up to date before statusChanged goes out, so a handler that reads the
    // items finds them matching the new status.
    connect(_slot.get(), &NotifierBase::stateChanged, this, [this, sync] {
        sync();
        Q_EMIT statusChanged();
    });
    // The slot may already hold data, and the signal reports only later changes; without this call
    // such a view would stay empty until the next one.
    sync();
}

int RecommendationListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : int(_categories.size());
}

QVariant RecommendationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _categories.size()) {
        return QVariant();
    }
    const api::RecommendationDto& category = _categories.at(index.row());
    switch (role) {
        case RecommendationTypeRole:
            return api::recommendationTypeWireName(category.recommendationType);
        case BaselineItemNameRole:
            // A missing name becomes an invalid QVariant and so stays distinct from an empty name.
            return category.baselineItemName ? QVariant(*category.baselineItemName) : QVariant();
        case CategoryIdRole:
            return QVariant(qlonglong(category.categoryId));
        case ItemsRole:
            // The row index is used for both containers, which relies on setCategories building
            // one item model per category in the same order. The model stays owned by this list,
            // so the pointer is good only until the next reset.
            return QVariant::fromValue(static_cast<QObject*>(_items.at(index.row()).get()));
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> RecommendationListModel::roleNames() const {
    return {{RecommendationTypeRole, "recommendationType"},
            {BaselineItemNameRole, "baselineItemName"},
            {CategoryIdRole, "categoryId"},
            {ItemsRole, "items"}};
}

bool RecommendationListModel::setCategories(const QList<api::RecommendationDto>& categories) {
    // Equal categories keep the present item models, so pointers already given out through
    // ItemsRole stay valid.
    if (_categories == categories) {
        return false;
    }
    const qsizetype before = _categories.size();
    beginResetModel();
    _categories = categories;
    // The old item models go after the reset, once no view refers to them.
    std::vector<std::unique_ptr<ApiItemListModel>> old = std::exchange(_items, {});
    for (const api::RecommendationDto& category : _categories) {
        auto items = std::make_unique<ApiItemListModel>();
        items->setItems(category.items);
        _items.push_back(std::move(items));
    }
    endResetModel();
    // A reset from 3 categories to 3 others changes the rows but not the count, and emits no
    // countChanged.
    if (before != _categories.size()) {
        Q_EMIT countChanged();
    }
    return true;
}

LibraryRecommendationsRowView::LibraryRecommendationsRowView(
    std::shared_ptr<LibraryRecommendationsSlot> slot, LibraryRowOwnerOf owner, QObject* parent)
    : QObject(parent), _slot(std::move(slot)), _owner(std::move(owner)) {
    auto sync = [this] {
        const AsyncValue<QList<api::RecommendationDto>>& state = _slot->state();
        const std::optional<RowOwner> now = _owner ? _owner() : std::nullopt;
        followRowList(state.hasData() ? state.value : std::nullopt, now, _shownFor,
                      [this](const QList<api::RecommendationDto>& categories) {
                          _model.setCategories(categories);
                      });
    };
    connect(_slot.get(), &NotifierBase::stateChanged, this, [this, sync] {
        sync();
        Q_EMIT statusChanged();
    });
    sync();
}

const LibraryItemsFamily* libraryItemsProvider(const QString& kind) {
    static const QList<std::pair<QString, const LibraryItemsFamily*>> byKind{
        {QStringLiteral("preview"), &libraryPreviewEpisodesProvider},
        {QStringLiteral("recentEpisodes"), &libraryRecentEpisodesProvider},
        {QStringLiteral("latest"), &libraryLatestItemsProvider},
        {QStringLiteral("resume"), &libraryResumeItemsProvider}};
    for (const auto& [name, family] : byKind) {
        if (name == kind) {
            return family;
        }
    }
    // Names match exactly, case included, and callers must check for null.
    return nullptr;
}

#include "moc_library_row_views.cpp"
