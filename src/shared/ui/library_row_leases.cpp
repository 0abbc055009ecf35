/*
 * Holds library page rows for QML by leasing a provider member and wrapping its slot in a view. A
 * change of key sets the old lease aside, drops the old view, takes the new lease and view if the
 * key is usable, and only then releases the old lease.
 */
#include "shared/ui/library_row_leases.h"

#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"

namespace {

ProviderScope* appScope() {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

}  // namespace

LibraryItemsRow::LibraryItemsRow(QObject* parent) : QObject(parent) {}

LibraryItemsRow::~LibraryItemsRow() {
    // The view's row goes before the hold on its member.
    _row.reset();
}

void LibraryItemsRow::setKind(const QString& kind) {
    if (kind == _kind) {
        return;
    }
    _kind = kind;
    // Each setter calls hold() by itself, so the properties may be set in either order. With kind
    // "resume" and no library id yet nothing is leased; setting the id then completes the pair.
    hold();
    Q_EMIT kindChanged();
}

void LibraryItemsRow::setLibraryId(const QString& libraryId) {
    if (libraryId == _libraryId) {
        return;
    }
    _libraryId = libraryId;
    hold();
    Q_EMIT libraryIdChanged();
}

void LibraryItemsRow::hold() {
    // The new member is leased before the old one is let go: a view that
    // only moves between kinds keeps nothing it does not show.
    FamilyLease<QString, LibraryItemsSlot> previous = std::move(_lease);
    _row.reset();
    ProviderScope* scope = appScope();
    const LibraryItemsFamily* family = libraryItemsProvider(_kind);
    // A missing scope, a kind without a family or an empty id leaves the row null, but the old
    // lease is still released below.
    if (scope && family && !_libraryId.isEmpty()) {
        _lease = scope->lease(*family, _libraryId);
        _row = std::make_unique<LibraryItemsRowView>(scope->read(*family).readShared(_libraryId),
                                                     rowOwnerOf(*scope));
    }
    previous.release();
    Q_EMIT rowChanged();
}

LibraryRecommendationsRow::LibraryRecommendationsRow(QObject* parent) : QObject(parent) {}

LibraryRecommendationsRow::~LibraryRecommendationsRow() {
    _row.reset();
}

void LibraryRecommendationsRow::setLibraryId(const QString& libraryId) {
    if (libraryId == _libraryId) {
        return;
    }
    _libraryId = libraryId;
    // Same order as in LibraryItemsRow::hold(): the old lease outlasts both the old view and the
    // taking of the new lease.
    FamilyLease<QString, LibraryRecommendationsSlot> previous = std::move(_lease);
    _row.reset();
    if (ProviderScope* scope = appScope(); scope && !libraryId.isEmpty()) {
        _lease = scope->lease(libraryMovieRecommendationsProvider, libraryId);
        _row = std::make_unique<LibraryRecommendationsRowView>(
            scope->read(libraryMovieRecommendationsProvider).readShared(libraryId),
            rowOwnerOf(*scope));
    }
    previous.release();
    Q_EMIT libraryIdChanged();
    // Sent even when the row is now null, so that bindings let go of the deleted view.
    Q_EMIT rowChanged();
}

#include "moc_library_row_leases.cpp"
