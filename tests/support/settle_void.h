/*
 * Adapts tasks without a result to PendingTask<bool> through finishedTask(); settleVoid() also
 * passes a timeout to settle().
 */
#pragma once

#include <QCoro/QCoroTask>

#include "pending_task.h"

inline PendingTask<bool> settleVoid(QCoro::Task<> task, int timeoutMs = 10000) {
    return settle(finishedTask(std::move(task)), timeoutMs);
}

inline PendingTask<bool> startVoid(QCoro::Task<> task) {
    return PendingTask<bool>(finishedTask(std::move(task)));
}
