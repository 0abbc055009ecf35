/*
 * Parses a list of "METHOD /path" lines into one regular expression per path segment, then holds
 * the client's requests, the client's addresses and the fake server's own patterns against that
 * list. The list is loaded once before the tests, while the fixture with its fake server is built
 * anew for each test and each data row. A row pairs a client call with the request lines it must
 * cause; the test body installs the fake's routes, runs the call, and compares the recorded
 * methods and still encoded paths with the row and with the list. Addresses are only built, never
 * fetched, so their test needs no server.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <functional>

#include "core/api/emby_api.h"
#include "core/api/multi_server_image_helper.h"
#include "core/foundation/ordered_json.h"
#include "support/api_fixture.h"
#include "support/fake_action_routes.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_server.h"
#include "support/fake_items_routes.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

// Every route the client sends or builds, and every route the fake server
// plays, is one the Emby server describes in its API description. The
// description's routes are kept in tests/support/emby_routes.txt (made by
// scripts/emby-routes) so the test runs where the description is not at hand.

namespace {

// Ids with a "/", "?", "#", a space and a non-ASCII letter: each must reach the
// server as one segment.
const QString kUser = QStringLiteral("u/1 \u00fc");
const QString kId = QStringLiteral("a/b?c#d \u00e9");
// The encoded forms are written out instead of computed, so a mistake in the client's encoding
// cannot also slip into the expectation. The u with umlaut is two bytes in UTF-8, C3 BC, and so
// becomes "%C3%BC"; the "/" becomes "%2F" and no longer splits the path.
const QString kUserSegment = QStringLiteral("u%2F1%20%C3%BC");
const QString kIdSegment = QStringLiteral("a%2Fb%3Fc%23d%20%C3%A9");

// The route list has no such prefix. describesRequest() and describesPattern() cut it off before
// matching, and expectedRequest() puts it on.
const QString kPrefix = QStringLiteral("/emby");

// ZIRV_SOURCE_DIR has to be a string literal, because it is joined to the "/" at compile time.
QString sourceFile(const QString& relative) {
    return QStringLiteral(ZIRV_SOURCE_DIR "/") + relative;
}

// The environment variable wins when it is set. The default lies beside the source tree, one
// directory up, so it may well be absent; extractMatchesTheDescription() then skips.
QString descriptionFile() {
    return qEnvironmentVariable(
        "ZIRV_EMBY_API_DESCRIPTION",
        sourceFile(QStringLiteral("../shared/reference/emby-openapi-v3.json")));
}

// The routes of the description, matched the way the server matches them:
// segment by segment, without regard to case, a "{Name}" standing for any
// text within its segment and a "{Name:int}" for a whole number.
class RouteBook {
public:
    // "METHOD /path" lines; "#" starts a comment line.
    static RouteBook fromLines(const QStringList& lines) {
        RouteBook book;
        for (const QString& line : lines) {
            // Trimming also removes the "\r" of a file with Windows line ends, which would
            // otherwise become part of the last segment and keep it from matching.
            const QString text = line.trimmed();
            if (text.isEmpty() || text.startsWith(u'#'))
                continue;
            // A route line needs a blank between method and path. For "GET /Users/{Id}" the blank
            // is at 3, so the method is "GET" and the path starts at 4.
            const qsizetype blank = text.indexOf(u' ');
            Route route;
            route.method = text.left(blank).toLatin1();
            route.path = text.mid(blank + 1);
            // The leading "/" yields an empty first segment: "/Users/{Id}" gives "", "Users" and
            // "{Id}". The paths to be matched are split in the same way, so the counts agree and
            // the empty segment matches itself.
            for (const QString& segment : route.path.split(u'/')) {
                route.templates.append(segment);
                route.patterns.append(segmentPattern(segment));
            }
            book._routes.append(route);
        }
        return book;
    }

    // Counts route lines as read, so a line that occurs twice counts twice here but once in
    // lines().
    qsizetype size() const { return _routes.size(); }
    // Rebuilds the text from the parsed routes, with any ":int" mark kept, so that it can be
    // compared with lines built from the description.
    QSet<QString> lines() const {
        QSet<QString> out;
        for (const Route& r : _routes)
            out.insert(QString::fromLatin1(r.method) + u' ' + r.path);
        return out;
    }

    // A request as the fake server recorded it: "/emby" and the still encoded path.
    bool describesRequest(const QByteArray& method, const QByteArray& rawPath) const {
        const QString path = QString::fromLatin1(rawPath);
        // The "/" is part of the test so that a path such as "/embyfoo" is not taken for one under
        // the prefix.
        if (!path.startsWith(kPrefix + u'/', Qt::CaseInsensitive))
            return false;
        // Splitting must come before decoding. "/Items/a%2Fb%3Fc" splits into "", "Items" and
        // "a%2Fb%3Fc", and the last then decodes to "a/b?c", still one segment. Decoded first, the
        // "/" of the id would make one segment too many and no route of the right shape would fit.
        QStringList parts;
        for (const QString& part : path.mid(kPrefix.size()).split(u'/'))
            parts.append(QUrl::fromPercentEncoding(part.toLatin1()));
        for (const Route& r : _routes) {
            // The method is compared with regard to case, unlike the path. Equal segment counts
            // are also what keeps the index into the patterns within range in the loop below.
            if (r.method != method || r.patterns.size() != parts.size())
                continue;
            bool all = true;
            // The loop ends at the first segment that does not fit; a route is accepted when none
            // failed.
            for (qsizetype i = 0; all && i < parts.size(); ++i)
                all = r.patterns.at(i).match(parts.at(i)).hasMatch();
            if (all)
                return true;
        }
        return false;
    }

    // A route pattern of the fake server: one of its "{name}" segments stands
    // for any id, so only a segment that is all template may take it.
    bool describesPattern(const QByteArray& method, const QString& pattern) const {
        if (!pattern.startsWith(kPrefix + u'/', Qt::CaseInsensitive))
            return false;
        // Nothing is decoded here, because a pattern is plain text with "{name}" segments and not
        // a path from a request.
        const QStringList parts = pattern.mid(kPrefix.size()).split(u'/');
        for (const Route& r : _routes) {
            if (r.method != method || r.patterns.size() != parts.size())
                continue;
            bool all = true;
            for (qsizetype i = 0; all && i < parts.size(); ++i) {
                // A whole "{itemId}" fits "{Id}" or "{Index:int}" whatever the names and types,
                // but not the fixed word "Counts": "/Items/{itemId}" is therefore not covered by
                // "/Items/Counts". A fixed word, or a mixed segment like "stream.{container}",
                // goes through the regular expression, so it may fill a template of the list.
                all = isPlaceholder(parts.at(i)) ? isPlaceholder(r.templates.at(i))
                                                 : r.patterns.at(i).match(parts.at(i)).hasMatch();
            }
            if (all)
                return true;
        }
        return false;
    }

private:
    // One listed route. The two lists run in parallel: entry i of each belongs to segment i of the
    // path. The template text is kept beside the compiled expression because describesPattern()
    // must know whether a segment is all template, which the expression does not tell.
    struct Route {
        QByteArray method;
        QString path;
        QStringList templates;
        QList<QRegularExpression> patterns;
    };

    // The last test rejects a segment made of several templates. "{Index}.{Format}" begins and
    // ends with braces, but its first "}" is at 6 while the last character is at 15.
    static bool isPlaceholder(const QString& segment) {
        return segment.startsWith(u'{') && segment.endsWith(u'}') &&
               segment.indexOf(u'}') == segment.size() - 1;
    }

    // Turns one segment into an expression for the whole segment, escaping the fixed text and
    // replacing each template. "stream.{Container}" becomes "stream\..+", so the dot stands for a
    // dot only. A segment without a template becomes its own escaped text.
    static QRegularExpression segmentPattern(const QString& segment) {
        static const QRegularExpression placeholder(QStringLiteral("\\{[^}]*\\}"));
        QString pattern;
        // Start of the text not yet copied. It moves to the end of each template found, so the
        // fixed text between two templates is copied once.
        qsizetype at = 0;
        for (auto it = placeholder.globalMatch(segment); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            pattern += QRegularExpression::escape(segment.mid(at, m.capturedStart() - at));
            // Both forms need at least one character, so an empty id, as in "/Items//Images", fits
            // no template. A whole number may have a minus sign.
            pattern += m.captured().endsWith(QLatin1String(":int}")) ? QStringLiteral("-?[0-9]+")
                                                                     : QStringLiteral(".+");
            at = m.capturedEnd();
        }
        // Fixed text after the last template, or the entire segment when there was none.
        pattern += QRegularExpression::escape(segment.mid(at));
        // Without the anchors a match anywhere in the segment would do, and "Items" would also
        // accept "MyItems2".
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::CaseInsensitiveOption);
    }

    QList<Route> _routes;
};

// A file that cannot be opened gives an empty book and no error here; the size check in
// initTestCase() turns that into a failure.
RouteBook extract() {
    QFile file(sourceFile(QStringLiteral("tests/support/emby_routes.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return RouteBook::fromLines(QString::fromUtf8(file.readAll()).split(u'\n'));
}

// Every route set the fake server has.
void installEverything(FakeEmbyServer& server) {
    // The account gets the same id that the tests give to the client, odd characters included.
    FakeAccount account;
    account.userId = kUser;
    fake_routes::installSignIn(server, {account});
    fake_routes::installUserSettings(server);
    fake_items::installItems(server);
    fake_items::installPlayback(server);
    fake_routes::installItemActions(server);
    fake_routes::installImagesAndSubtitles(server);
    fake_routes::installTv(server);
    fake_routes::installSessions(server);
}

// The failure text of a task, "" when it succeeded.
QString outcome(QCoro::Task<> task) {
    // A task that has not finished gets a text of its own, so the later comparison with an empty
    // string cannot mistake a call that hangs for one that succeeded.
    const PendingTask<bool> settled = settleVoid(std::move(task));
    return settled.isDone() ? settled.errorText() : QStringLiteral("(still pending)");
}
// The value is not wanted: a task of nothing awaits it, so that a PendingTask
// is made for one type only (one for each of the API's result types made this
// file the heaviest of the suite to compile).
template <typename T>
QCoro::Task<> withoutValue(QCoro::Task<T> task) {
    // The task is a parameter taken by value, so it lives in the coroutine frame until the await
    // is over. An exception from it passes on into the task returned here, so the failure is not
    // lost along with the value.
    co_await std::move(task);
}
// For a task without a value both overloads fit, and the plain function is preferred over the
// template. That is why the call below ends in the overload above and does not recurse.
template <typename T>
QString outcome(QCoro::Task<T> task) {
    return outcome(withoutValue(std::move(task)));
}

// "GET /Users/{user}/Items/{id}" as the fake server records it.
QString expectedRequest(QString line) {
    // Every occurrence is replaced, so a line with two "{id}" segments gets both filled. "GET
    // /Items/{id}/Images" ends up as "GET /emby/Items/a%2Fb%3Fc%23d%20%C3%A9/Images".
    line.replace(QStringLiteral("{user}"), kUserSegment)
        .replace(QStringLiteral("{id}"), kIdSegment);
    // The prefix belongs after the method: for "GET /Items" the first four characters, "GET ",
    // stay in front of it.
    const qsizetype blank = line.indexOf(u' ');
    return line.left(blank + 1) + kPrefix + line.mid(blank + 1);
}

api::RemoteSearchResult someHit() {
    api::RemoteSearchResult hit;
    hit.name = QStringLiteral("The Matrix");
    hit.searchProviderName = QStringLiteral("TheMovieDb");
    return hit;
}

}  // namespace

using Setup = std::function<void(FakeEmbyServer&)>;
using Call = std::function<QString(EmbyApi&)>;
using Address = std::function<QString(const EmbyApi&)>;
// Qt Test stores the columns of a data table as meta types, so the function types must be declared
// before addColumn() and QFETCH can use them. Call and Address stay distinct types because one
// takes a changeable client and the other a const one.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Address)

class TestServerRoutes : public QObject {
    Q_OBJECT

    RouteBook _book;
    // Optional so that init() can destroy the old fixture and build a new one. The _data functions
    // run before init() is called for their rows, so they must not use it.
    std::optional<ApiFixture> _fixture;

private Q_SLOTS:
    void initTestCase() {
        // Runs once, ahead of the other tests, and a failure here stops them from running. The
        // limit is a lower bound and not the exact count: a missing file gives 0 routes and a
        // cut-off one too few, and it need not change when a few routes come or go.
        _book = extract();
        QVERIFY2(_book.size() > 400, "tests/support/emby_routes.txt is missing or short");
    }
    // Qt Test calls this before each test and each data row, so the routes a row scripts and the
    // requests it causes do not carry over to the next.
    void init() { _fixture.emplace(); }

    // Builds the same kind of lines from the description as the kept file holds, then compares the
    // two sets in both directions.
    void extractMatchesTheDescription() {
        QFile file(descriptionFile());
        if (!file.exists())
            QSKIP("The server's API description is not on this machine");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const nlohmann::json description = nlohmann::json::parse(text.begin(), text.end());
        // A path entry in an OpenAPI document may hold other keys beside its operations, such as
        // "summary" or "parameters". Those are passed over, since they would otherwise be read as
        // methods.
        static const QSet<QString> methods = {"get",     "put",  "post",  "delete",
                                              "options", "head", "patch", "trace"};
        QSet<QString> described;
        for (const auto& [path, operations] : description.at("paths").items()) {
            for (const auto& [method, operation] : operations.items()) {
                if (!methods.contains(QString::fromStdString(method)))
                    continue;
                QString typed = QString::fromStdString(path);
                // The parameters are read from the operation itself, and one without any counts as
                // having an empty list. The defaults given to value() let an entry that lacks
                // "in", "schema" or "type" pass as not being an integer in the path, where at()
                // would throw.
                for (const auto& parameter :
                     operation.value("parameters", nlohmann::json::array())) {
                    if (parameter.value("in", "") == "path" &&
                        parameter.value("schema", nlohmann::json::object()).value("type", "") ==
                            "integer") {
                        const QString name = QString::fromStdString(parameter.at("name"));
                        // "{Index}" becomes "{Index:int}", the mark that segmentPattern() looks
                        // for. Without it the line would differ from the kept one, and the route
                        // would show up as both missing and not described.
                        typed.replace(u'{' + name + u'}', u'{' + name + QStringLiteral(":int}"));
                    }
                }
                // The description writes its methods in lower case, the kept lines in upper case.
                described.insert(QString::fromStdString(method).toUpper() + u' ' + typed);
            }
        }
        const QSet<QString> kept = _book.lines();
        // What the description has and the file lacks is "missing"; what the file has and the
        // description lacks is "extra". Either one fails the test, so a removed route is noticed
        // as well as a new one.
        QStringList missing = QStringList(described.begin(), described.end());
        missing.removeIf([&kept](const QString& line) { return kept.contains(line); });
        QStringList extra = QStringList(kept.begin(), kept.end());
        extra.removeIf([&described](const QString& line) { return described.contains(line); });
        QVERIFY2(
            missing.isEmpty() && extra.isEmpty(),
            qPrintable(QStringLiteral("run scripts/emby-routes; missing: ") + missing.join(u',') +
                       QStringLiteral("; not described: ") + extra.join(u',')));
    }

    void theFakeServesOnlyDescribedRoutes() {
        FakeEmbyServer& server = _fixture->server;
        installEverything(server);
        // Collected first and checked after the loop, so one run names all the unknown patterns.
        QStringList unknown;
        for (const auto& [method, pattern] : server.routes()) {
            if (!_book.describesPattern(method, pattern))
                unknown << QString::fromLatin1(method) + u' ' + pattern;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral(", "))));
    }

    void everyRequestTakesADescribedRoute_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QStringList>("expected");
        // Adds one row. The setup comes last and is empty by default because few rows need one,
        // though its column is the first; the order of the values streamed here must follow the
        // addColumn() calls above.
        const auto row = [](const char* name, Call call, QStringList expected, Setup setup = {}) {
            QTest::newRow(name) << setup << call << expected;
        };
        // Makes the server answer a request for an item with one of the given type, whatever the
        // id. The pointer is kept until the row runs, so it has to be a string literal or
        // something else that lives as long.
        const auto itemOfType = [](const char* type) {
            return Setup([type](FakeEmbyServer& s) {
                s.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
                    .reply(200, {{"Id", "m"}, {"Type", type}});
            });
        };
        const QString id = kId;

        // Sign-in and the user's settings.
        row("authenticate",
            [](EmbyApi& a) {
                return outcome(a.authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
            },
            {"POST /Users/authenticatebyname"});
        row("check auth", [](EmbyApi& a) { return outcome(a.checkAuth(kUser)); },
            {"GET /Users/{user}"});
        row("logout", [](EmbyApi& a) { return outcome(a.logout()); }, {"POST /Sessions/Logout"});
        row("public system info", [](EmbyApi& a) { return outcome(a.getPublicSystemInfo()); },
            {"GET /System/Info/Public"});
        row("public users", [](EmbyApi& a) { return outcome(a.getPublicUsers()); },
            {"GET /Users/Public"});
        row("item counts", [](EmbyApi& a) { return outcome(a.getItemCounts()); },
            {"GET /Items/Counts"});
        // The call takes no user id, so the one in the expected path has to come from the client's
        // own state, which the test body sets. In the row for checkAuth() it is passed in.
        row("user configuration", [](EmbyApi& a) { return outcome(a.getUserConfiguration()); },
            {"GET /Users/{user}"});
        row("update user configuration",
            [](EmbyApi& a) {
                return outcome(a.updateUserConfiguration(nlohmann::ordered_json::object()));
            },
            {"POST /Users/{user}/Configuration"});
        row("display preferences",
            [id](EmbyApi& a) { return outcome(a.getDisplayPreferences(id)); },
            {"GET /DisplayPreferences/{id}"});
        row("update display preferences",
            [id](EmbyApi& a) {
                return outcome(a.updateDisplayPreferences(nlohmann::ordered_json::object(), id));
            },
            {"POST /DisplayPreferences/{id}"});

        // Item list queries.
        row("items", [](EmbyApi& a) { return outcome(a.getItems(5)); },
            {"GET /Users/{user}/Items"});
        row("views", [](EmbyApi& a) { return outcome(a.getUserViews()); },
            {"GET /Users/{user}/Views"});
        row("resume", [](EmbyApi& a) { return outcome(a.getResumeItems()); },
            {"GET /Users/{user}/Items/Resume"});
        row("next up", [](EmbyApi& a) { return outcome(a.getNextUp()); }, {"GET /Shows/NextUp"});
        row("resumable",
            [](EmbyApi& a) { return outcome(a.getResumableItems({QStringLiteral("Movie")})); },
            {"GET /Users/{user}/Items/Resume"});
        row("latest", [id](EmbyApi& a) { return outcome(a.getLatestItems(id)); },
            {"GET /Users/{user}/Items/Latest"});
        // Suggestions and search are expected on the same route as the plain item list. The query
        // is not part of the compared path, so these rows pin down method and path and not the
        // search terms.
        row("suggestions", [](EmbyApi& a) { return outcome(a.getSearchSuggestions()); },
            {"GET /Users/{user}/Items"});
        row("search", [](EmbyApi& a) { return outcome(a.searchItems(QStringLiteral("heat"))); },
            {"GET /Users/{user}/Items"});
        row("item", [id](EmbyApi& a) { return outcome(a.getItem(id)); },
            {"GET /Users/{user}/Items/{id}"});
        row("item with chapters", [id](EmbyApi& a) { return outcome(a.getItemWithChapters(id)); },
            {"GET /Users/{user}/Items/{id}"});
        row("similar", [id](EmbyApi& a) { return outcome(a.getSimilarItems(id)); },
            {"GET /Items/{id}/Similar"});
        row("upcoming", [](EmbyApi& a) { return outcome(a.getUpcomingEpisodes()); },
            {"GET /Shows/Upcoming"});
        row("recommendations",
            [](EmbyApi& a) { return outcome(a.getMovieRecommendationsStructured()); },
            {"GET /Movies/Recommendations"});
        row("studios", [](EmbyApi& a) { return outcome(a.getStudios()); }, {"GET /Studios"});
        row("genres", [](EmbyApi& a) { return outcome(a.getGenres()); }, {"GET /Genres"});
        row("official ratings", [](EmbyApi& a) { return outcome(a.getOfficialRatings()); },
            {"GET /OfficialRatings"});
        row("years", [](EmbyApi& a) { return outcome(a.getYears()); }, {"GET /Years"});
        row("extended video types", [](EmbyApi& a) { return outcome(a.getExtendedVideoTypes()); },
            {"GET /ExtendedVideoTypes"});
        row("subtitle codecs", [](EmbyApi& a) { return outcome(a.getSubtitleCodecs()); },
            {"GET /SubtitleCodecs"});
        row("stream languages", [](EmbyApi& a) { return outcome(a.getStreamLanguages()); },
            {"GET /StreamLanguages"});
        row("audio layouts", [](EmbyApi& a) { return outcome(a.getAudioLayouts()); },
            {"GET /AudioLayouts"});
        row("audio codecs", [](EmbyApi& a) { return outcome(a.getAudioCodecs()); },
            {"GET /AudioCodecs"});
        row("video codecs", [](EmbyApi& a) { return outcome(a.getVideoCodecs()); },
            {"GET /VideoCodecs"});
        row("containers", [](EmbyApi& a) { return outcome(a.getContainers()); },
            {"GET /Containers"});
        row("studio items", [](EmbyApi& a) { return outcome(a.getStudioItems()); },
            {"GET /Studios"});
        row("genre items", [](EmbyApi& a) { return outcome(a.getGenreItems()); }, {"GET /Genres"});
        // Two requests are expected, and their order counts: the item first, then the episodes.
        row("next episode", [id](EmbyApi& a) { return outcome(a.getNextEpisode(id, id)); },
            {"GET /Users/{user}/Items/{id}", "GET /Shows/{id}/Episodes"});

        // Item actions and metadata.
        row("mark played", [id](EmbyApi& a) { return outcome(a.markPlayed(id, true)); },
            {"POST /Users/{user}/PlayedItems/{id}"});
        // The flag selects the method and leaves the path alone: true sends POST, false sends
        // DELETE. The favourite rows below follow the same scheme.
        row("mark unplayed", [id](EmbyApi& a) { return outcome(a.markPlayed(id, false)); },
            {"DELETE /Users/{user}/PlayedItems/{id}"});
        row("favourite", [id](EmbyApi& a) { return outcome(a.toggleFavorite(id, true)); },
            {"POST /Users/{user}/FavoriteItems/{id}"});
        row("not favourite", [id](EmbyApi& a) { return outcome(a.toggleFavorite(id, false)); },
            {"DELETE /Users/{user}/FavoriteItems/{id}"});
        // An edit first reads the item and then posts to it, so both requests must appear.
        row("edit metadata",
            [id](EmbyApi& a) {
                return outcome(a.updateItemMetadata(id, {{"Name", "New"}}));
            },
            {"GET /Users/{user}/Items/{id}", "POST /Items/{id}"});
        row("refresh metadata",
            [id](EmbyApi& a) { return outcome(a.refreshMetadata(id, true, true)); },
            {"POST /Items/{id}/Refresh"});
        row("apply identification",
            [id](EmbyApi& a) { return outcome(a.applyIdentification(id, someHit(), false)); },
            {"POST /Items/RemoteSearch/Apply/{id}"});
        // The type of the item, known only after it has been read, decides the last segment of the
        // search route. Most types search under their own name, but an "Episode" searches as
        // "Series" and a "MusicVideo" as "Movie". Each row therefore scripts an item of its type
        // and expects the read before the search.
        for (const auto& [type, kind] :
             QList<std::pair<const char*, QString>>{{"Movie", "Movie"},
                                                    {"Series", "Series"},
                                                    {"Episode", "Series"},
                                                    {"MusicAlbum", "MusicAlbum"},
                                                    {"MusicArtist", "MusicArtist"},
                                                    {"Game", "Game"},
                                                    {"BoxSet", "BoxSet"},
                                                    {"Person", "Person"},
                                                    {"MusicVideo", "Movie"}}) {
            QTest::newRow(qPrintable(QStringLiteral("remote search of ") + QLatin1String(type)))
                << itemOfType(type) << Call([id](EmbyApi& a) {
                       return outcome(a.searchRemoteMetadata(id, QStringLiteral("Matrix")));
                   })
                << QStringList{"GET /Users/{user}/Items/{id}",
                               QStringLiteral("POST /Items/RemoteSearch/") + kind};
        }
        row("library scan", [](EmbyApi& a) { return outcome(a.refreshLibrary()); },
            {"POST /Library/Refresh"});
        row("person", [id](EmbyApi& a) { return outcome(a.getPerson(id)); },
            {"GET /Users/{user}/Items/{id}"});
        // The scripted 404 makes the direct lookup fail. The client must then ask the item list,
        // and the call as a whole must still succeed, as the test accepts no failure text.
        row(
            "person found by ids", [id](EmbyApi& a) { return outcome(a.getPerson(id)); },
            {"GET /Users/{user}/Items/{id}", "GET /Users/{user}/Items"},
            [](FakeEmbyServer& s) {
                s.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
                    .replyText(404, QStringLiteral("Not Found"));
            });
        row("person items", [id](EmbyApi& a) { return outcome(a.getPersonItems(id)); },
            {"GET /Users/{user}/Items"});
        row("ancestors", [id](EmbyApi& a) { return outcome(a.getItemAncestors(id)); },
            {"GET /Items/{id}/Ancestors"});
        row("user data changed",
            [](EmbyApi& a) {
                return outcome(a.getUserDataChangedSince(*ZirvDateTime::fromUtcFields(2026, 1, 1)));
            },
            {"GET /Users/{user}/Items"});
        row("items changed",
            [](EmbyApi& a) {
                return outcome(a.getItemsChangedSince(*ZirvDateTime::fromUtcFields(2026, 1, 1)));
            },
            {"GET /Users/{user}/Items"});

        // Series.
        row("seasons", [id](EmbyApi& a) { return outcome(a.getSeasons(id)); },
            {"GET /Shows/{id}/Seasons"});
        row("episodes", [id](EmbyApi& a) { return outcome(a.getEpisodes(id)); },
            {"GET /Shows/{id}/Episodes"});

        // Playback and sessions.
        row("playback information", [id](EmbyApi& a) { return outcome(a.getPlaybackInfo(id)); },
            {"POST /Items/{id}/PlaybackInfo"});
        row("start report",
            [id](EmbyApi& a) { return outcome(a.reportPlaybackStart(id, id, std::nullopt)); },
            {"POST /Sessions/Playing"});
        row("progress report",
            [id](EmbyApi& a) {
                return outcome(a.reportPlaybackProgress(
                    id, id, 10, false, QStringLiteral("DirectPlay"), std::nullopt));
            },
            {"POST /Sessions/Playing/Progress"});
        row("stop report",
            [id](EmbyApi& a) { return outcome(a.reportPlaybackStopped(id, id, std::nullopt, 10)); },
            {"POST /Sessions/Playing/Stopped"});
        row("capabilities", [](EmbyApi& a) { return outcome(a.reportCapabilities()); },
            {"POST /Sessions/Capabilities"});
        row("sessions", [](EmbyApi& a) { return outcome(a.getSessions()); }, {"GET /Sessions"});
        row("play command", [id](EmbyApi& a) { return outcome(a.sendPlayCommand(id, {id}, 0)); },
            {"POST /Sessions/{id}/Playing"});
        row("play-state command",
            [id](EmbyApi& a) {
                return outcome(a.sendPlaystateCommand(id, QStringLiteral("Seek"), 100));
            },
            {"POST /Sessions/{id}/Playing/Seek"});
        // The name of this command does not appear in the path, whereas the play-state command
        // above has its name, "Seek", as the last segment.
        row("general command",
            [id](EmbyApi& a) {
                api::GeneralCommand command;
                command.name = QStringLiteral("SetVolume");
                return outcome(a.sendGeneralCommand(id, command));
            },
            {"POST /Sessions/{id}/Command"});

        // The signed-in user.
        row("upload avatar",
            [](EmbyApi& a) {
                return outcome(a.uploadUserImage(QByteArray("png"), QStringLiteral("image/png")));
            },
            {"POST /Users/{user}/Images/Primary"});
        row("delete avatar", [](EmbyApi& a) { return outcome(a.deleteUserImage()); },
            {"DELETE /Users/{user}/Images/Primary"});
        row("password",
            [](EmbyApi& a) {
                return outcome(a.updateUserPassword(QStringLiteral("old"), QStringLiteral("new")));
            },
            {"POST /Users/{user}/Password"});
        // Renaming reads the user before posting it, so one call makes two requests to the same
        // path with different methods.
        row("user name",
            [](EmbyApi& a) { return outcome(a.updateUserName(QStringLiteral("bob"))); },
            {"GET /Users/{user}", "POST /Users/{user}"});

        // Images and subtitles.
        row("image information", [id](EmbyApi& a) { return outcome(a.getItemImageInfo(id)); },
            {"GET /Items/{id}/Images"});
        row("remote image providers",
            [id](EmbyApi& a) { return outcome(a.getRemoteImageProviders(id)); },
            {"GET /Items/{id}/RemoteImages/Providers"});
        row("remote images",
            [id](EmbyApi& a) {
                return outcome(a.getAvailableRemoteImages(id, QStringLiteral("Primary"), true));
            },
            {"GET /Items/{id}/RemoteImages"});
        row("download remote image",
            [id](EmbyApi& a) {
                return outcome(a.downloadRemoteImage(id, QStringLiteral("Primary"),
                                                     QStringLiteral("TheMovieDb"),
                                                     QStringLiteral("https://image.example/a")));
            },
            {"POST /Items/{id}/RemoteImages/Download"});
        row("upload image",
            [id](EmbyApi& a) {
                return outcome(a.uploadItemImage(id, QStringLiteral("Primary"), QByteArray("jpg")));
            },
            {"POST /Items/{id}/Images/Primary"});
        // No index is passed, yet the path has a 0 in it: this route has an index segment, which
        // the plain upload above does without. The next row passes 2 and expects it in the same
        // place.
        row("image from an address",
            [id](EmbyApi& a) {
                return outcome(a.uploadItemImageFromUrl(id, QStringLiteral("Logo"),
                                                        QStringLiteral("https://image.example/l")));
            },
            {"POST /Items/{id}/Images/Logo/0/Url"});
        row("image from an address at an index",
            [id](EmbyApi& a) {
                return outcome(a.uploadItemImageFromUrl(
                    id, QStringLiteral("Backdrop"), QStringLiteral("https://image.example/b"), 2));
            },
            {"POST /Items/{id}/Images/Backdrop/2/Url"});
        row("delete image",
            [id](EmbyApi& a) {
                return outcome(a.deleteItemImage(id, QStringLiteral("Backdrop"), 1));
            },
            {"DELETE /Items/{id}/Images/Backdrop/1"});
        // The language is a path segment of its own here, behind the encoded item id.
        row("remote subtitles",
            [id](EmbyApi& a) {
                return outcome(a.searchRemoteSubtitles(id, QStringLiteral("chi"), id));
            },
            {"GET /Items/{id}/RemoteSearch/Subtitles/chi"});
        row("download subtitle",
            [id](EmbyApi& a) { return outcome(a.downloadRemoteSubtitle(id, id, id)); },
            {"POST /Items/{id}/RemoteSearch/Subtitles/{id}"});
    }
    void everyRequestTakesADescribedRoute() {
        QFETCH(Setup, setup);
        QFETCH(Call, call);
        QFETCH(QStringList, expected);
        FakeEmbyServer& server = _fixture->server;
        installEverything(server);
        // A copy taken before the row's setup runs, so that the loop at the end can tell the
        // patterns the row added from those of the route sets.
        const auto installed = server.routes();
        if (setup)
            setup(server);
        // The client starts signed out and gets its token and user id by hand. This puts the id
        // with the odd characters into the user paths without a sign-in request, which would show
        // up among the recorded ones.
        auto api = _fixture->client<EmbyApi>({.signedIn = false});
        api->accessToken = QStringLiteral("token-1");
        api->userId = kUser;

        // The outcome is kept and not checked yet. An undescribed route is then reported by name
        // first, and not hidden behind the error the call ended with.
        const QString failure = call(*api);
        QStringList sent;
        for (const RecordedRequest& r : server.requests()) {
            // Added before the check, so that the failure message can name this request as the
            // last one sent.
            sent << QString::fromLatin1(r.method) + u' ' + QString::fromLatin1(r.rawPath);
            QVERIFY2(_book.describesRequest(r.method, r.rawPath),
                     qPrintable(QStringLiteral("not a route of the server: ") + sent.last()));
        }
        QCOMPARE(failure, QString());
        QStringList want;
        for (const QString& line : expected)
            want << expectedRequest(line);
        // Compares number, order and spelling, with regard to case. The list of routes ignores
        // case, but a row must spell its path as the client does, for example
        // "authenticatebyname".
        QCOMPARE(sent, want);
        // What the row scripted on top of the route sets is a route of the server too.
        for (const auto& [method, pattern] : server.routes()) {
            // A pattern that a row scripts anew under an installed name is passed over here;
            // theFakeServesOnlyDescribedRoutes() checks the installed ones.
            if (!installed.contains({method, pattern}))
                QVERIFY2(_book.describesPattern(method, pattern),
                         qPrintable(QString::fromLatin1(method) + u' ' + pattern));
        }
    }

    // The addresses handed to the player and the views, which the server answers too.
    void everyAddressIsADescribedRoute_data() {
        QTest::addColumn<Address>("address");
        QTest::addColumn<QString>("expected");
        const QString id = kId;
        QTest::newRow("stream") << Address([id](const EmbyApi& a) {
            return a.getStreamUrl(id, QStringLiteral("mkv"), id, QStringLiteral("ps"), 0);
        }) << "GET /Videos/{id}/stream";
        QTest::newRow("image") << Address([id](const EmbyApi& a) {
            return a.getOptimizedImageUrl(id, QStringLiteral("tag"));
        }) << "GET /Items/{id}/Images/Primary";
        // With an index the path gains a last segment, "/Images/Backdrop/2"; the row above gives
        // neither type nor index and expects "/Images/Primary".
        QTest::newRow("image at an index") << Address([id](const EmbyApi& a) {
            return a.getOptimizedImageUrl(id, std::nullopt, QStringLiteral("Backdrop"), 2);
        }) << "GET /Items/{id}/Images/Backdrop/2";
        QTest::newRow("subtitle") << Address([id](const EmbyApi& a) {
            return a.getSubtitleStreamUrl(id, id, 3, QStringLiteral("srt"));
        }) << "GET /Videos/{id}/{id}/Subtitles/3/Stream.srt";
        // This one takes the user id from the client, the public one below takes it as an
        // argument. Both must lead to the same path.
        QTest::newRow("avatar") << Address([](const EmbyApi& a) { return a.getUserImageUrl(); })
                                << "GET /Users/{user}/Images/Primary";
        QTest::newRow("public avatar")
            << Address([](const EmbyApi& a) { return a.getPublicUserImageUrl(kUser); })
            << "GET /Users/{user}/Images/Primary";
        // The helper is given the token and the base address as arguments instead of a client, so
        // it can serve any server. It must still arrive at the path the client's own image address
        // has.
        QTest::newRow("poster of another server") << Address([id](const EmbyApi& a) {
            return MultiServerImageHelper::getImageUrl(a.accessToken, id, a.baseUrl(),
                                                       QStringLiteral("tag"));
        }) << "GET /Items/{id}/Images/Primary";
    }
    void everyAddressIsADescribedRoute() {
        QFETCH(Address, address);
        QFETCH(QString, expected);
        // The host is never contacted: the functions called are const and only return text.
        EmbyApi api(QStringLiteral("https://emby.example"),
                    EmbyApiOptions{.deviceId = QStringLiteral("d1")});
        api.accessToken = QStringLiteral("token-1");
        api.userId = kUser;
        const QString url = address(api);
        // Checked first, because the next step cuts off as many characters as the base address has
        // and would give nonsense for an address that starts differently.
        QVERIFY2(url.startsWith(api.baseUrl() + u'/'), qPrintable(url));
        // Keeps what lies between the base address and the first "?", or the whole rest if there
        // is none. The "?" inside the id must be sent as "%3F"; left as it is, it would end the
        // path early and the comparison would fail.
        const QString path = url.mid(api.baseUrl().size()).section(u'?', 0, 0);
        // The prefix is added so that the path has the form expectedRequest() produces and
        // describesRequest() demands.
        const QString request = QStringLiteral("GET ") + kPrefix + path;
        QCOMPARE(request, expectedRequest(expected));
        QVERIFY2(_book.describesRequest("GET", QString(kPrefix + path).toLatin1()),
                 qPrintable(url));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
ZIRV_TEST_MAIN(TestServerRoutes)
#include "tst_server_routes.moc"
