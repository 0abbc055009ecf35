/*
 * Reads a sign-in reply in two layers: the result takes its token, then hands the nested user
 * object to the user's own reader.
 */
#include "core/api/models/auth_models.h"
#include "core/api/models/model_json.h"

namespace api {

ServerUser ServerUser::fromJson(json::Object o) {
    ServerUser u;
    u.id = JsonRead::sOrEmpty(o, "Id");
    u.name = JsonRead::sOrEmpty(o, "Name");
    // Without a "Policy" object the flag keeps its default, false.
    if (auto policy = JsonRead::m(o, "Policy"))
        u.isAdministrator = JsonRead::bFalse(*policy, "IsAdministrator");
    JsonRead::s(o, "PrimaryImageTag");  // checked, not kept
    return u;
}

AuthResult AuthResult::fromJson(json::Object o) {
    AuthResult r;
    r.accessToken = JsonRead::sOrEmpty(o, "AccessToken");
    r.user = ServerUser::fromJson(JsonRead::mOrEmpty(o, "User"));
    JsonRead::s(o, "ServerId");  // checked, not kept
    return r;
}

}  // namespace api
