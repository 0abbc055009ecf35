/*
 * Drives the shortcut handler with scripted key steps and checks which page callbacks it fires, in
 * what order and with what values. Page stands in for the player page: it holds the state the
 * handler asks about, such as the volume and the full-screen flag, and appends the actions to one
 * list. The handler runs on its default bindings unless a test loads settings into it. Tables pair
 * a line of steps with the whole expected list, so an extra call fails a row just as a missing one
 * does.
 */
#include <QTest>

#include "core/settings/playback_settings_store.h"
#include "features/player/input/player_shortcut_handler.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

using Phase = PlayerShortcutHandler::KeyPhase;

// The page's side: every callback records its name (and value).
struct Page {
    TestClock clock;
    QStringList calls;
    double volume = 1.0;
    bool fullscreen = false;
    bool disposed = false;
    bool controlsVisible = true;
    bool stillWatching = false;
    // Counted apart from calls, so the expected lists need not mention it.
    int activity = 0;
    // Declared last and so destroyed first, while the clock and the fields its callbacks read are
    // still alive.
    std::unique_ptr<PlayerShortcutHandler> handler;

    // The callbacks capture this, so a Page has to stay at the address it was built at; the tests
    // keep it as a local.
    Page() {
        PlayerShortcutHandler::Callbacks c;
        // The inner lambda keeps just the pointer, so a name given to record has to be a string
        // literal or live as long as the handler.
        auto record = [this](const char* name) { return [this, name] { calls.append(name); }; };
        c.onPlayPause = record("playPause");
        c.onSkip = [this](int s) { calls.append(QStringLiteral("skip %1").arg(s)); };
        c.getVolume = [this] { return volume; };
        // The new volume is stored before it is recorded, so the next key starts from it: 1.0,
        // then 1.05, then 1.1. The default number format prints six significant digits, which
        // hides binary rounding in the sums.
        c.onSetVolume = [this](double v) {
            volume = v;
            calls.append(QStringLiteral("volume %1").arg(v));
        };
        c.onToggleFullscreen = record("fullscreen");
        c.onToggleMute = record("mute");
        c.onNextEpisode = record("next");
        c.onPreviousEpisode = record("previous");
        c.onToggleDanmaku = record("danmaku");
        c.onScreenshot = record("screenshot");
        c.onShowInfo = record("info");
        c.onExitFullscreen = record("exitFullscreen");
        c.isFullscreen = [this] { return fullscreen; };
        c.onGoBack = record("back");
        // disposed is read at the time of the call, so a test can set it after the handler has
        // been built.
        c.lifetime = PlayerPageLifetime([this] { return disposed; }, [] { return true; });
        c.isControlsVisible = [this] { return controlsVisible; };
        c.onShowControls = record("showControls");
        c.onLongPressStart = record("boostOn");
        c.onLongPressEnd = record("boostOff");
        c.onUserActivity = [this] { ++activity; };
        c.isStillWatchingPromptVisible = [this] { return stillWatching; };
        handler = std::make_unique<PlayerShortcutHandler>(std::move(c), clock);
    }
    // Runs "press K", "repeat K", "release K" steps (K: a Qt key code name).
    void keys(const QString& steps) {
        // A name missing here yields key code 0, so add a key before using it in steps. "Enter"
        // stands for Key_Return, not for the keypad's Key_Enter.
        static const QHash<QString, int> names{
            {"Space", Qt::Key_Space}, {"Right", Qt::Key_Right}, {"Left", Qt::Key_Left},
            {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},   {"Enter", Qt::Key_Return},
            {"M", Qt::Key_M},         {"Z", Qt::Key_Z},         {"S", Qt::Key_S},
            {"Esc", Qt::Key_Escape},  {"I", Qt::Key_I},         {"N", Qt::Key_N},
            {"F11", Qt::Key_F11},     {"F", Qt::Key_F}};
        // Empty parts are dropped, so a trailing comma does no harm. In "press Ctrl+S" the first
        // word picks the phase and the second becomes key "S" with the Ctrl modifier.
        for (const QString& step : steps.split(u',', Qt::SkipEmptyParts)) {
            QStringList words = step.trimmed().split(u' ');
            int modifiers = 0;
            QString key = words.value(1);
            if (key.startsWith("Ctrl+")) {
                modifiers = Qt::ControlModifier;
                key = key.mid(5);
            }
            // Any first word other than press and repeat counts as a release.
            const Phase phase = words[0] == u"press"    ? Phase::press
                                : words[0] == u"repeat" ? Phase::repeat
                                                        : Phase::release;
            // The result, whether the key was taken, is dropped here; a test that needs it calls
            // handleKeyEvent itself.
            handler->handleKeyEvent(phase, names.value(key), modifiers);
        }
    }
};

}  // namespace

