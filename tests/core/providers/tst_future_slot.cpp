/*
 * Checks the life of one async slot: loading, data, error, rebuild and cancellation, first alone
 * and then inside a scope. ScriptedBuilds lets a test end build n by hand, in whatever order it
 * likes, while SlowRequests uses real requests that the fake server leaves unanswered, so that
 * they end by cancellation. Failures collects what a slot or scope reports. The slots keep
 * callbacks into these helpers, so the helpers are declared before the slot or scope and outlive
 * it.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/providers/future_slot.h"
#include "core/providers/provider_scope.h"
#include "scripted_builds.h"
#include "support/api_fixture.h"
#include "support/fake_emby_server.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// Points at the running test's local builds, for buildScaled() cannot capture them; init() clears
// it so that no test uses the builds of an earlier one.
ScriptedBuilds* scripted = nullptr;
int factorBuilt = 0;

// The first build gives 10, the second 20, so a product tells which factor its build has read.
std::shared_ptr<int> makeFactor(ProviderScope&) {
    return std::make_shared<int>(++factorBuilt * 10);
}
inline const Provider<int> factorProvider{"factorProvider", &makeFactor};

// Declared ahead of the provider because the two name each other: the provider takes the function,
// and the function registers its watch under the provider.
QCoro::Task<int> buildScaled(ProviderScope& scope, std::stop_token cancel);
inline const FutureProvider<int> scaledProvider{"scaledProvider", &buildScaled};

// The factor is read before the first suspension, as a build should.
QCoro::Task<int> buildScaled(ProviderScope& scope, std::stop_token cancel) {
    // Ties this provider to the factor: invalidating the factor starts a new build here.
    scope.watch(scaledProvider, {&factorProvider});
    const int factor = scope.read(factorProvider);
    QCoro::Task<int> scripted_ = scripted->start(std::move(cancel));
    const int value = co_await std::move(scripted_);
    // A scripted 2 with the first factor becomes 2 * 10 = 20.
    co_return value* factor;
}

struct Failures {
    QStringList providers;
    QStringList texts;

    // The lambda keeps a pointer to this object, which must neither move nor go while a scope can
    // still report.
    ProviderScope::Observer observer() {
        return [this](const QString& name, std::exception_ptr error) {
            providers.append(name);
            try {
                // An exception_ptr gives no access to its text, so it is thrown again and caught
                // by type. Something not derived from std::exception would leave this function.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                texts.append(QString::fromUtf8(e.what()));
            }
        };
    }
    // A slot on its own has no provider name, so its failures are filed under the fixed name
    // "slot".
    AsyncSlotBase::ErrorReporter reporter() {
        return [this](std::exception_ptr error) { observer()(QStringLiteral("slot"), error); };
    }
};

// "7" is a value, "!why" a failure with that text.
void end(ScriptedBuilds& builds, int n, const QString& outcome) {
    if (outcome.startsWith('!')) {
        builds.fail(n, outcome.mid(1));
    } else {
        builds.succeed(n, outcome.toInt());
    }
}

// A request that never gets an answer; how it ended is written down.
struct SlowRequests {
    // Not owned; the test's client has to outlive the requests, which is why the test waits for
    // them all to end.
    EmbyApi* api = nullptr;
    std::optional<CancelToken> pageToken;  // used in place of the build's own
    int started = 0;
    QList<NetworkErrorType> endings;

    std::function<QCoro::Task<int>(std::stop_token)> build() {
        return [this](std::stop_token cancel) { return send(this, std::move(cancel)); };
    }
    // A static coroutine with self as a parameter, not a coroutine lambda: parameters are copied
    // into the coroutine's frame, whereas captures live in the lambda object and are lost with it.
    static QCoro::Task<int> send(SlowRequests* self, std::stop_token cancel) {
        // Counted before the first suspension, so started is right as soon as the build has been
        // called.
        ++self->started;
        ApiRequest request;
        request.path = QStringLiteral("/Items/slow");
        // With a page token the build's own token is left out, so the request then ends through
        // the page and not through the slot.
        request.cancel = self->pageToken ? *self->pageToken : cancel;
        try {
            QCoro::Task<ApiResponse> sent = self->api->send(request);
            co_await std::move(sent);
        } catch (const ApiException& e) {
            // Noted before the rethrow, so a test can see that a request ended even when the slot
            // keeps quiet about it.
            self->endings.append(e.kind());
            throw;
        }
        co_return 1;
    }
};

}  // namespace

// QTest stores row values as QVariant, and this lets AsyncStatus be used as a data column.
Q_DECLARE_METATYPE(AsyncStatus)

class TestFutureSlot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        factorBuilt = 0;
        scripted = nullptr;
    }

    void aBuildGoesFromLoadingToData() {
        ScriptedBuilds builds;
        FutureSlot<int> slot(builds.build());
        // The first build has already started in the constructor, so the spy counts the later
        // changes only: here the one from loading to data.
        QSignalSpy spy(&slot, &FutureSlot<int>::stateChanged);
        QCOMPARE(builds.started(), 1);
        QVERIFY(slot.state().isLoading());
        QVERIFY(slot.isLoading());
        builds.succeed(0, 5);
        QVERIFY(slot.state().hasData());
        QCOMPARE(slot.state().value, std::optional(5));
        QCOMPARE(spy.count(), 1);

        // A new build keeps the last data while it loads.
        slot.invalidate();
        QVERIFY(slot.state().isLoading());
        QCOMPARE(slot.state().value, std::optional(5));
        builds.succeed(1, 5);
        // The new build signals twice more, for loading and for data, although the value is 5 both
        // times: 1 + 2 = 3.
        QCOMPARE(spy.count(), 3);
    }

    // Only the build of the current generation publishes; only its failure
    // is reported; a stopped build ends without a word.
    void theCurrentGenerationAloneCounts_data() {
        QTest::addColumn<bool>("honourStop");
        QTest::addColumn<QString>("stale");
        QTest::addColumn<bool>("staleFirst");
        QTest::addColumn<QString>("current");
        QTest::addColumn<AsyncStatus>("status");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("reported");

        // With honourStop set the stale build ends by itself when it is stopped, so it gets no
        // outcome, and staleFirst has no effect in this row.
        QTest::newRow("stopped stale build, current value")
            << true << QString() << true << "2" << AsyncStatus::data << 2 << QStringList{};
        // A value of -1 means that no value is expected; the test turns it into nullopt.
        QTest::newRow("stopped stale build, current failure")
            << true << QString() << true << "!boom" << AsyncStatus::error << -1
            << QStringList{"boom"};
        QTest::newRow("stale value before the current one")
            << false << "1" << true << "2" << AsyncStatus::data << 2 << QStringList{};
        QTest::newRow("stale value after the current one")
            << false << "1" << false << "2" << AsyncStatus::data << 2 << QStringList{};
        QTest::newRow("stale failure after the current value")
            << false << "!old" << false << "2" << AsyncStatus::data << 2 << QStringList{};
        // Both builds fail, and just the text of the current one may be reported, "new" and not
        // "old".
        QTest::newRow("stale failure before the current failure")
            << false << "!old" << true << "!new" << AsyncStatus::error << -1 << QStringList{"new"};
    }
    void theCurrentGenerationAloneCounts() {
        QFETCH(bool, honourStop);
        QFETCH(QString, stale);
        QFETCH(bool, staleFirst);
        QFETCH(QString, current);
        QFETCH(AsyncStatus, status);
        QFETCH(int, value);
        QFETCH(QStringList, reported);

        ScriptedBuilds builds;
        // Set before the slot is made, because the constructor starts the first build.
        builds.honourStop = honourStop;
        Failures failures;
        FutureSlot<int> slot(builds.build(), failures.reporter());
        // The first build is still open, so this leaves two: build 0, which is stale, and build 1,
        // which is current.
        slot.invalidate();
        QCOMPARE(builds.started(), 2);
        QCOMPARE(slot.generation(), quint64(2));
        QVERIFY(builds.at(0).cancel.stop_requested());
        QVERIFY(!builds.at(1).cancel.stop_requested());
        // A build that honours the stop has returned by now; one that ignores it is still running
        // and can deliver a late result.
        QCOMPARE(builds.at(0).returned, honourStop);

        if (!honourStop && staleFirst) {
            end(builds, 0, stale);
            QVERIFY(builds.at(0).returned);
            // The stale build has ended, but the slot still waits for the current one and has
            // taken over neither value nor failure.
            QVERIFY(slot.state().isLoading());
            QVERIFY(failures.texts.isEmpty());
        }
        end(builds, 1, current);
        // The other order: the current result is already in place and the late one must not
        // replace it.
        if (!honourStop && !staleFirst) {
            end(builds, 0, stale);
            QVERIFY(builds.at(0).returned);
        }
        QCOMPARE(slot.state().status, status);
        QCOMPARE(slot.state().value, value < 0 ? std::nullopt : std::optional(value));
        QCOMPARE(failures.texts, reported);
        QCOMPARE(slot.errorText(), reported.isEmpty() ? QString() : reported.first());
    }

    // A cancelled request is no failure, whoever cancelled it.
    void aCancellationIsSilent_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("invalidated") << "invalidate";
        QTest::newRow("the page cancelled its request") << "page";
        QTest::newRow("the slot went") << "destroy";
    }
    void aCancellationIsSilent() {
        QFETCH(QString, how);
        ApiFixture fixture;
        FakeEmbyServer& server = fixture.server;
        server.on("GET", "/emby/Items/slow").hang();
        auto api = fixture.client<EmbyApi>();
        CancelSource page;
        SlowRequests requests;
        requests.api = api.get();
        // In this case alone the request listens to the page, while the slot's build is not told
        // to stop.
        if (how == "page") {
            requests.pageToken = page.get_token();
        }
        Failures failures;
        auto slot = std::make_unique<FutureSlot<int>>(requests.build(), failures.reporter());
        QSignalSpy spy(slot.get(), &FutureSlot<int>::stateChanged);
        // The request has to be at the server first, so that a request under way is what gets
        // cancelled.
        QTRY_COMPARE(server.requestCount(), 1);

        if (how == "invalidate") {
            slot->invalidate();
        } else if (how == "page") {
            page.request_stop();
        } else {
            slot.reset();
        }
        // One ending is due in all three cases. After "invalidate" a second request has been
        // started too, and it is still hanging.
        QTRY_COMPARE(requests.endings.size(), 1);
        QCOMPARE(requests.endings.first(), NetworkErrorType::cancelled);
        QVERIFY(failures.texts.isEmpty());
        // After "destroy" there is no slot left to ask, and the report list checked above is the
        // whole result.
        if (slot) {
            QVERIFY(slot->state().isLoading());
            QVERIFY(!slot->hasError());
            // The slot was loading before and still is, so neither the cancellation nor the
            // restart signals a change.
            QCOMPARE(spy.count(), 0);
        }
        // Whatever still runs ends before the client goes.
        slot.reset();
        // Resetting the slot stops the build still open after "invalidate", where two were started
        // and two must end; the other cases have one of each.
        QTRY_COMPARE(requests.endings.size(), requests.started);
        QVERIFY(failures.texts.isEmpty());
    }

    void theScopeRebuildsAFutureProviderInPlace() {
        ScriptedBuilds builds;
        scripted = &builds;
        Failures failures;
        ProviderScope scope({}, failures.observer());
        QSignalSpy invalidated(&scope, &ProviderScope::invalidated);
        FutureSlot<int>& slot = scope.read(scaledProvider);
        builds.succeed(0, 2);
        QCOMPARE(slot.state().value, std::optional(20));

        scope.invalidate(scaledProvider);
        // The slot's address survives the invalidation, so a reference taken earlier goes on
        // showing the current state.
        QCOMPARE(&scope.read(scaledProvider), &slot);
        QCOMPARE(invalidated.count(), 1);
        QCOMPARE(builds.started(), 2);
        builds.fail(1, "offline");
        QVERIFY(slot.state().hasError());
        // A failed rebuild keeps the last good value beside the error, so 20 can still be read.
        QCOMPARE(slot.state().value, std::optional(20));
        QCOMPARE(failures.providers, QStringList{"scaledProvider"});
        QCOMPARE(failures.texts, QStringList{"offline"});

        // A new value of what it watches starts a build that reads that value.
        scope.invalidate(factorProvider);
        QCOMPARE(builds.started(), 3);
        builds.succeed(2, 3);
        // The third build reads the second factor: 3 * 20 = 60. With the old factor it would have
        // been 30.
        QCOMPARE(slot.state().value, std::optional(60));
        // Invalidating scaledProvider did not rebuild the factor; that took an invalidation of the
        // factor itself.
        QCOMPARE(factorBuilt, 2);
    }

    // A build that throws before it has a task to give fails like any other.
    void aBuildThatThrowsAtOnceFails() {
        Failures failures;
        FutureSlot<int> slot(
            [](std::stop_token) -> QCoro::Task<int> { throw std::runtime_error("no server"); },
            failures.reporter());
        // The error is there as soon as the constructor returns, so the exception was caught
        // inside the slot and did not reach the caller.
        QVERIFY(slot.state().hasError());
        QCOMPARE(failures.texts, QStringList{"no server"});
    }
};

ZIRV_TEST_MAIN(TestFutureSlot)
#include "tst_future_slot.moc"
