/*
 * Feeds four home rows through one routine, buildRow, driven by a RowSpec per row. A stored list
 * that decodes is answered at once and a refresh is queued behind it; otherwise the server is
 * asked and its reply stored. The refresh compares its reply with the stored list and, when they
 * differ, writes it, sets the key's flag and invalidates the provider. The rebuild takes that flag
 * and so does not refresh again, which is what ends the cycle.
 */
#include "core/providers/next_up_providers.h"

#include <QPointer>

#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"

namespace {

using Items = QList<domain::MediaItem>;

Logger& log() {
    return AppLogger::ui();
}

// One self-refreshing row: its provider, entry, log lines, flag map and request.
struct RowSpec {
    const FutureProvider<Items>* provider;
    QString base;
    QString corruptLine;
    QString staleLine;
    // Points to a member, so a spec can name its flag map without holding a HomeRowFlags. The
    // three resumable rows share one map and are told apart there by the flag key.
    RefreshFlags HomeRowFlags::*flags;
    QCoro::Task<Items> (*fetch)(MediaServer& server);
};

QCoro::Task<Items> fetchNextUp(MediaServer& server) {
    return server.getNextUp();
}
QCoro::Task<Items> fetchResumeMovies(MediaServer& server) {
    // The limit 12 is also written into the entry name "resume_movies_12". Change both together,
    // or lists fetched under the old limit are still served under the unchanged key.
    return server.getResumableItems({QStringLiteral("Movie")}, 12);
}
QCoro::Task<Items> fetchResumeEpisodes(MediaServer& server) {
    return server.getResumableItems({QStringLiteral("Episode")}, 12);
}
QCoro::Task<Items> fetchResumeAudio(MediaServer& server) {
    return server.getResumableItems({QStringLiteral("Audio")}, 12);
}

// The base serves both as the entry name and as the prefix of the two log lines: "resume_audio_12"
// gives a warning that starts with that same text.
RowSpec resumable(const FutureProvider<Items>* provider, const char* base,
                  QCoro::Task<Items> (*fetch)(MediaServer&)) {
    const QString key = QString::fromLatin1(base);
    return RowSpec{provider,
                   key,
                   key + QStringLiteral(" 缓存损坏"),
                   key + QStringLiteral(" 旧缓存比对失败，继续刷新"),
                   &HomeRowFlags::resumable,
                   fetch};
}

// A function-local static, because Row keeps a bare pointer to the spec across suspensions and in
// the queued refresh; a temporary would be gone by then.
const RowSpec& nextUpSpec() {
    static const RowSpec spec{&nextUpProvider,
                              QStringLiteral("next_up"),
                              QStringLiteral("nextUp 缓存损坏"),
                              QStringLiteral("next_up 旧缓存比对失败，继续刷新"),
                              &HomeRowFlags::nextUp,
                              &fetchNextUp};
    return spec;
}
const RowSpec& resumeMoviesSpec() {
    static const RowSpec spec =
        resumable(&resumeMoviesProvider, "resume_movies_12", &fetchResumeMovies);
    return spec;
}
const RowSpec& resumeEpisodesSpec() {
    static const RowSpec spec =
        resumable(&resumeEpisodesProvider, "resume_episodes_12", &fetchResumeEpisodes);
    return spec;
}
const RowSpec& resumeAudioSpec() {
    static const RowSpec spec =
        resumable(&resumeAudioProvider, "resume_audio_12", &fetchResumeAudio);
    return spec;
}

// What a build and its background refresh work with, taken from the scope
// before the build's first suspension.
struct Row {
    const RowSpec* spec = nullptr;
    // Becomes null when the scope is destroyed, whereas the shared pointers below keep their
    // objects alive for a refresh that outlasts it.
    QPointer<ProviderScope> scope;
    std::shared_ptr<MediaServer> server;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<HomeRowFlags> flags;
    std::shared_ptr<NetworkErrorNotifier> errors;
    RowKey key;
    // Stops when a newer build of the row starts: it stands for the build's
    // generation, so an older refresh never wins.
    std::stop_token cancel;

