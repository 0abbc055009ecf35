/*
 * Turns error kinds into names and back through one table, and composes an exception's text once,
 * when it is constructed.
 */
#include "core/api/api_exception.h"

#include <array>
#include <utility>

namespace {

// Both lookups read this table. A new kind needs a row and a larger size: without the row its name
// reads "unknown", and a size raised without a row leaves an entry with a null name.
constexpr std::array<std::pair<NetworkErrorType, const char*>, 14> kNames{{
    {NetworkErrorType::accountDisabled, "accountDisabled"},
    {NetworkErrorType::badRequest, "badRequest"},
    {NetworkErrorType::badResponse, "badResponse"},
    {NetworkErrorType::badResponseHtml, "badResponseHtml"},
    {NetworkErrorType::cancelled, "cancelled"},
    {NetworkErrorType::endpointNotFound, "endpointNotFound"},
    {NetworkErrorType::invalidCredentials, "invalidCredentials"},
    {NetworkErrorType::maintenance, "maintenance"},
    {NetworkErrorType::networkUnavailable, "networkUnavailable"},
    {NetworkErrorType::permissionDenied, "permissionDenied"},
    {NetworkErrorType::requestFailed, "requestFailed"},
    {NetworkErrorType::serverError, "serverError"},
    {NetworkErrorType::timeout, "timeout"},
    {NetworkErrorType::unknown, "unknown"},
}};

}  // namespace

QString networkErrorTypeName(NetworkErrorType type) {
    for (const auto& [value, name] : kNames) {
        if (value == type)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("unknown");
}

// The match is exact and case-sensitive: "timeout" gives a kind, "Timeout" gives none.
std::optional<NetworkErrorType> networkErrorTypeFromName(const QString& name) {
    for (const auto& [value, text] : kNames) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

ApiException::ApiException(QString message, QString detail, std::optional<int> statusCode,
                           std::optional<QString> serverMessage,
                           std::optional<NetworkErrorType> type)
    : _message(std::move(message)),
      _detail(std::move(detail)),
      _statusCode(statusCode),
      _serverMessage(std::move(serverMessage)),
      _type(type) {
    // Built in the body, once the members toString() reads are set. Keeping the string in the
    // object lets what() return a pointer that stays valid as long as the exception is unchanged
    // and alive.
    _what = toString().toStdString();
}

// A requestFailed with status 404 starts "ApiException(requestFailed, 404): "; without a type and
// status it starts "ApiException(unknown, null): ".
QString ApiException::toString() const {
    QString status = _statusCode ? QString::number(*_statusCode) : QStringLiteral("null");
    return QStringLiteral("ApiException(") + networkErrorTypeName(kind()) + QStringLiteral(", ") +
           status + QStringLiteral("): ") + _message;
}
