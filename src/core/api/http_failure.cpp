/*
 * Turns a failed transfer into log text, with the kind spelled like its enumerator and placed
 * before the client's message.
 */
#include "core/api/http_failure.h"

QString httpFailureKindName(HttpFailureKind kind) {
    switch (kind) {
        case HttpFailureKind::connectTimeout:
            return QStringLiteral("connectTimeout");
        case HttpFailureKind::sendTimeout:
            return QStringLiteral("sendTimeout");
        case HttpFailureKind::receiveTimeout:
            return QStringLiteral("receiveTimeout");
        case HttpFailureKind::badCertificate:
            return QStringLiteral("badCertificate");
        case HttpFailureKind::badResponse:
            return QStringLiteral("badResponse");
        case HttpFailureKind::cancel:
            return QStringLiteral("cancel");
        case HttpFailureKind::connectionError:
            return QStringLiteral("connectionError");
        case HttpFailureKind::other:
            return QStringLiteral("other");
    }
    // Reached when the value matches no enumerator, for example after a cast from an integer.
    return QStringLiteral("other");
}

// A connect timeout without a message reads "HttpFailure [connectTimeout]: null", so the text
// after the colon is not left blank.
QString HttpFailure::describe() const {
    return QStringLiteral("HttpFailure [") + httpFailureKindName(kind) + QStringLiteral("]: ") +
           message.value_or(QStringLiteral("null"));
}
