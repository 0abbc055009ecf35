/*
 * Runs the play-on-device menu against a fake Emby server at two levels. Some tests build the view
 * model directly and read its list, flags and toasts; others load the QML host and look up its
 * items by name. In both, the session list set by serveSessions reaches the view model through the
 * provider scope, so it has to be set before the first opening. Each test starts with a new
 * signed-in fixture, while the layout mode belongs to the whole process and is put back to "auto"
 * after each test.
 */
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTranslator>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/layout_mode.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "features/frame/play_on_device_view_model.h"
#include "shared/ui/app_scope.h"
#include "support/log_capture.h"
#include "support/quick_items.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

// Statically linked QML plugins have to be imported by name in the executable, or the engine can't
// find their types at run time.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_FramePlugin)

namespace {

using Json = nlohmann::ordered_json;

// Builds one entry of the server's session list. With playing left null the NowPlayingItem key is
// absent altogether, which is how an idle session looks here.
Json session(const char* id, const char* client, const char* name, const QString& deviceId,
             bool remote, const char* type = "Desktop", const char* playing = nullptr) {
    // Each inner pair begins with a string, so nlohmann reads the outer list as an object and not
    // as an array. The device id goes through std::string because the library has no conversion
    // from QString.
    Json s = {{"Id", id},
              {"Client", client},
              {"DeviceName", name},
              {"DeviceType", type},
              {"DeviceId", deviceId.toStdString()},
              {"SupportsRemoteControl", remote}};
    if (playing)
        s["NowPlayingItem"] = {{"Name", playing}, {"Id", "i9"}, {"Type", "Movie"}};
    return s;
}

// Another client's session, a Zirv one without remote control, this
// device's, and two other Zirv ones (the first playing, on a TV).
Json fixture(const QString& ownDeviceId) {
    // The tests depend on these counts and on the order: four of the five have the Zirv client, s4
    // becomes row 0 of the menu and s5 row 1.
    return Json::array({session("s1", "Emby Web", "Browser", "web-1", true),
                        session("s2", "Zirv", "Old Laptop", "zirv-old", false),
                        session("s3", "Zirv", "This PC", ownDeviceId, true),
                        session("s4", "Zirv", "Living Room", "zirv-tv", true, "TV", "Big Film"),
                        session("s5", "Zirv", "Study", "zirv-study", true, "Tablet")});
}

// Records toasts as text with their kind in front, so one comparison checks both. The callbacks
// hold this object's address, so it must stay in place and outlive the view model that gets them;
// the tests declare it first.
struct ToastLog {
    QStringList lines;
    CastToasts toasts() {
        return CastToasts{[this](const QString& t) { lines << "info: " + t; },
                          [this](const QString& t) { lines << "success: " + t; },
                          [this](const QString& t) { lines << "plain: " + t; }};
    }
};

}  // namespace

// The play-on-device menu over the fake server's sessions: what it lists and
// how, when opening it asks the server, and what its rows do and say.
class TestPlayOnDevice : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;
    // Installing a translator doesn't hand over ownership, so it is kept here for all the tests.
    QTranslator _english;

    // A session served with this id counts as this device and stays out of the list.
    QString ownDeviceId() { return _f->api().deviceId(); }
    // The delay holds the reply back, so that a test can see the loading state before the list
    // arrives.
    void serveSessions(const Json& sessions, int delayMs = 0) {
        FakeReply reply = FakeReply::json(200, sessions);
        reply.delayMs = delayMs;
        _f->server.on("GET", QStringLiteral("/emby/Sessions")).reply(reply);
    }
    int sessionRequests() const {
        return int(_f->server.requestsTo(QStringLiteral("/emby/Sessions")).size());
    }
    bool load() {
        _app = std::make_unique<AppScope>(_f->scope());
        _view = std::make_unique<QQuickView>();
        return showQuickHost(*_view, QStringLiteral(ZIRV_QML_DIR "/CastHost.qml"));
    }
    QQuickItem* item(const QString& name) const {
        return findQuickItem(_view->contentItem(), name);
    }
    QQuickItem* dropdown() const { return item(QStringLiteral("playOnDeviceDropdown")); }
    // The view model behind the loaded menu, so calls on it show on screen. The dropdown has to
    // exist already, so load comes first.
    PlayOnDeviceViewModel* viewModel() const {
        return dropdown()->property("model").value<PlayOnDeviceViewModel*>();
    }
    // Calls the QML function by name; its untyped parameter is passed as a QVariant, here an empty
    // one. A failed check ends this helper, not the test that called it.
    void openMenu() {
        QVERIFY(QMetaObject::invokeMethod(dropdown(), "openMenu", Q_ARG(QVariant, QVariant())));
    }

