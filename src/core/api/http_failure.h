#pragma once

#include <QNetworkReply>
#include <QString>
#include <optional>

#include "core/api/api_request.h"

// How a transfer failed, in the HTTP client's own terms. The client's error
// mapping turns these into ApiException kinds; the retry policy decides on
// them.
enum class HttpFailureKind {
    connectTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    other,
};

QString httpFailureKindName(HttpFailureKind kind);

// A failed transfer: its kind, the request as last sent, the reply when
// there was one (bad responses), the underlying error and the client's own
// description.
struct HttpFailure {
    HttpFailureKind kind = HttpFailureKind::other;
    ApiRequest request;
    // The full address the request went to (for logs).
    QUrl url;
    std::optional<ApiResponse> response;
    // The client's description; none when it has nothing to say.
    std::optional<QString> message;
    // Qt's error behind the failure, when the network layer reported one.
    std::optional<QNetworkReply::NetworkError> networkError;
    // The underlying error's own text (Qt's errorString()), or empty.
    QString errorText;
    // True when the underlying error is a socket or TLS-handshake error.
    bool socketError = false;
    // Retries made when this failure finally reached the caller.
    int retryCount = 0;

    std::optional<int> statusCode() const {
        return response ? std::optional<int>(response->statusCode) : std::nullopt;
    }
    // "HttpFailure [<kind>]: <message>" for logs.
    QString describe() const;
};
