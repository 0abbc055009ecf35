/*
 * Fetches the items similar to a given one. createSimilar wraps buildSimilar in a function that
 * the future slot runs with a stop token, and buildSimilar checks for a token, asks the client and
 * maps the answer to domain items.
 */
#include "core/providers/similar_provider.h"

#include <QPointer>
#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/cancellation.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

// The scope is used only before the first co_await; after it the coroutine relies on the shared
// pointers it took, so it does not need the scope to live on.
QCoro::Task<QList<domain::MediaItem>> buildSimilar(ProviderScope& scope, QString itemId,
                                                   std::stop_token cancel) {
    const std::shared_ptr<EmbyApi> api = scope.readShared(embyApiProvider);
    // A server switch re-points the client; the list follows it as well.
    scope.watch(similarProvider, {&embyApiProvider, &mediaServerProvider});
    const std::shared_ptr<NetworkErrorNotifier> errors = scope.readShared(networkErrorProvider);
    // Thrown outside the try block, so a missing token fails the member without a log entry or a
    // network-error post.
    if (!api->accessToken || api->accessToken->isEmpty())
        throw std::runtime_error("Not authenticated");

    log().info(QStringLiteral("调API: similar ") + itemId);
    try {
        QCoro::Task<QList<api::MediaItem>> asking = api->getSimilarItems(itemId, cancel);
        QList<api::MediaItem> items = co_await std::move(asking);
        co_return EmbyItemMapper::listToDomain(std::move(items));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!isCancellation(error, cancel)) {
            try {
                // Rethrown only to reach the typed exception for the log; the outer handler's bare
                // throw still passes on the original error.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log().error(QStringLiteral("similar API失败"), e);
            } catch (...) {
                log().error(QStringLiteral("similar API失败"), QStringLiteral("unknown error"));
            }
        }
        errors->emitError(error, cancel);
        throw;
    }
}

}  // namespace

std::shared_ptr<SimilarSlot> createSimilar(ProviderScope& scope, const QString& itemId) {
    // Becomes null when the scope is destroyed, which lets a late build fail with an exception
    // instead of using a dead scope.
    QPointer<ProviderScope> within(&scope);
    auto build = [within, itemId](std::stop_token cancel) -> QCoro::Task<QList<domain::MediaItem>> {
        if (!within)
            throw std::logic_error("similar items built after their scope");
        return buildSimilar(*within, itemId, std::move(cancel));
    };
    return scope.makeFutureSlot<QList<domain::MediaItem>>(similarProvider, std::move(build));
}