private Q_SLOTS:
    void initTestCase() {
        // The expected texts below are English, so the messages must not depend on the machine's
        // language.
        QVERIFY(loadMessageTranslator(_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&_english);
    }
    void init() {
        _f.emplace();
        _f->signedInAtStart();
        QVERIFY(_f->user().state().isLoggedIn);
        QVERIFY(_f->api().accessToken && !_f->api().accessToken->isEmpty());
    }
    void cleanup() {
        // Torn down in the reverse order of creation: the view uses the app scope, which was made
        // from the fixture's scope.
        _view.reset();
        _app.reset();
        _f.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // Only the two other Zirv sessions that accept remote control are
    // listed, with their client, the playing one's second line and the
    // icon of their device type.
    void onlyOtherRemoteZirvSessionsAreListed() {
        serveSessions(fixture(ownDeviceId()));
        ToastLog toasts;
        PlayOnDeviceViewModel vm(_f->scope(), toasts.toasts());
        vm.opening();
        // The rows come with the server's reply, hence the polling. s1 drops out for its client,
        // s2 for its missing remote control and s3 for its device id.
        QTRY_COMPARE(vm.devices()->count(), 2);
        QVERIFY(!vm.isLoadingDevices());
        CastDeviceModel& rows = *vm.devices();
        auto role = [&](int row, int r) { return rows.data(rows.index(row), r).toString(); };
        QCOMPARE(role(0, CastDeviceModel::LabelRole),
                 QStringLiteral("Living Room (Zirv)\nNow Playing: Big Film"));
        QCOMPARE(role(0, CastDeviceModel::IconRole), QStringLiteral("tv"));
        QCOMPARE(role(1, CastDeviceModel::LabelRole), QStringLiteral("Study (Zirv)"));
        QCOMPARE(role(1, CastDeviceModel::IconRole), QStringLiteral("tablet"));
        QVERIFY(!vm.showsNoDevices());
    }

    // The first opening with an empty list asks the server once; a second
    // opening asks nothing and names the four Zirv sessions it knows.
    void onlyTheFirstOpeningLoads() {
        serveSessions(fixture(ownDeviceId()));
        ToastLog toasts;
        PlayOnDeviceViewModel vm(_f->scope(), toasts.toasts());
        // Counted before the opening, so that requests made earlier don't matter.
        const int before = sessionRequests();
        vm.opening();
        // Checked without waiting: the loading flag is already set when opening returns, before
        // any reply can be handled.
        QVERIFY(vm.isLoadingDevices());
        QVERIFY(vm.showsLoadingView());
        QTRY_COMPARE(vm.devices()->count(), 2);
        QCOMPARE(sessionRequests(), before + 1);
        // The capture starts after the first opening, so just the second one's line is found.
        LogCapture log;
        vm.opening();
        QVERIFY(!vm.isLoadingDevices());
        // A request that must not happen can't be polled for, so this leaves time for one to show
        // up.
        QTest::qWait(50);
        QCOMPARE(sessionRequests(), before + 1);
        QCOMPARE(log.linesContaining(QStringLiteral("打开设备列表")).size(), 1);
        // The line counts four because it includes s2 and s3, which the menu itself doesn't list.
        QVERIFY(log.linesContaining(QStringLiteral("打开设备列表"))
                    .first()
                    .endsWith(QStringLiteral("[PlayOnDevice] 打开设备列表，4 个 Zirv 设备可用")));
    }

    // With only this installation on the server there is nothing to offer.
    void thisDeviceAloneOffersNothing() {
        serveSessions(Json::array({session("s3", "Zirv", "This PC", ownDeviceId(), true)}));
        ToastLog toasts;
        PlayOnDeviceViewModel vm(_f->scope(), toasts.toasts());
        vm.opening();
        // Waiting for the count would prove nothing, as it is 0 before the reply too. The end of
        // loading shows that the answer has been handled.
        QTRY_VERIFY(!vm.isLoadingDevices());
        QCOMPARE(vm.devices()->count(), 0);
        QVERIFY(vm.showsNoDevices());
        QCOMPARE(vm.headerTitle(), QStringLiteral("Play on another device"));
    }

    // Each row says what it did and changes the target.
    void theRowsToastAndChangeTheTarget_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("casting");
        QTest::addColumn<int>("sessionsLeft");
        QTest::newRow("a session") << "device"
                                   << "success: Connected to Living Room" << true << 5;
        QTest::newRow("this device") << "current"
                                     << "info: Current Device" << false << 5;
        // Disconnecting also empties the known sessions, while going back to this device keeps all
        // five.
        QTest::newRow("disconnect") << "disconnect"
                                    << "plain: Disconnect" << false << 0;
    }
    void theRowsToastAndChangeTheTarget() {
        QFETCH(QString, action);
        QFETCH(QString, toast);
        QFETCH(bool, casting);
        QFETCH(int, sessionsLeft);
        serveSessions(fixture(ownDeviceId()));
        ToastLog toasts;
        PlayOnDeviceViewModel vm(_f->scope(), toasts.toasts());
        vm.opening();
        QTRY_COMPARE(vm.devices()->count(), 2);
        // Every row starts out casting to Living Room, so the last two really leave a target and
        // the first picks the same one again. The toast of this step is then cleared away.
        vm.selectDevice(0);
        toasts.lines.clear();
        if (action == QLatin1String("device"))
            vm.selectDevice(0);
        else if (action == QLatin1String("current"))
            vm.selectCurrentDevice();
        else
            vm.disconnectDevice();
        QCOMPARE(toasts.lines, QStringList{toast});
        QCOMPARE(vm.isCasting(), casting);
        QCOMPARE(vm.castingName(), casting ? QStringLiteral("Living Room") : QString());
        QCOMPARE(_f->scope().read(playOnDeviceProvider).state().availableSessions.size(),
                 sessionsLeft);
    }

    // The first opening shows the loading view (asking for 320 px), then the
    // list in the same menu.
    void theMenuLoadsInPlace() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("desktop"));
        // With 300 ms before the reply, the loading view stays up long enough to be found.
        serveSessions(fixture(ownDeviceId()), 300);
        QVERIFY(load());
        openMenu();
        QQuickItem* loading = nullptr;
        // The lookup sits inside the polled expression, so it is repeated until the item exists,
        // and the pointer is that of the last try.
        QTRY_VERIFY(quickItemShown(loading = item(QStringLiteral("castMenuLoading"))));
        QQuickItem* body = item(QStringLiteral("castMenuBody"));
        // It asks for 320 px; the anchored menu gives what it allows.
        QCOMPARE(body->implicitWidth(), 320.0);
        QCOMPARE(loading->width(), body->width());
        QVERIFY(!quickItemShown(item(QStringLiteral("castMenuList"))));
        QTRY_VERIFY(quickItemShown(item(QStringLiteral("castDevice1"))));
        // The same object as before: the menu changed its content and was not closed and opened
        // again.
        QCOMPARE(item(QStringLiteral("castMenuBody")), body);
        QVERIFY(!quickItemShown(item(QStringLiteral("castMenuLoading"))));
        // Nothing is being cast yet, so neither the Disconnect row nor the target's name may show.
        QVERIFY(!quickItemShown(item(QStringLiteral("castDisconnect"))));
        QVERIFY(!quickItemShown(item(QStringLiteral("castingName"))));
    }

    // While casting: the green name beside the green icon, the target in the
    // header, a Disconnect row; in TV mode the target's row has the focus.
    void castingShowsTheTarget_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("desktop") << "desktop";
        QTest::newRow("tv") << "tv";
    }
    void castingShowsTheTarget() {
        QFETCH(QString, layout);
        ProcessLayoutMode::instance().setMode(layout);
        serveSessions(fixture(ownDeviceId()));
        QVERIFY(load());
        PlayOnDeviceViewModel* vm = viewModel();
        QVERIFY(vm);
        // Fills the list without the menu, because selectDevice needs a row to pick. Row 1 is
        // Study.
        vm->opening();
        QTRY_COMPARE(vm->devices()->count(), 2);
        vm->selectDevice(1);
        openMenu();
        QQuickItem* disconnect = nullptr;
        QTRY_VERIFY(quickItemShown(disconnect = item(QStringLiteral("castDisconnect"))));
        QCOMPARE(item(QStringLiteral("castMenuTitle"))->property("text").toString(),
                 QStringLiteral("Study"));
        QCOMPARE(item(QStringLiteral("castMenuHeaderIcon"))->property("color").value<QColor>(),
                 QColor(0xFF52B54B));
        // The name beside the icon is checked on desktop alone; the TV run goes on to the focus
        // check.
        if (layout == QLatin1String("desktop")) {
            QQuickItem* name = item(QStringLiteral("castingName"));
            QVERIFY(quickItemShown(name));
            QCOMPARE(name->property("text").toString(), QStringLiteral("Study"));
            QCOMPARE(name->property("color").value<QColor>(), QColor(0xFF52B54B));
            return;
        }
        QQuickItem* target = item(QStringLiteral("castDevice1"));
        QTRY_VERIFY(target && target->property("focused").toBool());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included below
// it.
ZIRV_TEST_VIEW_MAIN(TestPlayOnDevice)
#include "tst_play_on_device.moc"
