#pragma once

#include <QString>
#include <exception>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"

// Starts work nobody waits for; a failure is logged instead of reaching the
// event loop, at `level` (an error unless the caller knows the work may fail
// without harm, such as a cache write whose row is fetched again next time).
inline void fireAndForget(QCoro::Task<> task, Logger& logger, QString what,
                          LogLevel level = LogLevel::Error) {
    [](QCoro::Task<> work, Logger* log, QString label, LogLevel at) -> QCoro::Task<> {
        try {
            co_await std::move(work);
        } catch (const std::exception& error) {
            log->log(at, label, error);
        } catch (...) {
            log->log(at, label, QStringLiteral("unknown error"));
        }
    }(std::move(task), &logger, std::move(what), level);
}
