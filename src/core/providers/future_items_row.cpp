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
    if (state.hasData() && state.value) {
        _model.setItems(*state.value);
        _shownFor = owner;
    } else if (owner != _shownFor) {
        _model.setItems({});
        _shownFor = owner;
    }
}

std::shared_ptr<FutureItemsRow> makeFutureItemsRow(ProviderScope& scope,
                                                   std::shared_ptr<FutureItemsRow::Slot> slot) {
    QPointer<ProviderScope> within(&scope);
    auto owner = [within]() -> std::optional<RowOwner> {
        if (!within) {
            return std::nullopt;
        }
        try {
            return currentRowOwner(*within);
        } catch (...) {
            return std::nullopt;  // a scope without a server or database shows nothing
        }
    };
    return std::make_shared<FutureItemsRow>(std::move(slot), std::move(owner));
}

#include "moc_future_items_row.cpp"
