#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "core/providers/favorite_providers.h"
#include "core/providers/future_items_row.h"
#include "core/providers/latest_items_providers.h"

// A view's hold on one latest row of the app's scope:
//
//     LatestItemsRow { id: latest; parentId: library.id }   // "" for all libraries
//     ListView { model: latest.row ? latest.row.items : null }
//
// The row is the scope's member for that library (it outlives the view).
class LatestItemsRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString parentId READ parentId WRITE setParentId NOTIFY parentIdChanged)
    Q_PROPERTY(FutureItemsRow* row READ row NOTIFY rowChanged)
public:
    explicit LatestItemsRow(QObject* parent = nullptr);
    ~LatestItemsRow() override;

    QString parentId() const { return _parentId; }
    void setParentId(const QString& parentId);
    FutureItemsRow* row() const { return _row.get(); }

Q_SIGNALS:
    void parentIdChanged();
    void rowChanged();

private:
    QString _parentId;
    bool _held = false;
    FamilyLease<LatestParentId, LatestItemsSlot> _lease;
    std::shared_ptr<FutureItemsRow> _row;
};

// A view's hold on one favourite list ("movies", "series", "episodes",
// "boxSets", "music", "persons"): the list is fetched while some view holds
// it and dropped one turn after the last one lets go.
class FavoriteItemsRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(FutureItemsRow* row READ row NOTIFY rowChanged)
public:
    explicit FavoriteItemsRow(QObject* parent = nullptr);
    ~FavoriteItemsRow() override;

    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    FutureItemsRow* row() const { return _row.get(); }

Q_SIGNALS:
    void kindChanged();
    void rowChanged();

private:
    QString _kind;
    FamilyLease<FavoriteKey, FavoriteItemsSlot> _lease;
    std::shared_ptr<FutureItemsRow> _row;
};
