/*
 * Checks what ProviderLogger writes when a provider fails. The providers below fail in different
 * ways: one throws while it is created, one future ends in an error after a turn of the event
 * loop, one is cancelled and one succeeds. A test reads them through a scope and compares the
 * captured lines, which must name the provider and its error but stay silent for a cancellation.
 */
#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/providers/provider_logger.h"
#include "core/providers/provider_scope.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

// Only gives brokenProvider a type; no object of it is made, since the creation throws.
struct Value {};

std::shared_ptr<Value> makeBroken(ProviderScope&) {
    throw std::runtime_error("no settings");
}
inline const Provider<Value> brokenProvider{"brokenProvider", &makeBroken};

// Ends on a later turn of the event loop.
QCoro::Task<> nextTurn() {
    // The timer lives in the coroutine's frame, so it stays alive while the coroutine is suspended
    // on it.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

QCoro::Task<int> failLater(ProviderScope&, std::stop_token) {
    // Waiting here puts the throw on a later turn of the event loop, so the error reaches the slot
    // and not the caller of read.
    QCoro::Task<> turn = nextTurn();
    co_await std::move(turn);
    throw ApiException(QStringLiteral("请求失败"), {}, 500, std::nullopt,
                       NetworkErrorType::requestFailed);
}
inline const FutureProvider<int> failingCountsProvider{"failingCountsProvider", &failLater};

QCoro::Task<int> cancelled(ProviderScope&, std::stop_token) {
    throw ApiException(QStringLiteral("请求被取消"), {}, std::nullopt, std::nullopt,
                       NetworkErrorType::cancelled);
    // Never reached, but the co_return makes this function a coroutine. Without it the exception
    // would leave the call itself instead of ending the task.
    co_return 0;
}
inline const FutureProvider<int> cancelledProvider{"cancelledProvider", &cancelled};

QCoro::Task<int> fine(ProviderScope&, std::stop_token) {
    co_return 7;
}
inline const FutureProvider<int> fineProvider{"fineProvider", &fine};

// The logged lines without their time stamps.
QStringList failedLines(const LogCapture& log) {
    QStringList out;
    for (const QString& line : log.linesContaining(QStringLiteral(" failed"))) {
        // The time stamp stands before the first bracket, so the cut starts at the level, as in
        // "[error] ...".
        out.append(line.mid(line.indexOf(QLatin1Char('['))));
    }
    return out;
}

}  // namespace

class TestProviderLogger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aProviderWhoseCreationThrowsIsLogged() {
        LogCapture log;
        ProviderScope scope({}, ProviderLogger());
        // Logging does not swallow the failure: the reader still gets the exception.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, scope.read(brokenProvider));
        QCOMPARE(failedLines(log),
                 QStringList{"[error] [General] Provider brokenProvider failed | no settings"});
    }

    void aFutureEndingInErrorIsLogged() {
        LogCapture log;
        ProviderScope scope({}, ProviderLogger());
        auto& slot = scope.read(failingCountsProvider);
        // The read returns before the future has ended, so the test runs the event loop until the
        // error arrives.
        QTRY_VERIFY(slot.hasError());
        QCOMPARE(failedLines(log),
                 QStringList{"[error] [General] Provider failingCountsProvider failed | "
                             "ApiException(requestFailed, 500): 请求失败"});
    }

    void cancellationsAndSuccessesAreSilent() {
        LogCapture log;
        ProviderScope scope({}, ProviderLogger());
        auto& ended = scope.read(cancelledProvider);
        auto& done = scope.read(fineProvider);
        QTRY_VERIFY(!done.isLoading());
        // A cancelled future does not count as one in error.
        QVERIFY(!ended.hasError());
        // A cancellation handed to the logger directly is not logged either.
        ProviderLogger()(QStringLiteral("direct"), std::make_exception_ptr(ApiException(
                                                       QStringLiteral("x"), {}, std::nullopt,
                                                       std::nullopt, NetworkErrorType::cancelled)));
        QCOMPARE(failedLines(log), QStringList());
    }

    // A scope made without an observer logs the same way.
    void theScopeLogsByDefault() {
        LogCapture log;
        // No observer is passed here, yet the line expected below is the same as with an explicit
        // ProviderLogger.
        ProviderScope scope;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, scope.read(brokenProvider));
        QCOMPARE(failedLines(log),
                 QStringList{"[error] [General] Provider brokenProvider failed | no settings"});
    }
};

ZIRV_TEST_MAIN(TestProviderLogger, zirv_test::Setup::PathsAndLogger)
#include "tst_provider_logger.moc"
