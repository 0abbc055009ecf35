#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class FakeEmbyServer;
class FakeRoute;
struct FakeReply;
struct RecordedRequest;

namespace tour {

class TourLibrary;
struct TourItem;
struct TourUser;
struct TourTrouble;

// What the tour server's files share: the data set's items and users in the
// server's shapes, and the readers of a request's query.
namespace detail {

using json = nlohmann::ordered_json;

inline constexpr qint64 kTicksPerMinute = 600'000'000;

std::string s(const QString& q);
// The name an item sorts by (without a leading article).
QString sortNameOf(const QString& name);
// The image tag of an item's picture of this type.
QString tagOf(const QString& id, const QString& type);
// An item as the server sends it (BaseItemDto), in a list or in full.
json dtoOf(const TourItem& it, const TourLibrary& lib, bool detail);
json userDataOf(const TourItem& it, const TourLibrary& lib);
json clipStreams();
// A list reply: "Items" and "TotalRecordCount" (the list's size when `total` is -1).
json listOf(const QList<const TourItem*>& items, const TourLibrary& lib, int total = -1);
json userDtoOf(const TourUser& u, const TourLibrary& lib);
// The replies of the item queries.
json queryItems(const TourLibrary& lib, const RecordedRequest& r);
json latestItems(const TourLibrary& lib, const RecordedRequest& r);
json resumeItems(const TourLibrary& lib, const RecordedRequest& r);
json nextUp(const TourLibrary& lib, const RecordedRequest& r);
json childrenOf(const TourLibrary& lib, const QString& parentId, const QString& type);
json similarTo(const TourLibrary& lib, const TourItem& item, int limit);
// The route of `path` below "/emby".
FakeRoute& route(FakeEmbyServer& server, const char* method, const char* path);
FakeReply itemNotFound();
// The playback and session routes, the last ones the tour server installs.
void installPlaybackAndSessions(const std::shared_ptr<TourLibrary>& lib, FakeEmbyServer& server,
                                const TourTrouble& trouble);
// The whole number a query key holds; `fallback` when it is missing or no number.
int intParam(const RecordedRequest& r, const QString& key, int fallback);

}  // namespace detail
}  // namespace tour