    RefreshFlags& flagMap() const { return (*flags).*(spec->flags); }
};

// The row is rebuilt to show the entry just written while the build that
// started the refresh is the current one and the rows still read for the owner
// it was written for; after a change of user or server the provider has
// rebuilt for its new owner already, and this entry is not what it shows.
void rebuildAfterRefresh(const Row& row) {
    // The null test comes first because the owner lookup below dereferences the scope.
    if (!row.scope || row.cancel.stop_requested()) {
        return;
    }
    // The owner is worked out again now instead of being remembered: if the user or server changed
    // during the request, the same base yields another key and the row is left alone.
    const std::optional<RowOwner> owner = currentRowOwner(*row.scope);
    if (!owner || rowKey(row.spec->base, *owner) != row.key) {
        return;
    }
    // Must come before invalidate(): the rebuild looks for this flag, and without it would queue
    // another refresh.
    row.flagMap().set(row.key.flagKey);
    row.scope->invalidate(*row.spec->provider);
}

// Whether the refresh stored a different list.
QCoro::Task<bool> refreshEntry(Row row) {
    try {
        // A flag found here was set after the build queued this refresh, so the entry has just
        // been rewritten and the server is not asked again.
        if (row.flagMap().take(row.key.flagKey)) {
            co_return false;
        }
        QCoro::Task<Items> asking = row.spec->fetch(*row.server);
        const Items reply = co_await std::move(asking);
        // Read only after the reply has arrived, so the comparison is with the entry as it stands
        // now and not with the list the build showed.
        QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> reading =
            row.database->getApiCacheItems(row.key.cacheKey);
        const std::optional<DecodedApiCache<domain::MediaItem>> stored =
            co_await std::move(reading);
        // Only a decoded, equal list ends the refresh here. With no entry, or one that does not
        // decode, there is nothing to compare with and the reply is written. An equal list is not
        // written, so its week does not start again.
        if (stored) {
            if (stored->values) {
                if (home_rows::mediaItemsUnchanged(*stored->values, reply)) {
                    co_return false;
                }
            } else {
                log().warning(row.spec->staleLine, home_rows::describe(stored->error));
            }
        }
        if (row.cancel.stop_requested()) {
            co_return false;  // a newer build refreshes; this reply is older
        }
        QCoro::Task<> writing = row.database->cacheApiResponse(domain::mediaItemsToJsonText(reply),
                                                               row.key.cacheKey, home_rows::kWeek);
        co_await std::move(writing);
        // Checks the stop token once more, since a newer build may have started while the write
        // was suspended.
        rebuildAfterRefresh(row);
        // Reports that the entry was rewritten, even if the call above decided against a rebuild.
        co_return true;
    } catch (...) {
        // Silent: the stored list stays.
    }
    co_return false;
}

// refreshEntry turns its failures into false, so refreshEnded is emitted after a failed request
// too. The row is copied into that call, and this frame's copy keeps the flags alive for the
// signal.
QCoro::Task<> refreshRow(Row row) {
    QCoro::Task<bool> refreshing = refreshEntry(row);
    const bool rewritten = co_await std::move(refreshing);
    Q_EMIT row.flags->refreshEnded(row.key.flagKey, rewritten);
}

QCoro::Task<Items> buildRow(ProviderScope& scope, const RowSpec& spec, std::stop_token cancel) {
    Row row;
    row.spec = &spec;
    row.scope = &scope;
    row.server = scope.readShared(mediaServerProvider);
    // Registered before the owner check, so that a row answered empty for lack of a user still
    // depends on the media server and can be rebuilt when it changes.
    scope.watch(*spec.provider, {&mediaServerProvider});
    const std::shared_ptr<AppDatabase> database = scope.readShared(databaseProvider);
    const std::optional<RowOwner> owner = rowOwner(*row.server, *database->sourceContext());
    // Without an owner there is no key, so neither the database nor the server is asked.
    if (!owner) {
        co_return Items();
    }
    row.database = database;
    row.flags = scope.readShared(homeRowFlagsProvider);
    row.errors = scope.readShared(networkErrorProvider);
    row.key = rowKey(spec.base, *owner);
    row.cancel = cancel;

    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> reading =
        row.database->getApiCacheItems(row.key.cacheKey);
    std::optional<DecodedApiCache<domain::MediaItem>> stored = co_await std::move(reading);
    if (cancel.stop_requested()) {
        co_return Items();  // stale: the slot drops it
    }
    std::exception_ptr undecodable;
    if (stored) {
        if (stored->values) {
            // First build: no flag, so a refresh is queued. If that refresh stores a different
            // list, it sets the flag and invalidates; the second build takes the flag, answers the
            // new list and queues nothing.
            if (!row.flagMap().take(row.key.flagKey)) {
                // Started once the stored list is published: the row shows before it asks.
                QMetaObject::invokeMethod(
                    row.scope.data(),
                    [row] {
                        // The lambda owns a copy of the row, as the build's frame has ended by the
                        // time it runs. The scope is the context object, so Qt drops the call if
                        // the scope is destroyed first.
                        fireAndForget(refreshRow(row), log(), row.spec->base, LogLevel::Warning);
                    },
                    Qt::QueuedConnection);
            }
            co_return std::move(*stored->values);
        }
        // Kept for the end of the build: a good reply below overwrites the damaged entry under the
        // same key, and only if that fails is this error thrown.
        undecodable = stored->error;
        log().warning(spec.corruptLine, home_rows::describe(undecodable));
    }

    // The write is inside the try as well, so a reply that cannot be stored fails the build just
    // like a failed request.
    try {
        QCoro::Task<Items> asking = spec.fetch(*row.server);
        Items reply = co_await std::move(asking);
        if (cancel.stop_requested()) {
            co_return Items();
        }
        QCoro::Task<> writing = row.database->cacheApiResponse(domain::mediaItemsToJsonText(reply),
                                                               row.key.cacheKey, home_rows::kWeek);
        co_await std::move(writing);
        co_return reply;
    } catch (...) {
        // With no entry, a timeout is thrown on as it is. With a damaged entry, the timeout goes
        // to the network-error channel instead and the build fails with the decoding error.
        if (!undecodable) {
            throw;  // the row's error state; nothing is posted
        }
        row.errors->emitError(std::current_exception(), cancel);
    }
    // The entry is all there is, and it does not decode.
    std::rethrow_exception(undecodable);
}

}  // namespace

