#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

#include "core/domain/media_item.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class ProviderScope;

using FavoriteItemsSlot = FutureSlot<QList<domain::MediaItem>>;
// A favourite list has one member, held by the screens' leases: it is fetched
// when the first lease takes it and dropped one turn after the last one goes.
using FavoriteKey = std::monostate;
using FavoriteItemsFamily = Family<FavoriteKey, FavoriteItemsSlot>;

// The user's favourites of one kind, straight from the server (not cached): at
// most 50, in the row's sort order. Empty, without a request, while nobody is
// signed in; a failed request is posted to the network-error channel and is
// the list's error. Each watches mediaServerProvider.
std::shared_ptr<FavoriteItemsSlot> createFavoriteMovies(ProviderScope& scope, const FavoriteKey&);
std::shared_ptr<FavoriteItemsSlot> createFavoriteSeries(ProviderScope& scope, const FavoriteKey&);
std::shared_ptr<FavoriteItemsSlot> createFavoriteEpisodes(ProviderScope& scope, const FavoriteKey&);
std::shared_ptr<FavoriteItemsSlot> createFavoriteBoxSets(ProviderScope& scope, const FavoriteKey&);
std::shared_ptr<FavoriteItemsSlot> createFavoriteMusic(ProviderScope& scope, const FavoriteKey&);
std::shared_ptr<FavoriteItemsSlot> createFavoritePersons(ProviderScope& scope, const FavoriteKey&);

inline const FavoriteItemsFamily favoriteMoviesProvider{
    "favoriteMoviesProvider", &createFavoriteMovies, Disposal::autoDispose};
inline const FavoriteItemsFamily favoriteSeriesProvider{
    "favoriteSeriesProvider", &createFavoriteSeries, Disposal::autoDispose};
inline const FavoriteItemsFamily favoriteEpisodesProvider{
    "favoriteEpisodesProvider", &createFavoriteEpisodes, Disposal::autoDispose};
inline const FavoriteItemsFamily favoriteBoxSetsProvider{
    "favoriteBoxSetsProvider", &createFavoriteBoxSets, Disposal::autoDispose};
inline const FavoriteItemsFamily favoriteMusicProvider{"favoriteMusicProvider",
                                                       &createFavoriteMusic, Disposal::autoDispose};
inline const FavoriteItemsFamily favoritePersonsProvider{
    "favoritePersonsProvider", &createFavoritePersons, Disposal::autoDispose};

// The six lists in the order the sign-in invalidates them.
const QList<const FavoriteItemsFamily*>& favoriteItemsProviders();
// The list of a kind name: "movies", "series", "episodes", "boxSets", "music",
// "persons"; none for any other name.
const FavoriteItemsFamily* favoriteItemsProvider(const QString& kind);

// A counter that tells every open library page to reload; its value means
// nothing, only its changes do.
struct LibraryInvalidationState {
    Q_GADGET
    Q_PROPERTY(int value MEMBER value)
public:
    int value = 0;

    bool operator==(const LibraryInvalidationState&) const = default;
};

class LibraryInvalidationNotifier : public Notifier<LibraryInvalidationState> {
    Q_OBJECT
    Q_PROPERTY(LibraryInvalidationState state READ state NOTIFY stateChanged)
    Q_PROPERTY(int value READ value NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    int value() const { return state().value; }
    Q_INVOKABLE void invalidate() { setState(LibraryInvalidationState{state().value + 1}); }
};

std::shared_ptr<LibraryInvalidationNotifier> createLibraryInvalidationNotifier(
    ProviderScope& scope);
inline const Provider<LibraryInvalidationNotifier> libraryCacheInvalidationProvider{
    "libraryCacheInvalidationProvider", &createLibraryInvalidationNotifier};

// The id of an item the server has removed, announced once per call.
struct ItemRemovedState {
    Q_GADGET
    Q_PROPERTY(QString itemId READ itemIdText)
public:
    std::optional<QString> itemId;

    QString itemIdText() const { return itemId.value_or(QString()); }
    bool operator==(const ItemRemovedState&) const = default;
};

// Listeners take `removed` (one per call, also for the same id twice in a
// row); the state rests at none between two announcements.
class ItemRemovedNotifier : public Notifier<ItemRemovedState> {
    Q_OBJECT
    Q_PROPERTY(ItemRemovedState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    Q_INVOKABLE void emit(const QString& itemId);

Q_SIGNALS:
    void removed(const QString& itemId);
};

std::shared_ptr<ItemRemovedNotifier> createItemRemovedNotifier(ProviderScope& scope);
inline const Provider<ItemRemovedNotifier> itemRemovedProvider{"itemRemovedProvider",
                                                               &createItemRemovedNotifier};
