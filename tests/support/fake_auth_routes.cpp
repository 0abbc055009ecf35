/*
 * Plays the account side of the server: sign-in, user lookup and the signed-in user's settings. A
 * FakeAccount is the shared source, so the token handed out at sign-in is the one the user lookup
 * later expects, and both return the same userDto(). The settings routes are independent of the
 * accounts and store nothing, so a posted change does not appear in a later read.
 */
#include "fake_auth_routes.h"
#include "core/foundation/ordered_json.h"

#include <QRegularExpression>

namespace fake_routes {

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// The short form for the list shown before sign-in; it leaves out Configuration and Policy, which
// userDto() adds.
nlohmann::ordered_json publicUser(const FakeAccount& a) {
    return {{"Name", str(a.name)},
            {"ServerId", "fake-server-id"},
            {"Id", str(a.userId)},
            {"HasPassword", a.hasPassword},
            {"HasConfiguredPassword", a.hasPassword},
            {"PrimaryImageAspectRatio", 1}};
}

}  // namespace

QString tokenOf(const RecordedRequest& request) {
    return FakeEmbyServer::tokenOf(request);
}

nlohmann::ordered_json userDto(const FakeAccount& a) {
    return {{"Name", str(a.name)},
            {"ServerId", "fake-server-id"},
            {"Id", str(a.userId)},
            {"HasPassword", a.hasPassword},
            {"HasConfiguredPassword", a.hasPassword},
            {"LastLoginDate", "2026-01-01T10:00:00.0000000Z"},
            {"Configuration",
             {{"AudioLanguagePreference", ""},
              {"PlayDefaultAudioTrack", true},
              {"SubtitleMode", "Smart"},
              {"OrderedViews", nlohmann::ordered_json::array({"lib-1", "lib-2"})},
              {"HidePlayedInLatest", true}}},
            {"Policy",
             {{"IsAdministrator", a.isAdministrator},
              {"IsHidden", false},
              {"IsDisabled", false},
              {"EnableRemoteControlOfOtherUsers", true}}}};
}

void installSignIn(FakeEmbyServer& server, QList<FakeAccount> accounts) {
    server.on("GET", QStringLiteral("/emby/System/Info/Public"))
        .reply(200, emby_replies::publicSystemInfo());

    // Starting from an explicit array makes an empty account list answer [] and not null.
    nlohmann::ordered_json users = nlohmann::ordered_json::array();
    for (const FakeAccount& a : accounts)
        users.push_back(publicUser(a));
    server.on("GET", QStringLiteral("/emby/Users/Public")).reply(200, users);

    // The handler runs after this function has returned, so it captures the accounts by value; a
    // reference to the parameter would dangle.
    server.on("POST", QStringLiteral("/emby/Users/AuthenticateByName"))
        .handle([accounts](const RecordedRequest& request) {
            const nlohmann::ordered_json body = request.jsonBody();
            for (const FakeAccount& a : accounts) {
                // A missing member counts as an empty string, so an account with an empty password
                // matches a body without Pw. value() requires the body to be a JSON object and
                // throws otherwise. The first matching account wins.
                if (body.value("Username", std::string()) != str(a.name) ||
                    body.value("Pw", std::string()) != str(a.password)) {
                    continue;
                }
                nlohmann::ordered_json user = userDto(a);
                return FakeReply::json(
                    200, {{"User", user},
                          {"SessionInfo", {{"Id", "session-self"}, {"UserId", str(a.userId)}}},
                          {"AccessToken", str(a.accessToken)},
                          {"ServerId", "fake-server-id"}});
            }
            return FakeReply::text(401, QStringLiteral("Invalid username or password entered."));
        });

    server.on("GET", QStringLiteral("/emby/Users/{userId}"))
        .handle([accounts](const RecordedRequest& request) {
            for (const FakeAccount& a : accounts) {
                // The id is compared before the token, which decides the status: user-1 with
                // another user's token gives 401, while an id that no account has gives 404
                // whatever the token.
                if (a.userId != request.params.value(QStringLiteral("userId")))
                    continue;
                if (tokenOf(request) != a.accessToken)
                    return emby_replies::unauthorized();
                return FakeReply::json(200, userDto(a));
            }
            return FakeReply::text(404, QStringLiteral("User not found"));
        });

    server.on("POST", QStringLiteral("/emby/Sessions/Logout")).reply(FakeReply::empty(204));
}

void installUserSettings(FakeEmbyServer& server) {
    // ItemCount is the sum of the other counters: 3 + 2 + 40 + 1 = 46. Keep it so when changing
    // one.
    server.on("GET", QStringLiteral("/emby/Items/Counts"))
        .reply(200, {{"MovieCount", 3},
                     {"SeriesCount", 2},
                     {"EpisodeCount", 40},
                     {"GameCount", 0},
                     {"ArtistCount", 0},
                     {"ProgramCount", 0},
                     {"SongCount", 0},
                     {"AlbumCount", 0},
                     {"MusicVideoCount", 0},
                     {"BoxSetCount", 1},
                     {"BookCount", 0},
                     {"ItemCount", 46}});
    server.on("POST", QStringLiteral("/emby/Users/{userId}/Configuration"))
        .reply(FakeReply::empty(204));
    // The reply says Id user-1 for any {id} in the path.
    server.on("GET", QStringLiteral("/emby/DisplayPreferences/{id}"))
        .reply(200, {{"Id", "user-1"},
                     {"SortBy", "SortName"},
                     {"RememberIndexing", false},
                     {"CustomPrefs", {{"homeSections", "resume,latest"}}},
                     {"Client", "emby"}});
    server.on("POST", QStringLiteral("/emby/DisplayPreferences/{id}")).reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Users/{userId}/Images/Primary"))
        .reply(FakeReply::empty(204));
    server.on("DELETE", QStringLiteral("/emby/Users/{userId}/Images/Primary"))
        .reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Users/{userId}/Password")).reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Users/{userId}")).reply(FakeReply::empty(204));
}

}  // namespace fake_routes
