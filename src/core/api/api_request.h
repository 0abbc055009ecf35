#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cmath>
#include <concepts>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

// A page keeps one CancelSource and passes its token to every request it
// starts; closing the page calls request_stop(). Tokens are used on the UI
// thread only.
using CancelSource = std::stop_source;
using CancelToken = std::stop_token;

namespace api_detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace api_detail

// One query parameter; an absent value is sent as the bare key without "=".
struct QueryItem {
    QString key;
    std::optional<QString> value;
    bool operator==(const QueryItem&) const = default;
};

// An ordered query. add() drops absent values (the usual case); keep() sends
// an absent value as a bare key. Booleans are written "true"/"false", numbers
// in decimal, lists joined with the given separator.
class ApiQuery {
public:
    template <typename T>
    ApiQuery& add(const QString& key, const T& value) {
        if constexpr (isOptional<T>) {
            if (value)
                add(key, *value);
        } else {
            _items.append({key, text(value)});
        }
        return *this;
    }
    // An empty list is dropped like an absent value.
    ApiQuery& add(const QString& key, const QStringList& list, const QString& separator) {
        if (!list.isEmpty())
            _items.append({key, list.join(separator)});
        return *this;
    }
    ApiQuery& add(const QString& key, const std::optional<QStringList>& list,
                  const QString& separator) {
        if (list)
            add(key, *list, separator);
        return *this;
    }
    template <typename T>
    ApiQuery& keep(const QString& key, const std::optional<T>& value) {
        if (value) {
            add(key, *value);
        } else {
            _items.append({key, std::nullopt});
        }
        return *this;
    }

    const QList<QueryItem>& items() const { return _items; }
    bool isEmpty() const { return _items.isEmpty(); }
    // The value of the first item with this key (none when missing or bare).
    std::optional<QString> value(const QString& key) const;
    // Form-encoded ("a=1&b&c=x%20y"), in insertion order.
    QByteArray encoded() const;

    bool operator==(const ApiQuery&) const = default;

private:
    template <typename T>
    static constexpr bool isOptional = api_detail::IsOptional<std::remove_cvref_t<T>>::value;

    static QString text(const QString& v) { return v; }
    static QString text(const char* v) { return QString::fromUtf8(v); }
    static QString text(QLatin1String v) { return QString(v); }
    static QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) static QString text(T v) { return QString::number(v); }
    static QString text(double v) {
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }

    QList<QueryItem> _items;
};

// One request as the request groups describe it. The client adds the
// authorisation and Accept headers itself. The request groups make theirs
// with the factories below, so a request's shape is set in one place.
struct ApiRequest {
    static ApiRequest get(QString path, ApiQuery query = {}, CancelToken cancel = {});
    static ApiRequest make(QByteArray method, QString path, ApiQuery query = {},
                           CancelToken cancel = {});
    // A body sent as it stands, with its content type.
    static ApiRequest withBody(QByteArray method, QString path, QByteArray body,
                               QByteArray contentType = "application/json");
    // A JSON body, in the member order of the document.
    static ApiRequest withJson(QByteArray method, QString path, const nlohmann::ordered_json& body);

    QByteArray method = "GET";
    // Begins with "/" and is appended to the base address; an absolute
    // "http(s)://" address is used as it stands (a redirect's target).
    QString path;
    ApiQuery query;
    std::optional<QByteArray> body;
    QByteArray contentType = "application/json";
    QList<std::pair<QByteArray, QByteArray>> headers;
    CancelToken cancel;
    // Sent even while the client is in maintenance mode (the stop report of a
    // player window); a reply other than 503 then ends the mode.
    bool allowDuringMaintenance = false;
    // False for a command that must not act twice (a remote NextTrack, a
    // password change): it reaches the server at most once per send. It goes
    // over a connection of its own with a body the network stack cannot
    // rewind, so a connection lost after the request went out ends in a
    // failure instead of a silent re-send; and after a failure in which it
    // may have reached the server it is not retried. A connect time-out
    // never reached it.
    bool idempotent = true;
    // Every status is a reply, 500 and above too: no error hook (so a 503
    // does not start maintenance mode) and no retry of the status. A 401
    // still fails, as for every request.
    bool acceptAnyStatus = false;
    // A 401 reply calls the client's onUnauthorized hook. The sign-in, the
    // token check and the sign-out turn it off: a 401 is their own answer.
    bool reportsRefusedToken = true;
    // Retries made so far; travels with the request through every re-send.
    int retryCount = 0;
};

// A reply with a status below 500 (401 excepted), handed to the caller
// without a test of its status.
struct ApiResponse {
    int statusCode = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QUrl url;
    // The retries it took; 0 when the first send got it.
    int retryCount = 0;

    // The first value of a header, names compared case-insensitively.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // True when the reply declares a JSON content type.
    bool isJson() const;
    QString text() const { return QString::fromUtf8(body); }
};
