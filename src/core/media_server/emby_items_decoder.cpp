#include "core/media_server/emby_items_decoder.h"

#include "core/api/models/media_item.h"
#include "core/api/models/model_json.h"
#include "core/domain/playback_info.h"
#include "core/media_server/emby_item_mapper.h"

namespace {

QList<domain::MediaItem> mapEach(json::Array list) {
    // The items of one reply share their repeated short texts.
    const json::TextPoolScope pool;
    QList<domain::MediaItem> out;
    out.reserve(qsizetype(list.size()));
    for (json::Element e : list) {
        const json::Object o = api::model_json::objectOrEmpty(e);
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

domain::ItemsResult EmbyItemsDecoder::itemsResult(json::Object reply) {
    // The steps of api::ItemsResult::fromJson, item by item.
    domain::ItemsResult r;
    if (auto list = api::model_json::lenientList(reply, "Items"))
        r.items = mapEach(*list);
    r.totalRecordCount = JsonRead::i(reply, "TotalRecordCount").value_or(r.items.size());
    return r;
}

QList<domain::MediaItem> EmbyItemsDecoder::itemList(json::Array reply) {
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
