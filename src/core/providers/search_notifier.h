#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item.h"
#include "core/api/multi_server_search_service.h"
#include "core/domain/server_auth_info.h"
#include "core/domain/server_config.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AppDatabase;
class AppLocalizations;
class Clock;
class EmbyApi;
class ProviderScope;

namespace search {
Q_NAMESPACE
// The category tabs of the search screens, in this order: the active server's
// hits of every type, its series, its movies, and the hits of every signed-in
// server.
enum class SearchCategory { all, series, movie, aggregate };
Q_ENUM_NS(SearchCategory)
}  // namespace search
using search::SearchCategory;

// The tab's label in the catalogue's language.
QString searchCategoryLabel(SearchCategory category, const AppLocalizations& l10n);
// "all", "series", "movie" or "aggregate".
QString searchCategoryName(SearchCategory category);

// What both search screens show: the last search's query and results, the
// suggestions shown while the query is empty, and the tab.
struct SearchState {
    Q_GADGET
    Q_PROPERTY(QString query MEMBER query)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool isLoadingSuggestions MEMBER isLoadingSuggestions)
    Q_PROPERTY(QString error READ errorText)
    Q_PROPERTY(bool hasError READ hasError)
    Q_PROPERTY(search::SearchCategory selectedCategory MEMBER selectedCategory)
    Q_PROPERTY(bool isMultiServer READ isMultiServer)
public:
    // Empty while the screens show the suggestions.
    QString query;
    // The active server's hits of every type, of movies only, of series only.
    std::optional<api::ItemsResult> result;
    std::optional<api::ItemsResult> movieResult;
    std::optional<api::ItemsResult> seriesResult;
    std::optional<api::ItemsResult> suggestions;
    bool isLoading = false;
    bool isLoadingSuggestions = false;
    // Why the last search of the active server failed, in the interface language.
    std::optional<QString> error;
    SearchCategory selectedCategory = SearchCategory::all;
    // Each server's hits of the last search across the signed-in servers.
    std::optional<QList<ServerSearchResult>> serverResults;

    QString errorText() const { return error.value_or(QString()); }
    bool hasError() const { return error.has_value(); }
    bool isMultiServer() const { return serverResults && serverResults->size() > 1; }

    // The fields to change; an absent one keeps its value. The error goes
    // only with clearError.
    struct Changes {
        std::optional<QString> query;
        std::optional<api::ItemsResult> result;
        std::optional<api::ItemsResult> movieResult;
        std::optional<api::ItemsResult> seriesResult;
        std::optional<api::ItemsResult> suggestions;
        std::optional<bool> isLoading;
        std::optional<bool> isLoadingSuggestions;
        std::optional<QString> error;
        bool clearError = false;
        std::optional<SearchCategory> selectedCategory;
        std::optional<QList<ServerSearchResult>> serverResults;
    };
    SearchState copyWith(Changes changes) const;

    // Nothing but the query and the tab: no results, error, server results
    // or suggestions, and nothing loading.
    static SearchState reset(SearchCategory category, const QString& query);

    bool operator==(const SearchState&) const = default;
};

// searchProvider: searches the active server, or every signed-in saved server
// at once in the aggregate tab, and loads the suggestions (cached per server
// and user for a day). Lives as long as the scope, so the last search
// survives leaving the search page, and both search screens share it.
//
// The latest search wins: each search (and each reset of the query) takes a
// new number and a new cancel token, which cancels the requests still in
// flight, those of a suggestion load included. A search publishes only while
// its number is still the current one, so a search it replaced ends without
// a trace and the field and the results never disagree.
class SearchNotifier : public Notifier<SearchState> {
    Q_OBJECT
    Q_PROPERTY(SearchState state READ state NOTIFY stateChanged)
public:
    // The three requests of the active server end within this, together.
    static constexpr std::chrono::milliseconds searchTimeLimit{15000};

    struct Services {
        std::shared_ptr<EmbyApi> api;
        // Read at each use: start-up may hand the scope another database.
        std::function<std::shared_ptr<AppDatabase>()> database;
        // The saved servers in their stored order.
        std::function<QList<domain::ServerConfig>()> savedServers;
        std::function<domain::ServerAuthInfo(const QString& savedId)> signInOf;
        std::shared_ptr<Clock> clock;
        std::function<AppLocalizations()> localizations;
    };

    explicit SearchNotifier(Services services, QObject* parent = nullptr);
    ~SearchNotifier() override;

    // Ends when the search has; an empty query (after trimming) shows the
    // suggestions instead. The query is sent and kept as typed.
    QCoro::Task<> search(QString query);
    // Selects the tab; with a query, a change searches again (the other
    // kind of search, or the three requests of the active server anew).
    void selectCategory(SearchCategory category);
    // The field's clear button: the query and the results go (a search still
    // running is superseded), and the suggestions come back.
    void clear();
    // The cached suggestions when the state has none, else (after a change
    // made from a suggestion card) a new sample from the server, which
    // replaces the cached one.
    QCoro::Task<> loadSuggestions();

    // The saved servers an aggregate search asks: the signed-in ones in
    // stored order, each server (by its own id) once.
    QList<ServerSearchCredentials> aggregateCandidates() const;

    // From a view; failures are logged.
    Q_INVOKABLE void requestSearch(const QString& query);
    Q_INVOKABLE void requestCategory(search::SearchCategory category) { selectCategory(category); }
    Q_INVOKABLE void requestClear() { clear(); }
    Q_INVOKABLE void requestSuggestions();

    // "search_suggestions".
    static QString suggestionsBaseKey();

private:
    // Supersedes whatever search runs: a new number and a new cancel token.
    quint64 nextSearch();
    bool isCurrent(quint64 search) const { return search == _search; }
    // An empty field: the running search is superseded, and the state holds
    // nothing but the tab.
    void dropQuery();
    QCoro::Task<> searchActiveServer(quint64 search, QString query, std::stop_token cancel);
    QCoro::Task<> searchAllServers(quint64 search, QString query,
                                   QList<ServerSearchCredentials> candidates,
                                   std::stop_token cancel);
    void publishFailure(quint64 search, const QString& query, const std::exception_ptr& error,
                        const std::stop_token& cancel);
    bool suggestionLoadRunning() const;
    void publishSuggestions(api::ItemsResult suggestions, const std::optional<RowOwner>& owner);

    Services _s;
    std::stop_source _cancel;
    quint64 _search = 0;
    // The suggestion load running now (0 for none) and the token it uses.
    quint64 _suggestionLoad = 0;
    quint64 _suggestionLoads = 0;
    std::stop_token _suggestionCancel;
    // Whose suggestions the state holds.
    std::optional<RowOwner> _suggestionsFor;
};

std::shared_ptr<SearchNotifier> createSearchNotifier(ProviderScope& scope);
inline const Provider<SearchNotifier> searchProvider{"searchProvider", &createSearchNotifier};
