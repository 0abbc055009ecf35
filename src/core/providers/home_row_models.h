#pragma once

#include <QAbstractListModel>
#include <QList>

#include "core/domain/media_item.h"
#include "core/domain/media_library.h"

// The list a row shows, for the views. setItems() with the list it already
// holds emits nothing, so a view over an unchanged row is neither reset nor
// rebuilt; any other list resets the model once.
class MediaItemListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        OverviewRole,
        ProductionYearRole,
        CommunityRatingRole,
        ImageTagRole,
        BackdropImageTagRole,
        SeriesBackdropImageTagRole,
        SeriesIdRole,
        SeriesNameRole,
        IndexNumberRole,
        ParentIndexNumberRole,
        PlayedPercentageRole,
        IsPlayedRole,
        IsFavoriteRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The names of the roles above; the lists of the server's own records
    // share them, so a view binds one set of names to either.
    static QHash<int, QByteArray> itemRoleNames();

    int count() const { return int(_items.size()); }
    const QList<domain::MediaItem>& items() const { return _items; }
    // True when the list differed and the model was reset.
    bool setItems(const QList<domain::MediaItem>& items);

Q_SIGNALS:
    void countChanged();

private:
    QList<domain::MediaItem> _items;
};

// The same for the user's libraries.
class MediaLibraryListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        CollectionTypeRole,
        ImageTagRole,
        PrimaryImageTagRole,
        ItemCountRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_items.size()); }
    const QList<domain::MediaLibrary>& items() const { return _items; }
    bool setItems(const QList<domain::MediaLibrary>& items);

Q_SIGNALS:
    void countChanged();

private:
    QList<domain::MediaLibrary> _items;
};
