/*
 * Runs the real player page on a fake engine, a fake server and a clock that tests move by hand.
 * open() installs the routes and the engine factory, creates the page and returns once the engine
 * has been told to open something. A test then acts from one of three sides: it emits signals of
 * the QML controls, lets the engine report something, or calls the page's controllers. Effects are
 * read from the controls, from the engine's recorded calls, from the EngineLog that outlives the
 * engine, and from the server's requests. The static test hooks must be set before the page opens,
 * and cleanup() clears them.
 */
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <QtQml/qqmlextensionplugin.h>

#include <QCoro/QCoroFuture>

#include "core/providers/app_state_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/app_localizations.h"
#include "core/websocket/remote_command_bus.h"
#include "fake_player_engine.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/page/player_page_view_model.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_remote_command_controller.h"
#include "features/player/playback/player_still_watching_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "playback_fixture.h"
#include "support/fake_playback_routes.h"
#include "support/log_capture.h"
#include "support/test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

namespace {

// What the engines of a test did, kept past their release (the page
// deletes a released engine).
struct EngineLog {
    // Counts over all engines of one page, since an episode switch makes a second engine that
    // shares this log.
    int releases = 0;
    QStringList commands;
    // Read when release() is called, so a test can set it after the engine has been made.
    bool hangRelease = false;
};

// A fake engine that notes its release and commands in a log of the test,
// and whose release may never end.
class LoggedEngine : public FakePlayerEngine {
public:
    // The log is shared with the test's Page, so it stays readable after the engine is deleted.
    // The using lines below let tests call these reports from outside, as a real engine would
    // raise them.
    explicit LoggedEngine(std::shared_ptr<EngineLog> log) : _log(std::move(log)) {}
    using PlayerEngine::reportTracks;
    using PlayerEngine::reportVideoSize;
    // The last value written to `name`.
    QString lastWritten(const QString& name) const {
        // Searches from the newest call back, so a value written twice gives the later one. A name
        // that was not written gives a null string.
        for (auto call = calls.crbegin(); call != calls.crend(); ++call) {
            if (call->kind == u"write" && call->name == name)
                return call->value;
        }
        return QString();
    }

    QCoro::Task<EngineStatus> command(QStringList arguments) override {
        // The arguments are joined before they are moved on. One command becomes one entry, for
        // example "seek 5.000 absolute".
        _log->commands << arguments.join(QLatin1Char(' '));
        auto answering = FakePlayerEngine::command(std::move(arguments));
        co_return co_await std::move(answering);
    }
    QCoro::Task<> release() override {
        // Counted before the possible hang, so a test can see that a release has begun even when
        // it doesn't end.
        ++_log->releases;
        if (_log->hangRelease) {
            // The promise is started but not finished, which keeps this coroutine suspended until
            // endHangingRelease() is called. The release of the base class then runs as usual.
            QFuture<void> never = _never.future();
            _never.start();
            co_await never;
        }
        auto releasing = FakePlayerEngine::release();
        co_await std::move(releasing);
    }
    // Ends a release that hangs: the page's leaving, which gave up waiting for
    // it, then goes on and deletes the engine.
    void endHangingRelease() { _never.finish(); }

private:
    std::shared_ptr<EngineLog> _log;
    QPromise<void> _never;
};

}  // namespace

// The player page's controls fed by the page's controller and controllers
// (on a fake engine), and the page's leaving through its exit sequence.
class TestPlayerPageControls : public QObject {
    Q_OBJECT

    QQmlEngine _qml;
    QTranslator _english;

    // Everything one test needs for one page. The fixture is declared first and so destroyed last,
    // after the objects that use its scope and server.
    struct Page {
        PlaybackFixture f;
        std::shared_ptr<EngineLog> log = std::make_shared<EngineLog>();
        // Not owned: the factory sets it and sets it anew for each further engine. After the page
        // has released an engine the pointer may dangle, so releases are counted in the log.
        LoggedEngine* engine = nullptr;
        std::unique_ptr<QQuickItem> item;
        // Belongs to the QML page and is gone once item is reset.
        PlayerPageViewModel* controller = nullptr;
        // A three-episode series ("ep-1" ... "ep-3"), when the test plays one.
        std::unique_ptr<FakePlaybackSeries> series;

