#pragma once

#include <QList>
#include <QString>

#include "core/api/models/media_item.h"
#include "core/api/models/recommendation_dto.h"

// The stored forms of the rows that keep the server's own records (the resume
// history, the library rows and the search suggestions): the texts of their
// API cache entries.
namespace api_rows {

// A JSON array of the items' written forms.
QString itemsJsonText(const QList<api::MediaItem>& items);
// Reads such a text back; JsonParseError when it is no JSON, JsonTypeError
// when it is JSON of another shape.
QList<api::MediaItem> itemsFromJsonText(const QString& text);

// A search result: {"Items": [the items' written forms], "TotalRecordCount"}.
QString itemsResultJsonText(const api::ItemsResult& result);
// Reads such a text back as the server's reply is read; JsonParseError when
// it is no JSON, JsonTypeError when it is not an object.
api::ItemsResult itemsResultFromJsonText(const QString& text);

// One category: "Items", "RecommendationType" (its wire name),
// "BaselineItemName" (text or null) and "CategoryId".
nlohmann::ordered_json recommendationJson(const api::RecommendationDto& category);
// A JSON array of the categories, read back as the server's reply is.
QString recommendationsJsonText(const QList<api::RecommendationDto>& categories);
QList<api::RecommendationDto> recommendationsFromJsonText(const QString& text);

}  // namespace api_rows
