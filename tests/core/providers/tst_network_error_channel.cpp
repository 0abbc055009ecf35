/*
 * Checks how failures turn into named error kinds, and how posting one affects the online flag and
 * the maintenance state. Some tests build the notifiers directly and hand them ready-made
 * exceptions; others run the real client against local fake servers inside a provider scope. An
 * exception passed to emitError() is classified, dropped if it is a cancellation, and otherwise
 * posted while connectivity goes offline. The last tests cover maintenance, which is kept both as
 * a flag on the client and as a notifier state, and the two have to be cleared together.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/api/http_failure.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"
#include "support/fake_emby_server.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// Builds a failure without any network traffic. When no status is given the response stays unset,
// which is not the same as a response with some status: the "bad response without a reply" row
// depends on that difference.
HttpFailure failureOf(HttpFailureKind kind, std::optional<int> status = std::nullopt,
                      bool socketError = false) {
    HttpFailure failure;
    failure.kind = kind;
    if (status) {
        ApiResponse response;
        response.statusCode = *status;
        failure.response = response;
    }
    failure.socketError = socketError;
    return failure;
}

ApiRequest get(const QString& path, CancelToken cancel = {}) {
    return ApiRequest::get(path, {}, std::move(cancel));
}

}  // namespace

// Makes std::exception_ptr known to Qt's meta-type system, so it can be a test data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestNetworkErrorChannel : public QObject {
    Q_OBJECT

    std::optional<ScopeFixture> _fixture;
    std::vector<ProviderOverride> overrides() { return _fixture->overrides(); }
    TestClock& clock() { return _fixture->clock; }
    SettingsFixture& settings() { return _fixture->settings; }

private Q_SLOTS:
    void init() { _fixture.emplace(); }
    // The provider scopes are locals of the test functions, so they are gone before the fixture
    // behind their overrides is reset.
    void cleanup() { _fixture.reset(); }

    void failuresArePostedByKind_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("kind");
        // Takes the error by its static type, so HttpFailure, ApiException, a standard exception
        // and a plain int can share one column of exception pointers.
        auto row = [](const char* name, auto error, const char* kind) {
            QTest::newRow(name) << std::make_exception_ptr(error) << QString::fromLatin1(kind);
        };
        // A failure of the HTTP client, by its kind.
        row("404", failureOf(HttpFailureKind::badResponse, 404), "networkUnavailable");
        // For a bad response the status decides: 500 and 502 are "serverError", 503 is
        // "maintenance", while 404 above counts as "networkUnavailable" although a server
        // answered.
        row("502", failureOf(HttpFailureKind::badResponse, 502), "serverError");
        row("500", failureOf(HttpFailureKind::badResponse, 500), "serverError");
        row("503", failureOf(HttpFailureKind::badResponse, 503), "maintenance");
        row("bad response without a reply", failureOf(HttpFailureKind::badResponse),
            "networkUnavailable");
        row("connection timeout", failureOf(HttpFailureKind::connectTimeout), "networkUnavailable");
        // Only a timeout while sending or receiving is "timeout"; one while connecting, in the row
        // above, counts as an unreachable network.
        row("send timeout", failureOf(HttpFailureKind::sendTimeout), "timeout");
        row("receive timeout", failureOf(HttpFailureKind::receiveTimeout), "timeout");
        row("bad certificate", failureOf(HttpFailureKind::badCertificate), "unknown");
        row("connection error", failureOf(HttpFailureKind::connectionError), "networkUnavailable");
        // The kind "other" is decided by the socket flag: set, it means "networkUnavailable";
        // unset, as in the next row, "unknown".
        row("other, from a socket", failureOf(HttpFailureKind::other, std::nullopt, true),
            "networkUnavailable");
        row("other", failureOf(HttpFailureKind::other), "unknown");
        // The client's own error: its kind, by name.
        row("ApiException timeout",
            ApiException("t", {}, std::nullopt, std::nullopt, NetworkErrorType::timeout),
            "timeout");
        row("ApiException server error",
            ApiException("s", {}, 502, std::nullopt, NetworkErrorType::serverError), "serverError");
        // The kind carried by the exception wins over its status: 404 here stays "requestFailed",
        // where an HttpFailure with 404 becomes "networkUnavailable".
        row("ApiException request failed",
            ApiException("r", {}, 404, std::nullopt, NetworkErrorType::requestFailed),
            "requestFailed");
        row("ApiException invalid credentials",
            ApiException("c", {}, 401, std::nullopt, NetworkErrorType::invalidCredentials),
            "invalidCredentials");
        row("ApiException maintenance",
            ApiException("m", {}, 503, QStringLiteral("升级"), NetworkErrorType::maintenance),
            "maintenance");
        // Without a kind, 503 is still recognised as maintenance. A 500 is not mapped the way it
        // is for an HttpFailure: the next row expects "unknown".
        row("ApiException without a kind, 503", ApiException("x", {}, 503), "maintenance");
        row("ApiException without a kind, 500", ApiException("x", {}, 500), "unknown");
        row("ApiException without anything", ApiException("x"), "unknown");
        // Anything else.
        row("runtime error", std::runtime_error("User not authenticated"), "unknown");
        // C++ can throw values not derived from std::exception, so classifying must also cope with
        // an int and still give a kind.
        row("not an exception", 42, "unknown");
    }
    void failuresArePostedByKind() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, kind);
        // Declared before the channel that is given a reference to it, so it also outlives the
        // channel.
        ConnectivityNotifier connectivity;
        NetworkErrorNotifier channel(connectivity);
        QSignalSpy posts(&channel, &NetworkErrorNotifier::posted);
        channel.emitError(error);
        QCOMPARE(posts.count(), 1);
        QCOMPARE(posts.at(0).at(0).toString(), kind);
        QCOMPARE(channel.state().kind, std::optional<QString>(kind));
        // Holds for each row, "unknown" included: posting an exception that is no cancellation
        // sets the app offline whatever its kind.
        QVERIFY(!connectivity.isOnline());
    }

    // Listeners of the state and of the signal both see each post, the same
    // kind twice in a row included.
    void theSameKindTwiceIsSeenTwice() {
        ProviderScope scope(overrides());
        NetworkErrorNotifier& channel = scope.read(networkErrorProvider);
        QSignalSpy posts(&channel, &NetworkErrorNotifier::posted);
        QStringList seen;
        connect(&channel, &NetworkErrorNotifier::stateChanged, this,
                [&] { seen.append(channel.state().kind.value_or(QStringLiteral("none"))); });
        // A member called emit compiles only where Qt's emit macro is not defined, since the macro
        // would erase the name.
        channel.emit(QStringLiteral("timeout"));
        // The state already holds "timeout", so it passes through none first to make the repeat
        // visible. Two posts therefore give two posted signals but three state changes.
        channel.emit(QStringLiteral("timeout"));
        QCOMPARE(posts.count(), 2);
        // The first post starts from none already.
        QCOMPARE(seen, (QStringList{"timeout", "none", "timeout"}));
        QCOMPARE(channel.state().kindText(), QStringLiteral("timeout"));
        // Posting a known kind leaves the online flag alone.
        QVERIFY(scope.read(connectivityProvider).isOnline());
    }

    void aPostedFailureSetsTheAppOffline() {
        ProviderScope scope(overrides());
        ConnectivityNotifier& connectivity = scope.read(connectivityProvider);
        NetworkErrorNotifier& channel = scope.read(networkErrorProvider);
        QVERIFY(connectivity.isOnline());
        // emitError() flips the online flag, unlike emit() with a kind in the test above.
        channel.emitError(std::make_exception_ptr(failureOf(HttpFailureKind::connectionError)));
        QVERIFY(!connectivity.isOnline());
        connectivity.setOnline();
        QVERIFY(connectivity.isOnline());
    }

    // A request the page cancelled ends in a cancellation: that is no failure
    // of the network, so nothing is posted and the online flag stays as it was.
    void aCancelledRequestPostsNothing_data() {
        QTest::addColumn<bool>("onlineBefore");
        QTest::newRow("online") << true;
        QTest::newRow("already offline") << false;
    }
    void aCancelledRequestPostsNothing() {
        QFETCH(bool, onlineBefore);
        FakeEmbyServer server;
        // The server accepts the request but never answers, so it stays in flight until the token
        // is stopped.
        server.on("GET", "/emby/Items/slow").hang();
        ProviderScope scope(overrides());
        EmbyApi& api = scope.read(embyApiProvider);
        api.updateServerUrl(server.url());
        ConnectivityNotifier& connectivity = scope.read(connectivityProvider);
        // Running with both starting values shows that a cancellation neither sets the app offline
        // nor brings it back online.
        if (!onlineBefore) {
            connectivity.setOffline();
        }
        NetworkErrorNotifier& channel = scope.read(networkErrorProvider);
        QSignalSpy posts(&channel, &NetworkErrorNotifier::posted);
        QSignalSpy states(&channel, &NetworkErrorNotifier::stateChanged);

        CancelSource page;
        PendingTask<ApiResponse> request(
            api.send(get(QStringLiteral("/Items/slow"), page.get_token())));
        // Waits until the request has reached the server. Stopping earlier could cancel it before
        // it was sent, which would be a different case.
        QTRY_COMPARE(server.requestCount(), 1);
        page.request_stop();
        QVERIFY(request.wait());
        std::exception_ptr error;
        // take() rethrows the failure of the request. If it returned normally, error would stay
        // null and the check after the block would fail.
        try {
            request.take();
        } catch (...) {
            error = std::current_exception();
        }
        QVERIFY(error);
        // kindOf() does name a cancellation; it is emitError() that keeps this kind from being
        // posted.
        QCOMPARE(NetworkErrorNotifier::kindOf(error), QStringLiteral("cancelled"));

        channel.emitError(error);
        // Covers the HTTP client's own cancel failure as well as the error the cancelled request
        // really ended with.
        channel.emitError(std::make_exception_ptr(failureOf(HttpFailureKind::cancel)));
        QCOMPARE(posts.count(), 0);
        QCOMPARE(states.count(), 0);
        QCOMPARE(channel.state(), NetworkErrorState{});
        QCOMPARE(connectivity.isOnline(), onlineBefore);
    }

    // Work whose token was stopped ends with whatever its last step threw;
    // that is a cancellation too.
    void aStoppedTokenPostsNothing() {
        ConnectivityNotifier connectivity;
        NetworkErrorNotifier channel(connectivity);
        QSignalSpy posts(&channel, &NetworkErrorNotifier::posted);
        std::stop_source work;
        work.request_stop();
        // By its type this error would be posted as "unknown", so only the stopped token passed
        // along can hold it back.
        channel.emitError(std::make_exception_ptr(std::runtime_error("aborted")), work.get_token());
        QCOMPARE(posts.count(), 0);
        QVERIFY(connectivity.isOnline());
        // The same error of work that was not stopped is posted.
        channel.emitError(std::make_exception_ptr(std::runtime_error("aborted")),
                          std::stop_source().get_token());
        // The second token comes from a source on which no stop was requested, so the error is
        // judged by its type and posted.
        QCOMPARE(posts.count(), 1);
    }

    // A failure of the real client, end to end: a server that does not answer
    // the connection is "networkUnavailable".
    void aRefusedConnectionIsNetworkUnavailable() {
        // Filled with the port of a fake server that is destroyed at the end of the block. The
        // number was valid a moment ago but has no listener now, so connecting is refused at once
        // instead of timing out.
        quint16 closedPort = 0;
        {
            FakeEmbyServer gone;
            closedPort = gone.port();
        }
        ProviderScope scope(overrides());
        EmbyApi& api = scope.read(embyApiProvider);
        api.updateServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        // settle() keeps the outcome instead of throwing, so the failure can be checked first and
        // rethrown by take() below.
        auto failed = settle(api.send(get(QStringLiteral("/System/Info/Public"))));
        QVERIFY(failed.failed());
        NetworkErrorNotifier& channel = scope.read(networkErrorProvider);
        QSignalSpy posts(&channel, &NetworkErrorNotifier::posted);
        // Rethrowing gives std::current_exception() the client's real error to pass on. Had
        // nothing been thrown, no post would follow and the count below would fail.
        try {
            failed.take();
        } catch (...) {
            channel.emitError(std::current_exception());
        }
        QCOMPARE(posts.count(), 1);
        QCOMPARE(posts.at(0).at(0).toString(), QStringLiteral("networkUnavailable"));
    }

    // A 503 leaves the client refusing every request. Pointing the app-wide
    // client at another server ends that, for the client and for the
    // maintenance state alike, whichever way the address is changed.
    void anotherAddressEndsMaintenance_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the client's address") << "client";
        QTest::newRow("the media server's connect") << "connect";
    }
    void anotherAddressEndsMaintenance() {
        QFETCH(QString, how);
        FakeEmbyServer first;
        first.on("GET", "/emby/System/Info/Public")
            .reply(emby_replies::maintenance(QStringLiteral("系统升级")));
        FakeEmbyServer second;
        second.on("GET", "/emby/System/Info/Public").reply(emby_replies::publicSystemInfoReply());
        ProviderScope scope(overrides());
        EmbyApi& api = scope.read(embyApiProvider);
        MaintenanceModeNotifier& maintenance = scope.read(maintenanceModeProvider);
        api.updateServerUrl(first.url());
        // The 503 reply makes the request fail and sets both the client's flag and the notifier's
        // state, as the next two checks confirm.
        QVERIFY(settle(api.send(get(QStringLiteral("/System/Info/Public")))).failed());
        QVERIFY(api.inMaintenance);
        QVERIFY(maintenance.state().active);

        // The same address again changes nothing: the server is still down.
        api.updateServerUrl(first.origin());
        // The address was repeated through origin() where the first call used url(), so both forms
        // have to count as the same server.
        QVERIFY(api.inMaintenance);
        QVERIFY(maintenance.state().active);

        if (how == "client") {
            api.updateServerUrl(second.url());
        } else {
            // Changes the address through the media server, which has to reach the same client
            // that api refers to.
            resultOf(scope.read(mediaServerProvider).connect(second.origin()));
        }
        QVERIFY(!api.inMaintenance);
        QCOMPARE(maintenance.state(), MaintenanceModeState{});
        // Repeats the request that failed before. It can succeed only if the client has stopped
        // refusing and now uses the second address.
        auto sent = settle(api.send(get(QStringLiteral("/System/Info/Public"))));
        QVERIFY2(!sent.failed(), qPrintable(sent.errorText()));
        // One request in both rows: changing the address or connecting sends nothing to the new
        // server by itself, and the request above really arrived there.
        QCOMPARE(second.requestCount(), 1);
    }

    // The operation the sign-in, the probe and the pull-to-refresh call.
    void leavingMaintenanceClearsFlagAndState() {
        ProviderScope scope(overrides());
        EmbyApi& api = scope.read(embyApiProvider);
        MaintenanceModeNotifier& maintenance = scope.read(maintenanceModeProvider);
        // Sets the flag and the state separately by hand, so the test needs no server and shows
        // that one call clears both.
        api.inMaintenance = true;
        maintenance.report(QStringLiteral("m"));
        QSignalSpy changes(&maintenance, &MaintenanceModeNotifier::stateChanged);
        leaveMaintenanceMode(scope);
        QVERIFY(!api.inMaintenance);
        QCOMPARE(maintenance.state(), MaintenanceModeState{});
        QCOMPARE(changes.count(), 1);
        // With nothing left to clear, a second call leaves the state equal to the default and
        // signals no further change, so callers need not check first.
        leaveMaintenanceMode(scope);
        QCOMPARE(changes.count(), 1);
    }

    void aReportWithoutMessageIsActive() {
        MaintenanceModeNotifier maintenance;
        // Being active does not depend on a message: without one the state is active and
        // messageText() gives an empty string.
        maintenance.report(std::nullopt);
        QVERIFY(maintenance.state().active);
        QCOMPARE(maintenance.state().messageText(), QString());
        // A second report while already active replaces the message, so no clear() is needed in
        // between.
        maintenance.report(QStringLiteral("维护中"));
        QCOMPARE(maintenance.state(), (MaintenanceModeState{true, QStringLiteral("维护中")}));
        maintenance.clear();
        QCOMPARE(maintenance.state(), MaintenanceModeState{});
    }
};

ZIRV_TEST_MAIN(TestNetworkErrorChannel, zirv_test::Setup::PathsAndLogger)
#include "tst_network_error_channel.moc"