// Every test, and every row of a table, builds its own Page, so no volume, flag or recorded call
// carries over.
class TestPlayerShortcutHandler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ids are not Qt key codes: screenshot is 115, a lower-case "s", while Qt::Key_S is 83, so
    // the handler has to translate before it looks a key up. Some ids lie above 2^32 and need a
    // 64-bit type. The second field, where given, asks for Ctrl.
    void theSixteenDefaults() {
        Page page;
        const auto& b = page.handler->bindings();
        QCOMPARE(b.size(), 16);
        QCOMPARE(b[ShortcutAction::playPause], (ShortcutBinding{32}));
        QCOMPARE(b[ShortcutAction::screenshot], (ShortcutBinding{115, true}));
        QCOMPARE(b[ShortcutAction::openSearch], (ShortcutBinding{102, true}));
        QCOMPARE(b[ShortcutAction::seekForward], (ShortcutBinding{4294968067LL}));
        QCOMPARE(b[ShortcutAction::toggleWindowFullscreen], (ShortcutBinding{4294969355LL}));
        QCOMPARE(b[ShortcutAction::longPressSpeed], (ShortcutBinding{122}));
    }

    void keys_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("calls");
        // No settings are loaded in this table, so the defaults have to work from construction on.
        QTest::newRow("space before the settings are read")
            << "press Space" << QStringList{"playPause"};
        // The sign gives the direction. 30 and 10 seconds are the lengths in force while no
        // settings are loaded.
        QTest::newRow("arrows skip")
            << "press Right,press Left" << QStringList{"skip 30", "skip -10"};
        // Four steps but three skips: the press and both repeats act, the release does not.
        QTest::newRow("a held arrow repeats the skip")
            << "press Right,repeat Right,repeat Right,release Right"
            << QStringList{"skip 30", "skip 30", "skip 30"};
        QTest::newRow("a held volume key repeats")
            << "press Up,repeat Up" << QStringList{"volume 1.05", "volume 1.1"};
        // Twenty steps of 0.05 lead from 1.0 to 2. The 21st press is clamped, yet still calls
        // onSetVolume, hence "volume 2" twice.
        QTest::newRow("volume held at 2") << "press Up,press Up,press Up,press Up,press Up,"
                                             "press Up,press Up,press Up,press Up,press Up,"
                                             "press Up,press Up,press Up,press Up,press Up,"
                                             "press Up,press Up,press Up,press Up,press Up,"
                                             "press Up"
                                          << (QStringList{} << "volume 1.05"
                                                            << "volume 1.1"
                                                            << "volume 1.15"
                                                            << "volume 1.2"
                                                            << "volume 1.25"
                                                            << "volume 1.3"
                                                            << "volume 1.35"
                                                            << "volume 1.4"
                                                            << "volume 1.45"
                                                            << "volume 1.5"
                                                            << "volume 1.55"
                                                            << "volume 1.6"
                                                            << "volume 1.65"
                                                            << "volume 1.7"
                                                            << "volume 1.75"
                                                            << "volume 1.8"
                                                            << "volume 1.85"
                                                            << "volume 1.9"
                                                            << "volume 1.95"
                                                            << "volume 2"
                                                            << "volume 2");
        // Repeats must be ignored for a toggle, or a held key would flip between playing and
        // paused.
        QTest::newRow("a held space toggles once")
            << "press Space,repeat Space,repeat Space" << QStringList{"playPause"};
        QTest::newRow("a held mute key mutes once")
            << "press M,repeat M,release M" << QStringList{"mute"};
        // The repeats must not start the boost a second time, and the release has to end it, or
        // the boost would outlast the key.
        QTest::newRow("the long-press key boosts while held")
            << "press Z,repeat Z,repeat Z,release Z" << QStringList{"boostOn", "boostOff"};
        // The modifier has to match too: S alone gives no call, so two presses leave one entry.
        QTest::newRow("screenshot needs Ctrl")
            << "press S,press Ctrl+S" << QStringList{"screenshot"};
        // openSearch is among the default bindings with Ctrl, but it has no callback on the page,
        // so nothing is recorded.
        QTest::newRow("Ctrl+F is not the player's") << "press Ctrl+F" << QStringList{};
        QTest::newRow("Esc leaves the page") << "press Esc" << QStringList{"back"};
        // Recording does not change the page's fullscreen flag, so both keys see the same state
        // and both end in the toggle callback.
        QTest::newRow("Enter and F11 toggle full screen")
            << "press Enter,press F11" << QStringList{"fullscreen", "fullscreen"};
        QTest::newRow("I shows the information") << "press I" << QStringList{"info"};
    }
    void keys() {
        QFETCH(QString, steps);
        QFETCH(QStringList, calls);
        Page page;
        page.keys(steps);
        QCOMPARE(page.calls, calls);
    }

    // The single entry shows that one press does not also go back; leaving the page takes another
    // Esc once full screen is off.
    void escapeInFullscreenLeavesFullscreenFirst() {
        Page page;
        page.fullscreen = true;
        page.keys("press Esc");
        QCOMPARE(page.calls, QStringList{"exitFullscreen"});
    }

    // The skip comes first, then the controls. With the controls already visible, as in the
    // "arrows skip" row, showControls is not called.
    void aSkipWithHiddenControlsShowsThem() {
        Page page;
        page.controlsVisible = false;
        page.keys("press Right");
        QCOMPARE(page.calls, (QStringList{"skip 30", "showControls"}));
    }

    // Under the still-watching prompt a key (or a media key) only answers
    // the prompt: it is taken, counts as activity and does nothing else.
    void underThePromptAKeyOnlyAnswersIt() {
        Page page;
        page.stillWatching = true;
        // Esc would otherwise go back; here it is taken, which the true result says, and no
        // callback is recorded.
        QVERIFY(page.handler->handleKeyEvent(PlayerShortcutHandler::KeyPhase::press, Qt::Key_Escape,
                                             0));
        QVERIFY(page.handler->handleMediaKey(Qt::Key_MediaTogglePlayPause));
        // Q is not taken, prompt or no prompt, and does not count either: activity ends at 2, not
        // 3.
        QVERIFY(
            !page.handler->handleKeyEvent(PlayerShortcutHandler::KeyPhase::press, Qt::Key_Q, 0));
        QCOMPARE(page.calls, QStringList{});
        QCOMPARE(page.activity, 2);
    }

    // The flag is set after the handler was built, so the handler has to ask its lifetime when the
    // key arrives.
    void noKeysAfterDispose() {
        Page page;
        page.disposed = true;
        page.keys("press Space");
        QCOMPARE(page.calls, QStringList{});
    }

    void skipLengths_data() {
        QTest::addColumn<QString>("forward");
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("forwardSeconds");
        QTest::addColumn<int>("backSeconds");
        // Text that is no number falls back to the default lengths, 30 and 10.
        QTest::newRow("not numbers") << "x"
                                     << "x" << 30 << 10;
        QTest::newRow("stored lengths") << "15"
                                        << "5" << 15 << 5;
    }
    void skipLengths() {
        QFETCH(QString, forward);
        QFETCH(QString, back);
        QFETCH(int, forwardSeconds);
        QFETCH(int, backSeconds);
        SettingsFixture file;
        // Written raw, as a damaged or older settings file holds them.
        file.config().setString("playback_skip_forward_length", forward);
        file.config().setString("playback_skip_back_length", back);
        PlaybackSettingsStore settings(file.config());
        // Set through the store, unlike the two lengths. Reading 10 back in both rows shows that
        // an unreadable length does not spoil the other settings.
        settings.setVolumeStep(10);
        Page page;
        // The load has to finish before the getters below are read.
        resultOf(page.handler->initSettings(settings));
        QCOMPARE(page.handler->seekForwardSeconds(), forwardSeconds);
        QCOMPARE(page.handler->seekBackwardSeconds(), backSeconds);
        QCOMPARE(page.handler->volumeStep(), qint64(10));
        // The file holds no shortcuts, so loading it must leave the default bindings in place.
        QCOMPARE(page.handler->bindings(), ShortcutConfig::defaultBindings());
    }

    void mediaKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("calls");
        // Play and the toggle key share one callback, so the play key is no one-way command.
        QTest::newRow("play") << int(Qt::Key_MediaPlay) << QStringList{"playPause"};
        QTest::newRow("toggle") << int(Qt::Key_MediaTogglePlayPause) << QStringList{"playPause"};
        QTest::newRow("next") << int(Qt::Key_MediaNext) << QStringList{"next"};
        QTest::newRow("previous") << int(Qt::Key_MediaPrevious) << QStringList{"previous"};
        // One step of 0.05 down from the page's starting volume of 1.0.
        QTest::newRow("volume down") << int(Qt::Key_VolumeDown) << QStringList{"volume 0.95"};
        QTest::newRow("mute") << int(Qt::Key_VolumeMute) << QStringList{"mute"};
        QTest::newRow("not a media key") << int(Qt::Key_A) << QStringList{};
    }
    void mediaKeys() {
        QFETCH(int, key);
        QFETCH(QStringList, calls);
        Page page;
        // Media keys come without a phase or modifiers, so one call is one key press.
        page.handler->handleMediaKey(key);
        QCOMPARE(page.calls, calls);
    }
};

// The test class is declared in this .cpp, so its moc output has to be included below for its
// meta-object to be built.
ZIRV_TEST_MAIN(TestPlayerShortcutHandler, zirv_test::Setup::PathsAndLogger)
#include "tst_player_shortcut_handler.moc"
