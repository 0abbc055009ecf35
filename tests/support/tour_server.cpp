/*
 * Installs the routes through which a fake Emby server answers from a TourLibrary. install() sets
 * up a few helper lambdas and then registers a handler or a fixed reply for each path; the
 * handlers run later, once per request. Those that need the library hold their own copy of the
 * shared pointer, which keeps it alive as long as they exist. The routes for favourite and played
 * marks write to the library's items, and later replies show the change. The trouble settings are
 * copied at install and make chosen routes slow or failing.
 */
#include "tour_server.h"

#include "core/foundation/ordered_json.h"
#include "tour_parts.h"

namespace tour {

using json = nlohmann::ordered_json;
using namespace detail;

// The order of the calls matters: a path such as "/Users/Public" also fits the pattern
// "/Users/{userId}", so fixed paths are installed ahead of the patterns they could be taken for.
// Keep to that when adding a route.
void TourLibrary::install(const std::shared_ptr<TourLibrary>& lib, FakeEmbyServer& server,
                          Trouble trouble) {
    server.setKeepAlive(true);
    auto on = [&server](const char* method, const char* path) -> FakeRoute& {
        return route(server, method, path);
    };
    auto hostOf = [](const RecordedRequest& r) -> QString {
        return QStringLiteral("http://") +
               QString::fromLatin1(r.header("Host").value_or(QByteArray("127.0.0.1")));
    };
    // Finds the user whose token the request carries. The first non-empty source counts: the
    // X-Emby-Token header, then the Token of the authorization header, then the api_key query
    // value. A wrong token in an earlier place is not made good by a right one in a later place.
    auto userOf = [lib](const RecordedRequest& r) -> const TourUser* {
        const QString token = QString::fromUtf8(r.header("X-Emby-Token").value_or(QByteArray()));
        const QString inHeader = r.authorization().value(QStringLiteral("Token"));
        const QString given = !token.isEmpty() ? token
                              : !inHeader.isEmpty()
                                  ? inHeader
                                  : r.queryValue(QStringLiteral("api_key")).value_or(QString());
        for (const TourUser& u : lib->users()) {
            // The empty check keeps a request without a token from matching a user whose access
            // token is empty.
            if (!given.isEmpty() && u.accessToken() == given)
                return &u;
        }
        return nullptr;
    };
    auto notFound = itemNotFound;

    // The server itself.
    on("GET", "/System/Info/Public").handle([lib, hostOf](const RecordedRequest& r) {
        return FakeReply::json(200, {{"LocalAddress", s(hostOf(r))},
                                     {"LocalAddresses", json::array({s(hostOf(r))})},
                                     {"RemoteAddresses", json::array()},
                                     {"ServerName", s(lib->serverName())},
                                     {"Version", s(lib->serverVersion())},
                                     {"Id", s(lib->serverId())}});
    });
    on("GET", "/System/Info").handle([lib, hostOf](const RecordedRequest& r) {
        return FakeReply::json(200, {{"OperatingSystemDisplayName", "Linux"},
                                     {"HasPendingRestart", false},
                                     {"IsShuttingDown", false},
                                     {"OperatingSystem", "Linux"},
                                     {"CanSelfRestart", true},
                                     {"CanSelfUpdate", false},
                                     {"HttpServerPortNumber",
                                      r.header("Host").value_or("").split(':').value(1).toInt()},
                                     {"SupportsHttps", false},
                                     {"HasUpdateAvailable", false},
                                     {"LocalAddress", s(hostOf(r))},
                                     {"LocalAddresses", json::array({s(hostOf(r))})},
                                     {"RemoteAddresses", json::array()},
                                     {"ServerName", s(lib->serverName())},
                                     {"Version", s(lib->serverVersion())},
                                     {"Id", s(lib->serverId())}});
    });
    on("GET", "/System/Ping").replyText(200, QStringLiteral("Emby Server"));
    on("POST", "/System/Ping").replyText(200, QStringLiteral("Emby Server"));
    on("GET", "/System/Endpoint").reply(200, {{"IsLocal", true}, {"IsInNetwork", true}});

    // Users and signing in.
    on("GET", "/Users/Public").handle([lib](const RecordedRequest&) {
        json users = json::array();
        for (const TourUser& u : lib->users()) {
            json d = json::object();
            d["Name"] = s(u.name);
            d["ServerId"] = s(lib->serverId());
            d["Id"] = s(u.id);
            // The tag is left out for a user without a picture, so a client can tell from the list
            // that there is none to ask for.
            if (u.hasImage)
                d["PrimaryImageTag"] = s(tagOf(u.id, QStringLiteral("Primary")));
            d["HasPassword"] = !u.password.isEmpty();
            d["HasConfiguredPassword"] = !u.password.isEmpty();
            d["PrimaryImageAspectRatio"] = 1;
            users.push_back(d);
        }
        return FakeReply::json(200, users);
    });
    on("POST", "/Users/AuthenticateByName")
        .handle([lib, trouble, &server](const RecordedRequest& r) {
            const json body = r.jsonBody();
            // A body that is no JSON object leaves both strings empty. An empty name matches no
            // user, as fromJson() refuses users without one, so such a request ends in the 401
            // below.
            const std::string name = body.is_object() ? body.value("Username", std::string()) : "";
            const std::string pw = body.is_object() ? body.value("Pw", std::string()) : "";
            for (const TourUser& u : lib->users()) {
                // The name is compared without regard to case, the password exactly. A mismatch
                // moves on to the next user, so a wrong name and a wrong password end in the same
                // reply.
                if (u.name.compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0 ||
                    s(u.password) != pw) {
                    continue;
                }
                const QMap<QString, QString> auth = r.authorization();
                // The session is put together for this reply from the client's own authorization
                // fields and is not stored here. Its id is made from the device id and the user
                // id.
                json session = {{"Id", s(tagOf(auth.value(QStringLiteral("DeviceId")), u.id))},
                                {"UserId", s(u.id)},
                                {"UserName", s(u.name)},
                                {"Client", s(auth.value(QStringLiteral("Client")))},
                                {"DeviceName", s(auth.value(QStringLiteral("Device")))},
                                {"DeviceId", s(auth.value(QStringLiteral("DeviceId")))},
                                {"ApplicationVersion", s(auth.value(QStringLiteral("Version")))},
                                {"ServerId", s(lib->serverId())}};
                // Revoked before the reply goes out: the sign-in succeeds with 200, but the token
                // it hands over is already revoked when the client first uses it.
                if (trouble.revokeAfterSignIn)
                    server.revokeToken(u.accessToken());
                return FakeReply::json(200, {{"User", userDtoOf(u, *lib)},
                                             {"SessionInfo", session},
                                             {"AccessToken", s(u.accessToken())},
                                             {"ServerId", s(lib->serverId())}});
            }
            return FakeReply::text(401, QStringLiteral("Invalid username or password entered."));
        });
    // A fixed reply that changes nothing in the library: the user's token still matches in userOf
    // afterwards.
    on("POST", "/Sessions/Logout").reply(FakeReply::empty(204));
    on("GET", "/Users/{userId}/Images/{type}").handle([lib](const RecordedRequest& r) {
        return lib
            ->image(r.params.value(QStringLiteral("userId")),
                    r.params.value(QStringLiteral("type")), r)
            .value_or(FakeReply::text(404, QStringLiteral("Image not found")));
    });

    // Items below a user: the specific routes before "/Items/{itemId}".
    on("GET", "/Users/{userId}/Views").handle([lib, trouble](const RecordedRequest&) {
        QList<const TourItem*> views;
        for (const TourItem& it : lib->items()) {
            if (it.type == QLatin1String("CollectionFolder"))
                views << &it;
        }
        return FakeReply::json(200, listOf(views, *lib)).withDelay(trouble.viewsDelayMs);
    });
    // A row of the home page in trouble: the maintenance reply, after the views.
    auto rowTrouble = [trouble]() -> std::optional<FakeReply> {
        // Status 0 means no trouble, and the caller goes on to its normal reply. In that case
        // rowsDelayMs has no effect on the rows either, as the delay is added to the failing reply
        // only.
        if (trouble.rowsStatus == 0)
            return std::nullopt;
        // 503 gets the maintenance reply; another status, say 500, is sent as it is with a plain
        // text.
        FakeReply reply = trouble.rowsStatus == 503
                              ? emby_replies::maintenance(QStringLiteral(
                                    "The server is being upgraded and will be back shortly."))
                              : FakeReply::text(trouble.rowsStatus, QStringLiteral("Row failed"));
        return reply.withDelay(trouble.rowsDelayMs);
    };
    on("GET", "/Users/{userId}/Items/Resume").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, resumeItems(*lib, r));
    });
    on("GET", "/Users/{userId}/Items/Latest").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, latestItems(*lib, r));
    });
    // This general query fails along with the home page rows when rowsStatus is set, while the
    // same query under "/Items" below keeps working.
    on("GET", "/Users/{userId}/Items").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, queryItems(*lib, r));
    });
    on("GET", "/Items").handle([lib](const RecordedRequest& r) {
        return FakeReply::json(200, queryItems(*lib, r));
    });
    on("GET", "/Users/{userId}/Items/{itemId}").handle([lib, notFound](const RecordedRequest& r) {
        const TourItem* it = lib->item(r.params.value(QStringLiteral("itemId")));
        // The delay comes from the item itself; fromJson() reads it for people only. An unknown id
        // is answered without this delay.
        return it ? FakeReply::json(200, dtoOf(*it, *lib, true)).withDelay(it->replyDelayMs)
                  : notFound();
    });
    on("GET", "/Items/{itemId}/Similar").handle([lib, notFound](const RecordedRequest& r) {
        const TourItem* it = lib->item(r.params.value(QStringLiteral("itemId")));
        // Without a usable Limit in the query, 12 is passed on.
        return it ? FakeReply::json(200,
                                    similarTo(*lib, *it, intParam(r, QStringLiteral("Limit"), 12)))
                  : notFound();
    });
    on("GET", "/Shows/NextUp").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, nextUp(*lib, r));
    });
    on("GET", "/Shows/{seriesId}/Seasons").handle([lib](const RecordedRequest& r) {
        return FakeReply::json(200, childrenOf(*lib, r.params.value(QStringLiteral("seriesId")),
                                               QStringLiteral("Season")));
    });
    // Both season filters are optional, and an episode has to pass each one given. The episodes
    // come in library order, season by season as fromJson() appended them.
    on("GET", "/Shows/{seriesId}/Episodes").handle([lib](const RecordedRequest& r) {
        const QString season = r.queryValue(QStringLiteral("SeasonId")).value_or(QString());
        // 0 stands for "no season number given", so Season=3 keeps the episodes whose
        // parentIndexNumber is 3, while Season=0 filters nothing.
        const int number = intParam(r, QStringLiteral("Season"), 0);
        QList<const TourItem*> found;
        for (const TourItem& it : lib->items()) {
            if (it.type != QLatin1String("Episode") ||
                it.seriesId != r.params.value(QStringLiteral("seriesId")))
                continue;
            if ((!season.isEmpty() && it.seasonId != season) ||
                (number > 0 && it.parentIndexNumber != number))
                continue;
            found << &it;
        }
        return FakeReply::json(200, listOf(found, *lib));
    });
    on("GET", "/Genres").handle([lib](const RecordedRequest& r) {
        const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        QStringList names;
        for (const TourItem& it : lib->items()) {
            // Episodes can be passed over because fromJson() gives them a copy of their series'
            // genres. ParentId is compared with the library id, so only a library narrows the
            // list.
            if (it.type == QLatin1String("Movie") || it.type == QLatin1String("Series")) {
                if (parent.isEmpty() || it.libraryId == parent) {
                    for (const QString& g : it.genres) {
                        // Names are compared exactly, so "Drama" and "drama" would be two genres.
                        if (!names.contains(g))
                            names << g;
                    }
                }
            }
        }
        // Sorted after collecting, since the names arrive in the order the items first mention
        // them.
        names.sort();
        json items = json::array();
        for (const QString& g : names)
            items.push_back({{"Name", s(g)},
                             {"ServerId", s(lib->serverId())},
                             {"Id", s(tagOf(g, QStringLiteral("genre")).left(8))},
                             {"Type", "Genre"},
                             {"ImageTags", json::object()}});
        return FakeReply::json(200, {{"Items", items}, {"TotalRecordCount", names.size()}});
    });
    on("GET", "/Items/Counts").handle([lib](const RecordedRequest&) {
        int movies = 0, series = 0, episodes = 0, boxSets = 0;
        for (const TourItem& it : lib->items()) {
            // Each comparison adds 0 or 1. ItemCount below leaves out box sets: 3 movies, 2
            // series, 20 episodes and 1 box set give 25. Seasons, people and libraries are not
            // counted at all.
            movies += it.type == QLatin1String("Movie");
            series += it.type == QLatin1String("Series");
            episodes += it.type == QLatin1String("Episode");
            boxSets += it.type == QLatin1String("BoxSet");
        }
        return FakeReply::json(200, {{"MovieCount", movies},
                                     {"SeriesCount", series},
                                     {"EpisodeCount", episodes},
                                     {"GameCount", 0},
                                     {"ArtistCount", 0},
                                     {"ProgramCount", 0},
                                     {"SongCount", 0},
                                     {"AlbumCount", 0},
                                     {"MusicVideoCount", 0},
                                     {"BoxSetCount", boxSets},
                                     {"BookCount", 0},
                                     {"ItemCount", movies + series + episodes}});
    });

    // Images of items.
    auto itemImage = [lib](const RecordedRequest& r) {
        // image() may return nothing, for which the 404 stands in. The whole request goes along,
        // so image() can read more of it than the id and the type.
        return lib
            ->image(r.params.value(QStringLiteral("itemId")),
                    r.params.value(QStringLiteral("type")), r)
            .value_or(FakeReply::text(404, QStringLiteral("Image not found")));
    };
    on("GET", "/Items/{itemId}/Images/{type}").handle(itemImage);
    // Shares the handler of the route above, which does not read {index} itself.
    on("GET", "/Items/{itemId}/Images/{type}/{index}").handle(itemImage);

    // Marks; the server answers with the item's new user data.
    auto mark = [lib, notFound](bool favourite, bool on) {
        return [lib, notFound, favourite, on](const RecordedRequest& r) {
            // Changes the shared item in place. The user id in the path is not read, so a mark set
            // by one user shows for all of them.
            TourItem* it = lib->mutableItem(r.params.value(QStringLiteral("itemId")));
            if (!it)
                return notFound();
            (favourite ? it->favorite : it->played) = on;
            // A played item has no place to resume from: one stopped at minute 42 goes to 0.
            // Taking the mark away later does not bring the 42 back.
            if (!favourite && on)
                it->positionMinutes = 0;
            return FakeReply::json(200, userDataOf(*it, *lib));
        };
    };
    on("POST", "/Users/{userId}/FavoriteItems/{itemId}").handle(mark(true, true));
    on("DELETE", "/Users/{userId}/FavoriteItems/{itemId}").handle(mark(true, false));
    // Does the same as the DELETE route above, for clients that send a POST instead.
    on("POST", "/Users/{userId}/FavoriteItems/{itemId}/Delete").handle(mark(true, false));
    on("POST", "/Users/{userId}/PlayedItems/{itemId}").handle(mark(false, true));
    on("DELETE", "/Users/{userId}/PlayedItems/{itemId}").handle(mark(false, false));
    on("POST", "/Users/{userId}/PlayedItems/{itemId}/Delete").handle(mark(false, false));

    // The signed-in user's own object: only with that user's token, as a real
    // server refuses a stale one.
    on("GET", "/Users/{userId}").handle([lib, userOf](const RecordedRequest& r) {
        // The user is looked up before the token is checked, so an unknown id gives 404 even
        // without a token. The case of the id does not matter.
        const TourUser* u = lib->user(r.params.value(QStringLiteral("userId")));
        if (!u)
            return FakeReply::text(404, QStringLiteral("User not found"));
        // Compares addresses, not ids, so both lookups have to lead to the same stored user.
        // Another user's valid token is refused just like a missing one, where userOf gives null.
        if (userOf(r) != u)
            return FakeReply::text(401, QStringLiteral("Access token is invalid or expired."));
        return FakeReply::json(200, userDtoOf(*u, *lib));
    });
    on("GET", "/DisplayPreferences/{id}").handle([lib](const RecordedRequest& r) {
        // The home sections the user chose, one "homesection<n>" per slot.
        json custom = json::object();
        // The user comes from the UserId query value, not from the path or the token. When it is
        // missing or unknown, CustomPrefs stays an empty object and the reply is still 200.
        if (const TourUser* u =
                lib->user(r.queryValue(QStringLiteral("UserId")).value_or(QString()))) {
            // Slots count from 0 in the order of the data set: the sections "resume" and "latest"
            // become homesection0 = "resume" and homesection1 = "latest".
            for (int i = 0; i < u->homeSections.size(); ++i)
                custom["homesection" + std::to_string(i)] = s(u->homeSections.at(i));
        }
        return FakeReply::json(200, {{"Id", s(r.params.value(QStringLiteral("id")))},
                                     {"SortBy", "SortName"},
                                     {"RememberIndexing", false},
                                     {"PrimaryImageHeight", 250},
                                     {"PrimaryImageWidth", 250},
                                     {"CustomPrefs", custom},
                                     {"ScrollDirection", "Horizontal"},
                                     {"ShowBackdrop", true},
                                     {"RememberSorting", false},
                                     {"SortOrder", "Ascending"},
                                     {"ShowSidebar", false},
                                     {"Client", "emby"}});
    });
    // Accepts the change without storing it, so a later GET still returns the sections of the data
    // set.
    on("POST", "/DisplayPreferences/{id}").reply(FakeReply::empty(204));

    installPlaybackAndSessions(lib, server, trouble);
}

}  // namespace tour
