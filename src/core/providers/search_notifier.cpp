/*
 * Runs searches and loads suggestions into one shared state, in such a way that newer work makes
 * older work stale. A search takes a number and a stop token, waits for the active server or for
 * several signed-in ones, and publishes only while its number is current. Suggestions come from
 * the cache or the server under a load number of their own, but with the token of the searches, so
 * a new search stops them too. The notifier may be destroyed during a wait, so coroutines test a
 * lifetime guard before they touch it again. The factory at the end binds the services to a scope.
 */
#include "core/providers/search_notifier.h"

#include <QPointer>
#include <QSet>
#include <array>
#include <stdexcept>
#include <utility>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/providers/api_item_json.h"
#include "core/providers/cancellation.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_logger.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/time_limit.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

// The active server's hits of every type, of movies and of series.
struct ThreeResults {
    api::ItemsResult all;
    api::ItemsResult movies;
    api::ItemsResult series;
};

// The three searches of the active server, sent at once; ends when all three
// have, failing with the first failure (in the order sent) when any failed.
QCoro::Task<ThreeResults> searchThreeWays(std::shared_ptr<EmbyApi> api, QString query,
                                          std::stop_token cancel) {
    // A QCoro task starts running when it is created, so all three requests are under way before
    // the first is awaited; the loop below only collects them.
    std::array<QCoro::Task<api::ItemsResult>, 3> requests{
        api->searchItems(query, std::nullopt, cancel),
        api->searchItems(query, QStringList{QStringLiteral("Movie")}, cancel),
        api->searchItems(query, QStringList{QStringLiteral("Series")}, cancel)};
    std::array<std::optional<api::ItemsResult>, 3> results;
    std::exception_ptr failure;
    // The loop goes on after a failure, so no request is left running when this ends. If the
    // series request fails first in time and the one for every type later, the latter's error is
    // still the one kept, as it is awaited first.
    for (size_t i = 0; i < requests.size(); ++i) {
        try {
            results[i].emplace(co_await std::move(requests[i]));
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Without a failure each slot was filled, so the three dereferences are valid.
    co_return ThreeResults{std::move(*results[0]), std::move(*results[1]), std::move(*results[2])};
}

// The type of a held exception shows only when it is thrown again. The pointer must not be null,
// since rethrowing a null one is undefined.
bool isTimeLimit(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TimeLimitExceeded&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

QString searchCategoryLabel(SearchCategory category, const AppLocalizations& l10n) {
    switch (category) {
        case SearchCategory::all:
            return l10n.searchCategoryAll();
        case SearchCategory::series:
            return l10n.searchCategorySeries();
        case SearchCategory::movie:
            return l10n.searchCategoryMovies();
        case SearchCategory::aggregate:
            return l10n.searchCategoryAggregate();
    }
    // Reached only by a value outside the four enumerators, such as one cast from a number. With
    // no default label, a compiler can warn when a category is added but not handled here.
    return QString();
}

QString searchCategoryName(SearchCategory category) {
    switch (category) {
        case SearchCategory::all:
            return QStringLiteral("all");
        case SearchCategory::series:
            return QStringLiteral("series");
        case SearchCategory::movie:
            return QStringLiteral("movie");
        case SearchCategory::aggregate:
            return QStringLiteral("aggregate");
    }
    return QString();
}

// Works on a full copy, so fields the caller leaves out survive. A present but empty query does
// overwrite the old one. Results and suggestions can be replaced here but not taken away; only
// reset does that.
SearchState SearchState::copyWith(Changes changes) const {
    SearchState next = *this;
    if (changes.query) {
        next.query = std::move(*changes.query);
    }
    if (changes.result) {
        next.result = std::move(changes.result);
    }
    if (changes.movieResult) {
        next.movieResult = std::move(changes.movieResult);
    }
    if (changes.seriesResult) {
        next.seriesResult = std::move(changes.seriesResult);
    }
    if (changes.suggestions) {
        next.suggestions = std::move(changes.suggestions);
    }
    next.isLoading = changes.isLoading.value_or(isLoading);
    next.isLoadingSuggestions = changes.isLoadingSuggestions.value_or(isLoadingSuggestions);
    // clearError wins when a new error is given along with it.
    if (changes.clearError) {
        next.error.reset();
    } else if (changes.error) {
        next.error = std::move(changes.error);
    }
    next.selectedCategory = changes.selectedCategory.value_or(selectedCategory);
    if (changes.serverResults) {
        next.serverResults = std::move(changes.serverResults);
    }
    return next;
}

SearchState SearchState::reset(SearchCategory category, const QString& query) {
    SearchState fresh;
    fresh.query = query;
    fresh.selectedCategory = category;
    return fresh;
}

SearchNotifier::SearchNotifier(Services services, QObject* parent)
    : Notifier<SearchState>(parent), _s(std::move(services)) {
    // Right after creation, not within it: the reader gets the notifier first.
    QMetaObject::invokeMethod(this, &SearchNotifier::requestSuggestions, Qt::QueuedConnection);
}

SearchNotifier::~SearchNotifier() {
    // Work the stop resumes at once must find itself stale.
    ++_search;
    // Loads are numbered from 1, so no running load can match 0.
    _suggestionLoad = 0;
    // Stop callbacks run inside this call, which is why both numbers change before it.
    _cancel.request_stop();
}

QString SearchNotifier::suggestionsBaseKey() {
    return QStringLiteral("search_suggestions");
}

quint64 SearchNotifier::nextSearch() {
    // The order matters: stopping the old source may resume the replaced search within the call,
    // and by then the new number and token must be in place. With search 4 running, _search
    // becomes 5 first; search 4 then wakes, finds itself no longer current and ends without
    // publishing.
    std::stop_source previous = std::exchange(_cancel, std::stop_source());
    const quint64 search = ++_search;
    previous.request_stop();
    return search;
}

void SearchNotifier::requestSearch(const QString& query) {
    fireAndForget(search(query), log(), QStringLiteral("搜索失败"));
}

void SearchNotifier::requestSuggestions() {
    fireAndForget(loadSuggestions(), log(), QStringLiteral("加载搜索建议失败"));
}

QList<ServerSearchCredentials> SearchNotifier::aggregateCandidates() const {
    QList<ServerSearchCredentials> candidates;
    QSet<QString> seen;
    for (const domain::ServerConfig& server : _s.savedServers()) {
        const domain::ServerAuthInfo signIn = _s.signInOf(server.id);
        // Signed-out entries are skipped before their server id is noted. If a server is saved
        // twice and only the second entry is signed in, the first therefore does not hide the
        // second.
        if (!signIn.isLoggedIn) {
            continue;
        }
        // The same server saved twice is asked once; an entry that never
        // learnt its server's id is always asked.
        if (server.serverId && !server.serverId->isEmpty()) {
            if (seen.contains(*server.serverId)) {
                continue;
            }
            seen.insert(*server.serverId);
        }
        // The first id is that of the saved entry, not the server's own id used above to find
        // duplicates.
        candidates.append(ServerSearchCredentials{server.id, server.displayName(), server.url,
                                                  signIn.accessToken, signIn.userId});
    }
    return candidates;
}

void SearchNotifier::dropQuery() {
    // Taken before the state is emptied, so a search still in flight cannot fill it again.
    nextSearch();
    setState(SearchState::reset(state().selectedCategory, QString()));
}

void SearchNotifier::selectCategory(SearchCategory category) {
    const SearchCategory old = state().selectedCategory;
    // Set before the new search starts, because search reads the category from the state.
    setState(state().copyWith({.selectedCategory = category}));
    // Choosing the current tab again sends nothing, and neither does a change of tab with a blank
    // query.
    if (category != old && !state().query.trimmed().isEmpty()) {
        requestSearch(state().query);
    }
}

void SearchNotifier::clear() {
    // Must come before the load: it removes the suggestions, so the cached sample may be used
    // again, and it stops the token of any load still running, so that a new one can start with a
    // fresh token.
    dropQuery();
    requestSuggestions();
}

QCoro::Task<> SearchNotifier::search(QString query) {
    log().info(QStringLiteral("搜索: ") + query);
    if (query.trimmed().isEmpty()) {
        dropQuery();
        QCoro::Task<> loading = loadSuggestions();
        co_await std::move(loading);
        co_return;
    }
    const quint64 number = nextSearch();
    // Made before the first wait; the handler below may touch the notifier only while this still
    // holds.
    const auto guard = guardOf(this);
    const std::stop_token cancel = _cancel.get_token();
    // Fixed for the whole search. A later change of tab starts a search with its own number
    // instead of altering this one.
    const SearchCategory category = state().selectedCategory;
    QList<ServerSearchCredentials> candidates;
    if (category == SearchCategory::aggregate) {
        candidates = aggregateCandidates();
        // With no or one signed-in server nothing is sent: the state keeps just the query and the
        // tab, and isLoading is false. The number was already taken above, so an earlier search
        // cannot publish over this.
        if (candidates.size() < 2) {
            log().info(QStringLiteral("聚合跳过: 仅 ") + QString::number(candidates.size()) +
                       QStringLiteral(" 个已登录服务器"));
            setState(SearchState::reset(SearchCategory::aggregate, query));
            co_return;
        }
    }
    // The results shown stay until this search's arrive; an earlier failure goes.
    setState(state().copyWith({.query = query, .isLoading = true, .clearError = true}));
    try {
        if (category != SearchCategory::aggregate) {
            log().info(QStringLiteral("单服搜索: ") + searchCategoryName(category));
            QCoro::Task<> searching = searchActiveServer(number, query, cancel);
            co_await std::move(searching);
        } else {
            log().info(QStringLiteral("聚合搜索: ") + QString::number(candidates.size()) +
                       QStringLiteral(" 个服务器"));
            QCoro::Task<> searching =
                searchAllServers(number, query, std::move(candidates), cancel);
            co_await std::move(searching);
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (guard) {
            publishFailure(number, query, error, cancel);
        }
    }
}

QCoro::Task<> SearchNotifier::searchActiveServer(quint64 search, QString query,
                                                 std::stop_token cancel) {
    const auto guard = guardOf(this);
    // One limit surrounds all three requests, so the slowest decides: two replies after 2 seconds
    // are not shown if the third needs 16, as the limit is 15.
    QCoro::Task<ThreeResults> limited =
        withinTimeLimit(*_s.clock, searchTimeLimit, searchThreeWays(_s.api, query, cancel));
    ThreeResults found = co_await std::move(limited);
    // The guard is tested first, since isCurrent reads a member of an object that may be gone.
    if (!guard || !isCurrent(search)) {
        co_return;
    }
    // The count is read here because found.all is moved from just below.
    log().info(QStringLiteral("搜索结果: ") + QString::number(found.all.totalRecordCount) +
               QStringLiteral(" 条"));
    // The three lists and the flag change in a single step, so the state never mixes the lists of
    // two searches. Server results of an earlier aggregate search stay, as they are not named
    // here.
    setState(state().copyWith({.result = std::move(found.all),
                               .movieResult = std::move(found.movies),
                               .seriesResult = std::move(found.series),
                               .isLoading = false}));
}

QCoro::Task<> SearchNotifier::searchAllServers(quint64 search, QString query,
                                               QList<ServerSearchCredentials> candidates,
                                               std::stop_token cancel) {
    const auto guard = guardOf(this);
    QCoro::Task<QList<ServerSearchResult>> asking =
        MultiServerSearchService::searchAll(cancel, query, std::move(candidates));
    QList<ServerSearchResult> results = co_await std::move(asking);
    if (!guard || !isCurrent(search)) {
        co_return;  // a newer search or a switch of the tab took over
    }
    int answered = 0;
    qsizetype hits = 0;
    for (const ServerSearchResult& server : results) {
        // A server without a result counts as asked but not as answered. If three were asked and
        // two returned 5 and 7 items, the log shows 2/3 and 12 hits, with an item found on both
        // servers counted twice.
        if (server.result) {
            ++answered;
            hits += server.result->items.size();
        }
    }
    log().info(QStringLiteral("跨服搜索完成: ") + QString::number(answered) + u'/' +
               QString::number(results.size()) + QStringLiteral(" 服有结果, ") +
               QString::number(hits) + QStringLiteral(" 条原始（不去重）"));
    setState(state().copyWith({.isLoading = false, .serverResults = std::move(results)}));
}

void SearchNotifier::publishFailure(quint64 search, const QString& query,
                                    const std::exception_ptr& error,
                                    const std::stop_token& cancel) {
    if (!isCurrent(search) || isCancellation(error, cancel)) {
        return;  // replaced by a newer search, which owns the state now
    }
    // The localizations service may be unset; messages are then in English.
    const AppLocalizations l10n =
        _s.localizations ? _s.localizations() : AppLocalizations::english();
    const QString reason = ProviderLogger::describe(error);
    if (isTimeLimit(error)) {
        log().warning(QStringLiteral("搜索超时: ") + query + QStringLiteral(" - ") + reason);
        setState(state().copyWith({.isLoading = false, .error = l10n.searchTimeout()}));
        return;
    }
    log().warning(QStringLiteral("搜索失败: ") + query + QStringLiteral(" - ") + reason);
    // Only the flag and the error change, so the results of an earlier search remain in the state
    // beside the message.
    setState(state().copyWith({.isLoading = false, .error = localizeError(l10n, error)}));
}

// A load whose token was stopped no longer counts, even if it has not ended yet, so a new one need
// not wait for it. Before the first load the token is a default one that never reports a stop, so
// the number is needed as well.
bool SearchNotifier::suggestionLoadRunning() const {
    return _suggestionLoad != 0 && !_suggestionCancel.stop_requested();
}

void SearchNotifier::publishSuggestions(api::ItemsResult suggestions,
                                        const std::optional<RowOwner>& owner) {
    // The load is marked as ended and the owner noted before the state changes, so code reacting
    // to the change finds both already matching the new suggestions.
    _suggestionLoad = 0;
    _suggestionsFor = owner;
    setState(
        state().copyWith({.suggestions = std::move(suggestions), .isLoadingSuggestions = false}));
}

QCoro::Task<> SearchNotifier::loadSuggestions() {
    if (suggestionLoadRunning()) {
        // A reset of the query meanwhile dropped the flag of the load that runs.
        setState(state().copyWith({.isLoadingSuggestions = true}));
        co_return;
    }
    // nextSearch always leaves an unstopped source behind, so a stopped one here means the
    // destructor has begun. No load may start then.
    if (_cancel.stop_requested()) {
        co_return;
    }
    const auto guard = guardOf(this);
    // The counter only grows, while _suggestionLoad returns to 0 between loads, so no number is
    // used twice. If load 1 is stopped and load 2 starts, load 1 wakes to find 2 in place and
    // leaves the state alone.
    const quint64 load = ++_suggestionLoads;
    _suggestionLoad = load;
    // The load borrows the current token without taking a new search number, so it never
    // supersedes a running search.
    const std::stop_token cancel = _cancel.get_token();
    _suggestionCancel = cancel;
    // Local copies keep both objects alive across the waits, when the members may no longer be
    // readable.
    const std::shared_ptr<EmbyApi> api = _s.api;
    const std::shared_ptr<AppDatabase> database = _s.database();
    auto isCurrentLoad = [this, guard, load] { return guard && _suggestionLoad == load; };
    // Touches the notifier, so it may be called only after isCurrentLoad has returned true.
    auto endWithout = [this] {
        _suggestionLoad = 0;
        setState(state().copyWith({.isLoadingSuggestions = false}));
    };
    setState(state().copyWith({.isLoadingSuggestions = true}));

    std::optional<RowOwner> owner = rowOwner(*api, *database->sourceContext());
    // Suggestions of another user or server are not a sample to replace.
    const bool shown = state().suggestions && _suggestionsFor == owner;
    // The cache is read only when this owner's suggestions are not yet shown. If they are, the
    // call asks for a new sample and goes straight to the server. Without an owner there is no key
    // to read by.
    if (!shown && owner) {
        std::optional<cache::ApiCacheData> entry;
        try {
            QCoro::Task<std::optional<cache::ApiCacheData>> reading =
                database->getApiCache(rowKey(suggestionsBaseKey(), *owner).cacheKey);
            entry = co_await std::move(reading);
        } catch (const std::exception& error) {
            // A failed read leaves entry empty, so the load goes on to the server just as if
            // nothing were cached.
            if (isCurrentLoad()) {
                log().warning(QStringLiteral("搜索建议缓存读取失败"), error);
            }
        }
        if (!isCurrentLoad()) {
            co_return;
        }
        // No other load has taken over at this point, so this one must lower the flag itself;
        // otherwise isLoadingSuggestions would stay true after the search cancelled it.
        if (cancel.stop_requested()) {
            endWithout();  // a search took the token meanwhile
            co_return;
        }
        if (entry) {
            std::optional<api::ItemsResult> cached;
            try {
                cached = api_rows::itemsResultFromJsonText(entry->jsonData);
            } catch (const std::exception&) {
                // Passed over: the server is asked, and its sample replaces the entry.
            }
            if (cached) {
                // The owner is still the one the cache key was built from, so the sample is
                // recorded under the right user and server.
                publishSuggestions(std::move(*cached), owner);
                co_return;
            }
        }
        // The request below goes out for whoever is signed in now.
        owner = rowOwner(*api, *database->sourceContext());
    }

    api::ItemsResult reply;
    try {
        QCoro::Task<api::ItemsResult> asking = api->getSearchSuggestions(cancel);
        reply = co_await std::move(asking);
    } catch (...) {
        // Any failure ends up here, cancellation included, and sets no error in the state. If a
        // newer load holds the number, the flag belongs to it and is left alone.
        if (isCurrentLoad()) {
            endWithout();  // the suggestions shown, if any, stay
        }
        co_return;
    }
    // The token is not tested again: a reply that did arrive is published even if a search has
    // begun since, because suggestions have a field apart from the results.
    if (!isCurrentLoad()) {
        co_return;
    }
    // The text is made before reply is moved from below. Without an owner there is no key, so the
    // sample is shown but not cached.
    if (owner) {
        // Not waited for: a failed write costs only the next visit its sample.
        fireAndForget(database->cacheApiResponse(api_rows::itemsResultJsonText(reply),
                                                 rowKey(suggestionsBaseKey(), *owner).cacheKey),
                      log(), QStringLiteral("搜索建议缓存写入失败"), LogLevel::Warning);
    }
    publishSuggestions(std::move(reply), owner);
}

std::shared_ptr<SearchNotifier> createSearchNotifier(ProviderScope& scope) {
    // The scope is held weakly because the database is looked up at each use, perhaps after the
    // scope has gone. The pointer is then null and the lookup throws instead of reading a
    // destroyed object.
    QPointer<ProviderScope> within(&scope);
    SearchNotifier::Services services;
    services.api = scope.readShared(embyApiProvider);
    services.database = [within]() -> std::shared_ptr<AppDatabase> {
        if (!within) {
            throw std::logic_error("the search asked for its database after its scope");
        }
        return within->readShared(databaseProvider);
    };
    std::shared_ptr<ServerConfigNotifier> servers = scope.readShared(serverConfigsProvider);
    // Asked anew for each aggregate search, so servers saved or removed after this point are taken
    // into account. The captured pointer keeps the server list's notifier alive as long as the
    // service.
    services.savedServers = [servers] { return servers->servers(); };
    std::shared_ptr<ServerConfigService> configs = scope.readShared(serverConfigServiceProvider);
    services.signInOf = [configs](const QString& savedId) { return configs->getAuthInfo(savedId); };
    services.clock = scope.readShared(clockProvider);
    services.localizations = interfaceLocalizationsOf(scope);
    return std::make_shared<SearchNotifier>(std::move(services));
}

#include "moc_search_notifier.cpp"
