/*
 * Runs the resume history's loads as coroutines and publishes their results with setState, whose
 * stateChanged signal refills the list model. A load takes a number from nextGeneration, copies
 * the services it needs into locals, and after a suspension checks that the notifier still exists
 * and the number is still the newest before it changes the state. loadInitial shows the stored
 * page and then the server's, loadMore appends, and refreshFirstPage stores a page and hands it to
 * replaceItems. _shownFor notes whose list is on show, and _refreshing holds loadMore back during
 * a refresh.
 */
#include "core/providers/resume_history_notifier.h"

#include <QPointer>
#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/providers/api_item_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"

namespace {

using Items = QList<api::MediaItem>;

Logger& log() {
    return AppLogger::resume();
}

// The text the page shows for a failure.
QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        // Tried ahead of std::exception, so an API failure shows its own message() and not what().
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace

// An omitted argument keeps the current value, except for the error: copyWith(true) on 20 items,
// page 1 and an error gives the same items and page, loading, with no error.
ResumeHistoryState ResumeHistoryState::copyWith(bool loading, std::optional<Items> newItems,
                                                std::optional<bool> more, std::optional<int> page,
                                                std::optional<QString> newError) const {
    ResumeHistoryState next;
    next.items = newItems ? std::move(*newItems) : items;
    next.isLoading = loading;
    next.hasMore = more.value_or(hasMore);
    next.currentPage = page.value_or(currentPage);
    next.error = std::move(newError);
    return next;
}

ResumeHistoryNotifier::ResumeHistoryNotifier(Services services, QObject* parent)
    : Notifier<ResumeHistoryState>(parent), _s(std::move(services)) {
    connect(this, &NotifierBase::stateChanged, this, [this] { _model.setItems(state().items); });
}

ResumeHistoryNotifier::~ResumeHistoryNotifier() {
    // A load the stop resumes at once must find itself stale.
    ++_generation;
    // A QPointer is cleared only in the QObject base destructor, which runs later; until then the
    // raised generation alone turns such a load away.
    _cancel.request_stop();
}

QString ResumeHistoryNotifier::baseKey() {
    return QStringLiteral("resume_history_all");
}

quint64 ResumeHistoryNotifier::nextGeneration() {
    std::stop_source previous = std::exchange(_cancel, std::stop_source());
    const quint64 generation = ++_generation;
    // Stopping comes last because it can resume the old load inside this call, and that load must
    // already find a newer generation. Callers take their token from _cancel afterwards, so it
    // belongs to the new source.
    previous.request_stop();
    return generation;
}

RowOwner ResumeHistoryNotifier::ownerNow(const AppDatabase& database) const {
    // Without a sign-in the request fails as the client decides; the key
    // still names nobody's history.
    return RowOwner{database.sourceContext()->effectiveServerId(),
                    _s.api->userId.value_or(QString())};
}

void ResumeHistoryNotifier::forgetOtherOwner(const RowOwner& owner) {
    // With no owner noted, as on the first load or after rebuild, the list is left alone.
    if (_shownFor && *_shownFor != owner) {
        setState(ResumeHistoryState().copyWith(state().isLoading));
    }
    _shownFor = owner;
}

void ResumeHistoryNotifier::rebuild() {
    // Raised before the reset, so the cancelled load cannot publish over the initial state. No
    // load is started here; the list stays empty until one is requested.
    nextGeneration();
    _shownFor.reset();
    setState(ResumeHistoryState());
}

void ResumeHistoryNotifier::requestInitial() {
    fireAndForget(loadInitial(), log(), QStringLiteral("加载继续观看历史失败"));
}

void ResumeHistoryNotifier::requestMore() {
    fireAndForget(loadMore(), log(), QStringLiteral("加载更多继续观看失败"));
}

QCoro::Task<> ResumeHistoryNotifier::loadInitial() {
    QPointer<ResumeHistoryNotifier> self(this);
    const quint64 generation = nextGeneration();
    const std::stop_token cancel = _cancel.get_token();
    // The coroutine keeps its own references, because the notifier may be destroyed while it is
    // suspended.
    const std::shared_ptr<EmbyApi> api = _s.api;
    const std::shared_ptr<NetworkErrorNotifier> errors = _s.errors;
    const std::shared_ptr<AppDatabase> database = _s.database();
    // Owner and key are fixed before the first suspension, so the reply is stored under the user
    // who asked even if the sign-in changes meanwhile.
    const RowOwner owner = ownerNow(*database);
    const RowKey key = rowKey(baseKey(), owner);
    forgetOtherOwner(owner);
    setState(state().copyWith(true));

    std::optional<cache::ApiCacheData> entry;
    try {
        QCoro::Task<std::optional<cache::ApiCacheData>> reading =
            database->getApiCache(key.cacheKey);
        entry = co_await std::move(reading);
    } catch (const std::exception& error) {
        // A failed read counts as a miss: entry stays empty and the server is asked all the same.
        if (self && isCurrent(generation)) {
            log().warning(QStringLiteral("resumeHistory缓存读取失败"), error);
        }
    }
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    bool cacheShown = false;
    if (entry) {
        try {
            Items stored = api_rows::itemsFromJsonText(entry->jsonData);
            const bool more = isFullPage(stored.size());
            // Loading goes off although the request is still to come, so loadMore can start from
            // the stored page; it then takes a new generation and cancels this load.
            setState(state().copyWith(false, std::move(stored), more, 1));
            log().info(QStringLiteral("缓存命中: resumeHistory"));
            cacheShown = true;
        } catch (const std::exception& error) {
            log().warning(QStringLiteral("resumeHistory缓存损坏"), error);
        }
    }

    try {
        QCoro::Task<Items> asking =
            api->getResumeItems(kPageSize, std::nullopt, std::nullopt, cancel);
        Items reply = co_await std::move(asking);
        if (!self || !isCurrent(generation)) {
            co_return;
        }
        if (entry) {
            try {
                // Parsed again because the first copy was moved into the state. A damaged entry
                // throws here once more, and the load goes on to the write that replaces it.
                const Items stored = api_rows::itemsFromJsonText(entry->jsonData);
                if (home_rows::idsAndTagsUnchanged(stored, reply)) {
                    // The list shown stays the very same; its entry keeps its expiry.
                    setState(state().copyWith(false));
                    co_return;
                }
            } catch (const std::exception& error) {
                log().warning(QStringLiteral("resumeHistory 旧缓存比对失败，继续刷新"), error);
            }
        }
        // Not waited for: a failed write costs only the next visit its stored page.
        fireAndForget(database->cacheApiResponse(api_rows::itemsJsonText(reply), key.cacheKey,
                                                 home_rows::kWeek),
                      log(), QStringLiteral("resumeHistory缓存写入失败"), LogLevel::Warning);
        // Computed before the call, since its arguments have no fixed order and the move could
        // empty reply before its size is read.
        const bool more = isFullPage(reply.size());
        setState(state().copyWith(false, std::move(reply), more, 1));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !isCurrent(generation)) {
            co_return;  // a newer load (or the reset) cancelled this one
        }
        // With a stored page on show the failure is announced but leaves no error text in the
        // state; without one the text is set for the page to show.
        if (cacheShown) {
            log().warning(QStringLiteral("resumeHistory API失败，保留缓存"),
                          home_rows::describe(error));
            errors->emitError(error, cancel);
            setState(state().copyWith(false));
        } else {
            log().error(QStringLiteral("加载继续观看历史失败"), home_rows::describe(error));
            errors->emitError(error, cancel);
            setState(state().copyWith(false, std::nullopt, std::nullopt, std::nullopt,
                                      failureText(error)));
        }
    }
}

