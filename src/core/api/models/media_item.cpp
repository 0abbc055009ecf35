/*
 * Turns the server's item JSON into item records by two routes that must agree. The quick route
 * walks the members once as they arrive, converts them on the spot and settles at the end those
 * that depend on others. When it gives up, the item is cleared and read again in a fixed order,
 * which decides the error a faulty reply raises. Callers choose whether the heavy lists (sources,
 * people, chapters) are read, and one table of member names serves both routes. The entry point
 * that fills domain lists has no second route and reports failure to its caller.
 */
#include "core/api/models/media_item.h"

#include "core/api/models/playback_readers.h"
#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/utils/json_key_table.h"

namespace api {

using namespace model_json;
using playback_readers::take;
using playback_readers::toInteger;
using playback_readers::toPooled;
using playback_readers::toText;

namespace {

// No value means the element gave no list, while an empty list stays an empty list. T must be
// default-constructible and have a static read(object, T&) that fills a record in place. An
// element that is no object is read as an empty one, so the result has as many records as the JSON
// list.
template <typename T>
std::optional<QList<T>> objectList(const std::optional<json::Element>& e) {
    auto list = lenientList(e);
    if (!list)
        return std::nullopt;
    // Every element gives a record, so the records are made in one step and
    // read in place.
    const qsizetype n = qsizetype(list->size());
    QList<T> out;
    if (n == 0)
        return out;
    out.reserve(n);
    out.resize(n);
    // The list is not shared with another, so data() has nothing to detach and the loop can write
    // through a plain pointer: with three elements it fills slots 0, 1 and 2 and stops one past
    // the last.
    T* into = out.data();
    for (json::Element element : *list)
        T::read(objectOrEmpty(element), *into++);
    return out;
}

// The same list as the domain records the mapper makes of them: each element
// read into a scratch record and converted by `toDomain`.
template <typename T, typename ToDomain>
auto domainList(const std::optional<json::Element>& e, ToDomain toDomain)
    -> std::optional<QList<decltype(toDomain(std::declval<T>()))>> {
    auto list = lenientList(e);
    if (!list)
        return std::nullopt;
    QList<decltype(toDomain(std::declval<T>()))> out;
    out.reserve(qsizetype(list->size()));
    for (json::Element element : *list) {
        T record;
        T::read(objectOrEmpty(element), record);
        out.append(toDomain(std::move(record)));
    }
    return out;
}

// A list of records into `out`: the API records themselves, or the domain
// records `toDomain` makes of them for a reader that maps as it reads.
template <typename T, typename Out, typename ToDomain>
void readRecords(const std::optional<json::Element>& e, std::optional<QList<Out>>& out,
                 ToDomain toDomain) {
    // Chosen at compile time by the type of the target list. When it already holds T, the
    // converter goes unused. The branch not chosen is never instantiated, so its assignment of the
    // other list type need not compile.
    if constexpr (std::is_same_v<Out, T>)
        out = objectList<T>(e);
    else
        out = domainList<T>(e, toDomain);
}

// Genres, tags and taglines all come through here. No list gives no value, which a caller can tell
// from an empty list.
std::optional<QStringList> texts(const std::optional<json::Element>& e) {
    auto list = lenientList(e);
    if (!list)
        return std::nullopt;
    return sharedTextList(*list);
}

// Takes studios as plain strings or as objects with a "Name", and the two may be mixed. The first
// pass gathers the names as views without making a QString; the second runs only when the first
// meets something it can't hold. For example ["A", {"Name": "B"}, {}] needs the first pass alone
// and gives A and B.
std::optional<QStringList> studioNames(const std::optional<json::Element>& e) {
    auto list = lenientList(e);
    if (!list)
        return std::nullopt;
    // Mostly a few names that recur from item to item: one shared list.
    constexpr size_t kMax = 16;
    std::string_view names[kMax];
    size_t count = 0;
    bool plain = true;
    for (json::Element element : *list) {
        std::optional<json::Element> name = element;
        if (element.is_object())
            name = present(json::Object(element.get_object()), "Name");
        if (!name)
            continue;
        // The array holds sixteen names and the test comes before the write, so a seventeenth
        // named entry ends the pass instead of running past the end. A name that is no string,
        // such as a bare number in the list, ends it too.
        if (count == kMax || !name->is_string()) {
            plain = false;
            break;
        }
        const std::string_view text = name->get_string();
        // Empty names are dropped here and in the second pass alike, so the choice of pass doesn't
        // change which entries count.
        if (!text.empty())
            names[count++] = text;
    }
    if (plain)
        return sharedTextList(names, count);
    // Starts over from the first element, so names already gathered are neither lost nor doubled.
    // An element that is neither string nor object leaves the name empty and is passed over.
    QStringList out;
    out.reserve(qsizetype(list->size()));
    for (json::Element element : *list) {
        QString name;
        if (element.is_string()) {
            name = pooledTextForm(element);
        } else if (element.is_object()) {
            if (auto n = present(json::Object(element.get_object()), "Name"))
                name = pooledTextForm(*n);
        }
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

// Every member an item is read from.
constexpr auto kItemKeys = json::keyTable({"Id",
                                           "Name",
                                           "Type",
                                           "Overview",
                                           "RunTimeTicks",
                                           "ProductionYear",
                                           "PrimaryImageTag",
                                           "ThumbImageTag",
                                           "BackdropImageTag",
                                           "BackdropImageTags",
                                           "ImageTags",
                                           "SeriesId",
                                           "SeriesName",
                                           "ParentBackdropImageTags",
                                           "SeriesBackdropImageTags",
                                           "IndexNumber",
                                           "ParentIndexNumber",
                                           "ParentId",
                                           "Genres",
                                           "CommunityRating",
                                           "PlaybackPositionTicks",
                                           "UserData",
                                           "People",
                                           "OfficialRating",
                                           "Status",
                                           "RecursiveItemCount",
                                           "TotalItemCount",
                                           "UnplayedItemCount",
                                           "MediaSources",
                                           "Studios",
                                           "ExternalUrls",
                                           "Chapters",
                                           "CollectionName",
                                           "Path",
                                           "ParentLogoImageTag",
                                           "ParentLogoItemId",
                                           "BannerImageTag",
                                           "DiscImageTag",
                                           "CriticRating",
                                           "Tags",
                                           "Taglines",
                                           "DateCreated",
                                           "PremiereDate",
                                           "ProviderIds",
                                           "Etag",
                                           "FileName",
                                           "Container",
                                           "Width",
                                           "Height",
                                           "Bitrate",
                                           "Size",
                                           "VideoCodec",
                                           "AudioCodec",
                                           "AverageFrameRate"});

// Evaluated while compiling, so k(...) can be a case label and costs no name lookup at run time. A
// new member needs an entry in the table, a case in readItemFast and a line in readOrdered;
// otherwise the two routes would give different items.
consteval size_t k(std::string_view name) {
    return kItemKeys.field(name);
}

// The member orders of the items of a list and of their sources (see
// json::MemberOrder).
struct ItemOrders {
    // decltype of a constexpr table is a const type, so the const is taken off before it names the
    // order's type.
    json::MemberOrder<std::remove_const_t<decltype(kItemKeys)>> item{kItemKeys};
    playback_readers::SourceOrders sources;
};

// The tags an item takes from "ImageTags", found in one pass over it.
constexpr auto kImageTagKeys = json::keyTable(
    {"Primary", "Thumb", "Backdrop", "Logo", "LogoLight", "LogoLightColor", "Banner", "Disc"});

// Keeps the raw values and converts a tag only when asked for it, so a malformed tag that is not
// looked up raises nothing. This matches the ordered reader, which calls textIn only where it
// needs a tag.
struct ImageTagMembers {
    std::optional<json::Element> values[kImageTagKeys.kFields];

    explicit ImageTagMembers(const std::optional<json::Object>& o) {
        // Without an "ImageTags" object all slots stay empty and every lookup gives no value.
        if (!o)
            return;
        for (auto member : *o) {
            const int slot = kImageTagKeys.slotOf(member.key);
            // A negative slot is a tag outside the table. The first of two equal keys wins, even
            // if its value is null, because the slot is then taken: "Primary" with "a" followed by
            // "Primary" with "b" keeps "a".
            if (slot >= 0 && !values[slot])
                values[slot] = member.value;
        }
    }
    // As textIn(imageTags, key): nothing for a missing or null tag, a type
    // error for one that is no text.
    std::optional<QString> operator[](size_t field) const {
        return JsonRead::text(values[field], kImageTagKeys.key(field));
    }
};

// The counterpart of k for the image tag table. The two tables number their fields separately, so
// a slot from one must not index the other.
consteval size_t tag(std::string_view name) {
    return kImageTagKeys.field(name);
}

}  // namespace

// For callers that hold the whole item object: picks its "Studios" member and leaves the rest to
// the overload above.
std::optional<QStringList> studioNames(json::Object o) {
    return studioNames(present(o, "Studios"));
}

namespace {

// The one-pass item reader (see playback_readers.h): each member converted as
// it comes, the members that depend on others settled at the end; false for
// anything the ordered reader might raise an error for. The media sources go
// to `lists`: the item itself, or (with the people and the chapters) the
// domain records of a reader that maps as it reads.
template <typename Lists>
bool readItemFast(json::Object o, MediaItem& m, Lists& lists, ItemParts parts, ItemOrders& orders) {
    using Source = typename decltype(Lists::mediaSources)::value_type::value_type;
    // Raw values set aside during the pass, because what becomes of them hangs on members that may
    // come later. "ImageTags" may arrive before "PrimaryImageTag", for example, and only after the
    // pass is it known whether the fallback is needed.
    std::optional<json::Element> imageTagsValue, backdrops, parentBackdrops, seriesBackdrops,
        position, userData, recursiveCount, totalItemCount, banner, disc;
    try {
        // The slots are those of kItemKeys, so the case labels fit whatever order the members come
        // in. A false from a case, usually the outcome of take, means the item can't be finished
        // here and becomes this function's own false.
        const bool read = json::eachFirstMember(o, orders.item, [&](size_t slot, json::Element v) {
            switch (slot) {
                case k("Id"):
                    return take(v, m.id, toText);
                case k("Name"):
                    return take(v, m.name, toText);
                case k("Type"):
                    return take(v, m.type, toPooled);
                case k("Overview"):
                    return take(v, m.overview, toText);
                case k("RunTimeTicks"):
                    return take(v, m.runTimeTicks, toInteger);
                case k("ProductionYear"):
                    return take(v, m.productionYear, toInteger);
                case k("PrimaryImageTag"):
                    return take(v, m.primaryImageTag, toText);
                case k("ThumbImageTag"):
                    return take(v, m.thumbImageTag, toText);
                case k("BackdropImageTag"):
                    return take(v, m.backdropImageTag, toText);
                case k("BackdropImageTags"):
                    backdrops = v;
                    return true;
                case k("ImageTags"):
                    imageTagsValue = v;
                    return true;
                case k("SeriesId"):
                    return take(v, m.seriesId, toPooled);
                case k("SeriesName"):
                    return take(v, m.seriesName, toPooled);
                case k("ParentBackdropImageTags"):
                    parentBackdrops = v;
                    return true;
                case k("SeriesBackdropImageTags"):
                    seriesBackdrops = v;
                    return true;
                case k("IndexNumber"):
                    return take(v, m.indexNumber, toInteger);
                case k("ParentIndexNumber"):
                    return take(v, m.parentIndexNumber, toInteger);
                case k("ParentId"):
                    return take(v, m.parentId, toPooled);
                case k("Genres"):
                    m.genres = texts(v);
                    return true;
                case k("CommunityRating"):
                    m.communityRating = lenientReal(v);
                    return true;
                case k("PlaybackPositionTicks"):
                    position = v;
                    return true;
                case k("UserData"):
                    userData = v;
                    return true;
                case k("People"):
                    // People not asked for aren't converted at all, so a fault inside them goes
                    // unnoticed. With the item itself as target the lambda is unused; with domain
                    // lists it maps each person as soon as it is read.
                    if (parts.people)
                        readRecords<People>(v, lists.people, [](People&& p) {
                            return toDomainPerson(std::move(p));
                        });
                    return true;
                case k("OfficialRating"):
                    return take(v, m.officialRating, toPooled);
                case k("Status"):
                    return take(v, m.status, toPooled);
                case k("RecursiveItemCount"):
                    recursiveCount = v;
                    return true;
                case k("TotalItemCount"):
                    totalItemCount = v;
                    return true;
                case k("UnplayedItemCount"):
                    return take(v, m.unplayedItemCount, toInteger);
                case k("MediaSources"):
                    // Anything but an array leaves the sources unset, whereas an empty array gives
                    // an empty list.
                    if (parts.mediaSources && v.is_array()) {
                        const json::Array list(v.get_array());
                        const qsizetype n = qsizetype(list.size());
                        // Filled locally and moved to its target only after the last source has
                        // been read, so a failure halfway leaves the target as it was.
                        QList<Source> out;
                        out.reserve(n);
                        out.resize(n);
                        // Null for an empty array, where the loop below doesn't run and the
                        // pointer is never used.
                        Source* into = n ? out.data() : nullptr;
                        for (json::Element element : list) {
                            // One source that can't be read fails the whole item. The source
                            // orders are kept across sources and items, like the item's own.
                            if (!playback_readers::readSource(objectOrEmpty(element), *into++,
                                                              orders.sources))
                                return false;
                        }
                        lists.mediaSources = std::move(out);
                    }
                    return true;
                case k("Studios"):
                    m.studios = studioNames(v);
                    return true;
                case k("ExternalUrls"):
                    m.externalUrls = objectList<ExternalUrl>(v);
                    return true;
                case k("Chapters"):
                    if (parts.chapters)
                        readRecords<Chapter>(v, lists.chapters, [](Chapter&& c) {
                            return toDomainChapter(std::move(c));
                        });
                    return true;
                case k("CollectionName"):
                    return take(v, m.collectionName, toPooled);
                case k("Path"):
                    return take(v, m.path, toText);
                case k("ParentLogoImageTag"):
                    return take(v, m.parentLogoImageTag, toPooled);
                case k("ParentLogoItemId"):
                    return take(v, m.parentLogoItemId, toPooled);
                case k("BannerImageTag"):
                    banner = v;
                    return true;
                case k("DiscImageTag"):
                    disc = v;
                    return true;
                case k("CriticRating"):
                    m.criticRating = lenientReal(v);
                    return true;
                case k("Tags"):
                    m.tags = texts(v);
                    return true;
                case k("Taglines"):
                    m.taglines = texts(v);
                    return true;
                case k("DateCreated"):
                    m.dateCreated = lenientDate(v);
                    return true;
                case k("PremiereDate"):
                    m.premiereDate = lenientDate(v);
                    return true;
                case k("ProviderIds"):
                    // Another shape leaves the ids unset without failing the item.
                    if (v.is_object())
                        m.providerIds = textMap(json::Object(v.get_object()));
                    return true;
                case k("Etag"):
                    return take(v, m.etag, toText);
                case k("FileName"):
                    return take(v, m.fileName, toText);
                case k("Container"):
                    return take(v, m.container, toPooled);
                case k("Width"):
                    return take(v, m.width, toInteger);
                case k("Height"):
                    return take(v, m.height, toInteger);
                case k("Bitrate"):
                    return take(v, m.bitrate, toInteger);
                case k("Size"):
                    return take(v, m.size, toInteger);
                case k("VideoCodec"):
                    return take(v, m.videoCodec, toPooled);
                case k("AudioCodec"):
                    return take(v, m.audioCodec, toPooled);
                case k("AverageFrameRate"):
                    m.averageFrameRate = lenientReal(v);
                    return true;
                default:
                    // Has to be true: a false would fail the item over a member that isn't read.
                    return true;
            }
        });
        if (!read)
            return false;
        // The members that depend on others, as the ordered reading settles them.
        const ImageTagMembers imageTags(JsonRead::object(imageTagsValue, "ImageTags"));
        // For primary, thumb and backdrop the item's own member comes first and "ImageTags" only
        // fills a gap. The tag is looked up only when that gap exists, as in readOrdered, so both
        // routes pass over the same unused tags.
        if (!m.primaryImageTag)
            m.primaryImageTag = imageTags[tag("Primary")];
        if (!m.thumbImageTag)
            m.thumbImageTag = imageTags[tag("Thumb")];
        if (!m.backdropImageTag)
            m.backdropImageTag = imageTags[tag("Backdrop")];
        // Third choice for the backdrop. With neither "BackdropImageTag" nor a "Backdrop" under
        // "ImageTags", a "BackdropImageTags" list of "x" and "y" gives "x".
        if (!m.backdropImageTag)
            m.backdropImageTag = firstText(backdrops, "BackdropImageTags");
        // The parent's list is preferred; the series' list is consulted only when the parent's
        // yields no tag.
        m.seriesBackdropImageTag = firstText(parentBackdrops, "ParentBackdropImageTags");
        if (!m.seriesBackdropImageTag)
            m.seriesBackdropImageTag = firstText(seriesBackdrops, "SeriesBackdropImageTags");
        m.userData = mergedUserData(position, userData);
        // The test below is for absence, not for zero: a "RecursiveItemCount" of 0 stands even
        // beside a "TotalItemCount" of 12.
        m.totalCount = asInteger(recursiveCount, "RecursiveItemCount");
        if (!m.totalCount)
            m.totalCount = asInteger(totalItemCount, "TotalItemCount");
        m.logoImageTag = imageTags[tag("Logo")];
        m.logoLightImageTag = imageTags[tag("LogoLight")];
        m.logoLightColorImageTag = imageTags[tag("LogoLightColor")];
        // Banner and disc go the other way round from the primary image: the entry under
        // "ImageTags" wins and the item's own member is the fallback. With "a" under "ImageTags"
        // and "b" in "BannerImageTag" the result is "a".
        m.bannerImageTag = imageTags[tag("Banner")];
        if (!m.bannerImageTag)
            m.bannerImageTag = asText(banner, "BannerImageTag");
        m.discImageTag = imageTags[tag("Disc")];
        if (!m.discImageTag)
            m.discImageTag = asText(disc, "DiscImageTag");
    } catch (const JsonTypeError&) {
        // Only type errors end here; other exceptions go on to the caller. The error itself can be
        // dropped because the ordered reading meets the fault again and raises it in its own
        // order. The item may be partly filled by now.
        return false;
    }
    return true;
}

}  // namespace

// There is no second reading here, unlike in readItem. On false, `item` and `lists` may be partly
// filled and must not be taken for a result. The remembered orders belong to the calling thread,
// so threads reading at the same time don't share them.
bool readItemWithDomainLists(json::Object o, MediaItem& item, DomainLists& lists, ItemParts parts) {
    // The items of a reply come one call each; the orders carry over.
    thread_local ItemOrders orders;
    return readItemFast(o, item, lists, parts, orders);
}

// Starts with all three lists off and turns on those named, whatever their case and with blanks
// around them ignored. Other names are passed over, repeated ones change nothing, and an empty
// list leaves all three off.
ItemParts ItemParts::of(const QStringList& fields) {
    ItemParts parts{false, false, false};
    for (const QString& field : fields) {
        const QString name = field.trimmed();
        if (name.compare(u"MediaSources", Qt::CaseInsensitive) == 0)
            parts.mediaSources = true;
        else if (name.compare(u"People", Qt::CaseInsensitive) == 0)
            parts.people = true;
        else if (name.compare(u"Chapters", Qt::CaseInsensitive) == 0)
            parts.chapters = true;
    }
    return parts;
}

// "Overview, people" splits into "Overview" and " people"; the overload trims the blank, so only
// people is turned on. The empty entry between two commas matches nothing.
ItemParts ItemParts::of(const QString& commaSeparatedFields) {
    return of(commaSeparatedFields.split(u','));
}

namespace {

// Declared ahead for readItem, which falls back to it before its definition is reached.
void readOrdered(json::Object o, MediaItem& m, ItemParts parts);

// The item is passed twice, as itself and as the holder of its lists, so sources, people and
// chapters land in it as API records. A failed quick reading is not yet an error: the ordered one
// either raises it or reads the item after all.
void readItem(json::Object o, MediaItem& m, ItemParts parts, ItemOrders& orders) {
    if (!readItemFast(o, m, m, parts, orders))
        readOrdered(o, m, parts);
}

}  // namespace

QList<MediaItem> mediaItemList(json::Array list, ItemParts parts) {
    // Items of one reply share their repeated short texts and their members' order.
    const json::TextPoolScope pool;
    // One set of orders serves the whole list; like the pool, it lives until the last item has
    // been read.
    ItemOrders orders;
    QList<MediaItem> out;
    // With room reserved for all items, emplaceBack doesn't have to move those already read. An
    // element that is no object still takes a place, read as an empty object, so positions match
    // the reply's list.
    out.reserve(qsizetype(list.size()));
    // Each item is made just before it is read: a reply's items together are
    // far larger than the caches, so items all made first would have left
    // them by the time they are read into.
    for (json::Element e : list)
        readItem(objectOrEmpty(e), out.emplaceBack(), parts, orders);
    return out;
}

// One pass over the item's members, then the reads in the order that decides
// which error a reply with several faults raises.
MediaItem MediaItem::fromJson(json::Object o) {
    MediaItem m;
    read(o, m);
    return m;
}

// `m` should be freshly made. The quick reading assigns a direct field only when its member turns
// up, so with an object that lacks "Name" an older name would stay. The orders last for this one
// call; mediaItemList is the one that shares them between items.
void MediaItem::read(json::Object o, MediaItem& m, ItemParts parts) {
    ItemOrders orders;
    readItem(o, m, parts, orders);
}

namespace {

// Something odd in the item: the ordered reading raises what it always raised.
void readOrdered(json::Object o, MediaItem& m, ItemParts parts) {
    // Wipes what the failed quick reading left, so no half-read value gets into the result.
    m = MediaItem();
    const json::Members x(o, kItemKeys);
    // Comes before the rest, so a fault in "ImageTags" is met ahead of one in "Id". The reads run
    // in statement order and the first error ends them, so moving a line can change which error
    // the caller sees.
    const std::optional<json::Object> imageTags = JsonRead::object(x[k("ImageTags")], "ImageTags");
    // Id, name and type become empty text when absent; the optional fields after them stay without
    // a value.
    m.id = asText(x[k("Id")], "Id").value_or(QString());
    m.name = asText(x[k("Name")], "Name").value_or(QString());
    m.type = asPooledText(x[k("Type")], "Type").value_or(QString());
    m.overview = asText(x[k("Overview")], "Overview");
    m.runTimeTicks = asInteger(x[k("RunTimeTicks")], "RunTimeTicks");
    m.productionYear = asInteger(x[k("ProductionYear")], "ProductionYear");
    m.primaryImageTag = asText(x[k("PrimaryImageTag")], "PrimaryImageTag");
    // The fallback is read only when needed: a malformed "Primary" under "ImageTags" raises
    // nothing while "PrimaryImageTag" is present.
    if (!m.primaryImageTag)
        m.primaryImageTag = textIn(imageTags, "Primary");
    m.thumbImageTag = asText(x[k("ThumbImageTag")], "ThumbImageTag");
    if (!m.thumbImageTag)
        m.thumbImageTag = textIn(imageTags, "Thumb");
    m.backdropImageTag = asText(x[k("BackdropImageTag")], "BackdropImageTag");
    if (!m.backdropImageTag)
        m.backdropImageTag = textIn(imageTags, "Backdrop");
    if (!m.backdropImageTag)
        m.backdropImageTag = firstText(x[k("BackdropImageTags")], "BackdropImageTags");
    m.seriesId = asPooledText(x[k("SeriesId")], "SeriesId");
    m.seriesName = asPooledText(x[k("SeriesName")], "SeriesName");
    m.seriesBackdropImageTag =
        firstText(x[k("ParentBackdropImageTags")], "ParentBackdropImageTags");
    if (!m.seriesBackdropImageTag)
        m.seriesBackdropImageTag =
            firstText(x[k("SeriesBackdropImageTags")], "SeriesBackdropImageTags");
    m.indexNumber = asInteger(x[k("IndexNumber")], "IndexNumber");
    m.parentIndexNumber = asInteger(x[k("ParentIndexNumber")], "ParentIndexNumber");
    m.parentId = asPooledText(x[k("ParentId")], "ParentId");
    m.genres = texts(x[k("Genres")]);
    m.communityRating = lenientReal(x[k("CommunityRating")]);
    // The position beside "UserData" goes in together with that object. Both routes use the same
    // helper, so they merge the two alike.
    m.userData = mergedUserData(x[k("PlaybackPositionTicks")], x[k("UserData")]);
    if (parts.people)
        m.people = objectList<People>(x[k("People")]);
    m.officialRating = asPooledText(x[k("OfficialRating")], "OfficialRating");
    m.status = asPooledText(x[k("Status")], "Status");
    m.totalCount = asInteger(x[k("RecursiveItemCount")], "RecursiveItemCount");
    if (!m.totalCount)
        m.totalCount = asInteger(x[k("TotalItemCount")], "TotalItemCount");
    m.unplayedItemCount = asInteger(x[k("UnplayedItemCount")], "UnplayedItemCount");
    // Goes through MediaSource::read and not through readSource, which tells the quick route only
    // true or false. Here a faulty source can raise its own error.
    if (parts.mediaSources)
        m.mediaSources = objectList<MediaSource>(x[k("MediaSources")]);
    m.studios = studioNames(x[k("Studios")]);
    m.externalUrls = objectList<ExternalUrl>(x[k("ExternalUrls")]);
    if (parts.chapters)
        m.chapters = objectList<Chapter>(x[k("Chapters")]);
    m.collectionName = asPooledText(x[k("CollectionName")], "CollectionName");
    m.path = asText(x[k("Path")], "Path");
    m.logoImageTag = textIn(imageTags, "Logo");
    m.logoLightImageTag = textIn(imageTags, "LogoLight");
    m.logoLightColorImageTag = textIn(imageTags, "LogoLightColor");
    m.parentLogoImageTag = asPooledText(x[k("ParentLogoImageTag")], "ParentLogoImageTag");
    m.parentLogoItemId = asPooledText(x[k("ParentLogoItemId")], "ParentLogoItemId");
    // "ImageTags" comes first for banner and disc, the reverse of the primary image. The quick
    // route has the same precedence, and the two must be changed together.
    m.bannerImageTag = textIn(imageTags, "Banner");
    if (!m.bannerImageTag)
        m.bannerImageTag = asText(x[k("BannerImageTag")], "BannerImageTag");
    m.discImageTag = textIn(imageTags, "Disc");
    if (!m.discImageTag)
        m.discImageTag = asText(x[k("DiscImageTag")], "DiscImageTag");
    m.criticRating = lenientReal(x[k("CriticRating")]);
    m.tags = texts(x[k("Tags")]);
    m.taglines = texts(x[k("Taglines")]);
    m.dateCreated = lenientDate(x[k("DateCreated")]);
    m.premiereDate = lenientDate(x[k("PremiereDate")]);
    // When no object can be had from the member, the ids stay unset.
    if (auto ids = lenientObject(x[k("ProviderIds")]))
        m.providerIds = textMap(*ids);
    m.etag = asText(x[k("Etag")], "Etag");
    m.fileName = asText(x[k("FileName")], "FileName");
    m.container = asPooledText(x[k("Container")], "Container");
    m.width = asInteger(x[k("Width")], "Width");
    m.height = asInteger(x[k("Height")], "Height");
    m.bitrate = asInteger(x[k("Bitrate")], "Bitrate");
    m.size = asInteger(x[k("Size")], "Size");
    m.videoCodec = asPooledText(x[k("VideoCodec")], "VideoCodec");
    m.audioCodec = asPooledText(x[k("AudioCodec")], "AudioCodec");
    m.averageFrameRate = lenientReal(x[k("AverageFrameRate")]);
}

}  // namespace

// Fills a fresh item field by field, so a field not assigned here has its default in the copy.
// Server id and name come from the arguments even if this item has its own. Qt's strings and lists
// share their data until changed, which keeps copying them cheap.
MediaItem MediaItem::copyWith(const QString& newServerId, const QString& newServerName) const {
    MediaItem c;
    c.id = id;
    c.name = name;
    c.type = type;
    c.overview = overview;
    c.runTimeTicks = runTimeTicks;
    c.productionYear = productionYear;
    c.primaryImageTag = primaryImageTag;
    c.thumbImageTag = thumbImageTag;
    c.backdropImageTag = backdropImageTag;
    c.seriesId = seriesId;
    c.seriesName = seriesName;
    c.seriesBackdropImageTag = seriesBackdropImageTag;
    c.indexNumber = indexNumber;
    c.parentIndexNumber = parentIndexNumber;
    c.parentId = parentId;
    c.genres = genres;
    c.communityRating = communityRating;
    c.userData = userData;
    c.people = people;
    c.officialRating = officialRating;
    c.status = status;
    c.totalCount = totalCount;
    c.unplayedItemCount = unplayedItemCount;
    c.mediaSources = mediaSources;
    c.studios = studios;
    c.providerIds = providerIds;
    c.etag = etag;
    c.serverId = newServerId;
    c.serverName = newServerName;
    return c;
}

QList<People> MediaItem::directors() const {
    QList<People> out;
    // Without a people list, as when the item was read with people turned off, the answer is an
    // empty list.
    if (!people)
        return out;
    // Keeps the order of the people list and matches the type exactly, case included. Someone
    // listed twice as "Director" appears twice.
    for (const People& p : *people)
        if (p.type == u"Director")
            out.append(p);
    return out;
}

ItemsResult ItemsResult::fromJson(json::Object o) {
    // Uses the parts as ItemParts defaults them; callers that want particular lists pass their
    // own.
    return fromJson(o, ItemParts{});
}

ItemsResult ItemsResult::fromJson(json::Object o, ItemParts parts) {
    ItemsResult r;
    // No "Items" list leaves the result's items empty and is not an error.
    if (auto list = lenientList(o, "Items"))
        r.items = mediaItemList(*list, parts);
    // Must follow the reading of the items, whose count stands in for a missing total: 20 items
    // without "TotalRecordCount" give 20, while a stated 350 stays 350 for the same 20 items.
    r.totalRecordCount = JsonRead::i(o, "TotalRecordCount").value_or(r.items.size());
    return r;
}

}  // namespace api
