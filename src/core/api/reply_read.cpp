#include "core/api/reply_read.h"

#include "core/api/api_request.h"
#include "core/api/models/auth_models.h"
#include "core/api/models/image_models.h"
#include "core/api/models/media_item.h"
#include "core/api/models/media_item_library.h"
#include "core/api/models/media_item_misc.h"
#include "core/api/models/media_item_people.h"
#include "core/api/models/media_item_public_info.h"
#include "core/api/models/media_item_season_episode.h"
#include "core/api/models/playback_models.h"
#include "core/api/models/recommendation_dto.h"
#include "core/api/models/remote_search_result.h"
#include "core/api/models/remote_subtitle_info.h"
#include "core/api/models/session_models.h"
#include "core/utils/json_parse.h"

namespace reply {

json::Object objectOrEmpty(json::Element e) {
    return e.is_object() ? json::Object(e.get_object()) : JsonRead::emptyObject();
}

std::optional<json::Array> list(json::Object o, std::string_view key) {
    const std::optional<json::Element> e = json::present(o, key);
    if (!e || !e->is_array())
        return std::nullopt;
    return json::Array(e->get_array());
}

std::optional<QString> text(json::Object o, std::string_view key) {
    const std::optional<json::Element> e = json::present(o, key);
    if (!e || !e->is_string())
        return std::nullopt;
    const std::string_view value = e->get_string();
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

QString textForm(json::Element e) {
    if (e.is_string()) {
        const std::string_view value = e.get_string();
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    return QString::fromUtf8(JsonRead::toJson(e));
}

template <typename T>
T record(const json::Object& o) {
    return T::fromJson(o);
}

template <typename T>
QList<T> records(const json::Array& elements) {
    QList<T> out;
    out.reserve(qsizetype(elements.size()));
    for (json::Element e : elements)
        out.append(T::fromJson(objectOrEmpty(e)));
    return out;
}

template <typename T>
QList<T> itemRecords(const json::Object& o) {
    if (std::optional<json::Array> elements = list(o, "Items"))
        return records<T>(*elements);
    return {};
}

// The records the request groups read.
template api::ItemCounts record<api::ItemCounts>(const json::Object&);
template api::MediaItem record<api::MediaItem>(const json::Object&);
template api::PersonDetail record<api::PersonDetail>(const json::Object&);
template api::PlaybackInfo record<api::PlaybackInfo>(const json::Object&);
template api::PublicSystemInfo record<api::PublicSystemInfo>(const json::Object&);
template api::ServerUser record<api::ServerUser>(const json::Object&);
template QList<api::ItemImageInfo> records<api::ItemImageInfo>(const json::Array&);
template QList<api::MediaLibrary> records<api::MediaLibrary>(const json::Array&);
template QList<api::PublicUser> records<api::PublicUser>(const json::Array&);
template QList<api::RecommendationDto> records<api::RecommendationDto>(const json::Array&);
template QList<api::RemoteImageProviderInfo> records<api::RemoteImageProviderInfo>(
    const json::Array&);
template QList<api::RemoteSearchResult> records<api::RemoteSearchResult>(const json::Array&);
template QList<api::RemoteSubtitleInfo> records<api::RemoteSubtitleInfo>(const json::Array&);
template QList<api::SessionSessionInfo> records<api::SessionSessionInfo>(const json::Array&);
template QList<api::Episode> itemRecords<api::Episode>(const json::Object&);
template QList<api::MediaLibrary> itemRecords<api::MediaLibrary>(const json::Object&);
template QList<api::Season> itemRecords<api::Season>(const json::Object&);

QList<api::MediaItem> Items::operator()(const json::Object& o) const {
    if (auto elements = list(o, "Items"))
        return api::mediaItemList(*elements, parts);
    return {};
}

QList<api::MediaItem> ItemList::operator()(const json::Array& elements) const {
    return api::mediaItemList(elements, parts);
}

api::ItemsResult ItemsResult::operator()(const json::Object& o) const {
    return api::ItemsResult::fromJson(o, parts);
}

QList<api::RemoteImageInfo> images(const json::Object& o) {
    if (auto elements = list(o, "Images"))
        return records<api::RemoteImageInfo>(*elements);
    return {};
}

std::optional<api::PersonDetail> firstPerson(const json::Object& o) {
    const std::optional<json::Array> elements = list(o, "Items");
    if (!elements || elements->size() == 0)
        return std::nullopt;
    return api::PersonDetail::fromJson(objectOrEmpty(elements->at(0)));
}

std::optional<QString> type(const json::Object& o) {
    return text(o, "Type");
}

int newIndex(const json::Object& o) {
    return int(JsonRead::i(o, "NewIndex").value_or(-1));
}

QStringList folderNames(const json::Object& o) {
    QStringList names;
    if (auto elements = list(o, "Items")) {
        for (json::Element e : *elements) {
            std::optional<json::Element> name;
            if (e.is_object())
                name = json::present(json::Object(e.get_object()), "Name");
            names << (name ? textForm(*name) : QString());
        }
    }
    return names;
}

QStringList nonEmptyNames(const json::Object& o) {
    QStringList names;
    if (auto elements = list(o, "Items")) {
        for (json::Element e : *elements) {
            std::optional<json::Element> name = e;
            if (e.is_object())
                name = json::present(json::Object(e.get_object()), "Name");
            if (name && name->is_null())
                name.reset();
            const QString text = name ? textForm(*name) : QString();
            if (!text.isEmpty())
                names << text;
        }
    }
    return names;
}

BodyView bodyView(const ApiResponse& response) {
    BodyView view;
    if (response.body.trimmed().isEmpty())
        return view;
    if (!response.isJson()) {
        view.kind = BodyView::textBody;
        view.text = response.text();
        return view;
    }
    try {
        JsonRead::parse(response.body, [&view](json::Element root) {
            if (root.is_string()) {
                view.kind = BodyView::textBody;
                view.text = textForm(root);
            } else if (root.is_object()) {
                const json::Object o(root.get_object());
                view.kind = BodyView::objectBody;
                view.message = text(o, "Message");
                if (!view.message)
                    view.message = text(o, "message");
            } else {
                view.kind = BodyView::otherBody;
            }
            return true;
        });
    } catch (const JsonParseError&) {
        // Declared JSON but is not: the text is all the server said.
        view.kind = BodyView::textBody;
        view.text = response.text();
    }
    return view;
}

std::optional<api::AuthResult> authResult(const QByteArray& body) {
    return JsonRead::parse(body, [](json::Element root) {
        return root.is_object()
                   ? std::optional(api::AuthResult::fromJson(json::Object(root.get_object())))
                   : std::nullopt;
    });
}

}  // namespace reply