QCoro::Task<> ResumeHistoryNotifier::loadMore() {
    // The zero test matters on a fresh notifier, where _generation is 0 too and isCurrent(0)
    // holds. The isCurrent test keeps a refresh that was superseded but has not yet ended from
    // blocking further pages.
    if (state().isLoading || !state().hasMore || (_refreshing && isCurrent(_refreshing))) {
        co_return;
    }
    QPointer<ResumeHistoryNotifier> self(this);
    const quint64 generation = nextGeneration();
    const std::stop_token cancel = _cancel.get_token();
    const std::shared_ptr<EmbyApi> api = _s.api;
    const std::shared_ptr<NetworkErrorNotifier> errors = _s.errors;
    setState(state().copyWith(true));
    // The offset is the number of items on show: with 20 on page 1 the request starts at 20, and a
    // reply of 5 gives 25 items, page 2 and hasMore false.
    const int startIndex = int(state().items.size());
    try {
        QCoro::Task<Items> asking =
            api->getResumeItems(kPageSize, std::nullopt, startIndex, cancel);
        const Items page = co_await std::move(asking);
        if (!self || !isCurrent(generation)) {
            co_return;  // the list it would extend is not the one shown any more
        }
        Items items = state().items;
        items.append(page);
        setState(state().copyWith(false, std::move(items), isFullPage(page.size()),
                                  state().currentPage + 1));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !isCurrent(generation)) {
            co_return;
        }
        log().error(QStringLiteral("加载更多继续观看失败"), home_rows::describe(error));
        errors->emitError(error, cancel);
        // The items stay and hasMore is still true, so the same page can be requested again.
        setState(
            state().copyWith(false, std::nullopt, std::nullopt, std::nullopt, failureText(error)));
    }
}

