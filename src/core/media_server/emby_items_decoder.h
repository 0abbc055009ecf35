#pragma once

#include <QByteArray>
#include <QList>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item.h"
#include "core/domain/items_query.h"
#include "core/domain/media_item.h"
#include "core/utils/json_read.h"

// Item replies read straight into domain items: each item is read into the API
// model (its sources, people and chapters straight into domain records),
// mapped with EmbyItemMapper and its model freed before the next one, so a
// long list never exists twice. Run where a reply is parsed (the API
// host's readers, JsonRead::parseInBackground), all of that happens on a
// worker for a large body and the caller's thread only receives the finished
// domain items.
struct EmbyItemsDecoder {
    // Readers for JsonRead::parse and parseInBackground and the API host's
    // readers. They give what EmbyItemMapper makes of api::ItemsResult::fromJson
    // and api::mediaItemList with the same parts, and fail as those do.
    static domain::ItemsResult itemsResult(const json::Object& reply, api::ItemParts parts = {});
    static QList<domain::MediaItem> itemList(const json::Array& reply, api::ItemParts parts = {});
    // The "Items" of an object body (none for another body), as the resume
    // list answers.
    static QList<domain::MediaItem> items(const json::Object& reply, api::ItemParts parts = {});

    // A body {"Items": [...], "TotalRecordCount": n}, read on a worker when it
    // is large; a body that is not an object reads as an empty one. Raises
    // JsonParseError for a body that is not JSON, JsonTypeError as the reader.
    static QCoro::Task<domain::ItemsResult> itemsResultInBackground(QByteArray body);
    // A bare list body, as /Users/{id}/Items/Latest answers; a body that is not
    // a list reads as an empty one.
    static QCoro::Task<QList<domain::MediaItem>> itemListInBackground(QByteArray body);
};
