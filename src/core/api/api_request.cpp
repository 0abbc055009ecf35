/*
 * Builds requests through a chain of factories that ends in make(), writes queries as text and
 * reads reply headers.
 */
#include "core/api/api_request.h"

#include <nlohmann/json.hpp>

// The search stops at the first match, so a bare key hides a later item with the same key and a
// value.
std::optional<QString> ApiQuery::value(const QString& key) const {
    for (const QueryItem& item : _items) {
        if (item.key == key)
            return item.value;
    }
    return std::nullopt;
}

QByteArray ApiQuery::encoded() const {
    // Unreserved characters stay; everything else is percent-encoded, so
    // values holding "&", "=", "+" or "," cannot change the query's shape.
    QByteArray out;
    for (const QueryItem& item : _items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(item.key);
        // A present but empty value still gets its "=": "a=" differs from the bare "a".
        if (item.value) {
            out += '=';
            out += QUrl::toPercentEncoding(*item.value);
        }
    }
    return out;
}

std::optional<QByteArray> ApiResponse::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool ApiResponse::isJson() const {
    // "Application/JSON; charset=utf-8" becomes "application/json" here: lower case first, since
    // the comparisons below are case-sensitive, then the parameters are cut off. A reply without
    // the header ends up with an empty type and counts as not JSON.
    const QByteArray type = header("Content-Type").value_or(QByteArray()).toLower();
    const qsizetype semicolon = type.indexOf(';');
    const QByteArray mime = (semicolon < 0 ? type : type.left(semicolon)).trimmed();
    return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}

ApiRequest ApiRequest::get(QString path, ApiQuery query, CancelToken cancel) {
    return make("GET", std::move(path), std::move(query), std::move(cancel));
}

ApiRequest ApiRequest::make(QByteArray method, QString path, ApiQuery query, CancelToken cancel) {
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.query = std::move(query);
    r.cancel = std::move(cancel);
    return r;
}

ApiRequest ApiRequest::withBody(QByteArray method, QString path, QByteArray body,
                                QByteArray contentType) {
    ApiRequest r = make(std::move(method), std::move(path));
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

ApiRequest ApiRequest::withJson(QByteArray method, QString path,
                                const nlohmann::ordered_json& body) {
    // dump() throws when a string in the document is not valid UTF-8, so the failure comes before
    // any request exists.
    return withBody(std::move(method), std::move(path), QByteArray::fromStdString(body.dump()));
}
