#include "core/media_server/emby_server.h"

namespace emby_server_placeholders {

ApiException notSupportedYet(const QString& request) {
    return ApiException(request + QStringLiteral(" is not supported yet"), QString(), std::nullopt,
                        std::nullopt, NetworkErrorType::requestFailed);
}

QCoro::Task<> unsupportedVoidRequest(QString request) {
    throw notSupportedYet(request);
    co_return;
}

}  // namespace emby_server_placeholders
