#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/api/models/media_item_misc.h"
#include "core/api/models/media_item_people.h"
#include "core/api/models/media_item_user_data.h"
#include "core/api/models/playback_models.h"
#include "core/domain/text_map.h"
#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace domain {
struct MediaChapter;
struct MediaItem;
struct MediaPerson;
struct MediaSource;
struct MediaStream;
}  // namespace domain

namespace api {

// The members of an item that a query asks for by name (among its "Fields")
// and that cost the most to read: the media sources with their streams, the
// people and the chapters. The list readers read only those their query asked
// for (a server sends no others); the other readers read all of them.
struct ItemParts {
    bool mediaSources = true;
    bool people = true;
    bool chapters = true;

    // The parts named in a query's fields, in any letter case.
    static ItemParts of(const QStringList& fields);
    static ItemParts of(const QString& commaSeparatedFields);

    bool operator==(const ItemParts&) const = default;
};

// One item object of the server (movie, series, season, episode, collection,
// person ...) as the item queries, the search and the recommendations return it.
// Its written form uses the server's key names: the API cache keeps lists of it
// and the metadata update starts from it.
struct MediaItem {
    QString id;
    QString name;
    QString type;  // the server's type name as sent ("Movie", "BoxSet" ...)
    std::optional<QString> overview;
    std::optional<int64_t> runTimeTicks;
    std::optional<int64_t> productionYear;
    std::optional<QString> primaryImageTag;
    std::optional<QString> thumbImageTag;
    std::optional<QString> backdropImageTag;
    std::optional<QString> seriesId;
    std::optional<QString> seriesName;
    std::optional<QString> seriesBackdropImageTag;
    std::optional<int64_t> indexNumber;
    std::optional<int64_t> parentIndexNumber;
    std::optional<QString> parentId;
    std::optional<QStringList> genres;
    std::optional<double> communityRating;
    std::optional<UserData> userData;  // never none after reading
    std::optional<QList<People>> people;
    std::optional<QString> officialRating;
    std::optional<QString> status;
    std::optional<int64_t> totalCount;         // "RecursiveItemCount", else "TotalItemCount"
    std::optional<int64_t> unplayedItemCount;  // the top-level one, not the user data's
    std::optional<QList<MediaSource>> mediaSources;
    std::optional<QStringList> studios;
    std::optional<QList<ExternalUrl>> externalUrls;
    std::optional<QList<Chapter>> chapters;
    std::optional<QString> collectionName;
    std::optional<QString> path;
    std::optional<QString> logoImageTag;
    std::optional<QString> logoLightImageTag;
    std::optional<QString> logoLightColorImageTag;
    std::optional<QString> parentLogoImageTag;
    std::optional<QString> parentLogoItemId;
    std::optional<QString> bannerImageTag;
    std::optional<QString> discImageTag;
    std::optional<double> criticRating;
    std::optional<QStringList> tags;
    std::optional<QStringList> taglines;
    std::optional<ZirvDateTime> dateCreated;
    std::optional<ZirvDateTime> premiereDate;
    std::optional<domain::TextMap> providerIds;
    std::optional<QString> serverId;    // not read; set by copyWith
    std::optional<QString> serverName;  // not read; set by copyWith
    std::optional<QString> etag;
    std::optional<QString> fileName;
    std::optional<QString> container;
    std::optional<int64_t> width;
    std::optional<int64_t> height;
    std::optional<int64_t> bitrate;
    std::optional<int64_t> size;
    std::optional<QString> videoCodec;
    std::optional<QString> audioCodec;
    std::optional<double> averageFrameRate;

    // Throws JsonTypeError when a strictly typed key holds another JSON type; a
    // media source that cannot be read fails the item.
    static MediaItem fromJson(json::Object o);
    // The same reading into a default MediaItem in place, for the list readers;
    // the parts not asked for are not read.
    static void read(json::Object o, MediaItem& into, ItemParts parts = {});
    // Everything the readers take, so that a record read, written and read
    // again equals the first read (the server tags of copyWith excepted, which
    // no reader takes).
    nlohmann::ordered_json toJson() const;
    // The item tagged with a saved server, for hits of the multi-server search.
    MediaItem copyWith(const QString& serverId, const QString& serverName) const;
    domain::MediaItem toDomain() const;

    // People whose type is exactly "Director", in their order.
    QList<People> directors() const;

    bool operator==(const MediaItem&) const = default;
};

// The envelope of every item query reply.
struct ItemsResult {
    QList<MediaItem> items;
    int64_t totalRecordCount = 0;  // the number of items when the server sent none

    static ItemsResult fromJson(json::Object o);
    // A list query's reply: its items without the parts it did not ask for.
    static ItemsResult fromJson(json::Object o, ItemParts parts);

    bool operator==(const ItemsResult&) const = default;
};

// Reads every element of a list as an item; elements that are not objects read
// as empty items.
QList<MediaItem> mediaItemList(json::Array list, ItemParts parts = {});
// The studio names of "Studios": texts as they are, objects by their "Name",
// empty names dropped. Lenient as to the list.
std::optional<QStringList> studioNames(json::Object o);
nlohmann::ordered_json studioObjects(const QStringList& studios);
// The domain source the domain reader makes of this source's written form.
domain::MediaSource toDomainSource(const MediaSource& source);
// The lists of an item that a reader which maps as it reads takes straight
// into the domain records EmbyItemMapper makes of them.
struct DomainLists {
    std::optional<QList<domain::MediaSource>> mediaSources;
    std::optional<QList<domain::MediaPerson>> people;
    std::optional<QList<domain::MediaChapter>> chapters;
};
// For readers that map as they read: the item without its media sources,
// people and chapters, which go to `lists`. False (with `item` and `lists` in
// any state) when the item needs the ordered reading of MediaItem::read, which
// then raises its error or reads it.
bool readItemWithDomainLists(json::Object o, MediaItem& item, DomainLists& lists,
                             ItemParts parts = {});
domain::MediaStream toDomainStream(const MediaStream& stream);
// The same, taking the stream's texts instead of sharing them.
domain::MediaStream toDomainStream(MediaStream&& stream);
// A credit and a chapter as the domain item holds them (the second form of
// each takes the texts instead of sharing them).
domain::MediaPerson toDomainPerson(const People& person);
domain::MediaPerson toDomainPerson(People&& person);
domain::MediaChapter toDomainChapter(const Chapter& chapter);
domain::MediaChapter toDomainChapter(Chapter&& chapter);

}  // namespace api
