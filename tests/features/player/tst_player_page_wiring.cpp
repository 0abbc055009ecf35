/*
 * Builds a whole player page around a fake engine and checks what the assembly does by itself: the
 * order its fields are made in, when it opens the media, which settings it reads, and how it thins
 * out skip updates and rebuild signals. A test makes a `WiringFixture` and calls `open()`, which
 * hands the assembly an engine factory and a name recorder and then starts it. What must be in
 * place at the start, such as skip lengths or chapters, is therefore set before `open()`. The
 * throttle tests move the fixture's clock by hand, so their gaps are exact, while `opened()` waits
 * in real time.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "fake_player_engine.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/playback/player_skip_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "playback_fixture.h"
#include "support/test_main.h"

namespace {

// A page's controllers on a fake engine, on the fixture's clock.
struct WiringFixture {
    // Holds the scope the page is built on, so it is declared before `page` and outlives it.
    PlaybackFixture f;
    // Not owned: the page's factory hands the engine over and keeps this pointer to it. Null until
    // the factory has run, and not to be used once `page` is reset.
    FakePlayerEngine* engine = nullptr;
    QStringList fields;
    std::unique_ptr<PlayerPageAssembly> page;

    WiringFixture() {
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();
    }
    ~WiringFixture() {
        // The page goes while the scope and the fake item still exist. Objects it gave to
        // `deleteLater()` would otherwise wait for an event loop that may not run again before `f`
        // is gone, so their deletion is forced here; a null receiver covers all objects of this
        // thread.
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    PlaybackSettingsStore& settings() { return f.scope->read(playbackSettingsStoreProvider); }

    void open(PlayerPageRequest request, bool waitForVideo = false) {
        PlayerPageAssembly::Options options;
        options.makeEngine = [this] {
            auto made = std::make_unique<FakePlayerEngine>();
            // The address is taken before ownership leaves with the return; moving the
            // `unique_ptr` does not move the engine, so the pointer stays good.
            engine = made.get();
            return made;
        };
        options.waitForVideoOutput = waitForVideo;
        options.recordField = [this](const char* name) { fields << QString::fromLatin1(name); };
        page = std::make_unique<PlayerPageAssembly>(*f.scope, std::move(request),
                                                       std::move(options));
        // Started only after `page` is assigned, so whatever runs during the start can already
        // reach the assembly through the fixture.
        page->start();
    }
    void open(bool waitForVideo = false) {
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        open(std::move(request), waitForVideo);
    }
    // Runs the event loop until the engine has recorded an "open" call, or gives false at the
    // timeout. The null check covers a wait that begins before the factory has made the engine.
    bool opened(int timeoutMs = 10000) {
        return QTest::qWaitFor([this] { return engine && !engine->names("open").isEmpty(); },
                               timeoutMs);
    }
};

// Positions are in ticks of 100 ns, ten million to the second: a marker at 10 s starts at tick
// 100,000,000.
domain::MediaChapter marker(domain::MediaMarkerType type, qint64 seconds) {
    domain::MediaChapter chapter;
    chapter.markerType = type;
    chapter.startPositionTicks = seconds * 10'000'000;
    return chapter;
}

}  // namespace

// The page's wiring: the engine and its controllers made in order, each
// once; the open waiting for the video output; the skip logic's 200 ms
// throttle; the settings read at the start.
class TestPlayerPageWiring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFieldsAreSetInTheirOrder() {
        WiringFixture w;
        w.open();
        // The whole list is compared, so a field that is missing, made twice or moved fails the
        // test. It is read straight after `open()`, which means the fields must all be set by the
        // time `start()` returns. A new field needs its name added at its place here.
        const QStringList expected{"player",
                                   "controller",
                                   "screenshotController",
                                   "lifecycleManager",
                                   "volumeController",
                                   "brightnessController",
                                   "controlsVisibility",
                                   "drawerController",
                                   "danmakuHelper",
                                   "nextEpisodeController",
                                   "stillWatchingController",
                                   "episodeNavigator",
                                   "shortcutHandler",
                                   "progressController",
                                   "subtitleService",
                                   "remoteCommandController",
                                   "trackController",
                                   "panelPresenter",
                                   "bufferInfoController",
                                   "skipController",
                                   "streamListenerManager",
                                   "initializationHelper"};
        QCOMPARE(w.fields, expected);
    }

    // A field is set once; setting it again is a programming error.
    void aSecondSetThrows() {
        QObject first;
        QObject second;
        QObject* field = nullptr;
        QStringList names;
        const auto record = [&names](const char* name) { names << QString::fromLatin1(name); };
        setPageFieldOnce(field, &first, "skipController", record);
        QCOMPARE(field, &first);
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 setPageFieldOnce(field, &second, "skipController", record));
        // The refused call leaves no trace: the field keeps its first object and the name is
        // recorded once, so the check has to come before both the assignment and the recording.
        QCOMPARE(field, &first);
        QCOMPARE(names, QStringList{"skipController"});
    }

    // The media opens only once the video item draws.
    void theOpenWaitsForTheVideoOutput() {
        WiringFixture w;
        w.open(true);
        // Events are processed for the full 1.5 s, so an open that did not wait for the video
        // would have time to show up here.
        QVERIFY(!w.opened(1500));
        w.page->setVideoOutputReady();
        QVERIFY(w.opened());
    }

    void skipUpdatesAreThrottled_data() {
        QTest::addColumn<qint64>("gapUs");
        QTest::addColumn<bool>("secondTaken");
        QTest::newRow("150 ms apart: one update") << qint64(150'000) << false;
        // The limit itself counts as far enough apart: a gap of exactly 200 ms lets the second
        // update through.
        QTest::newRow("200 ms apart: two updates") << qint64(200'000) << true;
    }
    // The intro's button shows at 1 s and goes at 20 s, but only when the
    // second position reaches the skip logic.
    void skipUpdatesAreThrottled() {
        QFETCH(qint64, gapUs);
        QFETCH(bool, secondTaken);
        WiringFixture w;
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        domain::MediaItem item;
        item.id = "item-1";
        // The intro runs from 0 to 10 s, so position 1 lies inside it and position 20 past its
        // end.
        item.chapters = QList<domain::MediaChapter>{marker(domain::MediaMarkerType::introStart, 0),
                                                    marker(domain::MediaMarkerType::introEnd, 10)};
        request.mediaItem = item;
        w.open(std::move(request));
        QVERIFY(w.opened());
        PlayerSkipController* skip = w.page->skipController();
        w.f.playback().updateDuration(std::chrono::seconds(60));
        w.engine->reportPosition(1.0);
        QVERIFY(skip->isIntroVisible());
        // Only the fixture's clock moves between the two reports. After 150 ms the jump to 20 s is
        // dropped and the button stays visible; after 200 ms it is taken and the button goes.
        w.f.base.clock.advanceMicroseconds(gapUs);
        w.engine->reportPosition(20.0);
        QCOMPARE(skip->isIntroVisible(), !secondTaken);
    }

    void skipLengthsFromTheSettings_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("back");
        QTest::newRow("a number") << "15" << 15 << 15;
        // Text that is no number falls back to a different length for each direction, 30 s forward
        // and 10 s back.
        QTest::newRow("not a number") << "x" << 30 << 10;
    }
    void skipLengthsFromTheSettings() {
        QFETCH(QString, setting);
        QFETCH(int, forward);
        QFETCH(int, back);
        WiringFixture w;
        w.settings().setSkipForwardLength(setting);
        w.settings().setSkipBackLength(setting);
        w.open();
        QCOMPARE(w.page->skipForwardSeconds(), forward);
        QCOMPARE(w.page->skipBackSeconds(), back);
    }

    // Controller notifications rebuild the page at most once per 100 ms.
    void rebuildsAreThrottled() {
        WiringFixture w;
        w.open();
        // Past whatever the start itself rebuilt.
        w.f.base.clock.advance(100);
        QSignalSpy rebuilds(w.page.get(), &PlayerPageAssembly::rebuildRequested);
        Q_EMIT w.page->volumeController()->changed();
        Q_EMIT w.page->episodeNavigator()->changed();
        // Two controllers notify at the same instant and one rebuild comes out, so the limit is
        // shared by the controllers and not kept for each.
        QCOMPARE(rebuilds.size(), 1);
        w.f.base.clock.advance(100);
        Q_EMIT w.page->nextEpisodeController()->changed();
        QCOMPARE(rebuilds.size(), 2);
    }

    void openPlayerCountFollowsThePages() {
        // The count is static, shared by the pages of the process, so the test compares with the
        // value it found instead of with zero. The inner block ends the fixture, whose destructor
        // drops the page.
        const int before = PlayerPageAssembly::openPlayerCount();
        {
            WiringFixture w;
            w.open();
            QCOMPARE(PlayerPageAssembly::openPlayerCount(), before + 1);
        }
        QCOMPARE(PlayerPageAssembly::openPlayerCount(), before);
    }
};

ZIRV_TEST_MAIN(TestPlayerPageWiring)
#include "tst_player_page_wiring.moc"
