#include "core/api/models/remote_subtitle_info.h"

#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"

namespace api {

using namespace model_json;

RemoteSubtitleInfo RemoteSubtitleInfo::fromJson(json::Object o) {
    RemoteSubtitleInfo r;
    r.id = JsonRead::sOrEmpty(o, "Id");
    r.name = JsonRead::sOrEmpty(o, "Name");
    r.threeLetterISOLanguageName = JsonRead::s(o, "ThreeLetterISOLanguageName");
    r.providerName = JsonRead::s(o, "ProviderName");
    r.format = JsonRead::s(o, "Format");
    r.author = JsonRead::s(o, "Author");
    r.comment = JsonRead::s(o, "Comment");
    r.dateCreated = JsonRead::s(o, "DateCreated");
    r.communityRating = real(o, "CommunityRating");
    r.downloadCount = JsonRead::i(o, "DownloadCount");
    r.isHashMatch = JsonRead::bFalse(o, "IsHashMatch");
    r.isForced = JsonRead::bFalse(o, "IsForced");
    r.isHearingImpaired = JsonRead::bFalse(o, "IsHearingImpaired");
    r.language = JsonRead::s(o, "Language");
    return r;
}

nlohmann::ordered_json RemoteSubtitleInfo::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putIf(j, "ThreeLetterISOLanguageName", threeLetterISOLanguageName);
    putIf(j, "ProviderName", providerName);
    putIf(j, "Format", format);
    putIf(j, "Author", author);
    putIf(j, "Comment", comment);
    putIf(j, "DateCreated", dateCreated);
    putIf(j, "CommunityRating", communityRating);
    putIf(j, "DownloadCount", downloadCount);
    if (isHashMatch)
        j["IsHashMatch"] = true;
    if (isForced)
        j["IsForced"] = true;
    if (isHearingImpaired)
        j["IsHearingImpaired"] = true;
    putIf(j, "Language", language);
    return j;
}

}  // namespace api
