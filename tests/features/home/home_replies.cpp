/*
 * Builds the scripted replies of the home tests: short descriptions (ids, or a season, number and
 * watched percentage) become JSON objects, which are gathered into a list and wrapped as a status
 * 200 reply. The item and episode builders fill in fixed values for what the caller does not
 * choose. The list replies share one wrapper, so they have the same shape.
 */
#include "features/home/home_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The server's JSON is built with Qt's JSON classes: nlohmann's templates,
// instantiated here, would cost this file more than the rest of it.

// An item as HomeRowsFixture::serverItem(id) gives it, of type `type`.
QJsonObject itemObject(const QString& id, const QString& type) {
    QJsonObject tags;
    tags[u"Primary"] = QStringLiteral("p");
    QJsonObject item;
    item[u"Id"] = id;
    item[u"Name"] = QString(QStringLiteral("Item ") + id);
    item[u"Type"] = type;
    item[u"ServerId"] = QStringLiteral("srv-a");
    item[u"ImageTags"] = tags;
    item[u"BackdropImageTags"] = QJsonArray{QStringLiteral("b")};
    return item;
}

// The list as an items reply (status 200), with its count.
FakeReply replyOfItems(const QJsonArray& list) {
    QJsonObject body;
    body[u"Items"] = list;
    // The count is taken from the list itself, so the two agree; an empty list gives a valid reply
    // with a count of 0.
    body[u"TotalRecordCount"] = list.size();
    return FakeReply::rawJson(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonObject episodeObject(const QString& id, int season, int number, double percent, bool played) {
    QJsonObject userData;
    userData[u"Played"] = played;
    userData[u"IsFavorite"] = false;
    // Starting from 40.0 keeps the product in floating point, and the cast then drops any
    // fraction. With 40 percent this gives 9'600'000'000 ticks, 16 of the 40 minutes.
    userData[u"PlaybackPositionTicks"] = qint64(40.0 * 600'000'000 * percent / 100);
    QJsonObject e;
    e[u"Id"] = id;
    e[u"Name"] = QString(QStringLiteral("Episode ") + id);
    e[u"Type"] = QStringLiteral("Episode");
    e[u"SeriesId"] = QStringLiteral("series-1");
    e[u"SeriesName"] = QStringLiteral("The Series");
    e[u"IndexNumber"] = number;
    e[u"ParentIndexNumber"] = season;
    // The cast comes before the multiplication because 24'000'000'000 does not fit in a 32-bit
    // int.
    e[u"RunTimeTicks"] = qint64(40) * 600'000'000;
    e[u"UserData"] = userData;
    return e;
}

}  // namespace

FakeReply HomeFixture::viewsReply(std::initializer_list<const char*> ids) {
    QJsonArray list;
    for (const char* id : ids) {
        QJsonObject v;
        v[u"Id"] = QLatin1String(id);
        v[u"Name"] = QString(QStringLiteral("Library ") + QLatin1String(id));
        v[u"CollectionType"] = QStringLiteral("movies");
        v[u"Type"] = QStringLiteral("CollectionFolder");
        list.append(v);
    }
    return replyOfItems(list);
}

FakeReply HomeFixture::episodesReply(const QList<Episode>& episodes) {
    QJsonArray list;
    for (const Episode& e : episodes) {
        list.append(episodeObject(e.id, e.season, e.number, e.percent, e.played));
    }
    return replyOfItems(list);
}

FakeReply HomeFixture::itemsOfTypeReply(const QStringList& ids, const QString& type) {
    QJsonArray list;
    for (const QString& id : ids) {
        list.append(itemObject(id, type));
    }
    return replyOfItems(list);
}

domain::MediaItem HomeFixture::seriesItem(const QString& id) {
    domain::MediaItem item = cachedItem(id);
    // The cached item's own type is overwritten, so callers that branch on the type take the
    // series path.
    item.type = domain::MediaType::series;
    return item;
}
