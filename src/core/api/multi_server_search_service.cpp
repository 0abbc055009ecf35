/*
 * Searches many servers at once by starting one coroutine per server and then awaiting them in
 * order. Each coroutine takes the cached client of its server, sends the query under a time limit
 * and tags the hits with the server; a failure is logged and becomes a result without hits, so the
 * other searches go on. The client map and the two clock pointers are shared by the whole process
 * and have no lock, so they must be used from one thread.
 */
#include "core/api/multi_server_search_service.h"

#include <exception>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/api/reply_read.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/time_limit.h"

namespace {

// Read at each search, so a change applies to the next one. The client clock below is instead
// handed to a client when it is made and is not replaced later.
Clock* g_limitClock = nullptr;
Clock* g_clientClock = nullptr;

Clock& limitClock() {
    return g_limitClock ? *g_limitClock : Clock::system();
}

// Keyed by the saved server id and the address the client talks to.
using ClientKey = std::pair<QString, QString>;
using ClientMap = std::map<ClientKey, std::unique_ptr<EmbyApi>>;

// Never destroyed: clients must not outlive the event loop's teardown at exit.
ClientMap& clients() {
    static auto* map = new ClientMap();
    return *map;
}

// The search of one server, its hits read and tagged with the server where the
// reply is parsed (on a worker for a large body).
QCoro::Task<api::ItemsResult> taggedSearch(EmbyApi* api, QString query, CancelToken cancelToken,
                                           QString serverId, QString serverName) {
    // The texts are parameters by value because the coroutine is suspended and resumed after the
    // caller's expression has ended. The client is a plain pointer and stays owned by the map.
    ItemListRequest list = api->searchItemsRequest(query, std::nullopt, std::move(cancelToken));
    const ApiResponse response = co_await api->send(std::move(list.request));
    // Captures copies only, since it may run on another thread while this coroutine is suspended.
    auto read = [parts = list.parts, serverId, serverName](const json::Object& o) {
        const api::ItemsResult reply = reply::ItemsResult{parts}(o);
        api::ItemsResult tagged;
        // Taken over from the reply, not counted from the items copied below.
        tagged.totalRecordCount = reply.totalRecordCount;
        tagged.items.reserve(reply.items.size());
        for (const api::MediaItem& item : reply.items)
            tagged.items.append(item.copyWith(serverId, serverName));
        return tagged;
    };
    auto reading = api->safeMapData(response, std::move(read), list.warnOnOtherType);
    co_return co_await std::move(reading);
}

// Rethrowing is how the type of a stored exception is found. Handlers are tried in order, so
// ApiException comes before std::exception to have its own text used.
QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace

QCoro::Task<QList<ServerSearchResult>> MultiServerSearchService::searchAll(
    CancelToken cancelToken, QString query, QList<ServerSearchCredentials> credentials) {
    if (credentials.isEmpty())
        co_return QList<ServerSearchResult>();
    AppLogger::api().info(QStringLiteral("跨服搜索开始: ") + QString::number(credentials.size()) +
                          QStringLiteral(" 个服务器, query=\"") + query + QStringLiteral("\""));
    // Every search starts here and runs up to its first wait, so they all
    // run at once; collecting them in order keeps the results in order.
    std::vector<QCoro::Task<ServerSearchResult>> searches;
    searches.reserve(size_t(credentials.size()));
    for (const ServerSearchCredentials& c : credentials)
        searches.push_back(_searchSingleServer(cancelToken, query, c));
    QList<ServerSearchResult> results;
    results.reserve(credentials.size());
    // The total wait is that of the slowest search, not the sum: servers answering after 1, 4 and
    // 2 seconds give the full list after about 4, still in the order of the credentials.
    for (auto& search : searches)
        results.append(co_await std::move(search));
    co_return results;
}

QCoro::Task<ServerSearchResult> MultiServerSearchService::_searchSingleServer(
    CancelToken cancelToken, QString query, ServerSearchCredentials credentials) {
    // Filled in before the search starts, so a failed server can still be identified in the list;
    // its result stays unset and success() is false.
    ServerSearchResult out{credentials.serverId, credentials.serverName, credentials.serverUrl,
                           credentials.accessToken, std::nullopt};
    std::exception_ptr error;
    try {
        // Stands inside the try so that a failure to make the client also counts as this server's
        // failure.
        EmbyApi& api = _getApi(credentials);
        Logger& log = AppLogger::api();
        log.debug(QStringLiteral("搜索 ") + credentials.serverName + QStringLiteral(": 发送请求"));
        // Left to run past the limit: the caller's cancel token is what stops it.
        auto search = withinTimeLimit(
            limitClock(), searchTimeLimit,
            taggedSearch(&api, query, cancelToken, credentials.serverId, credentials.serverName));
        api::ItemsResult tagged = co_await std::move(search);
        log.debug(QStringLiteral("搜索 ") + credentials.serverName + QStringLiteral(": 返回 ") +
                  QString::number(tagged.items.size()) + QStringLiteral(" 条"));
        out.result = std::move(tagged);
    } catch (...) {
        // Everything is caught, the time limit's failure included; an exception that got out would
        // end the collecting loop in searchAll and lose the other results.
        error = std::current_exception();
    }
    if (error) {
        AppLogger::api().warning(QStringLiteral("跨服搜索失败 [") + credentials.serverName +
                                 QStringLiteral("]: ") + failureText(error));
    }
    co_return out;
}

EmbyApi& MultiServerSearchService::_getApi(const ServerSearchCredentials& credentials) {
    // The address is normalised for the key, so spellings that normalise alike share one client.
    const ClientKey key{credentials.serverId,
                        EmbyApiHost::normalizeServerUrl(credentials.serverUrl, true)};
    // operator[] adds an empty slot for a new key. The reference stays valid because std::map does
    // not move its entries, and if making the client throws, the slot stays null and the next call
    // tries again.
    std::unique_ptr<EmbyApi>& slot = clients()[key];
    if (!slot) {
        EmbyApiOptions options;
        options.clock = g_clientClock;
        slot = std::make_unique<EmbyApi>(credentials.serverUrl, std::move(options));
    }
    // Set on every call and not just for a new client, so a cached one picks up the token of a
    // later sign-in.
    slot->accessToken = credentials.accessToken;
    slot->userId = credentials.userId;
    return *slot;
}

void MultiServerSearchService::setClocksForTesting(Clock* limitClock, Clock* clientClock) {
    g_limitClock = limitClock;
    g_clientClock = clientClock;
}

void MultiServerSearchService::clearClientsForTesting() {
    clients().clear();
}

int MultiServerSearchService::clientCountForTesting() {
    return int(clients().size());
}
