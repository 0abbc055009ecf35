/*
 * Writes a server's facts as JSON, the three plain texts first and then the two optional
 * addresses, in insertion order.
 */
#include "core/domain/system_info.h"

#include "core/domain/domain_json.h"

namespace domain {

nlohmann::ordered_json SystemInfo::toJson() const {
    nlohmann::ordered_json j;
    j["Id"] = jsonio::u8(id);
    j["ServerName"] = jsonio::u8(serverName);
    j["Version"] = jsonio::u8(version);
    jsonio::put(j, "LocalAddress", localAddress);
    jsonio::put(j, "WanAddress", wanAddress);
    return j;
}

}  // namespace domain
