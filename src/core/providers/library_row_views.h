#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/providers/api_item_list_model.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/library_row_providers.h"

// Whom the rows read for now (none while signed out).
using LibraryRowOwnerOf = std::function<std::optional<RowOwner>()>;

// A library row's member as a view sees it: its list as a model that changes
// only with the list, and whether it loads or failed. While the member loads
// for another user or server than the one whose list the view shows, the view
// shows nothing.
class LibraryItemsRowView : public QObject {
    Q_OBJECT
    Q_PROPERTY(ApiItemListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
public:
    explicit LibraryItemsRowView(std::shared_ptr<LibraryItemsSlot> slot,
                                 LibraryRowOwnerOf owner = {}, QObject* parent = nullptr);

    ApiItemListModel* items() { return &_model; }
    bool isLoading() const { return _slot->isLoading(); }
    bool hasError() const { return _slot->hasError(); }
    QString errorText() const { return _slot->errorText(); }
    // The card callbacks' rebuild of the row.
    Q_INVOKABLE void invalidate() { _slot->invalidate(); }

Q_SIGNALS:
    void statusChanged();

private:
    std::shared_ptr<LibraryItemsSlot> _slot;
    LibraryRowOwnerOf _owner;
    ApiItemListModel _model;
    std::optional<RowOwner> _shownFor;
};

// The recommendation categories in server order; each category's items are a
// model of their own.
class RecommendationListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        RecommendationTypeRole = Qt::UserRole + 1,  // the wire name ("HasLikedActor")
        BaselineItemNameRole,
        CategoryIdRole,
        ItemsRole,  // an ApiItemListModel
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_categories.size()); }
    // True when the categories differed (the model is then reset).
    bool setCategories(const QList<api::RecommendationDto>& categories);

Q_SIGNALS:
    void countChanged();

private:
    QList<api::RecommendationDto> _categories;
    std::vector<std::unique_ptr<ApiItemListModel>> _items;
};

class LibraryRecommendationsRowView : public QObject {
    Q_OBJECT
    Q_PROPERTY(RecommendationListModel* categories READ categories CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
public:
    explicit LibraryRecommendationsRowView(std::shared_ptr<LibraryRecommendationsSlot> slot,
                                           LibraryRowOwnerOf owner = {},
                                           QObject* parent = nullptr);

    RecommendationListModel* categories() { return &_model; }
    bool isLoading() const { return _slot->isLoading(); }
    bool hasError() const { return _slot->hasError(); }
    QString errorText() const { return _slot->errorText(); }
    Q_INVOKABLE void invalidate() { _slot->invalidate(); }

Q_SIGNALS:
    void statusChanged();

private:
    std::shared_ptr<LibraryRecommendationsSlot> _slot;
    LibraryRowOwnerOf _owner;
    RecommendationListModel _model;
    std::optional<RowOwner> _shownFor;
};

// The row family of a kind name: "preview", "recentEpisodes", "latest",
// "resume"; none for any other name.
const LibraryItemsFamily* libraryItemsProvider(const QString& kind);
