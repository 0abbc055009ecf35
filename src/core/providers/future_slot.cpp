#include "core/providers/future_slot.h"

#include "core/api/api_exception.h"
#include "core/providers/cancellation.h"

AsyncSlotBase::AsyncSlotBase(ErrorReporter report, QObject* parent)
    : NotifierBase(parent), _report(std::move(report)) {}

AsyncSlotBase::~AsyncSlotBase() {
    // A build that the stop resumes at once must find itself stale.
    ++_generation;
    _cancel.request_stop();
}

QString AsyncSlotBase::errorText() const {
    const std::exception_ptr error = currentError();
    if (!error) {
        return QString();
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

void AsyncSlotBase::rebuild() {
    std::stop_source previous = std::exchange(_cancel, std::stop_source());
    const quint64 generation = ++_generation;
    // The generation moves first: a build the stop resumes at once is stale.
    previous.request_stop();
    if (!isCurrent(generation)) {
        return;  // something the stop woke up has rebuilt already
    }
    enterLoading();
    startBuild(generation, _cancel.get_token());
}

bool AsyncSlotBase::isCancellation(const std::stop_token& cancel, const std::exception_ptr& error) {
    return ::isCancellation(error, cancel);
}

void AsyncSlotBase::report(const std::exception_ptr& error) const {
    if (_report) {
        _report(error);
    }
}

#include "moc_future_slot.cpp"
