#include "core/api/models/remote_search_result.h"
#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"

namespace api {

using namespace model_json;

namespace {

QString textOrEmpty(json::Object o, std::string_view key) {
    auto e = present(o, key);
    return e ? textForm(*e) : QString();
}

QString hitId(json::Object o, int64_t nowMs) {
    std::optional<QString> id = JsonRead::s(o, "Id");
    if (!id)
        id = JsonRead::s(o, "ItemId");
    if (id && !id->isEmpty())
        return *id;
    if (auto ids = lenientObject(o, "ProviderIds"); ids && ids->size() > 0) {
        auto [key, first] = *ids->begin();
        return textOrEmpty(o, "SearchProviderName") + u'_' + textForm(first);
    }
    QString year = textOrEmpty(o, "ProductionYear");
    if (!present(o, "ProductionYear"))
        year = textOrEmpty(o, "Year");
    return textOrEmpty(o, "Name") + u'_' + year + u'_' + QString::number(nowMs);
}

}  // namespace

RemoteSearchResult RemoteSearchResult::fromJson(json::Object o, int64_t nowMs) {
    RemoteSearchResult r;
    r.id = hitId(o, nowMs);
    r.name = JsonRead::sOrEmpty(o, "Name");
    r.overview = JsonRead::s(o, "Overview");
    r.year = JsonRead::i(o, "Year");
    if (!r.year)
        r.year = JsonRead::i(o, "ProductionYear");
    r.imageUrl = JsonRead::s(o, "ImageUrl");
    r.backdropImageUrl = JsonRead::s(o, "BackdropImageUrl");
    if (auto genres = JsonRead::l(o, "Genres"))
        r.genres = textList(*genres);
    r.communityRating = real(o, "CommunityRating");
    if (auto ids = JsonRead::m(o, "ProviderIds"))
        r.providerIds = textMap(*ids);
    r.searchProviderName = JsonRead::s(o, "SearchProviderName");
    r.disambiguationComment = JsonRead::s(o, "DisambiguationComment");
    r.gameSystem = JsonRead::s(o, "GameSystem");
    r.albumArtist = JsonRead::s(o, "AlbumArtist");
    return r;
}

nlohmann::ordered_json RemoteSearchResult::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putIf(j, "Overview", overview);
    putIf(j, "Year", year);
    putIf(j, "ImageUrl", imageUrl);
    putIf(j, "BackdropImageUrl", backdropImageUrl);
    putIf(j, "Genres", genres);
    putIf(j, "CommunityRating", communityRating);
    putIf(j, "ProviderIds", providerIds);
    putIf(j, "SearchProviderName", searchProviderName);
    putIf(j, "DisambiguationComment", disambiguationComment);
    putIf(j, "GameSystem", gameSystem);
    putIf(j, "AlbumArtist", albumArtist);
    return j;
}

}  // namespace api
