#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

#include "core/api/models/media_item.h"
#include "core/utils/json_read.h"

struct ApiResponse;

namespace api {
struct AuthResult;
struct PersonDetail;
struct RemoteImageInfo;
}  // namespace api

// The request groups' reads of a reply's parts, over JsonRead. They are as
// lenient as the replies they read: a member of another kind than expected
// counts as missing, and a list element that is not an object reads as an
// empty object, so a reply of an odd shape gives an empty result, never a
// failure. The typed reads of the records themselves stay strict.
//
// The readers below are what the groups hand to EmbyApiHost::safeMapData and
// readList. They are compiled once, in reply_read.cpp, so that the groups'
// own files name them without compiling the parser.
namespace reply {

// The element as an object; anything else reads as an empty one.
json::Object objectOrEmpty(json::Element e);
// The list under key; a missing member, null or another kind give none.
std::optional<json::Array> list(json::Object o, std::string_view key);
// The text under key; a missing member, null or another kind give none.
std::optional<QString> text(json::Object o, std::string_view key);
// Any value as text: a text as it stands, every other value in its compact
// JSON form ("12", "true", "null", "[1,2]").
QString textForm(json::Element e);

// T::fromJson of the body. (reply_read.cpp instantiates it for each record
// the groups read; another type does not link.)
template <typename T>
T record(const json::Object& o);
// One record per element.
template <typename T>
QList<T> records(const json::Array& elements);
// The records of the list under "Items"; none when there is no such list.
template <typename T>
QList<T> itemRecords(const json::Object& o);

// The readers of item lists, each reading the item parts its query asked for.
// The "Items" of an object body as items, read as api::mediaItemList reads
// them; other bodies give none.
struct Items {
    api::ItemParts parts;
    QList<api::MediaItem> operator()(const json::Object& o) const;
};
// Every element of a list body as an item.
struct ItemList {
    api::ItemParts parts;
    QList<api::MediaItem> operator()(const json::Array& list) const;
};
// An object body as api::ItemsResult.
struct ItemsResult {
    api::ItemParts parts;
    api::ItemsResult operator()(const json::Object& o) const;
};
// The records of "Images".
QList<api::RemoteImageInfo> images(const json::Object& o);
// The first of "Items" as a person; none for a missing or empty list.
std::optional<api::PersonDetail> firstPerson(const json::Object& o);
// The item's "Type" when it is a text.
std::optional<QString> type(const json::Object& o);
// "NewIndex", -1 when there is none (a value of another kind throws).
int newIndex(const json::Object& o);
// The "Name" of each of "Items" (text form), an empty text for an element
// without one; all are kept.
QStringList folderNames(const json::Object& o);
// An object's "Name", any other element itself, as text; empty names dropped.
QStringList nonEmptyNames(const json::Object& o);

// What the sign-in's texts need to know of a reply body.
struct BodyView {
    enum Kind { noBody, textBody, objectBody, otherBody };
    Kind kind = noBody;
    // The text of a text body (also a JSON string).
    QString text;
    // "Message", else "message", of an object body.
    std::optional<QString> message;
};
BodyView bodyView(const ApiResponse& response);

// The sign-in reply's body: none when it is not an object. Raises
// JsonParseError for a body that is not JSON, JsonTypeError as the record.
std::optional<api::AuthResult> authResult(const QByteArray& body);

}  // namespace reply
