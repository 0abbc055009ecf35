/*
 * Sends one played or favourite change to the server, then patches the cached user data,
 * invalidates the lists and shows the toast, in that order. The page and the scope are weak
 * pointers, tested again after a wait because either can be gone when the coroutine resumes.
 */
#include "features/detail/episode_mark.h"

#include "core/api/emby_api.h"
#include "core/providers/detail_user_data.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/series_detail_providers.h"
#include "core/utils/app_localizations.h"
#include "shared/widgets/toast_queue.h"

QCoro::Task<> sendEpisodeMark(QPointer<QObject> page, QPointer<ProviderScope> within,
                              std::shared_ptr<EmbyApi> api, EpisodeMarkRequest request,
                              std::stop_token cancel) {
    const AppLocalizations texts(request.localeName);
    // Names the action for both outcomes: alone on success, behind the failure text otherwise.
    const QString done =
        request.favorite
            ? (request.target ? texts.actionAddFavorite() : texts.actionRemoveFavorite())
            : (request.target ? texts.detailMarkPlayed() : texts.detailMarkUnplayed());
    try {
        if (request.favorite) {
            QCoro::Task<> sending = api->toggleFavorite(request.episodeId, request.target, cancel);
            co_await std::move(sending);
        } else {
            QCoro::Task<> sending = api->markPlayed(request.episodeId, request.target, cancel);
            co_await std::move(sending);
        }
    } catch (const std::exception&) {
        if (page && !cancel.stop_requested())
            ToastQueue::instance().showError(texts.commonLoadFailed() + QStringLiteral(": ") +
                                             done);
        co_return;
    }
    // A stop that arrives while the request is running leaves the cache and the lists untouched,
    // even if the server took the mark.
    if (!within || cancel.stop_requested())
        co_return;
    UserDataChange change;
    if (request.favorite)
        change.favorite = request.target;
    else
        change.played = request.target;
    // The card shows the new mark from the cache before the server is asked again.
    QCoro::Task<> patching = applyUserDataChange(*within, request.episodeId, change);
    co_await std::move(patching);
    if (!within)
        co_return;
    // Reached even if a stop came during the patch, so the list still follows the patched cache;
    // only the toast is then left out.
    within->read(episodesProvider).invalidate(request.listKey);
    if (request.favorite && request.refreshFavorites) {
        for (const FavoriteItemsFamily* family :
             {&favoriteMoviesProvider, &favoriteSeriesProvider, &favoriteEpisodesProvider,
              &favoriteBoxSetsProvider, &favoriteMusicProvider, &favoritePersonsProvider})
            within->invalidate(*family);
    }
    if (page && !cancel.stop_requested())
        ToastQueue::instance().showSuccess(done);
}
