#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "fake_emby_server.h"

// The data set of the screenshot tour (fixtures/tour/library.json, built into
// the library as the resource ":/tour/library.json"): one server with a name
// and id, a few public users, libraries of movies and of series with seasons
// and episodes. install() makes a FakeEmbyServer answer for it the way a real
// Emby server does (lists, detail objects, user data, images), so the app
// under the tour shows real rows and pictures. Images are drawn on request:
// a gradient in the item's colours with its title, as JPEG (logos as PNG).
//
// Views that need more on screen add to library.json (and, for a new kind of
// request, a route here); the tour and any test use the same data.
namespace tour {

struct TourUser {
    QString id;
    QString name;
    QString password;
    bool isAdministrator = false;
    bool hasImage = false;
    // The user's home layout as the server keeps it: the library order and the
    // section slots (empty: the server's defaults).
    QStringList orderedViews;
    QStringList homeSections;

    QString accessToken() const { return QStringLiteral("tour-token-") + name.toLower(); }
};

// A subtitle stream of a version.
struct TourSubtitle {
    int index = 0;
    QString language;
    QString title;
    bool isDefault = false;
};

// One version (media source) of a movie or episode.
struct TourVersion {
    QString name;
    int width = 1920;
    int height = 1080;
    qint64 bitrate = 0;
    QList<TourSubtitle> subtitles;
};

struct TourItem {
    QString id;
    // "CollectionFolder", "Movie", "Series", "Season" or "Episode".
    QString type;
    QString name;
    QString overview;
    // The library of a movie or series, the series of a season, the season of an episode.
    QString parentId;
    QString libraryId;
    QString collectionType;  // of a library
    QString seriesId;
    QString seriesName;
    QString seasonId;
    QString seasonName;
    QString status;  // of a series
    QString officialRating;
    QString dateCreated;
    QStringList genres;
    QColor from;
    QColor to;
    int year = 0;
    int endYear = 0;
    int indexNumber = 0;        // season or episode number
    int parentIndexNumber = 0;  // an episode's season number
    int runtimeMinutes = 0;
    int criticRating = 0;
    double communityRating = 0;
    int childCount = 0;
    bool played = false;
    bool favorite = false;
    int positionMinutes = 0;
    QStringList taglines;
    // A person's dates ("1950-03-01"), place of birth, role, the ids of the items
    // that credit them, and how late their page's reply comes.
    QString born;
    QString died;
    QString birthPlace;
    QString role;  // in the items that credit them
    QStringList credits;
    int replyDelayMs = 0;
    // Versions of a movie or episode; one plain version when empty.
    QList<TourVersion> versions;
    // Chapters of a movie or episode, spread over its run time; three
    // (opening, middle, credits) when 0.
    int chapterCount = 0;

    bool isVideo() const {
        return type == QLatin1String("Movie") || type == QLatin1String("Episode");
    }
};

// How the server misbehaves for a screen that shows it: the users' library
// views answered late, or the home rows answered with a 503 of the server's
// maintenance message (late, so the views come first); for the player: the
// playback information answered late, the item stream refused.
struct TourTrouble {
    int viewsDelayMs = 0;
    int rowsStatus = 0;
    int rowsDelayMs = 1500;
    int playbackInfoDelayMs = 0;
    // The item stream's reply status instead of its bytes (0: the bytes).
    int streamStatus = 0;
    // The item stream is the tour's clip (video, English and Japanese audio,
    // English and Japanese SubRip subtitles): the playback information lists
    // those streams, the Japanese subtitles as the default.
    bool clipStreams = false;
    // Every token a sign-in issues is revoked as soon as it is issued (an
    // administrator ending the session): the next request that carries it is
    // refused with 401.
    bool revokeAfterSignIn = false;
};

class TourLibrary {
public:
    // Reads the data set; throws std::runtime_error on text that does not fit.
    static std::shared_ptr<TourLibrary> fromJson(const QByteArray& text);
    // The data set built into the library.
    static std::shared_ptr<TourLibrary> builtIn();

    QString serverName() const { return _serverName; }
    QString serverId() const { return _serverId; }
    QString serverVersion() const { return _serverVersion; }
    const QList<TourUser>& users() const { return _users; }
    const QList<TourItem>& items() const { return _items; }
    const TourItem* item(const QString& id) const;
    const TourUser* user(const QString& id) const;

    // Answers every route of the data set on `server`; the routes share this
    // object (played and favourite marks change it).
    using Trouble = TourTrouble;
    static void install(const std::shared_ptr<TourLibrary>& library, FakeEmbyServer& server,
                        Trouble trouble = Trouble());

    // The bytes and content type of an image, drawn at the size the request
    // asks for ("maxWidth", "width", "fillHeight", ...); none for an image the
    // item does not have.
    std::optional<FakeReply> image(const QString& ownerId, const QString& type,
                                   const RecordedRequest& request);

private:
    TourItem* mutableItem(const QString& id);

    QString _serverName;
    QString _serverId;
    QString _serverVersion;
    QList<TourUser> _users;
    QList<TourItem> _items;
    QHash<QString, FakeReply> _images;
};

}  // namespace tour
