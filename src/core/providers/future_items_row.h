#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/domain/media_item.h"
#include "core/providers/future_slot.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/home_row_models.h"

// A self-refreshing row (a future provider's slot or a family member) as a
// view sees it: its list as a model that changes only with the list, and
// whether it loads or failed. While the row loads for another user or server
// than the one whose list it shows, it shows nothing: a list is never shown to
// another owner.
class FutureItemsRow : public QObject {
    Q_OBJECT
    Q_PROPERTY(MediaItemListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
public:
    using Slot = FutureSlot<QList<domain::MediaItem>>;
    // The owner the rows read for now (none while signed out).
    using OwnerOf = std::function<std::optional<RowOwner>()>;

    FutureItemsRow(std::shared_ptr<Slot> slot, OwnerOf owner, QObject* parent = nullptr);

    MediaItemListModel* items() { return &_model; }
    Slot& slot() const { return *_slot; }
    bool isLoading() const { return _slot->isLoading(); }
    bool hasError() const { return _slot->hasError(); }
    QString errorText() const { return _slot->errorText(); }

    // Rebuilds the row (its provider's invalidation).
    Q_INVOKABLE void invalidate() { _slot->invalidate(); }

Q_SIGNALS:
    void statusChanged();

private:
    void sync();

    std::shared_ptr<Slot> _slot;
    OwnerOf _owner;
    MediaItemListModel _model;
    std::optional<RowOwner> _shownFor;
};

// A row over one of the scope's slots; its owner is the scope's current one.
std::shared_ptr<FutureItemsRow> makeFutureItemsRow(ProviderScope& scope,
                                                   std::shared_ptr<FutureItemsRow::Slot> slot);
