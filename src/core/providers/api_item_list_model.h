#pragma once

#include <QAbstractListModel>
#include <QList>

#include "core/api/models/media_item.h"

// A list of the server's own item records for the views (the resume history
// and the library rows). setItems() with the list it holds emits nothing; a
// list that only adds items at the end inserts those rows, so a view that
// shows the earlier pages keeps its place; any other list resets the model.
class ApiItemListModel : public QAbstractListModel {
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
        RunTimeTicksRole,
        PlaybackPositionTicksRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_items.size()); }
    const QList<api::MediaItem>& items() const { return _items; }
    // True when the list differed.
    bool setItems(const QList<api::MediaItem>& items);

Q_SIGNALS:
    void countChanged();

private:
    QList<api::MediaItem> _items;
};