// Not a coroutine itself: it picks the spec and hands on buildRow's task, as do the three builders
// below.
QCoro::Task<Items> buildNextUp(ProviderScope& scope, std::stop_token cancel) {
    return buildRow(scope, nextUpSpec(), std::move(cancel));
}

QCoro::Task<Items> buildResumeMovies(ProviderScope& scope, std::stop_token cancel) {
    return buildRow(scope, resumeMoviesSpec(), std::move(cancel));
}

QCoro::Task<Items> buildResumeEpisodes(ProviderScope& scope, std::stop_token cancel) {
    return buildRow(scope, resumeEpisodesSpec(), std::move(cancel));
}

QCoro::Task<Items> buildResumeAudio(ProviderScope& scope, std::stop_token cancel) {
    return buildRow(scope, resumeAudioSpec(), std::move(cancel));
}

// The view row is given the provider's own slot, so it requests nothing itself.
std::shared_ptr<FutureItemsRow> createNextUpRow(ProviderScope& scope) {
    return makeFutureItemsRow(scope, scope.readShared(nextUpProvider));
}

std::shared_ptr<FutureItemsRow> createResumeMoviesRow(ProviderScope& scope) {
    return makeFutureItemsRow(scope, scope.readShared(resumeMoviesProvider));
}

std::shared_ptr<FutureItemsRow> createResumeEpisodesRow(ProviderScope& scope) {
    return makeFutureItemsRow(scope, scope.readShared(resumeEpisodesProvider));
}

std::shared_ptr<FutureItemsRow> createResumeAudioRow(ProviderScope& scope) {
    return makeFutureItemsRow(scope, scope.readShared(resumeAudioProvider));
}
