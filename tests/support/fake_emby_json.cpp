// The fake server's JSON: request and reply bodies, the session list and the
// canned replies (apart from the rest, so that only this file parses nlohmann).
#include <QCryptographicHash>
#include <QDateTime>

#include "core/foundation/ordered_json.h"
#include "fake_emby_server.h"

// --- RecordedRequest ---------------------------------------------------------

nlohmann::ordered_json RecordedRequest::jsonBody() const {
    // Throws nlohmann's parse_error when the body is empty or not JSON, so call it for requests
    // that must carry JSON.
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
}

// --- FakeSession -------------------------------------------------------------

nlohmann::ordered_json FakeSession::toJson() const {
    auto str = [](const QString& v) { return v.toStdString(); };
    // ordered_json keeps keys in the order they are added, so the order of these entries and of
    // the assignments below is the order in the reply.
    nlohmann::ordered_json j = {
        {"PlayState",
         {{"CanSeek", false},
          {"IsPaused", false},
          {"IsMuted", false},
          {"RepeatMode", "RepeatNone"}}},
        {"AdditionalUsers", nlohmann::ordered_json::array()},
        {"RemoteEndPoint", "127.0.0.1"},
        {"Protocol", "HTTP/1.1"},
        {"PlayableMediaTypes", nlohmann::ordered_json::array()},
        {"PlaylistIndex", 0},
        {"PlaylistLength", 0},
        {"Id", str(id)},
        {"ServerId", "fake-server-id"},
    };
    // A session without a user has no UserId key at all, rather than an empty one.
    if (!userId.isEmpty())
        j["UserId"] = str(userId);
    j["Client"] = str(client);
    j["LastActivityDate"] = str(lastActivityDate);
    j["DeviceName"] = str(deviceName);
    j["DeviceId"] = str(deviceId);
    j["ApplicationVersion"] = str(applicationVersion);
    j["SupportedCommands"] = nlohmann::ordered_json::array();
    j["SupportsRemoteControl"] = false;
    return j;
}

// --- FakeReply ---------------------------------------------------------------

FakeReply FakeReply::json(int status, const nlohmann::ordered_json& body) {
    const std::string text = body.dump();
    // The length is passed along, so the body does not depend on a terminating zero, and
    // QByteArray copies the bytes before text goes away.
    return raw(status, QByteArray(text.data(), qsizetype(text.size())),
               "application/json; charset=utf-8");
}

FakeReply FakeReply::cutOffReply() {
    // The nested braces make an object, {"Items":[]}, of 12 bytes. With cutOff set, writeReply
    // announces 112 bytes, sends these 12 and aborts.
    FakeReply r = json(200, {{"Items", nlohmann::ordered_json::array()}});
    r.cutOff = true;
    return r;
}

// --- FakeRoute ---------------------------------------------------------------

FakeRoute& FakeRoute::reply(int status, const nlohmann::ordered_json& body) {
    return reply(FakeReply::json(status, body));
}

// --- FakeEmbyServer -----------------------------------------------------------

void FakeEmbyServer::noteSession(const RecordedRequest& request, const FakeReply& reply) {
    const QMap<QString, QString> fields = request.authorization();
    const QString deviceId = fields.value(QStringLiteral("DeviceId"));
    // Without a device id there is nothing to key the session by, and a refused request, such as a
    // failed sign-in, must not create or refresh one.
    if (deviceId.isEmpty() || reply.status >= 400)
        return;
    QString userId = fields.value(QStringLiteral("UserId"));
    // At sign-in the client may not know its user id yet, so it is taken from the reply that is
    // about to be sent.
    if (userId.isEmpty() && request.path().compare(QLatin1String("/emby/Users/AuthenticateByName"),
                                                   Qt::CaseInsensitive) == 0) {
        // The last argument turns exceptions off: a scripted body that is not JSON gives a
        // discarded value, which fails the is_object() test below.
        const auto body = nlohmann::ordered_json::parse(
            reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
        // A missing Id defaults to null here, so is_string() is false and the user id stays empty
        // instead of get() throwing.
        if (body.is_object() && body.contains("User") && body["User"].is_object() &&
            body["User"].value("Id", nlohmann::ordered_json()).is_string()) {
            userId = QString::fromStdString(body["User"]["Id"].get<std::string>());
        }
    }
    FakeSession* session = nullptr;
    for (FakeSession& s : _sessions) {
        if (s.deviceId == deviceId)
            session = &s;
    }
    if (!session) {
        FakeSession fresh;
        // The id is derived from the device id alone, so a device gets the same 32 hex digits
        // again after reset() has cleared the sessions.
        fresh.id = QString::fromLatin1(
            QCryptographicHash::hash(deviceId.toUtf8(), QCryptographicHash::Md5).toHex());
        fresh.deviceId = deviceId;
        _sessions.append(fresh);
        // Taken after the append, since growing the list may move its elements.
        session = &_sessions.last();
    }
    session->deviceName = fields.value(QStringLiteral("Device"));
    session->client = fields.value(QStringLiteral("Client"));
    session->applicationVersion = fields.value(QStringLiteral("Version"));
    // A request that names no user keeps the one learnt earlier, for example at sign-in.
    if (!userId.isEmpty())
        session->userId = userId;
    // Milliseconds plus four literal zeros give seven decimals: 123 ms ends in ".1230000Z".
    session->lastActivityDate =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z"));
}

FakeReply FakeEmbyServer::sessionList() const {
    // Starting from array() makes an empty session list come out as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FakeSession& s : _sessions)
        list.push_back(s.toJson());
    return FakeReply::json(200, list);
}

// --- canned replies ----------------------------------------------------------

namespace emby_replies {

nlohmann::ordered_json publicSystemInfo(const QString& serverId) {
    // LocalAddress is a fixed text and does not follow the port the server got; tests reach the
    // server through url().
    return {
        {"LocalAddress", "http://127.0.0.1:8096"},
        {"ServerName", "Fake Emby"},
        {"Version", "4.8.0.0"},
        {"Id", serverId.toStdString()},
    };
}

FakeReply publicSystemInfoReply(const QString& serverId) {
    return FakeReply::json(200, publicSystemInfo(serverId));
}

FakeReply unauthorized() {
    // handleRequest sends this for a revoked token; its 401 also keeps noteSession from touching
    // the session.
    return FakeReply::text(401, QStringLiteral("Access token is invalid or expired."));
}

FakeReply maintenance(const QString& message) {
    return FakeReply::json(503, {{"Message", message.toStdString()}});
}

}  // namespace emby_replies
