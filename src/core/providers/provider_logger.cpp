/*
 * Reduces a provider's failure to one logged line, leaving cancellations out; the text comes from
 * rethrowing the exception_ptr, since it gives no direct access to the exception.
 */
#include "core/providers/provider_logger.h"

#include "core/logging/app_logger.h"
#include "core/providers/cancellation.h"

void ProviderLogger::operator()(const QString& providerName, std::exception_ptr error) const {
    if (isCancellation(error)) {
        return;
    }
    AppLogger::general().error(
        QStringLiteral("Provider ") + providerName + QStringLiteral(" failed"), describe(error));
}

QString ProviderLogger::describe(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
    if (!error) {
        return QStringLiteral("unknown error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}
