/*
 * Tells cancelled work from real failures: a stopped token decides at once, otherwise the
 * exception is rethrown to inspect its type.
 */
#include "core/providers/cancellation.h"

#include "core/api/api_exception.h"
#include "core/api/http_failure.h"

bool isCancellation(const std::exception_ptr& error, const std::stop_token& cancel) {
    if (cancel.stop_requested()) {
        return true;
    }
    // std::rethrow_exception must not be given a null pointer.
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.kind() == NetworkErrorType::cancelled;
    } catch (const HttpFailure& failure) {
        return failure.kind == HttpFailureKind::cancel;
    } catch (...) {
    }
    return false;
}
