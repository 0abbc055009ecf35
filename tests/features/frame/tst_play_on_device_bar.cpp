/*
 * Checks the bar that controls another device, first as plain functions and then as a real window.
 * The table tests feed a hand-made state to the rules in play_on_device_bar and compare the texts,
 * fractions and commands that come out. The window tests load the app frame, make the fake
 * server's TV the target through the notifier, and then click, press keys or push socket messages.
 * Control runs from the bar to the server, where the recorded requests are read, and reports come
 * back through the notifier's state. The bar exists only while that state is casting, so a target
 * has to be chosen before its items are looked up.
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
#include "core/providers/play_on_device_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "features/frame/play_on_device_bar_rules.h"
#include "features/frame/play_on_device_bar_view_model.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/toast_queue.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_action_routes.h"
#include "support/json_doc.h"
#include "support/pending_task.h"
#include "support/png_picture.h"
#include "support/quick_items.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

// Needed for statically linked QML plugins, whose types the engine could not find otherwise.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_FramePlugin)

namespace {

using Json = nlohmann::ordered_json;

// One minute in ticks of 100 nanoseconds, the unit of the positions and run times below: 60 s ×
// 10,000,000.
constexpr qint64 kMinute = 600'000'000;

// A target named "Living Room" with what its session reports ("" for none).
PlayOnDeviceState stateOf(const QString& item, const QString& playState) {
    // Made by hand, without server or notifier. An empty text leaves its optional unset, which is
    // not the same as an empty object: without an item the bar counts as playing nothing.
    PlayOnDeviceState state;
    api::SessionSessionInfo target;
    target.id = QStringLiteral("s4");
    target.deviceName = QStringLiteral("Living Room");
    state.selectedSession = target;
    state.isCasting = true;
    if (!item.isEmpty())
        state.remoteMediaItem = api::BaseItemDto::fromJson(JsonDoc(item.toUtf8()).object());
    if (!playState.isEmpty())
        state.remotePlayState =
            api::PlayerStateInfo::fromJson(JsonDoc(playState.toUtf8()).object());
    return state;
}

// Runs 70,800,000,000 ticks, which is 118 minutes or 1:58:00.
const char* const kMovie =
    R"({"Id":"m1","Type":"Movie","Name":"The Quiet Harbour","RunTimeTicks":70800000000,"ImageTags":{"Primary":"pm"}})";
// Runs 49 minutes. It carries both its own picture tag and the series' one, so the table can show
// which of them wins.
const char* const kEpisode =
    R"({"Id":"e2","Type":"Episode","Name":"The Log Book","SeriesName":"The Lighthouse Keepers","SeriesId":"2001","SeriesPrimaryImageTag":"ps","ParentIndexNumber":1,"IndexNumber":2,"RunTimeTicks":29400000000,"ImageTags":{"Primary":"pe"}})";

}  // namespace

// The play-on-device bar: what it shows of the target's reports, as a table;
// then the real bar in the app frame, over the fake server's casting
// session, driven by pointer and keys, and what each control sends.
class TestPlayOnDeviceBar : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;
    QTranslator _english;

    // The same notifier that the bar listens to, so a change made here reaches the window.
    PlayOnDeviceNotifier& notifier() { return _f->scope().read(playOnDeviceProvider); }

    // The server's "Living Room TV" (paused one minute into a 24-minute
    // episode, at volume 40) becomes the target.
    void castToTheTv() {
        // The load runs on its own and the next line polls for its result. The TV is taken by its
        // place in the list, index 1, so the order of the fake sessions matters.
        fireAndForget(notifier().loadSessions(), AppLogger::player(), QStringLiteral("test"));
        QTRY_COMPARE(notifier().state().availableSessions.size(), 2);
        notifier().selectSession(notifier().state().availableSessions.at(1));
        QVERIFY(notifier().state().isCasting);
    }
    bool load(int width, int height) {
        _app = std::make_unique<AppScope>(_f->scope());
        _view = std::make_unique<QQuickView>();
        // Has to be in place before the QML asks for its first picture. It is given a pointer to
        // the fixture's scope, so the fixture must outlive the view.
        ZirvImageProvider::install(*_view->engine(), &_f->scope());
        // Makes the root item follow the window's size, so that the width given here is the one
        // the layout sees.
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->resize(width, height);
        return showQuickHost(*_view, QStringLiteral(ZIRV_QML_DIR "/BarHost.qml"));
    }
    QQuickItem* item(const QString& name) const {
        return findQuickItem(_view->contentItem(), name);
    }
    // The frame in a window of this layout, casting to the TV: the bar shown.
    void showBar(const QString& layout, int width, int height) {
        // The mode is set before loading and the target chosen after it, so the bar appears in a
        // frame that is already up.
        ProcessLayoutMode::instance().setMode(layout);
        QVERIFY(load(width, height));
        castToTheTv();
        QTRY_VERIFY(quickItemShown(item(QStringLiteral("playOnDeviceBar"))));
    }
    // Null while there is no bar. It is read from the item on each call, so no pointer is kept to
    // a bar that has since gone.
    PlayOnDeviceBarViewModel* bar() const {
        QQuickItem* shown = item(QStringLiteral("playOnDeviceBar"));
        return shown ? shown->property("model").value<PlayOnDeviceBarViewModel*>() : nullptr;
    }
    // A point at this share of the item's width and half its height, in the window coordinates
    // that mouseClick takes. On a slider 200 px wide, 0.75 gives the point 150 px from its left
    // edge.
    QPoint at(QQuickItem* target, double fraction = 0.5) const {
        return target->mapToScene(QPointF(target->width() * fraction, target->height() / 2))
            .toPoint();
    }
    void click(const QString& name, double fraction = 0.5) {
        // The check for being shown comes first, so a missing or hidden control fails with its
        // name and is never clicked.
        QQuickItem* target = item(name);
        QVERIFY2(quickItemShown(target), qPrintable(name));
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, at(target, fraction));
    }
    // The commands sent to the TV, grouped by path in this order and not by time. So last() is the
    // newest one just while there is a single command; after that the tests ask for the last
    // request of a path.
    QList<RecordedRequest> commands() const {
        QList<RecordedRequest> out;
        for (const QString& path : {QStringLiteral("/emby/Sessions/session-tv/Playing/Pause"),
                                    QStringLiteral("/emby/Sessions/session-tv/Playing/Unpause"),
                                    QStringLiteral("/emby/Sessions/session-tv/Playing/PlayPause"),
                                    QStringLiteral("/emby/Sessions/session-tv/Playing/Stop"),
                                    QStringLiteral("/emby/Sessions/session-tv/Playing/Seek"),
                                    QStringLiteral("/emby/Sessions/session-tv/Command")})
            out << _f->server.requestsTo(path);
        return out;
    }
    void connectSocket() {
        auto& manager = _f->scope().read(webSocketManagerProvider);
        resultOf(manager.open(QStringLiteral("token-1"), QStringLiteral("dev"),
                              _f->socket.address(), QString()));
        // A message pushed before the connection stands would reach nobody, so this waits for it.
        QTRY_COMPARE(_f->socket.openConnections(), 1);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(loadMessageTranslator(_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&_english);
    }
    void init() {
        _f.emplace();
        // The session routes are there before sign-in and before the tests ask for sessions.
        fake_routes::installSessions(_f->server);
        // Answers a poster request for any item with a small picture, so that the request can be
        // counted.
        _f->server.on("GET", QStringLiteral("/emby/Items/{itemId}/Images/Primary"))
            .reply(FakeReply{200, pngOf(QSize(20, 30), Qt::darkCyan), "image/png"});
        _f->signedInAtStart();
        QVERIFY(_f->user().state().isLoggedIn);
    }
    void cleanup() {
        // The view goes first because its image provider points into the fixture's scope; the app
        // scope, made from that same scope, follows.
        _view.reset();
        _app.reset();
        _f.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // What the bar shows of the target's item and play state, the held
    // seek slider, and the command its play button sends.
    void theBarShowsWhatTheTargetReports_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("playState");
        QTest::addColumn<double>("drag");  // < 0: the slider is not held
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("canSeek");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("playPause");

        // 24,600,000,000 ticks are 41 minutes, so the slider stands at 41/118. A target known to
        // be playing is sent Pause.
        QTest::newRow("a movie playing")
            << kMovie << R"({"PositionTicks":24600000000,"IsPaused":false,"VolumeLevel":60})"
            << -1.0 << true << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 41.0 / 118 << "41:00"
            << "1:58:00" << 60 << "Pause";
        // With a series picture tag the series' id is used for the picture, not the episode's. No
        // volume is reported, which shows as 100.
        QTest::newRow("an episode paused, the series' poster")
            << kEpisode << R"({"PositionTicks":6000000000,"IsPaused":true})" << -1.0 << true
            << "The Lighthouse Keepers"
            << "S1:E2 - The Log Book"
            << "2001" << true << true << 10.0 / 49 << "10:00"
            << "49:00" << 100 << "Unpause";
        // Without a season number the subtitle says "Episode 3" in place of the S1:E2 form. With
        // no play state it isn't known whether the target is paused, so the button sends the
        // toggle PlayPause.
        QTest::newRow("an episode without a series poster")
            << R"({"Id":"e3","SeriesName":"Show","IndexNumber":3,"Name":"Rain"})"
            << "" << -1.0 << true << "Show"
            << "Episode 3 - Rain"
            << "e3" << false << false << 0.0 << "00:00"
            << "--:--" << 100 << "PlayPause";
        // The device's name stands in for the title and both times are dashes, but the volume is
        // still read from the play state.
        QTest::newRow("nothing playing")
            << ""
            << R"({"VolumeLevel":30})" << -1.0 << false << "Living Room"
            << "Nothing playing"
            << "" << true << false << 0.0 << "--:--"
            << "--:--" << 30 << "PlayPause";
        // An item with just an id still counts as playing; the title falls back to the device's
        // name and the subtitle stays empty.
        QTest::newRow("an item without a name") << R"({"Id":"x"})"
                                                << "" << -1.0 << true << "Living Room"
                                                << ""
                                                << "x" << false << false << 0.0 << "00:00"
                                                << "--:--" << 100 << "PlayPause";
        // The position is cut to the run time, so the slider ends at 1.0 and both times agree.
        QTest::newRow("a position past the end")
            << kMovie << R"({"PositionTicks":999999999999999999})" << -1.0 << true
            << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 1.0 << "1:58:00"
            << "1:58:00" << 100 << "PlayPause";
        // A position below zero is raised to 0. IsPaused is given as false here, hence Pause and
        // not the toggle.
        QTest::newRow("a position below zero")
            << kMovie << R"({"PositionTicks":-50,"IsPaused":false})" << -1.0 << true
            << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 0.0 << "00:00"
            << "1:58:00" << 100 << "Pause";
        // A position can be shown without a run time, but there is no length to seek in, so the
        // fraction stays 0.
        QTest::newRow("no run time") << R"({"Id":"live","Name":"News"})"
                                     << R"({"PositionTicks":600000000})" << -1.0 << true << "News"
                                     << ""
                                     << "live" << false << false << 0.0 << "01:00"
                                     << "--:--" << 100 << "PlayPause";
        // A negative run time counts as none. Then nothing limits the huge position, and it shows
        // as dashes instead of a meaningless time.
        QTest::newRow("an absurd run time and position")
            << R"({"Id":"live","Name":"News","RunTimeTicks":-5})"
            << R"({"PositionTicks":999999999999999999})" << -1.0 << true << "News"
            << ""
            << "live" << false << false << 0.0 << "--:--"
            << "--:--" << 100 << "PlayPause";
        QTest::newRow("volume above the range")
            << kMovie << R"({"VolumeLevel":250})" << -1.0 << true << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 0.0 << "00:00"
            << "1:58:00" << 100 << "PlayPause";
        // The level is kept within 0 to 100, so -5 becomes 0. That differs from a missing level,
        // which becomes 100.
        QTest::newRow("volume below the range")
            << kMovie << R"({"VolumeLevel":-5})" << -1.0 << true << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 0.0 << "00:00"
            << "1:58:00" << 0 << "PlayPause";
        // While held, the slider decides and the report doesn't: half of 118 minutes is 59:00,
        // although the target says 41:00.
        QTest::newRow("the slider held halfway")
            << kMovie << R"({"PositionTicks":24600000000})" << 0.5 << true << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 0.5 << "59:00"
            << "1:58:00" << 100 << "PlayPause";
        // The held fraction is limited to 1.0 like a reported one, so 3.0 shows the end of the
        // movie.
        QTest::newRow("the slider held past the end")
            << kMovie << R"({"PositionTicks":0})" << 3.0 << true << "The Quiet Harbour"
            << ""
            << "m1" << false << true << 1.0 << "1:58:00"
            << "1:58:00" << 100 << "PlayPause";
    }
    void theBarShowsWhatTheTargetReports() {
        QFETCH(QString, item);
        QFETCH(QString, playState);
        QFETCH(double, drag);
        // The rules take the state, the texts and an optional held fraction and nothing else, so
        // no window or server is needed.
        const PlayOnDeviceState state = stateOf(item, playState);
        const PlayOnDeviceBarView v = play_on_device_bar::view(
            state, AppLocalizations::english(), drag < 0 ? std::nullopt : std::optional(drag));
        QTEST(v.playing, "playing");
        QTEST(v.title, "title");
        QTEST(v.subtitle, "subtitle");
        QCOMPARE(v.deviceName, QStringLiteral("Living Room"));
        QTEST(v.pictureItemId, "picture");
        QTEST(v.paused, "paused");
        QTEST(v.canSeek, "canSeek");
        QFETCH(double, fraction);
        // Compared with a small tolerance, because values such as 41/118 have no exact binary
        // form.
        QVERIFY2(qAbs(v.fraction - fraction) < 1e-9, qPrintable(QString::number(v.fraction)));
        QTEST(v.positionText, "position");
        QTEST(v.durationText, "duration");
        QTEST(v.volume, "volume");
        QTEST(play_on_device_bar::playPauseCommand(state), "playPause");
    }

    // The slider's fraction as ticks, and volume levels as the target takes them.
    void slidersBecomeCommandValues() {
        const PlayOnDeviceState movie = stateOf(kMovie, QString());
        // A quarter of 70,800,000,000 ticks. Fractions outside 0 to 1 are limited first, so -1
        // gives the start and 2 the end.
        QCOMPARE(play_on_device_bar::seekTicks(movie, 0.25), std::optional<qint64>(17700000000));
        QCOMPARE(play_on_device_bar::seekTicks(movie, -1), std::optional<qint64>(0));
        QCOMPARE(play_on_device_bar::seekTicks(movie, 2), std::optional<qint64>(70800000000));
        // No run time, or no item at all, gives no value rather than 0, which would be a real seek
        // to the start.
        QCOMPARE(play_on_device_bar::seekTicks(stateOf(R"({"Name":"News"})", QString()), 0.5),
                 std::nullopt);
        QCOMPARE(play_on_device_bar::seekTicks(stateOf(QString(), QString()), 0.5), std::nullopt);
        // Rounded to the nearest whole level and kept within 0 to 100; a value that is not a
        // number becomes 0.
        QCOMPARE(play_on_device_bar::volumeLevel(34.6), 35);
        QCOMPARE(play_on_device_bar::volumeLevel(-3), 0);
        QCOMPARE(play_on_device_bar::volumeLevel(140), 100);
        QCOMPARE(play_on_device_bar::volumeLevel(qQNaN()), 0);
    }

    // The real bar in the frame: each control, clicked, sends its command
    // to the target through the server, shaped as Emby takes it.
    void eachControlSendsItsCommand() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("desktop"));
        QVERIFY(load(1280, 800));
        // Before a target is chosen the bar isn't in the item tree at all, not merely hidden.
        QVERIFY(!item(QStringLiteral("playOnDeviceBar")));
        castToTheTv();
        QTRY_VERIFY(quickItemShown(item(QStringLiteral("playOnDeviceBar"))));
        PlayOnDeviceBarViewModel* vm = bar();
        QVERIFY(vm);
        QCOMPARE(item(QStringLiteral("barTitle"))->property("text").toString(),
                 QStringLiteral("Show"));
        QCOMPARE(item(QStringLiteral("barSubtitle"))->property("text").toString(),
                 QStringLiteral("S1:E1 - Episode 1"));
        QCOMPARE(item(QStringLiteral("barDeviceName"))->property("text").toString(),
                 QStringLiteral("Living Room TV"));
        QCOMPARE(item(QStringLiteral("barPosition"))->property("text").toString(),
                 QStringLiteral("01:00"));
        QCOMPARE(item(QStringLiteral("barDuration"))->property("text").toString(),
                 QStringLiteral("24:00"));
        // The series' poster, by an address without the token.
        const QString picture = vm->pictureUrl();
        // The tag belongs in the address and the token does not.
        QVERIFY2(picture.contains(QStringLiteral("/Items/series-1/Images/Primary?")) &&
                     picture.contains(QStringLiteral("tag=tag-series-1")) &&
                     !picture.contains(QStringLiteral("token-1")),
                 qPrintable(picture));
        // The picture is fetched with the token as a header only.
        const QString poster = QStringLiteral("/emby/Items/series-1/Images/Primary");
        // One fetch is expected, so a reload of the same poster would fail here.
        QTRY_COMPARE(_f->server.requestsTo(poster).size(), 1);
        const RecordedRequest image = _f->server.requestsTo(poster).first();
        QCOMPARE(image.header("X-Emby-Token"), std::optional<QByteArray>("token-1"));
        QVERIFY(!image.rawQuery.contains("api_key"));
        // The icon shows what a click will do, not the current state: the TV is paused, so it is
        // "play".
        QCOMPARE(item(QStringLiteral("barPlayPause"))->property("icon").toString(),
                 QStringLiteral("play"));

        // Paused: play unpauses.
        click(QStringLiteral("barPlayPause"));
        QTRY_COMPARE(commands().size(), 1);
        RecordedRequest r = commands().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Sessions/session-tv/Playing/Unpause"));
        // Compared byte for byte, so the order of the keys counts too.
        QCOMPARE(r.body, QByteArray(R"({"Command":"Unpause","ControllingUserId":"user-1"})"));

        // Three quarters along the seek slider.
        click(QStringLiteral("barSeekSlider"), 0.75);
        QTRY_COMPARE(commands().size(), 2);
        r = *_f->server.lastRequest(QStringLiteral("/emby/Sessions/session-tv/Playing/Seek"));
        const qint64 ticks = r.jsonBody().at("SeekPositionTicks").get<qint64>();
        // Three quarters of 24 minutes is 18. The limits of 17 and 19 leave room for the click
        // landing on a whole pixel.
        QVERIFY2(ticks > 17 * kMinute && ticks < 19 * kMinute, qPrintable(QString::number(ticks)));
        QCOMPARE(r.jsonBody().at("Command").get<std::string>(), std::string("Seek"));
        // Until the target reports, the slider stays where it was put.
        QVERIFY(vm->fraction() > 0.7 && vm->fraction() < 0.8);

        // Halfway along the volume slider.
        click(QStringLiteral("barVolumeSlider"), 0.5);
        QTRY_COMPARE(commands().size(), 3);
        r = *_f->server.lastRequest(QStringLiteral("/emby/Sessions/session-tv/Command"));
        const Json volume = r.jsonBody();
        QCOMPARE(volume.at("Name").get<std::string>(), std::string("SetVolume"));
        // The level travels as text: get<std::string> would throw if it were a JSON number.
        const int level = std::stoi(volume.at("Arguments").at("Volume").get<std::string>());
        QVERIFY2(level > 40 && level < 60, qPrintable(QString::number(level)));
        QCOMPARE(volume.at("Arguments").size(), size_t(1));

        click(QStringLiteral("barStop"));
        QTRY_COMPARE(commands().size(), 4);
        QCOMPARE(
            _f->server.requestsTo(QStringLiteral("/emby/Sessions/session-tv/Playing/Stop")).size(),
            1);

        // Disconnect ends play-on-device; the bar goes with it.
        const int sent = int(_f->server.requests().size());
        click(QStringLiteral("barDisconnect"));
        // First the state, then the view: the bar's item is removed after casting has ended.
        QTRY_VERIFY(!notifier().state().isCasting);
        QVERIFY(!notifier().state().selectedSession);
        QTRY_VERIFY(!item(QStringLiteral("playOnDeviceBar")));
        QTest::qWait(50);
        QCOMPARE(int(_f->server.requests().size()), sent);
    }

    // The target's reports over the session socket move the bar; when it
    // plays nothing, only disconnect is left.
    void theTargetsReportsMoveTheBar() {
        // The socket is opened before the bar is shown, so it is ready when the first report is
        // pushed.
        connectSocket();
        showBar(QStringLiteral("desktop"), 1280, 800);
        // The report's Id has to be that of the selected session. 7,200,000,000 ticks are 12
        // minutes of the 24.
        _f->socket.push(
            QStringLiteral("Sessions"),
            QStringLiteral(
                R"([{"Id":"session-tv","PlayState":{"PositionTicks":7200000000,"IsPaused":false,"VolumeLevel":80},)"
                R"("NowPlayingItem":{"Id":"ep-1","Name":"Episode 1","SeriesName":"Show","RunTimeTicks":14400000000}}])"));
        QTRY_COMPARE(item(QStringLiteral("barPosition"))->property("text").toString(),
                     QStringLiteral("12:00"));
        QCOMPARE(item(QStringLiteral("barPlayPause"))->property("icon").toString(),
                 QStringLiteral("pause"));
        QCOMPARE(bar()->volume(), 80);
        // Exact, since half has an exact binary form.
        QCOMPARE(bar()->fraction(), 0.5);

        // The same session without NowPlayingItem. This takes the old item away, so the title
        // falls back to the device's name.
        _f->socket.push(QStringLiteral("Sessions"),
                        QStringLiteral(R"([{"Id":"session-tv","PlayState":{"VolumeLevel":80}}])"));
        QTRY_COMPARE(item(QStringLiteral("barSubtitle"))->property("text").toString(),
                     QStringLiteral("Nothing playing"));
        QCOMPARE(item(QStringLiteral("barTitle"))->property("text").toString(),
                 QStringLiteral("Living Room TV"));
        // The controls stay in place but are dimmed and disabled, the volume slider too, although
        // a level of 80 is still reported.
        for (const char* name : {"barPlayPause", "barStop", "barSeekSlider", "barVolumeSlider"}) {
            QQuickItem* control = item(QLatin1String(name));
            QVERIFY2(!control->isEnabled(), name);
            QVERIFY2(control->opacity() < 0.5, name);
        }
        QVERIFY(item(QStringLiteral("barDisconnect"))->isEnabled());
        const qsizetype before = commands().size();
        // click insists that the control is shown, so these are real clicks on visible controls
        // that must do nothing.
        click(QStringLiteral("barPlayPause"));
        click(QStringLiteral("barSeekSlider"), 0.3);
        QTest::qWait(50);
        QCOMPARE(commands().size(), before);
    }

    // A command the server refuses shows one error toast and changes nothing.
    void aRefusedCommandShowsOneToast() {
        // Refuses each command under Playing with a 500. It is set before the bar is used, so the
        // very first command fails.
        _f->server.on("POST", QStringLiteral("/emby/Sessions/{sessionId}/Playing/{command}"))
            .reply(FakeReply::text(500, QStringLiteral("Session not reachable")));
        showBar(QStringLiteral("desktop"), 1280, 800);
        // A copy by value, so it keeps the state as it was before the click.
        const PlayOnDeviceState before = notifier().state();
        ToastQueue& toasts = ToastQueue::instance();
        // The toast queue lives as long as the process and may have counted toasts of earlier
        // tests, so just the increase is compared.
        const int serial = toasts.serial();
        click(QStringLiteral("barSeekSlider"), 0.75);
        QTRY_COMPARE(toasts.serial(), serial + 1);
        QVERIFY2(toasts.message().startsWith(QStringLiteral("Could not control Living Room TV: ")),
                 qPrintable(toasts.message()));
        // Nothing is queued behind the toast, so the failure was not announced twice.
        QCOMPARE(toasts.waiting(), 0);
        QCOMPARE(notifier().state(), before);
        // The slider is back where the target is.
        QTRY_COMPARE(bar()->positionText(), QStringLiteral("01:00"));
        // One request in all: a refused command is not sent again.
        QCOMPARE(
            _f->server.requestsTo(QStringLiteral("/emby/Sessions/session-tv/Playing/Seek")).size(),
            1);
    }

    // On a phone-width window one compact row: picture, title, play/pause,
    // disconnect.
    void aPhoneGetsOneCompactRow() {
        // With "auto" the window's width decides the layout, and 400 px gives the compact row.
        showBar(QStringLiteral("auto"), 400, 800);
        QQuickItem* shown = item(QStringLiteral("playOnDeviceBar"));
        QCOMPARE(shown->width(), 400.0);
        QCOMPARE(shown->height(), 64.0);
        for (const char* name : {"barPicture", "barTitle", "barPlayPause", "barDisconnect"})
            QVERIFY2(quickItemShown(item(QLatin1String(name))), name);
        for (const char* name : {"barStop", "barSeekSlider", "barVolumeSlider", "barPosition"})
            QVERIFY2(!quickItemShown(item(QLatin1String(name))), name);
        QQuickItem* disconnect = item(QStringLiteral("barDisconnect"));
        // The right edge of the last button lies within the window, so the row does not run over
        // it.
        QVERIFY(disconnect->mapToScene(QPointF(disconnect->width(), 0)).x() <= 400.0);
        click(QStringLiteral("barPlayPause"));
        QTRY_COMPARE(commands().size(), 1);
    }

    // In TV mode the buttons are focus stops: Return on the focused one
    // runs it.
    void tvButtonsTakeTheFocus() {
        showBar(QStringLiteral("tv"), 1920, 1080);
        QQuickItem* play = item(QStringLiteral("barPlayPause"));
        // The item that takes the keyboard focus is a separate one, offered by the button as
        // focusPoint; the button's own focused property follows it.
        auto* point = play->property("focusPoint").value<QQuickItem*>();
        QVERIFY(point);
        point->forceActiveFocus();
        QTRY_VERIFY(play->property("focused").toBool());
        sendQuickKey(*_view, Qt::Key_Return);
        QTRY_COMPARE(commands().size(), 1);
        // The same command as a click would send, because the TV is paused.
        QCOMPARE(commands().at(0).rawPath, QByteArray("/emby/Sessions/session-tv/Playing/Unpause"));
        // Right goes on to stop.
        sendQuickKey(*_view, Qt::Key_Right);
        QTRY_VERIFY(item(QStringLiteral("barStop"))->property("focused").toBool());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included below
// it.
ZIRV_TEST_VIEW_MAIN(TestPlayOnDeviceBar, zirv_test::Setup::PathsAndLogger)
#include "tst_play_on_device_bar.moc"
