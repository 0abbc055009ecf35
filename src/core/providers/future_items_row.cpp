#include "core/providers/future_items_row.h"

#include <QPointer>

#include "core/providers/provider_scope.h"

FutureItemsRow::FutureItemsRow(std::shared_ptr<Slot> slot, OwnerOf owner, QObject* parent)
    : QObject(parent), _slot(std::move(slot)), _owner(std::move(owner)) {
    connect(_slot.get(), &NotifierBase::stateChanged, this, [this] {
        sync();
        Q_EMIT statusChanged();
    });
    sync();
}

void FutureItemsRow::sync() {
    const std::optional<RowOwner> owner = _owner ? _owner() : std::nullopt;
    const AsyncValue<QList<domain::MediaItem>>& state = _slot->state();
    followRowList(state.hasData() ? state.value : std::nullopt, owner, _shownFor,
                  [this](const QList<domain::MediaItem>& items) { _model.setItems(items); });
}

std::shared_ptr<FutureItemsRow> makeFutureItemsRow(ProviderScope& scope,
                                                   std::shared_ptr<FutureItemsRow::Slot> slot) {
    return std::make_shared<FutureItemsRow>(std::move(slot), rowOwnerOf(scope));
}

#include "moc_future_items_row.cpp"
