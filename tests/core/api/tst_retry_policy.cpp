/*
 * Checks the retry rules of RetryInterceptor without any network: which failures are tried again,
 * how long the wait before a retry is, and what is returned and logged at the end. Failures are
 * built by hand, and sending again is played by a callback given to onError. In the tests of
 * repeated failures that callback calls onError itself, so the retries are nested and an outcome
 * passes back through each waiting call. Outcomes are returned as values holding either a reply or
 * a failure.
 */
#include <QTest>

#include "core/api/retry_policy.h"
#include "core/logging/app_logger.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_clock.h"
#include "support/test_main.h"

// Lets QTest keep the enum in a table column and fetch it again.
Q_DECLARE_METATYPE(HttpFailureKind)

namespace {

// Builds a failure as the client would report it. A status of 0 means that no reply was received,
// so response stays empty. The path is fixed because the log checks look for it.
HttpFailure failure(HttpFailureKind kind, int status = 0, bool socketError = false) {
    HttpFailure f;
    f.kind = kind;
    f.request.path = QStringLiteral("/Users/u/Items");
    if (status) {
        ApiResponse r;
        r.statusCode = status;
        f.response = r;
    }
    f.socketError = socketError;
    f.message = QStringLiteral("failed");
    return f;
}

}  // namespace

// The one clock is shared by all tests and is not set back between them, so no test may rely on
// its absolute time.
class TestRetryPolicy : public QObject {
    Q_OBJECT

    TestClock _clock;

private Q_SLOTS:

    // retryCount is the number of retries already made, and skip is the answer of the skipRetry
    // option.
    void decides_data() {
        QTest::addColumn<HttpFailureKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("socketError");
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("retried");
        using K = HttpFailureKind;
        QTest::newRow("connect timeout") << K::connectTimeout << 0 << false << 0 << false << true;
        // After two retries a third is still allowed; the row with a count of 3 shows that the
        // default limit is then reached.
        QTest::newRow("send timeout") << K::sendTimeout << 0 << false << 2 << false << true;
        QTest::newRow("receive timeout") << K::receiveTimeout << 0 << false << 0 << false << true;
        QTest::newRow("third retry was the last")
            << K::receiveTimeout << 0 << false << 3 << false << false;
        QTest::newRow("bad certificate") << K::badCertificate << 0 << false << 0 << false << false;
        QTest::newRow("cancel") << K::cancel << 0 << false << 0 << false << false;
        // A refused connection is final, unlike the connect timeout above and the socket error
        // further down.
        QTest::newRow("connection refused")
            << K::connectionError << 0 << false << 0 << false << false;
        // These statuses are worth another try. The loop after this one shows that a 5xx status
        // alone is not enough: 500, 501 and 505 are final.
        for (int s : {408, 429, 502, 503, 504}) {
            QTest::newRow(qPrintable(QString::number(s)))
                << K::badResponse << s << false << 0 << false << true;
        }
        for (int s : {500, 501, 505}) {
            QTest::newRow(qPrintable(QString::number(s)))
                << K::badResponse << s << false << 0 << false << false;
        }
        // Without a reply there is no status to judge by, so the failure is final.
        QTest::newRow("bad response without status")
            << K::badResponse << 0 << false << 0 << false << false;
        // skipRetry can turn down a status that would otherwise be retried, such as 503. It has no
        // say over timeouts, as the next row shows.
        QTest::newRow("503 vetoed") << K::badResponse << 503 << false << 0 << true << false;
        QTest::newRow("veto ignores timeouts")
            << K::connectTimeout << 0 << false << 0 << true << true;
        // Failures of kind other are retried only if they came from the socket; the row below
        // differs in that flag and in the count.
        QTest::newRow("socket error") << K::other << 0 << true << 1 << false << true;
        QTest::newRow("other error") << K::other << 0 << false << 0 << false << false;
    }
    void decides() {
        QFETCH(HttpFailureKind, kind);
        QFETCH(int, status);
        QFETCH(bool, socketError);
        QFETCH(int, retryCount);
        QFETCH(bool, skip);
        QFETCH(bool, retried);
        RetryOptions options;
        // Gives the same answer for any status, so the skip column alone decides.
        options.skipRetry = [skip](int) { return skip; };
        ScriptedRandom random;
        RetryInterceptor policy(options, _clock, random, AppLogger::emby());
        QCOMPARE(policy.shouldRetry(failure(kind, status, socketError), retryCount), retried);
    }

