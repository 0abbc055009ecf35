/*
 * Turns a failed request into a short kind name and publishes it, marking the app offline on the
 * way. Cancelled requests are filtered out first and change nothing.
 */
#include "core/providers/network_error_notifier.h"

#include "core/api/api_exception.h"
#include "core/api/http_failure.h"
#include "core/providers/cancellation.h"

namespace {

QString kindOfFailure(const HttpFailure& failure) {
    switch (failure.kind) {
        case HttpFailureKind::connectTimeout:
            return QStringLiteral("networkUnavailable");
        case HttpFailureKind::sendTimeout:
        case HttpFailureKind::receiveTimeout:
            return QStringLiteral("timeout");
        case HttpFailureKind::badCertificate:
            return QStringLiteral("unknown");
        case HttpFailureKind::badResponse: {
            const std::optional<int> status = failure.statusCode();
            // 503 has to be tested before the general range: 503 gives "maintenance", 502 gives
            // "serverError", and 404 or a missing status gives "networkUnavailable".
            if (status == 503) {
                return QStringLiteral("maintenance");
            }
            if (status && *status >= 500) {
                return QStringLiteral("serverError");
            }
            return QStringLiteral("networkUnavailable");
        }
        case HttpFailureKind::cancel:
            return QStringLiteral("cancelled");
        case HttpFailureKind::connectionError:
            return QStringLiteral("networkUnavailable");
        case HttpFailureKind::other:
            break;
    }
    // Failures of kind other end up here, and only a socket error among them counts as a network
    // problem.
    return failure.socketError ? QStringLiteral("networkUnavailable") : QStringLiteral("unknown");
}

}  // namespace

void ConnectivityNotifier::setOffline() {
    setState(ConnectivityState{false});
}

void ConnectivityNotifier::setOnline() {
    setState(ConnectivityState{true});
}

NetworkErrorNotifier::NetworkErrorNotifier(ConnectivityNotifier& connectivity, QObject* parent)
    : Notifier(parent), _connectivity(connectivity) {}

// The empty state in between separates two failures of the same kind, so a second "timeout" does
// not directly follow an equal state.
void NetworkErrorNotifier::emit(const QString& kind) {
    setState(NetworkErrorState{});
    setState(NetworkErrorState{kind});
    Q_EMIT posted(kind);
}

void NetworkErrorNotifier::emitError(const std::exception_ptr& error,
                                     const std::stop_token& cancel) {
    if (isCancellation(error, cancel)) {
        return;
    }
    // Offline is set before the kind is published, so a listener to posted already finds the
    // connectivity updated. This holds for server errors too.
    _connectivity.setOffline();
    emit(kindOf(error));
}

// Rethrowing is how the type of the held exception is found. A null pointer must not be rethrown,
// so it is answered beforehand.
QString NetworkErrorNotifier::kindOf(const std::exception_ptr& error) {
    if (!error) {
        return QStringLiteral("unknown");
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        // A type carried by the exception wins over its status code; the 503 test serves only
        // exceptions without one.
        if (e.type()) {
            return networkErrorTypeName(*e.type());
        }
        return e.statusCode() == 503 ? QStringLiteral("maintenance") : QStringLiteral("unknown");
    } catch (const HttpFailure& failure) {
        return kindOfFailure(failure);
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

#include "moc_network_error_notifier.cpp"
