#include "core/media_server/emby_items_decoder.h"

#include "core/api/models/media_item.h"
#include "core/domain/playback_info.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_text_pool.h"

namespace {

json::Object objectOrEmpty(json::Element e) {
    return e.is_object() ? json::Object(e.get_object()) : JsonRead::emptyObject();
}

QList<domain::MediaItem> mapEach(const json::Array& list) {
    // The items of one reply share their repeated short texts.
    const json::TextPoolScope pool;
    QList<domain::MediaItem> out;
    out.reserve(qsizetype(list.size()));
    for (json::Element e : list) {
        const json::Object o = objectOrEmpty(e);
        api::MediaItem item;
        std::optional<QList<domain::MediaSource>> sources;
        if (api::readItemWithDomainSources(o, item, sources)) {
            // The sources never existed as API models; the mapper maps the rest.
            out.append(EmbyItemMapper::toDomain(std::move(item)));
            out.back().mediaSources = std::move(sources);
        } else {
            out.append(EmbyItemMapper::toDomain(api::MediaItem::fromJson(o)));
        }
    }
    return out;
}

}  // namespace

domain::ItemsResult EmbyItemsDecoder::itemsResult(const json::Object& reply) {
    // The steps of api::ItemsResult::fromJson, item by item.
    domain::ItemsResult r;
    json::Element items;
    if (reply["Items"].get(items) == simdjson::SUCCESS && items.is_array())
        r.items = mapEach(json::Array(items.get_array()));
    r.totalRecordCount = JsonRead::i(reply, "TotalRecordCount").value_or(r.items.size());
    return r;
}

QList<domain::MediaItem> EmbyItemsDecoder::itemList(const json::Array& reply) {
    return mapEach(reply);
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