        Page() {
            // The routes are in place from construction on, before a page can send its first
            // request.
            f.item.streams = FakePlaybackItem::clipStreams();
            f.item.install();
        }
        ~Page() {
            // The page goes first, while the fixture is still whole.
            item.reset();
            // Objects handed to deleteLater() would otherwise wait for the event loop and be
            // deleted during a later test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QObject* find(const char* name) const {
            return item->findChild<QObject*>(QLatin1String(name));
        }
        // The button signals are emitted on this inner object, which the bottom bar exposes as its
        // "controls" property.
        QObject* buttons() const {
            return find("playerBottomControls")->property("controls").value<QObject*>();
        }
    };

    // Returns null if the page can't be created or if no engine has opened within 10 seconds.
    // After a non-null result, tests may use the engine and the controller right away.
    std::unique_ptr<Page> open(const QVariantMap& record = {{"itemId", "item-1"}},
                               bool withSeries = false) {
        auto page = std::make_unique<Page>();
        if (withSeries) {
            page->series = std::make_unique<FakePlaybackSeries>(page->f.server);
            page->series->install();
        }
        PlayerPageViewModel::setScopeForTesting(page->f.scope.get());
        // The factory keeps a plain pointer because the unique_ptr is moved out to the caller. The
        // Page itself stays at the same address, so the pointer holds.
        Page* raw = page.get();
        PlayerPageViewModel::setEngineFactoryForTesting([raw] {
            auto made = std::make_unique<LoggedEngine>(raw->log);
            // Noted before ownership passes to the page. The factory stays installed after open()
            // returns, so an episode switch comes through here again and replaces the pointer.
            raw->engine = made.get();
            return std::unique_ptr<PlayerEngine>(std::move(made));
        });
        QQmlComponent component(&_qml);
        component.setData("import Zirv.Player\nPlayerPage { width: 1280; height: 720 }", QUrl());
        page->item.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!page->item) {
            qWarning() << component.errors();
            return nullptr;
        }
        page->item->setProperty("record", record);
        page->controller = page->item->findChild<PlayerPageViewModel*>();
        // The engine is made only after requests to the server have been answered, so the wait
        // checks first that it exists and then that "open" was called on it.
        if (!QTest::qWaitFor([raw] { return raw->engine && !raw->engine->names("open").isEmpty(); },
                             10000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(loadMessageTranslator(_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&_english);
        _qml.addImportPath(QStringLiteral("qrc:/"));
        // The page is created without a window, so it must not wait for a video output.
        PlayerPageViewModel::setVideoOutputWaitForTesting(false);
    }
    void cleanup() {
        // The hooks are static and several capture local variables of a test by reference. They
        // have to be gone before the next test opens a page.
        PlayerPageViewModel::setScopeForTesting(nullptr);
        PlayerPageViewModel::setEngineFactoryForTesting({});
        PlayerPageViewModel::setPlayerWindowForTesting(std::nullopt);
        FullscreenManager::setWindowSwitchForTesting({});
    }

    // The item ids of the reports sent to `path`.
    static QStringList reportedItems(const Page& page, const char* path) {
        // Keeps the order of arrival and any duplicates, so comparing the whole list also shows a
        // report sent twice.
        QStringList ids;
        for (const RecordedRequest& request : page.f.server.requestsTo(QLatin1String(path)))
            ids << QJsonDocument::fromJson(request.body).object().value(u"ItemId").toString();
        return ids;
    }

    void theButtonsFollowThePlaybackAndDriveIt() {
        const auto page = open();
        QVERIFY(page);
        QObject* buttons = page->buttons();
        page->engine->reportPlaying(true);
        QTRY_VERIFY(buttons->property("playing").toBool());
        // The expected number is taken from the fixture's first media source, so the test follows
        // a change of the fixture's streams.
        QTRY_COMPARE(buttons->property("audioTrackCount").toInt(),
                     int(page->f.playbackInfo().mediaSources.value(0).audioStreams.size()));
        QVERIFY(QMetaObject::invokeMethod(buttons, "playPauseRequested"));
        // The request must write the property within the call, so nothing is waited for. The
        // button itself changes only after the engine reports that it has stopped playing.
        QCOMPARE(page->engine->lastWritten("pause"), QStringLiteral("yes"));
        page->engine->reportPlaying(false);
        QTRY_VERIFY(!buttons->property("playing").toBool());
    }

    void theSeekBarSeeksTheEngineAndMarksTheSeek() {
        const auto page = open();
        QVERIFY(page);
        QObject* bottom = page->find("playerBottomControls");
        QVERIFY(QMetaObject::invokeMethod(bottom, "hovered", Q_ARG(double, 4000.0)));
        QTRY_VERIFY(bottom->property("hovering").toBool());
        QCOMPARE(bottom->property("hoverPosition").toDouble(), 4000.0);
        QVERIFY(QMetaObject::invokeMethod(bottom, "hoverEnded"));
        QTRY_VERIFY(!bottom->property("hovering").toBool());
        QVERIFY(QMetaObject::invokeMethod(bottom, "seekRequested", Q_ARG(double, 5000.0)));
        // The bar works in milliseconds and the engine command in seconds with three decimals:
        // 5000.0 becomes "5.000".
        QTRY_VERIFY(page->log->commands.contains(QStringLiteral("seek 5.000 absolute")));
        QTRY_VERIFY(bottom->property("seeking").toBool());
        // The position arrives: the seek mark goes at the next poll.
        page->engine->reportPosition(5.1);
        // The engine has reported 5.1 s, close to the target of 5 s. The poll runs on the
        // fixture's clock, so without this advance the mark would stay.
        page->f.base.clock.advance(60);
        QTRY_VERIFY(!bottom->property("seeking").toBool());
    }

    void theVolumeGoesThroughItsController() {
        const auto page = open();
        QVERIFY(page);
        QObject* top = page->find("playerTopBar");
        QObject* indicator = page->find("playerVolumeIndicator");
        // A volume of 1.5 lies above normal loudness and must be kept, not cut to 1; the indicator
        // shows it as 150%.
        QVERIFY(QMetaObject::invokeMethod(top, "volumeRequested", Q_ARG(double, 1.5)));
        auto* volume = page->controller->controllers()->volumeController();
        QCOMPARE(volume->volume(), 1.5);
        // The controller has the new value at once, while the bar gets it through the page's state
        // and may need a turn of the event loop.
        QTRY_COMPARE(top->property("volume").toDouble(), 1.5);
        QCOMPARE(indicator->property("text").toString(), QStringLiteral("150%"));
        QCOMPARE(indicator->property("volume").toDouble(), 1.5);
        QVERIFY(QMetaObject::invokeMethod(top, "muteToggled"));
        QVERIFY(volume->isMuted());
        QTRY_VERIFY(top->property("muted").toBool());
    }

    void theControlsShowAndHideWithTheirController() {
        const auto page = open();
        QVERIFY(page);
        QObject* layer = page->find("playerControlsLayer");
        QTRY_COMPARE(layer->property("opacity").toDouble(), 1.0);
        // The state is changed behind the page's back, through the provider, to show that the
        // layer follows the state and not just its own signals.
        page->f.scope->read(playerControlsProvider).setShowControls(false);
        QTRY_COMPARE(layer->property("opacity").toDouble(), 0.0);
        QVERIFY(QMetaObject::invokeMethod(page->find("playerControlsSlot"), "showPausedControls"));
        // The state must have changed within the call; the opacity may take some time to follow
        // and is waited for.
        QVERIFY(page->f.scope->read(playerControlsProvider).showControls());
        QTRY_COMPARE(layer->property("opacity").toDouble(), 1.0);
    }

    void thePromptsComeFromTheirControllers() {
        const auto page = open();
        QVERIFY(page);
        QObject* next = page->find("nextEpisodePrompt");
        QObject* watching = page->find("stillWatchingPrompt");
        QVERIFY(!next->property("visible").toBool());
        page->controller->showNextEpisodePrompt();
        QTRY_VERIFY(page->controller->controllers()->nextEpisodeController()->promptVisible());
        // This page was opened with an item id alone, without a series, so the prompt has no
        // episode number to show.
        QVERIFY(next->property("episodeNumber").isNull());
        QVERIFY(QMetaObject::invokeMethod(next, "cancelRequested"));
        QVERIFY(!page->controller->controllers()->nextEpisodeController()->promptVisible());

        QVERIFY(!watching->property("visible").toBool());
        page->controller->showStillWatchingPrompt();
        QVERIFY(page->controller->controllers()->stillWatchingController()->promptVisible());
        // Stop does two things: it closes the prompt and pauses the engine, which the last check
        // reads from the written property.
        QVERIFY(QMetaObject::invokeMethod(watching, "stopRequested"));
        QVERIFY(!page->controller->controllers()->stillWatchingController()->promptVisible());
        QCOMPARE(page->engine->lastWritten("pause"), QStringLiteral("yes"));
    }

    // A press or a wheel turn is the user's activity; a pointer that only
    // moves is not (it may be a cat on the mouse, or the pointer reported
    // again as the prompt appears under it).
    void onlyAPressLeavesTheStillWatchingPrompt() {
        const auto page = open();
        QVERIFY(page);
        auto* watching = page->controller->controllers()->stillWatchingController();
        // Gives the pointer a position before the prompt appears, so that the next call is a real
        // move, from 300 to 310, and not the pointer's first sighting.
        page->controller->pointerMoved(300, 200, 1280, 720);
        page->controller->showStillWatchingPrompt();
        QVERIFY(watching->promptVisible());
        page->controller->pointerMoved(310, 200, 1280, 720);
        QVERIFY(watching->promptVisible());
        page->controller->pointerActivity();
        QVERIFY(!watching->promptVisible());
    }

    void aRemoteStopAndEscapeLeaveOnce() {
        const auto page = open();
        QVERIFY(page);
        QSignalSpy closes(page->item.get(), SIGNAL(closeRequested()));
        websocket::RemotePlaystateCommand stop;
        stop.command = QStringLiteral("Stop");
        page->controller->controllers()->remoteCommandController()->handlePlaystateCommand(stop);
        // Lets the leaving that the stop command began get under way before Escape asks for a
        // second one.
        QTest::qWait(10);
        page->controller->keyPressed(Qt::Key_Escape, 0, false);
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 10000);
        // QTRY_COMPARE ends at the first match, so a second close could still follow. The extra
        // wait gives it time to show up.
        QTest::qWait(100);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(page->f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
        QCOMPARE(page->log->releases, 1);
    }

    void aHangingReleaseClosesThePlayerWindowAfterItsBound() {
        // Has to be set before open(). The empty callback takes the place of resizing a real
        // window.
        PlayerPageViewModel::setPlayerWindowForTesting(true, [](double, double) {});
        const auto page = open();
        QVERIFY(page);
        page->log->hangRelease = true;
        LogCapture capture;
        QSignalSpy closes(page->item.get(), SIGNAL(closeRequested()));
        page->controller->release();
        QTRY_COMPARE(page->log->releases, 1);
        // Real time passes here but the fixture's clock stands still, so the page must go on
        // waiting for the release.
        QTest::qWait(20);
        QCOMPARE(closes.size(), 0);
        // Moves the clock to the limit of 5000 ms, after which the page stops waiting and closes.
        page->f.base.clock.advance(5000);
        QTRY_COMPARE(closes.size(), 1);
        QCOMPARE(capture.lines()
                     .filter(QStringLiteral("disposePlayerAsync dispose 超时，强制继续"))
                     .size(),
                 1);
        // The stop report is sent once even though the engine's release hasn't ended.
        QCOMPARE(page->f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
        // The release the page left behind ends, and the engine with it.
        const QPointer<PlayerEngine> engine = page->engine;
        // The engine still exists here because the hanging release keeps it alive. Once that ends
        // it is deleted, which the QPointer shows by turning null; page->engine must not be used
        // after this.
        page->engine->endHangingRelease();
        QTRY_VERIFY(!engine);
    }

    void aPageRemovedWithoutLeavingSendsOneLateStop() {
        auto page = open();
        QVERIFY(page);
        page->engine->reportPlaying(true);
        // The start must have been reported first, so that there is a playback on the server for
        // the late stop to end.
        QTRY_VERIFY(page->f.server.requestsTo("/emby/Sessions/Playing").size() == 1);
        // The route goes away under the page, with no exit asked for.
        page->item.reset();
        // Runs the deferred deletions now; the stop report and the release below have to happen
        // although the page is already gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(reportedItems(*page, "/emby/Sessions/Playing/Stopped"),
                     QStringList{QStringLiteral("item-1")});
        QTRY_COMPARE(page->log->releases, 1);
        QTest::qWait(100);
        QCOMPARE(page->f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
    }

    // The second of the three episodes of "series-1".
    std::unique_ptr<Page> openSecondEpisode() {
        // The last argument adds the routes of the three-episode series, which the episode list
        // needs.
        return open({{"itemId", "ep-2"},
                     {"seriesId", "series-1"},
                     {"seasonNumber", 1},
                     {"episodeNumber", 2}},
                    true);
    }

    void anEpisodeSwitchReportsTheOldEpisodeOnceAndKeepsFullscreen() {
        // Declared before the page, because the window hook writes to it by reference for as long
        // as the page lives.
        QList<bool> switched;
        FullscreenManager::setWindowSwitchForTesting([&switched](bool on) -> QCoro::Task<> {
            switched << on;
            co_return;
        });
        auto page = openSecondEpisode();
        QVERIFY(page);
        page->f.scope->read(fullscreenStateProvider).setFullscreen(true);
        // Drops the switch into fullscreen made just above, leaving only those caused by the
        // change of episode.
        switched.clear();
        page->engine->reportPlaying(true);
        QTRY_COMPARE(reportedItems(*page, "/emby/Sessions/Playing"),
                     QStringList{QStringLiteral("ep-2")});
        PlayerEpisodeNavigator* navigator = page->controller->controllers()->episodeNavigator();
        QVERIFY(navigator);
        // The list loads on a zero-delay timer of the page's clock.
        QTRY_VERIFY([&] {
            page->f.base.clock.advance(0);
            // Indexes start at 0, so "ep-2" is at 1 of 3. Each retry of the check runs the lambda
            // again and with it the timers that are due.
            return navigator->currentIndex() == 1 && navigator->episodeCount() == 3;
        }());
        LoggedEngine* first = page->engine;
        page->controller->playNextEpisode();
        // Two conditions show a finished switch: the factory has replaced the engine, and the new
        // one has been told to open. The old pointer is only compared, not followed.
        QTRY_VERIFY(page->engine != first && !page->engine->names("open").isEmpty());
        page->engine->reportPlaying(true);
        QTRY_COMPARE(reportedItems(*page, "/emby/Sessions/Playing"),
                     (QStringList{QStringLiteral("ep-2"), QStringLiteral("ep-3")}));
        QCOMPARE(reportedItems(*page, "/emby/Sessions/Playing/Stopped"),
                 QStringList{QStringLiteral("ep-2")});
        // Progress reporting of the old episode has ended with its stop.
        const qsizetype progressBefore =
            reportedItems(*page, "/emby/Sessions/Playing/Progress").count(QStringLiteral("ep-2"));
        // Six steps of 5 seconds are 30 seconds on the fixture's clock, and the short real waits
        // let requests reach the server. Only reports for "ep-2" are counted, since the new
        // episode may send its own.
        for (int i = 0; i < 6; ++i) {
            page->f.base.clock.advance(5000);
            QTest::qWait(10);
        }
        QCOMPARE(
            reportedItems(*page, "/emby/Sessions/Playing/Progress").count(QStringLiteral("ep-2")),
            progressBefore);
        QCOMPARE(page->f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
        // One release belongs to the old engine; the new one is still in use.
        QCOMPARE(page->log->releases, 1);
        // A switch stays in fullscreen (the next episode may ask for it again)
        // and waits for no window to settle.
        QVERIFY(!switched.contains(false));
        // 350 ms is the pause made when leaving fullscreen, tested further down. A switch between
        // episodes must not include it.
        QVERIFY(!page->f.base.clock.sleeps().contains(350));
        QVERIFY(page->f.scope->read(fullscreenStateProvider).isFullscreen());
    }

    // A pick in the playlist panel plays that episode: the old one's stop
    // goes out, the panel closes, and the page opens the picked one.
    void aPlaylistPickSwitchesToThatEpisode() {
        auto page = openSecondEpisode();
        QVERIFY(page);
        page->engine->reportPlaying(true);
        PlayerPageAssembly* playback = page->controller->controllers();
        PlayerEpisodeNavigator* navigator = playback->episodeNavigator();
        QTRY_VERIFY([&] {
            page->f.base.clock.advance(0);
            return navigator->episodeCount() == 3;
        }());
        QSignalSpy closes(playback->panelPresenter(),
                          &PlayerPanelPresenter::closeSidePanelRequested);
        LoggedEngine* first = page->engine;
        // Index 0 is "ep-1", an earlier episode than the one playing, so this can't be mistaken
        // for a step to the next one. The panel must ask to close within the call.
        playback->panelPresenter()->choosePlaylistEpisode(0);
        QCOMPARE(closes.size(), 1);
        QTRY_VERIFY(page->engine != first && !page->engine->names("open").isEmpty());
        QCOMPARE(page->controller->itemId(), QStringLiteral("ep-1"));
        QCOMPARE(reportedItems(*page, "/emby/Sessions/Playing/Stopped"),
                 QStringList{QStringLiteral("ep-2")});
    }

    // The settings panel's change of a playback setting reaches the
    // playback at once: loop and still-watching are read again.
    void aSettingsChangeRereadsTheBehaviour() {
        auto page = open();
        QVERIFY(page);
        PlayerPageAssembly* playback = page->controller->controllers();
        PlaybackSettingsStore& settings = page->f.scope->read(playbackSettingsStoreProvider);
        // The first value reaches the controller with the engine's track report, which comes after
        // the setting is written.
        settings.setPromptStillWatching(true);
        page->engine->reportTracks({QVariantMap{{"id", 1}, {"type", "video"}}});
        QTRY_VERIFY(playback->stillWatchingController()->enabled());
        QVERIFY(!playback->nextEpisodeController()->loopPlayback());
        // One setting goes from off to on and the other from on to off, so the check covers both
        // directions.
        settings.setLoopPlayback(true);
        settings.setPromptStillWatching(false);
        // Tells the page that settings have changed; both controllers must have read them again by
        // the time the call returns.
        playback->panelPresenter()->skipModesChanged();
        QVERIFY(playback->nextEpisodeController()->loopPlayback());
        QVERIFY(!playback->stillWatchingController()->enabled());
    }

    void leavingInTheAppEndsFullscreenThenPops_data() {
        QTest::addColumn<bool>("fullscreen");
        QTest::newRow("fullscreen: off, then popped 350 ms later") << true;
        QTest::newRow("windowed: popped at once") << false;
    }
    void leavingInTheAppEndsFullscreenThenPops() {
        QFETCH(bool, fullscreen);
        QList<bool> switched;
        FullscreenManager::setWindowSwitchForTesting([&switched](bool on) -> QCoro::Task<> {
            switched << on;
            co_return;
        });
        PlayerPageViewModel::setPlayerWindowForTesting(false);
        const auto page = open();
        QVERIFY(page);
        page->f.scope->read(fullscreenStateProvider).setFullscreen(fullscreen);
        // Setting the fullscreen state may itself have switched the window, so the record starts
        // afresh before leaving.
        switched.clear();
        QSignalSpy closes(page->item.get(), SIGNAL(closeRequested()));
        page->controller->release();
        QTRY_COMPARE(closes.size(), 1);
        QVERIFY(!switched.contains(true));
        // The windowed row doesn't forbid a further switch to off; it only rules out a switch to
        // on.
        if (fullscreen)
            QVERIFY(!switched.isEmpty());
        // The window settles out of fullscreen before the page goes (the
        // fixture's clock lets its sleeps pass at once, recording them).
        QCOMPARE(page->f.base.clock.sleeps().contains(350), fullscreen);
        QCOMPARE(page->log->releases, 1);
    }

    void aPlayerWindowIsSizedOncePerPage_data() {
        QTest::addColumn<bool>("playerWindow");
        QTest::addColumn<QList<QSizeF>>("sizes");
        // The first video is 1920 by 800, a ratio of 2.4, which at a height of 720 gives a width
        // of 1728.
        QTest::newRow("player window: the first video only") << true << QList<QSizeF>{{1728, 720}};
        QTest::newRow("main window: none") << false << QList<QSizeF>{};
    }
    void aPlayerWindowIsSizedOncePerPage() {
        QFETCH(bool, playerWindow);
        QFETCH(QList<QSizeF>, sizes);
        QList<QSizeF> asked;
        // With false the callback is installed as well, so an empty list shows that a page in the
        // main window asks for no size.
        PlayerPageViewModel::setPlayerWindowForTesting(
            playerWindow, [&asked](double w, double h) { asked << QSizeF(w, h); });
        const auto page = open();
        QVERIFY(page);
        page->engine->reportVideoSize(1920, 800);
        // A second size, as a new video could bring, must not resize the window again; otherwise
        // the list would hold two entries.
        page->engine->reportVideoSize(1280, 720);
        // Compared without waiting, so the size has to be asked for while the engine's report is
        // being handled.
        QCOMPARE(asked, sizes);
    }
};

ZIRV_TEST_GUI_MAIN(TestPlayerPageControls)
#include "tst_player_page_controls.moc"
