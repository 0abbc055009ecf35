/*
 * Ties a QML object to one member of the app scope's provider families. Changing the key drops the
 * row, then the lease, and then leases the new member before reading its slot and building a row
 * on it. Without a scope the row stays null, and the change signals are still emitted.
 */
#include "shared/ui/home_row_leases.h"

#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"

namespace {

ProviderScope* appScope() {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

}  // namespace

LatestItemsRow::LatestItemsRow(QObject* parent) : QObject(parent) {}

LatestItemsRow::~LatestItemsRow() {
    // The view's row goes before the hold on its member.
    _row.reset();
}

void LatestItemsRow::setParentId(const QString& parentId) {
    // The id starts out empty, which is also the valid key for all libraries. Testing _held lets a
    // first setParentId("") through, and lets the same id be tried again if no scope existed
    // before.
    if (_held && parentId == _parentId) {
        return;
    }
    _parentId = parentId;
    _row.reset();
    _lease.release();
    _held = false;
    if (ProviderScope* scope = appScope()) {
        const LatestParentId key = parentId.isEmpty() ? LatestParentId() : LatestParentId(parentId);
        _lease = scope->lease(latestItemsProvider, key);
        _held = true;
        std::shared_ptr<LatestItemsSlot> slot = scope->read(latestItemsProvider).readShared(key);
        _row = makeFutureItemsRow(*scope, std::move(slot));
    }
    Q_EMIT parentIdChanged();
    Q_EMIT rowChanged();
}

FavoriteItemsRow::FavoriteItemsRow(QObject* parent) : QObject(parent) {}

FavoriteItemsRow::~FavoriteItemsRow() {
    _row.reset();
}

void FavoriteItemsRow::setKind(const QString& kind) {
    if (kind == _kind) {
        return;
    }
    _kind = kind;
    _row.reset();
    _lease.release();
    ProviderScope* scope = appScope();
    // The result is null for a kind without a family; the row then stays null.
    const FavoriteItemsFamily* family = favoriteItemsProvider(kind);
    if (scope && family) {
        _lease = scope->lease(*family, {});
        std::shared_ptr<FavoriteItemsSlot> slot = scope->read(*family).readShared({});
        _row = makeFutureItemsRow(*scope, std::move(slot));
    }
    Q_EMIT kindChanged();
    Q_EMIT rowChanged();
}

#include "moc_home_row_leases.cpp"
