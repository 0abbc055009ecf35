/*
 * Finds the episode to continue in a series and opens the player on it, as one coroutine. The
 * episode request is the first suspension, and what may have vanished meanwhile is checked again
 * after it. Failures and an empty choice end in a toast and false.
 */
#include "series_play.h"

#include "core/api/localize_error.h"
#include "core/domain/episode_choice.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/cancellation.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"

namespace {

AppLocalizations localizationsOf(ProviderScope* scope) {
    // The scope can go while the page is still there; a message is then in English instead of the
    // interface language.
    if (!scope) {
        return AppLocalizations::english();
    }
    return AppLocalizations(scope->read(localeProvider).interfaceLocaleCode());
}

}  // namespace

QCoro::Task<bool> SeriesPlay::run(QString seriesId, std::stop_token cancel) const {
    // The coroutine works on its own copy, since the caller's object may be gone once the request
    // suspends. The copied QPointers still turn null when the page or the scope is destroyed.
    const SeriesPlay self = *this;
    if (!self.scope) {
        co_return false;
    }
    std::shared_ptr<MediaServer> server = self.scope->readShared(mediaServerProvider);
    QList<domain::Episode> episodes;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<domain::Episode>> asking = server->getEpisodes(seriesId, cancel);
        episodes = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Comes before the logging, so a cancelled request or a closed page leaves neither a log
        // entry nor a toast.
        if (isCancellation(failure, cancel) || !self.page) {
            co_return false;
        }
        AppLogger::ui().error(QStringLiteral("获取剧集列表失败: ") + seriesId,
                              home_rows::describe(failure));
        if (self.toastError) {
            const AppLocalizations texts = localizationsOf(self.scope);
            self.toastError(texts.commonLoadFailedError(localizeError(texts, failure)));
        }
        co_return false;
    }
    if (!self.page || !self.scope) {
        co_return false;
    }
    const std::optional<domain::Episode> chosen = domain::selectLikelyEpisode(episodes);
    if (!chosen) {
        if (self.toastError) {
            self.toastError(localizationsOf(self.scope).errorCannotGetEpisodes());
        }
        co_return false;
    }
    std::shared_ptr<PlaybackLauncher> launcher = self.scope->readShared(playbackLauncherProvider);
    PlaybackOpenRequest request;
    request.itemId = chosen->id;
    // Started but not awaited: the player opens at once and receives the running request through
    // prefetchFuture.
    request.prefetchFuture = launcher->prefetch(chosen->id);
    if (!self.page) {
        co_return false;
    }
    // Without user data the request keeps its default start position.
    if (const auto userData = chosen->userData()) {
        request.startPositionTicks = userData->playbackPositionTicks;
    }
    request.mediaItem = chosen->toMediaItem();
    request.seriesId = chosen->seriesId;
    request.seasonNumber = chosen->parentIndexNumber;
    request.episodeNumber = chosen->indexNumber;
    QCoro::Task<> opening = launcher->open(std::move(request));
    co_await std::move(opening);
    co_return true;
}
