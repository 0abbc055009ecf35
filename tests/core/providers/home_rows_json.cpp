// The home rows fixture's items in the server's form (apart from the rest, so
// that only this file parses nlohmann).
#include "core/foundation/ordered_json.h"
#include "core/providers/home_rows_fixture.h"

// The counterpart of cachedItem(): the same arguments give the same id, name, type and tags, so a
// test can compare a fetched row with a stored one.
HomeRowsFixture::Json HomeRowsFixture::serverItem(const QString& id, const QString& etag,
                                                  const QString& primary, const QString& backdrop) {
    Json item = Json::object();
    item["Id"] = id.toStdString();
    item["Name"] = QString(QStringLiteral("Item ") + id).toStdString();
    item["Type"] = "Movie";
    item["ServerId"] = "srv-a";
    if (!etag.isEmpty()) {
        item["Etag"] = etag.toStdString();
    }
    Json tags = Json::object();
    if (!primary.isEmpty()) {
        tags["Primary"] = primary.toStdString();
    }
    // ImageTags and BackdropImageTags are present even without tags, as {} and [], while Etag is
    // left out entirely when empty.
    item["ImageTags"] = tags;
    item["BackdropImageTags"] = Json::array();
    if (!backdrop.isEmpty()) {
        item["BackdropImageTags"].push_back(backdrop.toStdString());
    }
    return item;
}

HomeRowsFixture::Json HomeRowsFixture::itemsReply(std::initializer_list<Json> items) {
    Json list = Json::array();
    for (const Json& item : items) {
        list.push_back(item);
    }
    Json body = Json::object();
    body["Items"] = list;
    // The total equals the number of items sent, so the reply reads as a complete result.
    body["TotalRecordCount"] = list.size();
    return body;
}

HomeRowsFixture::Json HomeRowsFixture::listReply(std::initializer_list<Json> items) {
    // Starting from an explicit array makes an empty reply [] rather than null.
    Json list = Json::array();
    for (const Json& item : items) {
        list.push_back(item);
    }
    return list;
}

// Takes ids known only at run time, which itemsReply() cannot, as it needs an initializer list.
// For "m1" and "m2" the items keep that order, carry no Etag, and the count is 2.
FakeReply HomeRowsFixture::itemsReplyOf(const QStringList& ids) {
    Json body = Json::object();
    Json list = Json::array();
    for (const QString& id : ids) {
        list.push_back(serverItem(id));
    }
    body["Items"] = list;
    body["TotalRecordCount"] = list.size();
    return FakeReply::json(200, body);
}
