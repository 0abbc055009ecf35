#include "core/api/emby_api_host.h"

#include "core/api/reply_read.h"
#include "core/utils/json_parse.h"

// The host's reading of reply bodies, apart from its network code: the one
// place the request groups' readers are run from. Nothing of the host is
// touched once a body is handed to the worker (the host may be gone by then).

QCoro::Task<void> EmbyApiHost::readObject(const ApiResponse& response,
                                          std::function<void(const json::Object&)> step,
                                          bool warnOnOtherType) const {
    // The kind of a body that is not an object, for the warning; empty for an object.
    QString otherType;
    bool read = false;
    if (response.isJson() && !response.body.trimmed().isEmpty()) {
        try {
            auto parsing = JsonRead::parseInBackground(response.body, [&step](json::Element root) {
                if (root.is_object()) {
                    step(json::Object(root.get_object()));
                    return QString();
                }
                step(JsonRead::emptyObject());
                return JsonRead::typeName(root);
            });
            otherType = co_await std::move(parsing);
            read = true;
        } catch (const JsonParseError&) {
            otherType = QStringLiteral("String");
        }
    } else {
        otherType = bodyTypeName(response);
    }
    if (!read)
        step(JsonRead::emptyObject());
    if (!otherType.isEmpty() && warnOnOtherType)
        warnUnexpectedType(otherType);
}

QCoro::Task<void> EmbyApiHost::readArray(const ApiResponse& response,
                                         std::function<void(const json::Array&)> step) const {
    if (response.isJson() && !response.body.trimmed().isEmpty()) {
        try {
            auto parsing = JsonRead::parseInBackground(response.body, [&step](json::Element root) {
                step(root.is_array() ? json::Array(root.get_array()) : JsonRead::emptyArray());
                return true;
            });
            co_await std::move(parsing);
            co_return;
        } catch (const JsonParseError&) {
        }
    }
    step(JsonRead::emptyArray());
}

std::optional<QString> EmbyApiHost::extract503Message(const std::optional<ApiResponse>& response) {
    if (!response)
        return std::nullopt;
    if (!response->isJson())
        return response->text();
    try {
        return JsonRead::parse(response->body, [](json::Element root) -> std::optional<QString> {
            if (!root.is_object())
                return std::nullopt;
            return reply::text(json::Object(root.get_object()), "Message");
        });
    } catch (const JsonParseError&) {
        // Declared JSON but is not: the text is all the server said.
        return response->text();
    }
}

QString EmbyApiHost::bodyTypeName(const ApiResponse& response) {
    if (!response.isJson())
        return QStringLiteral("String");
    if (response.body.trimmed().isEmpty())
        return QStringLiteral("Null");
    try {
        return JsonRead::parse(response.body,
                               [](json::Element root) { return JsonRead::typeName(root); });
    } catch (const JsonParseError&) {
        return QStringLiteral("String");
    }
}
