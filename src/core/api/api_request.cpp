#include "core/api/api_request.h"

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
    const QByteArray type = header("Content-Type").value_or(QByteArray()).toLower();
    const qsizetype semicolon = type.indexOf(';');
    const QByteArray mime = (semicolon < 0 ? type : type.left(semicolon)).trimmed();
    return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}
