#pragma once

#include "core/api/api_exception.h"
#include "support/pending_task.h"

// The ApiException a request ended with; waits for it when it is still running.
// Anything else is reported, and an exception with the text "(none)" comes back,
// so the test's comparisons fail with a readable value.
template <typename T>
ApiException failure(PendingTask<T>& pending) {
    if (!pending.isDone())
        pending.wait();
    auto e = pending.template error<ApiException>();
    if (!e) {
        qWarning("expected an ApiException, got: %s", qPrintable(pending.errorText()));
        return ApiException(QStringLiteral("(none)"));
    }
    return *e;
}
