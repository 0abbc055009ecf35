/*
 * Reads JSON item replies into domain items one at a time. The public readers differ only in the
 * body they expect, an object with "Items" or a bare list, and both end in mapEach, which reads an
 * element, maps it and drops its API model before the next. The background variants parse the body
 * first and then run the same readers with default item parts.
 */
#include "core/media_server/emby_items_decoder.h"

#include "core/api/models/media_item.h"
#include "core/domain/playback_info.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_text_pool.h"

namespace {

// An element that is not an object is not skipped; it goes through the item reader as an empty
// object.
json::Object objectOrEmpty(json::Element e) {
    return e.is_object() ? json::Object(e.get_object()) : JsonRead::emptyObject();
}

QList<domain::MediaItem> mapEach(const json::Array& list, api::ItemParts parts) {
    // The items of one reply share their repeated short texts.
    const json::TextPoolScope pool;
    QList<domain::MediaItem> out;
    out.reserve(qsizetype(list.size()));
    for (json::Element e : list) {
        const json::Object o = objectOrEmpty(e);
        api::MediaItem item;
        api::DomainLists lists;
        // Mapped into the list's new item, not moved there.
        domain::MediaItem& into = out.emplaceBack();
        if (api::readItemWithDomainLists(o, item, lists, parts)) {
            // The sources, people and chapters never existed as API models;
            // the mapper maps the rest.
            EmbyItemMapper::toDomain(std::move(item), into);
            into.mediaSources = std::move(lists.mediaSources);
            into.people = std::move(lists.people);
            into.chapters = std::move(lists.chapters);
        } else {
            // The first attempt may have filled item and lists in part, so the second reading
            // starts from a fresh model.
            api::MediaItem ordered;
            api::MediaItem::read(o, ordered, parts);
            EmbyItemMapper::toDomain(std::move(ordered), into);
        }
    }
    return out;
}

}  // namespace

domain::ItemsResult EmbyItemsDecoder::itemsResult(const json::Object& reply, api::ItemParts parts) {
    // The steps of api::ItemsResult::fromJson, item by item.
    domain::ItemsResult r;
    r.items = items(reply, parts);
    // Needs r.items filled first: a reply with 3 items and no total count reports 3.
    r.totalRecordCount = JsonRead::i(reply, "TotalRecordCount").value_or(r.items.size());
    return r;
}

QList<domain::MediaItem> EmbyItemsDecoder::items(const json::Object& reply, api::ItemParts parts) {
    // As api::model_json::lenientList reads it: anything but a list gives none.
    json::Element list;
    if (reply["Items"].get(list) != simdjson::SUCCESS || !list.is_array())
        return {};
    return mapEach(json::Array(list.get_array()), parts);
}

QList<domain::MediaItem> EmbyItemsDecoder::itemList(const json::Array& reply,
                                                    api::ItemParts parts) {
    return mapEach(reply, parts);
}

QCoro::Task<domain::ItemsResult> EmbyItemsDecoder::itemsResultInBackground(QByteArray body) {
    auto read = [](json::Element root) {
        return itemsResult(root.is_object() ? json::Object(root.get_object())
                                            : JsonRead::emptyObject());
    };
    auto task = JsonRead::parseInBackground(std::move(body), read);
    co_return co_await std::move(task);
}

QCoro::Task<QList<domain::MediaItem>> EmbyItemsDecoder::itemListInBackground(QByteArray body) {
    auto read = [](json::Element root) {
        return itemList(root.is_array() ? json::Array(root.get_array()) : JsonRead::emptyArray());
    };
    auto task = JsonRead::parseInBackground(std::move(body), read);
    co_return co_await std::move(task);
}
