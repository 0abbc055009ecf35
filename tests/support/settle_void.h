#pragma once

#include <QCoro/QCoroTask>

#include "pending_task.h"

// PendingTask needs a value; a task of nothing settles as true.
inline QCoro::Task<bool> finishedTask(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

inline PendingTask<bool> settleVoid(QCoro::Task<> task, int timeoutMs = 10000) {
    return settle(finishedTask(std::move(task)), timeoutMs);
}

inline PendingTask<bool> startVoid(QCoro::Task<> task) {
    return PendingTask<bool>(finishedTask(std::move(task)));
}