void ResumeHistoryNotifier::replaceItems(Items items) {
    // A load still running asked for another list: its result must not land.
    nextGeneration();
    if (const std::shared_ptr<AppDatabase> database = _s.database()) {
        // Noting the owner lets the next loadInitial keep this list for the same user and empty it
        // for another.
        _shownFor = ownerNow(*database);
    }
    const bool more = isFullPage(items.size());
    setState(state().copyWith(false, std::move(items), more, 1));
}

QCoro::Task<std::optional<Items>> ResumeHistoryNotifier::refreshFirstPage() {
    QPointer<ResumeHistoryNotifier> self(this);
    const quint64 generation = nextGeneration();
    const std::stop_token cancel = _cancel.get_token();
    const std::shared_ptr<EmbyApi> api = _s.api;
    const std::shared_ptr<AppDatabase> database = _s.database();
    const RowKey key = rowKey(baseKey(), ownerNow(*database));
    // Set before the state change that follows: a view that answers the end of loading by asking
    // for more finds loadMore held back.
    _refreshing = generation;
    // The superseded load leaves without touching the state, so loading is ended here; the error
    // is passed along because copyWith would clear it.
    if (state().isLoading) {
        // The page a cancelled loadMore was fetching will not come.
        setState(state().copyWith(false, std::nullopt, std::nullopt, std::nullopt, state().error));
    }
    Items reply;
    try {
        QCoro::Task<Items> asking =
            api->getResumeItems(kPageSize, std::nullopt, std::nullopt, cancel);
        reply = co_await std::move(asking);
        if (!self || !isCurrent(generation)) {
            co_return std::nullopt;
        }
        QCoro::Task<> writing = database->cacheApiResponse(api_rows::itemsJsonText(reply),
                                                           key.cacheKey, home_rows::kWeek);
        // Awaited, unlike the write in loadInitial, so a failed write reaches the catch before the
        // new list is shown.
        co_await std::move(writing);
    } catch (...) {
        // Cleared only by its own refresh: if refresh 5 is superseded by refresh 6 and then fails,
        // _refreshing must stay 6.
        if (self && _refreshing == generation) {
            _refreshing = 0;
        }
        // A failure of a superseded refresh is no news to the caller, so it ends as an empty
        // result and is not thrown.
        if (!self || !isCurrent(generation)) {
            co_return std::nullopt;
        }
        throw;
    }
    if (!self || !isCurrent(generation)) {
        co_return std::nullopt;
    }
    _refreshing = 0;
    // Passed as a copy, because the same items are returned to the caller. replaceItems takes a
    // generation of its own, which ends this one.
    replaceItems(reply);
    co_return reply;
}

std::shared_ptr<ResumeHistoryNotifier> createResumeHistoryNotifier(ProviderScope& scope) {
    // A holder can keep the notifier beyond the scope, so the lambda tracks the scope with a
    // QPointer and throws once it is gone.
    QPointer<ProviderScope> within(&scope);
    ResumeHistoryNotifier::Services services;
    services.api = scope.readShared(embyApiProvider);
    services.database = [within]() -> std::shared_ptr<AppDatabase> {
        if (!within) {
            throw std::logic_error("the resume history asked for its database after its scope");
        }
        return within->readShared(databaseProvider);
    };
    services.errors = scope.readShared(networkErrorProvider);
    // Only the client is watched: the database is looked up when needed, so a new one does not
    // reset the list.
    scope.watch(resumeHistoryProvider, {&embyApiProvider});
    return std::make_shared<ResumeHistoryNotifier>(std::move(services));
}

#include "moc_resume_history_notifier.cpp"
