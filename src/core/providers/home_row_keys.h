#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/providers/provider.h"

class EmbyApi;
class MediaServer;
class ProviderScope;
namespace cache {
class SourceContext;
}

// Whose list a home row shows: the active server as the cache names it (its
// id, "default" while none is set) and the signed-in user's id.
struct RowOwner {
    QString serverId;
    QString userId;

    bool operator==(const RowOwner&) const = default;
};

// A row's entry in the API cache and its refresh flag. Both carry the user
// (the cache adds the server to the entry's key itself); the flag also carries
// the server, since the flags of every server live in one map. One user's list
// is thus never shown to, kept for or compared with another's.
struct RowKey {
    // "resume_items_limit=12#user-1": the entry's key below the server prefix.
    QString cacheKey;
    // "server-a:resume_items_limit=12#user-1".
    QString flagKey;

    bool operator==(const RowKey&) const = default;
};

// The one builder of both keys: `base` is the row's own key ("next_up",
// "latest_items_all", "user_views_<server id>", ...).
RowKey rowKey(const QString& base, const RowOwner& owner);

// Whether the server's client holds an access token: without one nobody is
// signed in and a row neither reads the cache nor asks the server. A server
// of another kind answers for itself.
bool hasAccessToken(const MediaServer& server);
// The owner of what the rows read now; none while nobody is signed in.
std::optional<RowOwner> rowOwner(const MediaServer& server, const cache::SourceContext& context);
// The same for rows that talk to the client itself.
std::optional<RowOwner> rowOwner(const EmbyApi& api, const cache::SourceContext& context);
// The same for the scope's media server and the database's source context.
std::optional<RowOwner> currentRowOwner(ProviderScope& scope);
// currentRowOwner of `scope` whenever called: none once the scope has gone,
// or while it has no server or database to ask.
std::function<std::optional<RowOwner>()> rowOwnerOf(ProviderScope& scope);

// A view over a row that keeps its last list while it loads again, at a
// change of the row's state: the view shows the row's list (`rowList`, none
// while the row loads or failed) when there is one; otherwise the view's list
// goes (an empty one is shown) when it was shown for another owner than the
// one the rows read for now (`now`), and stays otherwise. `shownFor` (whose
// list the view shows) follows.
template <typename List, typename Show>
void followRowList(const std::optional<List>& rowList, const std::optional<RowOwner>& now,
                   std::optional<RowOwner>& shownFor, Show show) {
    if (rowList) {
        shownFor = now;
        show(*rowList);
    } else if (now != shownFor) {
        shownFor = now;
        show(List());
    }
}

// The refresh flags of one kind of self-refreshing row, by flag key. A set flag
// says: a background refresh has just rewritten this entry and rebuilt its
// row; the rebuild it caused must not refresh again.
class RefreshFlags {
public:
    // Removes the flag; whether it was set.
    bool take(const QString& flagKey) { return _flags.take(flagKey); }
    void set(const QString& flagKey) { _flags.insert(flagKey, true); }
    bool isSet(const QString& flagKey) const { return _flags.value(flagKey); }

private:
    QHash<QString, bool> _flags;
};

// The flag maps of the latest rows, of next up and of the resumable rows;
// kept as long as the scope (which is the process).
class HomeRowFlags : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    RefreshFlags latest;
    RefreshFlags nextUp;
    RefreshFlags resumable;
    // The five rows of a library page share one map.
    RefreshFlags libraryRows;

Q_SIGNALS:
    // A background refresh of the row with this flag key ended: `rewritten`
    // when it stored a different list (and rebuilt the row if it still reads
    // that entry), false when it stopped, found the list unchanged or failed.
    void refreshEnded(const QString& flagKey, bool rewritten);
};

std::shared_ptr<HomeRowFlags> createHomeRowFlags(ProviderScope& scope);
inline const Provider<HomeRowFlags> homeRowFlagsProvider{"homeRowFlagsProvider",
                                                         &createHomeRowFlags};
