/*
 * Checks how the presenter routes a panel: into the drawer in TV mode, out as a popup or side
 * panel signal otherwise, and what a choice made in a panel then does. The fixture joins a real
 * drawer, a scope's playback and track states and a fake engine to callbacks that only write down
 * their calls. Those callbacks read the fixture's fields when they are called, so a test can
 * switch `tv`, `fullscreen` or the episode list after the presenter exists. Results are read from
 * the drawer, the presenter's signals, the toast queue and the `actions` and `prefetched` lists.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "fake_player_engine.h"
#include "features/player/playback/player_drawer_controller.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "shared/widgets/toast_queue.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"
#include "support/test_main.h"

namespace {

// Stands in for the asynchronous actions. A QCoro task starts running when it is called, so the
// entry is in the log before the caller gets the task back, and tests can look at `actions`
// without waiting for it. The entry is taken by value because a coroutine keeps its own copy of
// such a parameter, while the list is only pointed to and must outlive the call.
QCoro::Task<> record(QStringList* log, QString entry) {
    log->append(entry);
    co_return;
}

// The presenter over a scope's player states, a drawer and recorded actions.
struct Fixture {
    // The presenter gets plain pointers to the scope, engine, drawer and toasts. They are declared
    // before it, and members are destroyed in reverse order, so the presenter goes first.
    ScopeFixture base;
    std::unique_ptr<ProviderScope> scope = base.makeScope();
    FakePlayerEngine engine;
    PlayerDrawerController drawer;
    ToastQueue toasts{base.clock};
    bool tv = false;
    bool fullscreen = false;
    QList<domain::Episode> episodes;
    // Index into `episodes`; -1 while there is no series.
    int current = -1;
    QStringList actions;
    QStringList prefetched;
    std::unique_ptr<PlayerPanelPresenter> presenter;

    Fixture() {
        PlayerPanelPresenter::Options o;
        o.engine = &engine;
        o.scope = scope.get();
        o.drawer = &drawer;
        // Asked on each call instead of being copied at construction, which is what lets a test
        // set `tv` after the fixture is built.
        o.isTvMode = [this] { return tv; };
        o.isFullscreen = [this] { return fullscreen; };
        o.startHideTimer = [this] { actions.append("startHideTimer"); };
        o.cancelHideTimer = [this] { actions.append("cancelHideTimer"); };
        o.episodes = [this] { return episodes; };
        o.currentIndex = [this] { return current; };
        o.changeMediaSource = [this](domain::MediaSource s) {
            return record(&actions, "source " + s.id);
        };
        o.applyAspectRatio = [this](domain::PlayerDisplayMode m) {
            return record(&actions, "aspect " + domain::playerDisplayModeName(m));
        };
        o.changeAudioTrack = [this](int i) { return record(&actions, QString("audio %1").arg(i)); };
        o.changeSubtitle = [this](int i) {
            return record(&actions, QString("subtitle %1").arg(i));
        };
        o.playlistSwitch = [this](domain::Episode e, bool full) {
            // The flag is written as a number: a switch to `ep3` in fullscreen is logged as
            // "switch ep3 1", outside it as "switch ep3 0".
            actions.append(QString("switch %1 %2").arg(e.id).arg(full));
        };
        o.prefetch = [this](QString id) { prefetched.append(id); };
        o.toasts = &toasts;
        presenter = std::make_unique<PlayerPanelPresenter>(o);
    }
    PlaybackStateNotifier& playback() { return scope->read(playbackStateProvider); }
    PlayerTrackNotifier& tracks() { return scope->read(playerTrackProvider); }
    // Replaces the episode list and sets the current index, which is not checked against `count`.
    // Ids count from 0 but names and episode numbers from 1: `series(3, 1)` gives ep0 to ep2 with
    // ep1, named "Episode 2", as the current one.
    void series(int count, int at) {
        episodes.clear();
        for (int i = 0; i < count; ++i) {
            domain::Episode e;
            e.id = QString("ep%1").arg(i);
            e.name = QString("Episode %1").arg(i + 1);
            e.indexNumber = i + 1;
            episodes.append(e);
        }
        current = at;
    }
    // Empty when no toast is showing, so a message left over from an earlier toast is not mistaken
    // for a current one.
    QString toast() const { return toasts.showing() ? toasts.message() : QString(); }
};

}  // namespace

// Each test builds its own `Fixture`, so an open tab, a recorded action or the presenter's memory
// of prefetched episodes does not carry over to the next.
class TestPlayerPanelPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tvSettingsTwiceOpensAndClosesTheDrawer() {
        Fixture f;
        f.tv = true;
        // The hide timer restarts on closing only during playback, so without this the last
        // expected action would be missing.
        f.playback().setPlaying(true);
        f.presenter->showSettingsPanel();
        QCOMPARE(f.drawer.openTab(), std::optional(PlayerDrawerTab::settings));
        // Asking for another tab while the drawer is open switches to it; asking for the tab that
        // is already showing, as the next call does, closes the drawer.
        f.presenter->showPlaybackSpeedPanel();
        QCOMPARE(f.drawer.openTab(), std::optional(PlayerDrawerTab::speed));
        f.presenter->showPlaybackSpeedPanel();
        QVERIFY(!f.drawer.isOpen());
        // Open: the controls stay; closed while playing: their timer restarts.
        QCOMPARE(f.actions, (QStringList{"cancelHideTimer", "cancelHideTimer", "startHideTimer"}));
    }

    void tvClosingTheDrawerRestartsTheTimerOnlyWhilePlaying() {
        Fixture f;
        f.tv = true;
        // Playback is never set to playing here, so closing the drawer adds no "startHideTimer"
        // after the cancel from opening it.
        f.presenter->showAudioTrackPanel();
        f.presenter->closeDrawer();
        QCOMPARE(f.actions, QStringList{"cancelHideTimer"});
    }

    // Each row names the panel, the signal expected with its kind, the title sent along, and the
    // text of the log line that must appear exactly once.
    void desktopPanelsOpenAsPopupsAndSidePanels_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("log");
        QTest::newRow("settings") << "settings"
                                  << "popup settings"
                                  << "Playback Settings"
                                  << "面板: 设置";
        QTest::newRow("speed") << "speed"
                               << "popup speed"
                               << ""
                               << "面板: 播放速度";
        QTest::newRow("audio") << "audio"
                               << "popup audio"
                               << "Audio Track"
                               << "面板: 音轨";
        QTest::newRow("subtitle") << "subtitle"
                                  << "popup subtitle"
                                  << "Subtitle"
                                  << "面板: 字幕";
        QTest::newRow("playlist") << "playlist"
                                  << "side playlist"
                                  << "Playlist"
                                  << "面板: 播放列表";
        QTest::newRow("info") << "info"
                              << "side info"
                              << "Playback Info"
                              << "面板: 信息";
    }
    void desktopPanelsOpenAsPopupsAndSidePanels() {
        QFETCH(QString, panel);
        QFETCH(QString, signal);
        QFETCH(QString, title);
        QFETCH(QString, log);
        Fixture f;
        // The playlist row needs episodes: with none, the presenter shows a toast and sends no
        // side panel signal.
        f.series(3, 1);
        QStringList seen;
        // Both signals feed one list, so the comparison below also fails if a panel sends the
        // wrong signal, or a second one.
        connect(f.presenter.get(), &PlayerPanelPresenter::popupRequested, f.presenter.get(),
                [&](const QString& kind, QObject*, const QString& t, double) {
                    seen.append("popup " + kind);
                    seen.append(t);
                });
        connect(f.presenter.get(), &PlayerPanelPresenter::sidePanelRequested, f.presenter.get(),
                [&](const QString& kind, const QString& t) {
                    seen.append("side " + kind);
                    seen.append(t);
                });
        // Made before the panel is shown, so that the line logged on opening is caught.
        LogCapture capture;
        // Calls the method by its built name: "speed" gives `showPlaybackSpeedPanel`, and a panel
        // not listed here falls to `showInfoPanel`. The result of the call is not looked at, but a
        // name that matches no method leaves `seen` empty and fails the comparison. Renaming one
        // of these methods therefore breaks this test at run time, not at compile time.
        QMetaObject::invokeMethod(f.presenter.get(), QString("show%1Panel")
                                                         .arg(panel == "settings" ? "Settings"
                                                              : panel == "speed"  ? "PlaybackSpeed"
                                                              : panel == "audio"  ? "AudioTrack"
                                                              : panel == "subtitle" ? "Subtitle"
                                                              : panel == "playlist" ? "Playlist"
                                                                                    : "Info")
                                                         .toLatin1());
        QCOMPARE(seen, (QStringList{signal, title}));
        QCOMPARE(capture.linesContaining(log).size(), 1);
        QVERIFY(!f.drawer.isOpen());
    }

    void noSeriesSaysNoMoreEpisodes() {
        Fixture f;
        QSignalSpy side(f.presenter.get(), &PlayerPanelPresenter::sidePanelRequested);
        f.presenter->showPlaylistPanel();
        QCOMPARE(side.size(), 0);
        QCOMPARE(f.toast(), QStringLiteral("No more episodes"));
    }

    void theCurrentEpisodeOnlyClosesThePanel() {
        Fixture f;
        f.series(5, 2);
        QSignalSpy closed(f.presenter.get(), &PlayerPanelPresenter::closeSidePanelRequested);
        // Index 2 is the episode already playing, so the panel closes and no switch is asked for.
        f.presenter->choosePlaylistEpisode(2);
        QCOMPARE(closed.size(), 1);
        QVERIFY(f.actions.isEmpty());
        f.fullscreen = true;
        f.presenter->choosePlaylistEpisode(3);
        QCOMPARE(f.actions, QStringList{"switch ep3 1"});
        // Still one: for a real switch the presenter does not send the close signal itself.
        QCOMPARE(closed.size(), 1);
    }

    void inTheDrawerTheCurrentEpisodeClosesTheDrawer() {
        Fixture f;
        f.tv = true;
        f.series(5, 2);
        f.presenter->showPlaylistPanel();
        QVERIFY(f.drawer.isOpen());
        // The same choice as on the desktop, but here it is the drawer that closes.
        f.presenter->choosePlaylistEpisode(2);
        QVERIFY(!f.drawer.isOpen());
    }

    void theSpeedIsRememberedOnlyWhenAsked_data() {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remember off") << false;
        QTest::newRow("remember on") << true;
    }
    void theSpeedIsRememberedOnlyWhenAsked() {
        QFETCH(bool, remember);
        Fixture f;
        f.scope->read(playbackSettingsStoreProvider).setRememberPlaybackSpeed(remember);
        resultOf(f.presenter->applySpeed(1.5));
        // State and engine take the new speed in both rows; only the saved setting depends on
        // `remember`.
        QCOMPARE(f.playback().playbackSpeed(), 1.5);
        QCOMPARE(f.engine.written("speed"), QStringLiteral("1.5"));
        // Looks at whether the key exists, not at its value: with remembering off nothing at all
        // may be written.
        QCOMPARE(f.base.settings.config().getDouble("playback_saved_playback_speed").has_value(),
                 remember);
    }

    void speedRowsMarkTheCurrentSpeed() {
        Fixture f;
        // A speed that is not among the rows: none is marked as selected, and the focus falls back
        // to the first row.
        f.playback().setPlaybackSpeed(1.1);
        for (const QVariant& row : f.presenter->speedRows())
            QVERIFY(!row.toMap().value("selected").toBool());
        QCOMPARE(f.presenter->speedFocusIndex(), 0);
        // 1.25 has a row of its own, the fourth, so its index is 3.
        f.playback().setPlaybackSpeed(1.25);
        QCOMPARE(f.presenter->speedRows().value(3).toMap().value("label").toString(),
                 QStringLiteral("1.25x"));
        QVERIFY(f.presenter->speedRows().value(3).toMap().value("selected").toBool());
    }

    void noSourceGivesEmptyTrackLists() {
        Fixture f;
        QVERIFY(f.presenter->audioRows().isEmpty());
        QVERIFY(f.presenter->subtitleRows().isEmpty());
    }

    void audioRowsFollowTheSource() {
        Fixture f;
        domain::MediaSource source;
        source.id = "s1";
        domain::MediaStream a;
        a.index = 1;
        a.title = "English";
        a.codec = "aac";
        a.channels = 6;
        domain::MediaStream b;
        // This stream has neither title nor codec, so its label is made from its number.
        b.index = 3;
        source.audioStreams = {a, b};
        f.tracks().setMediaSources({source});
        f.tracks().setCurrentMediaSource(source);
        // The selection is a stream index, not a row: 3 marks the second row. The fallback label
        // uses the same number, hence "Audio Track 3" and not 2.
        f.tracks().setSelectedAudioIndex(3);
        const QVariantList rows = f.presenter->audioRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value("label").toString(), QStringLiteral("English (aac · 6ch)"));
        QCOMPARE(rows[1].toMap().value("label").toString(), QStringLiteral("Audio Track 3"));
        QVERIFY(rows[1].toMap().value("selected").toBool());
    }

    void aSourceFromTheDrawerKeepsItOpen_data() {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<int>("popupCloses");
        QTest::newRow("drawer") << true << 0;
        QTest::newRow("popup") << false << 1;
    }
    void aSourceFromTheDrawerKeepsItOpen() {
        QFETCH(bool, tv);
        QFETCH(int, popupCloses);
        Fixture f;
        f.tv = tv;
        domain::MediaSource one;
        one.id = "one";
        domain::MediaSource two;
        two.id = "two";
        f.tracks().setMediaSources({one, two});
        f.tracks().setCurrentMediaSource(one);
        f.presenter->showSettingsPanel();
        // The spy starts after the panel is shown, so it counts only the closing that the choice
        // of a source brings about.
        QSignalSpy closes(f.presenter.get(), &PlayerPanelPresenter::closePopupRequested);
        f.presenter->chooseMediaSource("two");
        QCOMPARE(closes.size(), popupCloses);
        // `tv` doubles as the expected state: the drawer stays open in TV mode, and on the desktop
        // it was never opened.
        QCOMPARE(f.drawer.isOpen(), tv);
        QVERIFY(f.actions.contains("source two"));
    }

    void aDisplayModeIsAppliedThenStored() {
        Fixture f;
        f.presenter->chooseDisplayMode("fill");
        // The mode may reach the playback state after `chooseDisplayMode()` has returned, so the
        // test waits for it and only then looks for the recorded call.
        QTRY_COMPARE(f.playback().displayMode(), QStringLiteral("fill"));
        QVERIFY(f.actions.contains("aspect fill"));
    }

    void theSubtitleSearchOpensFromEither() {
        Fixture f;
        QSignalSpy search(f.presenter.get(), &PlayerPanelPresenter::subtitleSearchRequested);
        f.presenter->openSubtitleSearch();
        // `takeFirst()` also removes the signal from the spy, so the later call reads the second
        // search and not this one again.
        QCOMPARE(search.takeFirst().at(0).toBool(), true);
        f.tv = true;
        f.presenter->showSubtitlePanel();
        f.presenter->openSubtitleSearch();
        // From the drawer the argument is false, and the drawer closes to make way for the search.
        QCOMPARE(search.takeFirst().at(0).toBool(), false);
        QVERIFY(!f.drawer.isOpen());
    }

    void theNeighbourWindowHandsEachEpisodeOnce() {
        Fixture f;
        f.series(30, 10);
        f.presenter->prefetchNeighbours(10);
        // Empties only the test's list. The presenter still remembers what it has handed out, and
        // that memory is what the next call checks.
        f.prefetched.clear();
        f.presenter->prefetchNeighbours(11);
        // Moving the centre from 10 to 11 adds two episodes. ep16 enters the window, which reaches
        // five ahead (11 + 5), and ep10 was the centre before, not a neighbour, so it had not been
        // handed out.
        QCOMPARE(f.prefetched, (QStringList{"ep10", "ep16"}));
        // The second call left out its own centre, ep11; asking for it as a visible episode does
        // hand it over.
        f.presenter->prefetchVisible(11);
        QCOMPARE(f.prefetched.last(), QStringLiteral("ep11"));
    }
};

ZIRV_TEST_MAIN(TestPlayerPanelPresenter, zirv_test::Setup::PathsAndLogger)
#include "tst_player_panel_presenter.moc"