    // A command that must not act twice is tried again only when it cannot
    // have reached the server.
    void aCommandIsRetriedOnlyWhenItNeverWentOut_data() {
        // Four of these five failures are retried for an ordinary request; here only the connect
        // timeout still is.
        QTest::addColumn<HttpFailureKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("socketError");
        QTest::addColumn<bool>("retried");
        using K = HttpFailureKind;
        QTest::newRow("connect timeout") << K::connectTimeout << 0 << false << true;
        // A send timeout may strike when part of the command is already out, so it counts as
        // possibly delivered.
        QTest::newRow("send timeout") << K::sendTimeout << 0 << false << false;
        QTest::newRow("receive timeout") << K::receiveTimeout << 0 << false << false;
        // A 502 comes from something that answered, so the command may already have been carried
        // out behind it.
        QTest::newRow("502") << K::badResponse << 502 << false << false;
        QTest::newRow("connection lost") << K::other << 0 << true << false;
    }
    void aCommandIsRetriedOnlyWhenItNeverWentOut() {
        QFETCH(HttpFailureKind, kind);
        QFETCH(int, status);
        QFETCH(bool, socketError);
        QFETCH(bool, retried);
        ScriptedRandom random;
        RetryInterceptor policy(RetryOptions{}, _clock, random, AppLogger::emby());
        HttpFailure f = failure(kind, status, socketError);
        // The flag that sets this test apart from decides, where failures keep its default value.
        f.request.idempotent = false;
        QCOMPARE(policy.shouldRetry(f, 0), retried);
    }

    // The rows fit a wait of 1000 ms doubled per retry, capped at 10000 and then raised by up to
    // 30 percent. For a count of 1 and a random value of 0.5 that is 2000 * 1.15 = 2300.
    void backOff_data() {
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<double>("random");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("first, no jitter") << 0 << 0.0 << qint64(1000);
        // 1000 * (1 + 0.3 * 0.9999) is 1299.97, so the result must be rounded and not cut off to
        // give 1300.
        QTest::newRow("first, most jitter") << 0 << 0.9999 << qint64(1300);
        QTest::newRow("second") << 1 << 0.5 << qint64(2300);
        QTest::newRow("third") << 2 << 0.9999 << qint64(5200);
        // 1000 * 16 would be 16000, which the cap brings down to 10000.
        QTest::newRow("fourth reaches the cap") << 4 << 0.0 << qint64(10000);
        // The jitter is added after the cap, so a wait can exceed 10000 and come close to 13000.
        QTest::newRow("capped, with jitter") << 6 << 0.9999 << qint64(13000);
    }
    void backOff() {
        QFETCH(int, retryCount);
        QFETCH(double, random);
        QFETCH(qint64, delayMs);
        // A random source that yields the value of the row, which makes the jitter exact.
        ScriptedRandom source(random);
        RetryInterceptor policy(RetryOptions{}, _clock, source, AppLogger::emby());
        QCOMPARE(policy.calculateDelay(retryCount).count(), delayMs);
    }

    // Every send fails with 502, so the chain runs until the limit: the first failure, then
    // re-sends numbered 1, 2 and 3.
    void givesUpAfterThreeRetries() {
        ScriptedRandom random;
        auto policy =
            std::make_shared<RetryInterceptor>(RetryOptions{}, _clock, random, AppLogger::emby());
        QList<int> counts;
        // The re-send passes the policy again, as the client's chain does.
        std::function<QCoro::Task<HttpOutcome>(ApiRequest)> resend;
        // Captures by reference, itself included, so that it can hand itself on. It has to stay
        // alive until the pending task has settled.
        resend = [&](ApiRequest r) -> QCoro::Task<HttpOutcome> {
            counts.append(r.retryCount);
            HttpFailure f = failure(HttpFailureKind::badResponse, 502);
            // The new failure takes over the request as re-sent, with its retryCount. With a fresh
            // request the count would start again and the chain would not end.
            f.request = r;
            return policy->onError(f, resend);
        };
        LogCapture log;
        auto pending = settle(policy->onError(failure(HttpFailureKind::badResponse, 502), resend));
        // Giving up is not an exception: the last failure comes back as the value of the task.
        QVERIFY(!pending.failed());
        const HttpFailure& last = std::get<HttpFailure>(pending.value());
        QCOMPARE(last.retryCount, 3);
        QCOMPARE(counts, (QList<int>{1, 2, 3}));
        const QStringList lines = log.lines();
        // One line for each of the three retries, one saying that the request cannot be retried,
        // and one saying that all retries failed.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[3].endsWith("请求不可重试: /Users/u/Items (502)"));
        // The final error is logged once, although three nested calls receive the same failure.
        QVERIFY(lines[4].endsWith("[error] [Emby] 重试全部失败: /Users/u/Items"));
    }

