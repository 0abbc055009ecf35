#pragma once

#include <QString>
#include <exception>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"

// Starts work nobody waits for; a failure is logged instead of reaching the
// event loop.
inline void fireAndForget(QCoro::Task<> task, Logger& logger, QString what) {
    [](QCoro::Task<> work, Logger* log, QString label) -> QCoro::Task<> {
        try {
            co_await std::move(work);
        } catch (const std::exception& error) {
            log->error(label, error);
        } catch (...) {
            log->error(label, QStringLiteral("unknown error"));
        }
    }(std::move(task), &logger, std::move(what));
}
