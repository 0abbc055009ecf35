/*
 * Reads the public user entries and the public system information key by key; neither record has a
 * written form here.
 */
#include "core/api/models/media_item_public_info.h"
#include "core/api/models/model_json.h"

namespace api {

PublicUser PublicUser::fromJson(json::Object o) {
    PublicUser u;
    u.id = JsonRead::sOrEmpty(o, "Id");
    u.name = JsonRead::sOrEmpty(o, "Name");
    u.hasPassword = JsonRead::bFalse(o, "HasPassword");
    u.primaryImageTag = JsonRead::s(o, "PrimaryImageTag");
    JsonRead::s(o, "ServerId");  // checked, not kept
    return u;
}

PublicSystemInfo PublicSystemInfo::fromJson(json::Object o) {
    PublicSystemInfo i;
    i.id = JsonRead::sOrEmpty(o, "Id");
    i.serverName = JsonRead::sOrEmpty(o, "ServerName");
    i.version = JsonRead::sOrEmpty(o, "Version");
    // Both addresses are optional, unlike the texts above, so a caller has to handle a server that
    // reports neither.
    i.localAddress = JsonRead::s(o, "LocalAddress");
    i.wanAddress = JsonRead::s(o, "WanAddress");
    return i;
}

}  // namespace api
