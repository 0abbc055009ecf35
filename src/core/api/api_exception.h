#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>

// The kind of a failed server request. Stored and sent by name (see
// networkErrorTypeName), so the order here is free but the names are not.
enum class NetworkErrorType {
    accountDisabled,
    badRequest,
    badResponse,
    badResponseHtml,
    cancelled,
    endpointNotFound,
    invalidCredentials,
    maintenance,
    networkUnavailable,
    permissionDenied,
    requestFailed,
    serverError,
    timeout,
    unknown,
};

QString networkErrorTypeName(NetworkErrorType type);
// None for a name that is not one of the 14 kinds.
std::optional<NetworkErrorType> networkErrorTypeFromName(const QString& name);

// The one error every server call raises for HTTP and network failures.
// An immutable value; readers treat an absent type like NetworkErrorType::unknown.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message, QString detail = QString(),
                          std::optional<int> statusCode = std::nullopt,
                          std::optional<QString> serverMessage = std::nullopt,
                          std::optional<NetworkErrorType> type = std::nullopt);

    const QString& message() const { return _message; }
    // Sanitised one-line diagnostic for the log.
    const QString& detail() const { return _detail; }
    const std::optional<int>& statusCode() const { return _statusCode; }
    const std::optional<QString>& serverMessage() const { return _serverMessage; }
    const std::optional<NetworkErrorType>& type() const { return _type; }
    NetworkErrorType kind() const { return _type.value_or(NetworkErrorType::unknown); }

    // "ApiException(<kind>, <status>): <message>"; carries no detail, so it is
    // safe to show or log as it stands.
    QString toString() const;
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    QString _detail;
    std::optional<int> _statusCode;
    std::optional<QString> _serverMessage;
    std::optional<NetworkErrorType> _type;
    std::string _what;
};
