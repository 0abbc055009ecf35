/*
 * Answers the item queries of the fake server from the tour's data set. Each query scans
 * lib.items(), collects pointers to the matches and hands them to listOf or dtoOf for the JSON.
 * The pointers refer into the library, so they hold only while its items stay unchanged. Request
 * values are read through listParam, boolParam and intParam, which give a missing value a defined
 * meaning.
 */
#include <QRegularExpression>
#include <algorithm>

#include "core/foundation/ordered_json.h"
#include "tour_parts.h"
#include "tour_server.h"

namespace tour::detail {

namespace {

QStringList listParam(const RecordedRequest& r, const QString& key) {
    QStringList out;
    // A missing parameter reads as empty text and so gives an empty list, which the callers take
    // as "no filter". Both separators count: "Movie,Series" and "Movie|Series" give the same two
    // entries.
    const QString value = r.queryValue(key).value_or(QString());
    for (const QString& part :
         value.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}

}  // namespace

namespace {

// Three results are needed: IsPlayed=false asks for unplayed items, while a missing IsPlayed asks
// for both kinds. Any text other than "true", in either case, counts as false.
std::optional<bool> boolParam(const RecordedRequest& r, const QString& key) {
    const std::optional<QString> v = r.queryValue(key);
    if (!v)
        return std::nullopt;
    return v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

namespace {

// Each item holds the ids of its parent, library, series and season, so no chain of parents has to
// be followed. An empty ancestor would match items that lack one of these, so callers check for
// that first.
bool isDescendant(const TourItem& it, const QString& ancestor) {
    return it.parentId == ancestor || it.libraryId == ancestor || it.seriesId == ancestor ||
           it.seasonId == ancestor;
}

}  // namespace

// The item queries' filters, order and paging, as the server applies them.
json queryItems(const TourLibrary& lib, const RecordedRequest& r) {
    const QStringList ids = listParam(r, QStringLiteral("Ids"));
    QList<const TourItem*> found;
    // A request by ids skips the filters, sorting and paging below: the items come in the order
    // asked for, and unknown ids are left out.
    if (!ids.isEmpty()) {
        for (const QString& id : ids) {
            if (const TourItem* it = lib.item(id))
                found << it;
        }
        return listOf(found, lib);
    }
    const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
    const bool recursive = boolParam(r, QStringLiteral("Recursive")).value_or(false);
    QStringList types = listParam(r, QStringLiteral("IncludeItemTypes"));
    const QStringList excluded = listParam(r, QStringLiteral("ExcludeItemTypes"));
    const QStringList filters = listParam(r, QStringLiteral("Filters"));
    const QStringList genres = listParam(r, QStringLiteral("Genres"));
    const QString search = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
    const std::optional<bool> favourite = boolParam(r, QStringLiteral("IsFavorite"));
    const std::optional<bool> played = boolParam(r, QStringLiteral("IsPlayed"));
    // The items that credit one of the people asked for.
    QStringList credited;
    for (const QString& person : listParam(r, QStringLiteral("PersonIds"))) {
        if (const TourItem* p = lib.item(person))
            credited << p->credits;
    }
    // Tells "no person asked for" from "the people asked for have no credits". The second has to
    // give an empty result, which an empty `credited` alone could not show.
    const bool byPerson = !listParam(r, QStringLiteral("PersonIds")).isEmpty();

    for (const TourItem& it : lib.items()) {
        if (it.type == QLatin1String("CollectionFolder"))
            continue;
        // With a parent, Recursive decides between all descendants and direct children. Without
        // one, a recursive query looks at everything, and a plain one at films and series only.
        if (!parent.isEmpty()) {
            if (recursive ? !isDescendant(it, parent) : it.parentId != parent)
                continue;
        } else if (!recursive && it.type != QLatin1String("Movie") &&
                   it.type != QLatin1String("Series")) {
            continue;
        }
        if (!types.isEmpty() && !types.contains(it.type, Qt::CaseInsensitive))
            continue;
        if (excluded.contains(it.type, Qt::CaseInsensitive))
            continue;
        if (byPerson && !credited.contains(it.id))
            continue;
        if (!search.isEmpty() && !it.name.contains(search, Qt::CaseInsensitive))
            continue;
        // One shared genre is enough; the item need not have them all.
        if (!genres.isEmpty() && std::none_of(genres.begin(), genres.end(), [&](const QString& g) {
                return it.genres.contains(g, Qt::CaseInsensitive);
            })) {
            continue;
        }
        const bool isFavourite = it.favorite;
        // A state can be asked for by its own parameter or through Filters, and both have to hold
        // when both are given. IsPlayed together with IsUnplayed in Filters therefore matches
        // nothing.
        if ((favourite && *favourite != isFavourite) ||
            (filters.contains(QStringLiteral("IsFavorite")) && !isFavourite))
            continue;
        if ((played && *played != it.played) ||
            (filters.contains(QStringLiteral("IsPlayed")) && !it.played) ||
            (filters.contains(QStringLiteral("IsUnplayed")) && it.played))
            continue;
        if (filters.contains(QStringLiteral("IsResumable")) && it.positionMinutes <= 0)
            continue;
        found << &it;
    }

    const QStringList sortBy = listParam(r, QStringLiteral("SortBy"));
    const bool descending = r.queryValue(QStringLiteral("SortOrder"))
                                .value_or(QString())
                                .startsWith(QLatin1String("Desc"));
    // Only the first sort key counts. value(0) gives an empty key when none was sent, which
    // selects the order by number in `less`.
    const QString key = sortBy.value(0);
    // Each pair is compared by one field with <, which gives the sort the consistent order it
    // needs. Without a key, season 1 episode 2 comes before season 2 episode 1, and names decide
    // between equal numbers. A key not listed here sorts by name.
    auto less = [&key](const TourItem* a, const TourItem* b) {
        if (key == QLatin1String("DateCreated"))
            return a->dateCreated < b->dateCreated;
        if (key == QLatin1String("ProductionYear") || key == QLatin1String("PremiereDate"))
            return a->year < b->year;
        if (key == QLatin1String("CommunityRating"))
            return a->communityRating < b->communityRating;
        if (key == QLatin1String("CriticRating"))
            return a->criticRating < b->criticRating;
        if (key == QLatin1String("Runtime"))
            return a->runtimeMinutes < b->runtimeMinutes;
        if (key.isEmpty() && a->parentIndexNumber != b->parentIndexNumber)
            return a->parentIndexNumber < b->parentIndexNumber;
        if (key.isEmpty() && a->indexNumber != b->indexNumber)
            return a->indexNumber < b->indexNumber;
        return sortNameOf(a->name) < sortNameOf(b->name);
    };
    // Items that compare equal keep the data set's order, so results repeat from run to run;
    // descending order turns those ties round as well.
    std::stable_sort(found.begin(), found.end(), less);
    if (descending)
        std::reverse(found.begin(), found.end());

    // The total is taken before the cut. With 50 matches, StartIndex=40 and Limit=20 give 10 items
    // and a total of 50; a start past the end gives an empty page.
    const int total = int(found.size());
    const int start = std::clamp(intParam(r, QStringLiteral("StartIndex"), 0), 0, total);
    const int limit = intParam(r, QStringLiteral("Limit"), total);
    return listOf(found.mid(start, std::max(0, limit)), lib, total);
}

// Emby's "Latest": the newest videos of a library, episodes grouped into their series.
json latestItems(const TourLibrary& lib, const RecordedRequest& r) {
    const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        // A series stands in for its episodes and is placed by its own creation date; the episodes
        // are not looked at.
        if (it.type != QLatin1String("Movie") && it.type != QLatin1String("Series"))
            continue;
        if (!parent.isEmpty() && it.libraryId != parent)
            continue;
        found << &it;
    }
    std::stable_sort(found.begin(), found.end(), [](const TourItem* a, const TourItem* b) {
        return a->dateCreated > b->dateCreated;
    });
    // This answer is a bare array, without the Items and TotalRecordCount that listOf adds.
    json array = json::array();
    for (const TourItem* it : found.mid(0, intParam(r, QStringLiteral("Limit"), 20)))
        array.push_back(dtoOf(*it, lib, false));
    return array;
}

json resumeItems(const TourLibrary& lib, const RecordedRequest& r) {
    const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
    // The item types asked for, when given (the data set has movies and episodes only).
    const QStringList types = listParam(r, QStringLiteral("IncludeItemTypes"));
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        // Resumable means begun and not finished: an item marked as played stays out even if a
        // position is stored. Types are compared with their case here, unlike in queryItems.
        if (it.isVideo() && !it.played && it.positionMinutes > 0 &&
            (types.isEmpty() || types.contains(it.type)) &&
            (parent.isEmpty() || isDescendant(it, parent))) {
            found << &it;
        }
    }
    const int total = int(found.size());
    const int start = intParam(r, QStringLiteral("StartIndex"), 0);
    return listOf(found.mid(start, intParam(r, QStringLiteral("Limit"), total)), lib, total);
}

// The first unplayed episode after the last played one, of each series begun.
json nextUp(const TourLibrary& lib, const RecordedRequest& r) {
    const QString only = r.queryValue(QStringLiteral("SeriesId")).value_or(QString());
    QList<const TourItem*> found;
    for (const TourItem& series : lib.items()) {
        if (series.type != QLatin1String("Series") || (!only.isEmpty() && series.id != only))
            continue;
        const TourItem* next = nullptr;
        bool begun = false;
        for (const TourItem& e : lib.items()) {
            if (e.type != QLatin1String("Episode") || e.seriesId != series.id)
                continue;
            // The episodes have to stand in the data set in viewing order. A played one clears the
            // candidate: with 1 and 3 played and 2, 4 and 5 not, episode 2 is dropped and 4 is the
            // answer.
            if (e.played) {
                begun = true;
                next = nullptr;
            } else if (!next) {
                next = &e;
            }
        }
        // A series not begun, or with nothing unplayed after the last played episode, adds no
        // entry.
        if (begun && next)
            found << next;
    }
    const int total = int(found.size());
    return listOf(found.mid(0, intParam(r, QStringLiteral("Limit"), total)), lib, total);
}

json childrenOf(const TourLibrary& lib, const QString& parentId, const QString& type) {
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        // Matching the series id as well lets a series return all its episodes, though their
        // direct parent may be a season.
        if (it.type == type && (it.parentId == parentId || it.seriesId == parentId))
            found << &it;
    }
    return listOf(found, lib);
}

json similarTo(const TourLibrary& lib, const TourItem& item, int limit) {
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        if (it.id == item.id || it.type != item.type)
            continue;
        if (std::any_of(it.genres.begin(), it.genres.end(),
                        [&](const QString& g) { return item.genres.contains(g); }))
            found << &it;
    }
    // The first matches in the data set's order are taken, without ranking by shared genres, and
    // the total counts only those returned.
    return listOf(found.mid(0, limit), lib);
}

int intParam(const RecordedRequest& r, const QString& key, int fallback) {
    bool ok = false;
    // toInt() fails on empty text too, so a missing and an unreadable number both give the
    // fallback. Zero and negative numbers pass through, and callers have to bound them.
    const int v = r.queryValue(key).value_or(QString()).toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace tour::detail