    // The reply passes back through every retry still waiting on it.
    void aRecoveryIsLoggedOnce() {
        ScriptedRandom random;
        auto policy =
            std::make_shared<RetryInterceptor>(RetryOptions{}, _clock, random, AppLogger::emby());
        std::function<QCoro::Task<HttpOutcome>(ApiRequest)> resend;
        resend = [&](ApiRequest r) -> QCoro::Task<HttpOutcome> {
            // Re-sends 1 and 2 fail and the third gets a reply. With the failure that starts the
            // chain that makes three failures, hence the three lines counted below.
            if (r.retryCount < 3) {
                HttpFailure f = failure(HttpFailureKind::badResponse, 502);
                f.request = r;
                return policy->onError(f, resend);
            }
            // The reply is passed as a parameter, which the coroutine keeps in its own frame. A
            // capture would die with this temporary lambda before the task is awaited.
            return [](ApiResponse reply) -> QCoro::Task<HttpOutcome> {
                co_return reply;
            }(ApiResponse{200});
        };
        LogCapture log;
        auto pending = settle(policy->onError(failure(HttpFailureKind::badResponse, 502), resend));
        QVERIFY(std::holds_alternative<ApiResponse>(pending.value()));
        QCOMPARE(log.linesContaining("请求失败，").size(), 3);
        const QStringList recovered = log.linesContaining("重试成功");
        // Three calls see the reply pass through, but the success is reported once.
        QCOMPARE(recovered.size(), 1);
        QVERIFY(recovered[0].endsWith("[info ] [Emby] 重试成功: /Users/u/Items"));
        QVERIFY(log.linesContaining("重试全部失败").isEmpty());
    }

    // An exception thrown while sending again must not escape from onError. It is turned into a
    // failure of kind other with the text of the exception.
    void anExceptionOfTheResendBecomesAFailure() {
        ScriptedRandom random;
        auto policy =
            std::make_shared<RetryInterceptor>(RetryOptions{}, _clock, random, AppLogger::emby());
        auto resend = [](ApiRequest) -> QCoro::Task<HttpOutcome> {
            throw std::runtime_error("boom");
            // Not reached, but co_return makes the lambda a coroutine. The exception is thus kept
            // in the task and appears when it is awaited, not at the call.
            co_return HttpOutcome{};
        };
        auto pending = settle(policy->onError(failure(HttpFailureKind::receiveTimeout), resend));
        QVERIFY(!pending.failed());
        const HttpFailure& f = std::get<HttpFailure>(pending.value());
        QCOMPARE(f.kind, HttpFailureKind::other);
        QCOMPARE(f.message, QStringLiteral("boom"));
        // The first retry was made and is counted. A failure of kind other without a socket error
        // is final, so no second one follows.
        QCOMPARE(f.retryCount, 1);
    }

    void notRetriedLogsTheKind() {
        ScriptedRandom random;
        auto policy =
            std::make_shared<RetryInterceptor>(RetryOptions{}, _clock, random, AppLogger::emby());
        LogCapture log;
        // The callback would return a reply, so getting a failure back shows that the request was
        // not sent again.
        auto pending = settle(policy->onError(
            failure(HttpFailureKind::badCertificate),
            [](ApiRequest) -> QCoro::Task<HttpOutcome> { co_return ApiResponse{}; }));
        QVERIFY(std::holds_alternative<HttpFailure>(pending.value()));
        // A single line: with no retry made, the message about all retries having failed does not
        // appear.
        QCOMPARE(log.lines().size(), 1);
        // Without a status the parentheses hold the name of the kind, where a reply would give a
        // number such as 502.
        QVERIFY(log.lines()[0].endsWith("请求不可重试: /Users/u/Items (badCertificate)"));
    }
};

// The logger is set up as well, since the tests compare complete log lines.
ZIRV_TEST_MAIN(TestRetryPolicy, zirv_test::Setup::PathsAndLogger)
#include "tst_retry_policy.moc"
