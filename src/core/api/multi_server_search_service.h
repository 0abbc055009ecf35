#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/api/models/media_item.h"

class Clock;
class EmbyApi;

// One saved server to search, with the account signed in on it.
struct ServerSearchCredentials {
    QString serverId;
    // The custom name, else the server's reported name, else the saved name.
    QString serverName;
    // The saved address, as the user entered it.
    QString serverUrl;
    std::optional<QString> accessToken;
    std::optional<QString> userId;

    bool operator==(const ServerSearchCredentials&) const = default;
};

// The outcome of one server's search: its hits tagged with the server, or no
// result when that server failed or ran out of time.
struct ServerSearchResult {
    QString serverId;
    QString serverName;
    QString serverUrl;
    std::optional<QString> accessToken;
    std::optional<api::ItemsResult> result;

    bool success() const { return result.has_value(); }
    bool operator==(const ServerSearchResult&) const = default;
};

// Searches several saved servers at once for one text, each through a client
// of its own, and returns one result per server. Used through its static
// members only, on the UI thread.
//
// The clients live for the whole process, one per saved server id and
// address: a token is only ever sent to the address it came with, and a
// server whose address changed gets a fresh client. They have no maintenance
// callback, so a 503 of another server fails that search with the
// maintenance kind and never puts the app into maintenance mode.
class MultiServerSearchService {
public:
    // However many servers take part, a search ends after about this long.
    static constexpr std::chrono::milliseconds searchTimeLimit{15000};

    // One result per credentials entry, in their order; never fails. A server
    // that fails or exceeds the limit gets a result without search result;
    // its request is left running until the cancel token stops it.
    static QCoro::Task<QList<ServerSearchResult>> searchAll(
        CancelToken cancelToken, QString query, QList<ServerSearchCredentials> credentials);

    // The time source of the limit, and that of the clients made from now on
    // (Clock::system() when null). The client clock must outlive those clients.
    static void setClocksForTesting(Clock* limitClock, Clock* clientClock);
    // Drops every client (their requests in flight end as cancelled).
    static void clearClientsForTesting();
    static int clientCountForTesting();

private:
    static QCoro::Task<ServerSearchResult> _searchSingleServer(CancelToken cancelToken,
                                                               QString query,
                                                               ServerSearchCredentials credentials);
    static EmbyApi& _getApi(const ServerSearchCredentials& credentials);
};
