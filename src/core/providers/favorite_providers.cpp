#include "core/providers/favorite_providers.h"

#include <QPointer>

#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"

namespace {

using Items = QList<domain::MediaItem>;

struct FavoriteRow {
    const FavoriteItemsFamily* family;
    QStringList itemTypes;
    QString sortBy;
    QString sortOrder;
};

constexpr int kLimit = 50;

QCoro::Task<Items> fetchFavorites(ProviderScope& scope, FavoriteRow row, std::stop_token cancel) {
    std::shared_ptr<MediaServer> server = scope.readShared(mediaServerProvider);
    scope.watch(*row.family, {&mediaServerProvider});
    if (!hasAccessToken(*server)) {
        co_return Items();
    }
    std::shared_ptr<NetworkErrorNotifier> errors = scope.readShared(networkErrorProvider);
    domain::ItemsQuery query;
    query.startIndex = 0;
    query.limit = kLimit;
    query.sortBy = row.sortBy;
    query.sortOrder = row.sortOrder;
    query.itemTypes = row.itemTypes;
    query.isFavorite = true;
    query.recursive = true;
    query.enableTotalRecordCount = true;
    try {
        QCoro::Task<domain::ItemsResult> asking = server->getItems(std::move(query));
        domain::ItemsResult result = co_await std::move(asking);
        co_return result.items.mid(0, kLimit);
    } catch (...) {
        errors->emitError(std::current_exception(), cancel);
        throw;
    }
}

std::shared_ptr<FavoriteItemsSlot> makeFavorites(ProviderScope& scope, FavoriteRow row) {
    QPointer<ProviderScope> within(&scope);
    auto build = [within, row](std::stop_token cancel) -> QCoro::Task<Items> {
        if (!within) {
            throw std::logic_error("favourites built after their scope");
        }
        return fetchFavorites(*within, row, std::move(cancel));
    };
    return scope.makeFutureSlot<Items>(*row.family, std::move(build));
}

QString ascending() {
    return QStringLiteral("Ascending");
}
QString sortName() {
    return QStringLiteral("SortName");
}

}  // namespace

std::shared_ptr<FavoriteItemsSlot> createFavoriteMovies(ProviderScope& scope, const FavoriteKey&) {
    return makeFavorites(
        scope, {&favoriteMoviesProvider, {QStringLiteral("Movie")}, sortName(), ascending()});
}

std::shared_ptr<FavoriteItemsSlot> createFavoriteSeries(ProviderScope& scope, const FavoriteKey&) {
    return makeFavorites(
        scope, {&favoriteSeriesProvider, {QStringLiteral("Series")}, sortName(), ascending()});
}

std::shared_ptr<FavoriteItemsSlot> createFavoriteEpisodes(ProviderScope& scope,
                                                          const FavoriteKey&) {
    return makeFavorites(scope, {&favoriteEpisodesProvider,
                                 {QStringLiteral("Episode")},
                                 QStringLiteral("DateCreated"),
                                 QStringLiteral("Descending")});
}

std::shared_ptr<FavoriteItemsSlot> createFavoriteBoxSets(ProviderScope& scope, const FavoriteKey&) {
    return makeFavorites(
        scope, {&favoriteBoxSetsProvider, {QStringLiteral("BoxSet")}, sortName(), ascending()});
}

std::shared_ptr<FavoriteItemsSlot> createFavoriteMusic(ProviderScope& scope, const FavoriteKey&) {
    return makeFavorites(scope, {&favoriteMusicProvider,
                                 {QStringLiteral("Audio"), QStringLiteral("MusicAlbum"),
                                  QStringLiteral("MusicArtist")},
                                 sortName(),
                                 ascending()});
}

std::shared_ptr<FavoriteItemsSlot> createFavoritePersons(ProviderScope& scope, const FavoriteKey&) {
    return makeFavorites(
        scope, {&favoritePersonsProvider, {QStringLiteral("Person")}, sortName(), ascending()});
}

const QList<const FavoriteItemsFamily*>& favoriteItemsProviders() {
    static const QList<const FavoriteItemsFamily*> all{
        &favoriteMoviesProvider, &favoriteSeriesProvider,  &favoriteEpisodesProvider,
        &favoriteMusicProvider,  &favoriteBoxSetsProvider, &favoritePersonsProvider};
    return all;
}

const FavoriteItemsFamily* favoriteItemsProvider(const QString& kind) {
    static const QList<std::pair<QString, const FavoriteItemsFamily*>> byKind{
        {QStringLiteral("movies"), &favoriteMoviesProvider},
        {QStringLiteral("series"), &favoriteSeriesProvider},
        {QStringLiteral("episodes"), &favoriteEpisodesProvider},
        {QStringLiteral("boxSets"), &favoriteBoxSetsProvider},
        {QStringLiteral("music"), &favoriteMusicProvider},
        {QStringLiteral("persons"), &favoritePersonsProvider}};
    for (const auto& [name, family] : byKind) {
        if (name == kind) {
            return family;
        }
    }
    return nullptr;
}

std::shared_ptr<LibraryInvalidationNotifier> createLibraryInvalidationNotifier(ProviderScope&) {
    return std::make_shared<LibraryInvalidationNotifier>();
}

void ItemRemovedNotifier::emit(const QString& itemId) {
    setState(ItemRemovedState{itemId});
    Q_EMIT removed(itemId);
    setState(ItemRemovedState{});
}

std::shared_ptr<ItemRemovedNotifier> createItemRemovedNotifier(ProviderScope&) {
    return std::make_shared<ItemRemovedNotifier>();
}

#include "moc_favorite_providers.cpp"
