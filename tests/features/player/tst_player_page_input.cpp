#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include <QtQml/qqmlextensionplugin.h>

#include <QRegularExpression>
#include <QTimer>

#include "core/providers/app_state_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/websocket_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/websocket/remote_command_bus.h"
#include "features/player/engine/player_engine.h"
#include "features/player/input/player_actions.h"
#include "features/player/input/player_mpris_service.h"
#include "features/player/input/player_shortcut_handler.h"
#include "features/player/launch/launch_record.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/page/player_page_view_model.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_still_watching_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "features/player/widgets/screenshot_controller.h"
#include "playback_fixture.h"
#include "quick_player_page.h"
#include "shared/ui/app_shortcut_manager.h"
#include "shared/ui/responsive_utils.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_action_routes.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/opengl_test_main.h"
#include "support/pending_task.h"
#include "support/png_picture.h"
#include "support/private_session_bus.h"
#include "support/quick_item_search.h"
#include "support/test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

namespace {

constexpr int kWaitMs = QuickPlayerPage::kWaitMs;
constexpr QSize kWindow(960, 540);

// The real player page in the test's window, with what the rows look at.
struct Page : QuickPlayerPage {
    // "127.0.0.2" serves the item from no local address: a network stream.
    explicit Page(const QString& host = QStringLiteral("127.0.0.1"),
                  QuickPlayerStage* stage = nullptr)
        : QuickPlayerPage(host, stage) {}

    bool open(const QString& clip, const QString& itemId = QStringLiteral("item-1"),
              std::optional<qint64> startTicks = std::nullopt) {
        LaunchRecord record;
        record.itemId = itemId;
        record.startPositionTicks = startTicks;
        return QuickPlayerPage::open(clip, record, kWindow);
    }

    // Popups and dialogs live in the window's overlay, beside the page.
    QQuickItem* findInWindow(const QString& name) const { return find(name); }
    bool fullscreen() { return scope().read(fullscreenStateProvider).isFullscreen(); }
    bool initialized() { return scope().read(playerErrorProvider).state().isInitialized; }
    // The controls' hide delay gone by on the page's clock; true once they
    // are hidden and faded out.
    // (The delay counts from the last activity, which the page may still
    // have had when it was moved on: a few more times then.)
    bool hideControls() {
        for (int i = 0; i < 3 && controlsShown(); ++i) {
            clock.advance(PlayerControlsVisibilityController::kHideDelay.count());
            (void)QTest::qWaitFor([&] { return !controlsShown(); }, 1000);
        }
        return !controlsShown() && QTest::qWaitFor([&] {
            return !find(QStringLiteral("playerControlsLayer"))->isVisible();
        });
    }
    bool controlsShown() { return scope().read(playerControlsProvider).state().showControls; }
    bool pointerShown() { return scope().read(playerControlsProvider).state().isCursorVisible; }
    // The name of the nearest named item around the window's focus.
    QString focusedName() const {
        for (QQuickItem* up = window.activeFocusItem(); up; up = up->parentItem()) {
            if (!up->objectName().isEmpty())
                return up->objectName();
        }
        return QString();
    }
    int stopReports() const { return f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(); }

    void click(const QString& name) {
        QQuickItem* target = findInWindow(name);
        QVERIFY2(target, qPrintable(name));
        QTRY_VERIFY2(target->isVisible() && target->opacity() > 0.99, qPrintable(name));
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
};

// "Ctrl+S" → the key and its modifiers.
std::pair<int, Qt::KeyboardModifiers> keyOf(const QString& text) {
    static const QHash<QString, int> names{{"Space", Qt::Key_Space},
                                           {"Right", Qt::Key_Right},
                                           {"Left", Qt::Key_Left},
                                           {"Up", Qt::Key_Up},
                                           {"Down", Qt::Key_Down},
                                           {"Return", Qt::Key_Return},
                                           {"F11", Qt::Key_F11},
                                           {"Escape", Qt::Key_Escape},
                                           {"M", Qt::Key_M},
                                           {"I", Qt::Key_I},
                                           {"S", Qt::Key_S},
                                           {"N", Qt::Key_N},
                                           {"PlayPause", Qt::Key_MediaTogglePlayPause}};
    Qt::KeyboardModifiers modifiers;
    QString name = text;
    if (name.startsWith(u"Ctrl+")) {
        modifiers = Qt::ControlModifier;
        name = name.mid(5);
    }
    return {names.value(name), modifiers};
}

// The chooser's row of the session whose label begins with `device`.
QQuickItem* deviceRow(const Page& page, QStringView device) {
    for (int row = 0;; ++row) {
        QQuickItem* item = page.findInWindow(QStringLiteral("playerCastDevice%1").arg(row));
        if (!item)
            return nullptr;
        if (item->property("label").toString().startsWith(device))
            return item;
    }
}

// Whether the engine's `position` is where an input put it: `expected`, give
// or take `slack` seconds, and later by as long as it has played since
// `since` (a slow machine takes its time between the input and the look).
bool playedOnFrom(double position, double expected, const QElapsedTimer& since,
                  double slack = 3.0) {
    return position > expected - slack && position < expected + slack + since.elapsed() / 1000.0;
}

// "01:02:03" or "05:07" as seconds.
int secondsOf(const QString& text) {
    int seconds = 0;
    for (const QString& part : text.split(u':'))
        seconds = seconds * 60 + part.toInt();
    return seconds;
}

}  // namespace

// The player page as a person uses it: each row is one input on the real
// page (a key, a media key, a click on a control, a pointer move, a wheel
// turn, a remote command) and what it must do to the engine, the page's
// state or the server's reports, in the desktop and the TV layout.
class TestPlayerPageInput : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;
    QString _shortClip;
    // The desktop's session bus, private to the test: every page offers
    // itself there as a media player.
    PrivateSessionBus _bus;
    // The window and QML engine of the rows' pages.
    std::unique_ptr<QuickPlayerStage> _stage;

private Q_SLOTS:
    void initTestCase() {
        // Mesa's software rasteriser draws the window on the thread that asks
        // (its worker threads, one per core, cost more than they give for a
        // window this size): before the first window.
        if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
            qputenv("LP_NUM_THREADS", "0");
        // The machine has no sound device: SDL's stand-in is the engine's
        // one, which opens at once (where each driver would fail in turn).
        if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        QString error;
        // Five frames a second: quick to make, and the page draws a new
        // picture only five times a second (the window's drawing is done by
        // the processor).
        _clip = _dir.filePath("long.mkv");
        QVERIFY2(media_clip::make(
                     _clip, {.seconds = 90, .size = QSize(320, 180), .fps = 5, .subtitles = false},
                     &error),
                 qPrintable(error));
        _shortClip = _dir.filePath("short.mkv");
        QVERIFY2(media_clip::make(
                     _shortClip,
                     {.seconds = 2, .size = QSize(320, 180), .fps = 5, .subtitles = false}, &error),
                 qPrintable(error));
        _stage = std::make_unique<QuickPlayerStage>();
        FullscreenManager::setWindowSwitchForTesting([](bool) -> QCoro::Task<> { co_return; });
        AppShortcutManager::instance().init();
        if (PrivateSessionBus::isAvailable()) {
            QVERIFY2(_bus.start(&error), qPrintable(error));
            // Before anything of the process asks for the session bus.
            qputenv("DBUS_SESSION_BUS_ADDRESS", _bus.address().toUtf8());
        }
    }

    void cleanupTestCase() {
        _stage.reset();
        FullscreenManager::setWindowSwitchForTesting({});
        AppShortcutManager::instance().dispose();
        ResponsiveUtils::setLayoutMode(QStringLiteral("desktop"));
    }

    void init() { ResponsiveUtils::setLayoutMode(QStringLiteral("desktop")); }

    // Each row is a page of its own. (The rows are five functions, which
    // the suite runs side by side.)
    static void addRows(const QList<std::array<const char*, 3>>& rows) {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("effect");
        for (const auto& row : rows)
            QTest::addRow("%s: %s", row[0], row[1]) << row[0] << row[1] << row[2];
    }

    // The desktop's keys.
    void anInputDoesWhatItSays_data() {
        addRows({
            {"desktop", "key Space", "paused"},
            {"desktop", "key Right", "forward 30"},
            {"desktop", "at 40; key Left", "back 10"},
            {"desktop", "key Up", "volume +5"},
            {"desktop", "key Down", "volume -5"},
            {"desktop", "key M", "muted"},
            {"desktop", "key I", "info panel"},
            {"desktop", "key Return", "fullscreen"},
            {"desktop", "key F11", "fullscreen"},
        });
    }
    void anInputDoesWhatItSays() { inputDoesWhatItSays(); }

    // The desktop's Escape in each state, its screenshot key, a media key
    // and remote commands.
    void anEscapeOrRemoteDoesWhatItSays_data() {
        addRows({
            {"desktop", "fullscreen; key Escape", "windowed, stays"},
            {"desktop", "key Escape", "left"},
            {"desktop", "info panel; key Escape", "panel closed, stays"},
            {"desktop", "speed popup; key Escape", "popup closed, stays"},
            {"desktop", "speed popup; key Space", "stays"},
            {"desktop", "key Ctrl+S", "screenshot"},
            {"desktop", "media PlayPause", "paused"},
            {"desktop", "remote Pause", "paused"},
            {"desktop", "remote Seek 60", "at 60"},
            {"desktop", "remote Stop", "left"},
        });
    }
    void anEscapeOrRemoteDoesWhatItSays() { inputDoesWhatItSays(); }

    // The desktop's clicks, pointer moves and wheel turns, and the prompt.
    void aClickOrPointerDoesWhatItSays_data() {
        addRows({
            {"desktop", "click playerControl_playPause", "paused"},
            {"desktop", "click playerControl_fullscreen", "fullscreen"},
            {"desktop", "click playerMute", "muted"},
            {"desktop", "click playerInfo", "info panel"},
            {"desktop", "click playerBack", "left"},
            {"desktop", "click playerCast", "device chooser"},
            {"desktop", "controls hidden; move edge", "controls shown"},
            {"desktop", "controls hidden; move middle", "pointer only"},
            {"desktop", "prompt; wheel", "prompt answered"},
            {"desktop", "prompt; press", "prompt answered"},
            {"desktop", "prompt; move middle", "prompt stays"},
            {"desktop", "prompt; key Space", "prompt answered, playing"},
        });
    }
    void aClickOrPointerDoesWhatItSays() { inputDoesWhatItSays(); }

    // The TV layout's keys on the controls.
    void aTvKeyDoesWhatItSays_data() {
        addRows({
            {"tv", "key Space", "paused"},
            {"tv", "controls hidden; key Right", "forward 30"},
            {"tv", "key Escape", "left"},
            {"tv", "click playerControl_playPause", "paused"},
            {"tv", "controls shown; key Return", "paused"},
            {"tv", "controls hidden; show controls", "focus playerControl_playPause"},
            {"tv", "controls shown; key Right", "focus playerControl_subtitle"},
            {"tv", "controls shown; key Left", "focus playerControl_playPause"},
            {"tv", "controls shown; focus playerControl_settings; key Right",
             "focus playerControl_settings"},
            {"tv", "controls shown; key Space", "paused"},
            {"tv", "controls shown; key Escape", "left"},
            {"tv", "controls shown; look", "dimmed playerControl_next"},
        });
    }
    void aTvKeyDoesWhatItSays() { inputDoesWhatItSays(); }

    // The TV layout's prompts, drawer and panels.
    void aTvPanelKeyDoesWhatItSays_data() {
        addRows({
            {"tv", "prompt; look", "focus stillWatchingContinue"},
            {"tv", "prompt; key Left", "focus stillWatchingStop"},
            {"tv", "prompt; key Return", "prompt answered, playing"},
            {"tv", "next prompt; look", "focus nextEpisodeSkip"},
            {"tv", "next prompt; key Left", "focus nextEpisodeCancel"},
            {"tv", "drawer speed; look", "focus drawerTab_3"},
            {"tv", "drawer speed; key Down", "focus speedButton_"},
            {"tv", "drawer speed; look", "opaque drawerBackground"},
            {"tv", "drawer speed; focus drawerClose; look", "dark drawerCloseIcon"},
            {"tv", "key I", "focus sidePanelClose"},
            {"tv", "key I; look", "dark sidePanelCloseIcon"},
            {"tv", "click playerCast", "device chooser"},
        });
    }
    void aTvPanelKeyDoesWhatItSays() { inputDoesWhatItSays(); }

    // The desktop's media keys and media widgets reach the page through its
    // media-player service on the session bus: PlayPause and Seek called
    // there move the real engine.
    void theDesktopsMediaServiceDrivesTheEngine() {
        if (!PrivateSessionBus::isAvailable())
            QSKIP("dbus-daemon is not installed");
        Page page(QStringLiteral("127.0.0.1"), _stage.get());
        QVERIFY(page.open(_clip));
        QDBusConnection shell = _bus.connect(QStringLiteral("shell"));
        QVERIFY(page.assembly()->mediaService());
        QVERIFY(!page.assembly()->mediaService()->busName().isEmpty());
        // The page answers on this thread: the shell's calls wait in the
        // event loop, never blocking it.
        const auto call = [&shell](const QString& interface, const QString& method,
                                   const QVariantList& arguments) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                QStringLiteral("org.mpris.MediaPlayer2.zirv"),
                QStringLiteral("/org/mpris/MediaPlayer2"), interface, method);
            message.setArguments(arguments);
            QDBusPendingCall pending = shell.asyncCall(message);
            (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 5000);
            return pending.reply();
        };
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
        const auto status = [&] {
            const QDBusMessage reply =
                call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     {player, QStringLiteral("PlaybackStatus")});
            return reply.arguments().isEmpty()
                       ? QString()
                       : reply.arguments().first().value<QDBusVariant>().variant().toString();
        };
        QTRY_COMPARE(status(), QStringLiteral("Playing"));

        QCOMPARE(call(player, QStringLiteral("PlayPause"), {}).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(!page.engine()->isPlaying(), 5000);
        QTRY_COMPARE(status(), QStringLiteral("Paused"));

        const double before = page.engine()->position();
        QElapsedTimer seeking;
        seeking.start();
        QCOMPARE(call(player, QStringLiteral("Seek"), {qlonglong(20'000'000)}).type(),
                 QDBusMessage::ReplyMessage);  // 20 s, in microseconds
        QTRY_VERIFY_WITH_TIMEOUT(playedOnFrom(page.engine()->position(), before + 20, seeking, 2.0),
                                 5000);

        // Leaving gives the name back.
        QTest::keyClick(&page.window, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(page.closes->size(), 1, kWaitMs);
        QTRY_VERIFY(
            !shell.interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.zirv")));
    }

    // The top bar's cast button offers the server's other sessions: a pick
    // hands the playing item there at the position it reached and the
    // player leaves; Cancel changes nothing.
    void playOnAnotherDevice_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("pick") << "pick";
        QTest::newRow("cancel") << "cancel";
    }
    void playOnAnotherDevice() {
        QFETCH(QString, answer);
        Page page(QStringLiteral("127.0.0.1"), _stage.get());
        QVERIFY(page.open(_clip));
        fake_routes::installSessions(page.f.server);
        PlayerEngine* engine = page.engine();
        QElapsedTimer seeking;
        seeking.start();
        page.assembly()->actions()->seekTo(std::chrono::seconds(20));
        QTRY_VERIFY_WITH_TIMEOUT(playedOnFrom(engine->position(), 20, seeking, 2), 10000);
        page.vm->showControls();
        page.click(QStringLiteral("playerCast"));
        QTRY_VERIFY_WITH_TIMEOUT(deviceRow(page, u"Living Room TV"), 5000);
        const QString sent = QStringLiteral("/emby/Sessions/session-tv/Playing");

        if (answer == u"pick") {
            QQuickItem* row = deviceRow(page, u"Living Room TV");
            QTest::mouseClick(
                &page.window, Qt::LeftButton, {},
                row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
            QTRY_COMPARE(page.f.server.requestsTo(sent).size(), 1);
            const RecordedRequest request = page.f.server.requestsTo(sent).first();
            QCOMPARE(request.queryValue("ItemIds").value_or(QString()), QStringLiteral("item-1"));
            QCOMPARE(request.queryValue("PlayCommand").value_or(QString()),
                     QStringLiteral("PlayNow"));
            const double at =
                request.queryValue("StartPositionTicks").value_or("0").toDouble() / 1e7;
            QVERIFY2(at >= 19 && at <= 30, qPrintable(QString::number(at)));
            QTRY_COMPARE_WITH_TIMEOUT(page.closes->size(), 1, kWaitMs);
            QTRY_COMPARE(page.stopReports(), 1);
        } else {
            page.click(QStringLiteral("playerCastCancel"));
            QTRY_VERIFY(!page.findInWindow(QStringLiteral("playerCastDialog")));
            QTest::qWait(300);
            QVERIFY(page.f.server.requestsTo(sent).isEmpty());
            QVERIFY(engine->isPlaying());
            QCOMPARE(page.closes->size(), 0);
        }
    }

    // A tap on the seek bar: while the seek of a network stream settles the
    // position shows its target, orange and bold, with the small spinner; a
    // local stream's seek shows neither. Afterwards both read plainly again.
    void aSettlingSeekShowsItsTarget_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("network");
        QTest::newRow("network stream") << "127.0.0.2" << true;
        QTest::newRow("local stream") << "127.0.0.1" << false;
    }
    void aSettlingSeekShowsItsTarget() {
        QFETCH(QString, host);
        QFETCH(bool, network);
        Page page(host, _stage.get());
        QVERIFY(page.open(_clip));
        QTRY_VERIFY(page.vm->duration() > 80'000);
        QQuickItem* position = page.find(QStringLiteral("progressPosition"));
        QQuickItem* spinner = page.find(QStringLiteral("progressSeekSpinner"));
        QQuickItem* bar = page.find(QStringLiteral("seekBarArea"));
        QVERIFY(position && spinner && bar);

        struct Seen {
            QString text;
            int weight = 0;
            QColor color;
            bool spinner = false;
        };
        std::optional<Seen> seen;
        // Since when the seek has settled.
        std::optional<QElapsedTimer> settled;
        QObject sampler;
        QObject::connect(page.vm, &PlayerPageViewModel::stateChanged, &sampler, [&] {
            if (seen && !settled && !page.vm->seeking()) {
                settled.emplace();
                settled->start();
            }
            if (!page.vm->seeking() || seen)
                return;
            // Once the bindings of this change have run.
            QTimer::singleShot(0, &sampler, [&] {
                seen = Seen{position->property("text").toString(),
                            position->property("font").value<QFont>().weight(),
                            position->property("color").value<QColor>(), spinner->isVisible()};
            });
        });
        page.vm->showControls();
        QTRY_VERIFY(bar->isVisible() && page.controlsShown());
        const QPointF at = bar->mapToScene(QPointF(bar->width() * 0.75, bar->height() / 2));
        QTest::mouseClick(&page.window, Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(seen.has_value(), 5000);
        const double target = page.vm->duration() / 1000.0 * 0.75;
        QVERIFY2(qAbs(secondsOf(seen->text) - target) <= 2, qPrintable(seen->text));
        QCOMPARE(seen->spinner, network);
        QCOMPARE(seen->weight, network ? 700 : 400);
        QCOMPARE(seen->color == QColor::fromRgba(0xFFFFA726), network);
        QTRY_VERIFY_WITH_TIMEOUT(!page.vm->seeking(), 5000);
        QTRY_VERIFY(!spinner->isVisible());
        QCOMPARE(position->property("font").value<QFont>().weight(), 400);
        // The engine there, and on by as long as it has played since.
        QVERIFY(settled);
        QTRY_VERIFY2(playedOnFrom(page.engine()->position(), target, *settled),
                     qPrintable(QString::number(page.engine()->position())));
    }

    // A STRM or remote source shows the cache speed beside the position
    // (the buffer information's, polled all along); a file source does not.
    void aRemoteSourceShowsTheCacheSpeed_data() {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("shown");
        QTest::newRow("remote source") << "Http" << true;
        QTest::newRow("file source") << "File" << false;
    }
    void aRemoteSourceShowsTheCacheSpeed() {
        QFETCH(QString, protocol);
        QFETCH(bool, shown);
        Page page(QStringLiteral("127.0.0.1"), _stage.get());
        page.f.item.protocol = protocol;
        if (protocol == u"Http")
            page.f.item.path =
                page.f.server.url() + QStringLiteral("/Videos/item-1/stream?Static=true");
        QVERIFY(page.open(_clip));
        QQuickItem* speed = page.find(QStringLiteral("progressCacheSpeed"));
        QVERIFY(speed);
        page.vm->showControls();
        QTRY_VERIFY(page.controlsShown());
        // The first poll (a second after the open) and one more.
        QTRY_VERIFY_WITH_TIMEOUT(page.initialized(), kWaitMs);
        page.clock.advance(2 * PlayerBufferInfoController::kPollInterval.count());
        if (!shown) {
            QTest::qWait(200);
            QVERIFY(!speed->isVisible());
            return;
        }
        QTRY_VERIFY(speed->isVisible());
        // The poll's value is on the bar.
        QTRY_VERIFY_WITH_TIMEOUT(!page.vm->cacheSpeed().isEmpty(), 5000);
        QTRY_COMPARE(speed->property("text").toString(), page.vm->cacheSpeed());
        static const QRegularExpression form(QStringLiteral("^\\d+(\\.\\d)? (B|KB|MB)/s$"));
        QVERIFY2(form.match(page.vm->cacheSpeed()).hasMatch(), qPrintable(page.vm->cacheSpeed()));
    }

    // With the logo setting on, the item's logo is the top bar's title;
    // with it off, the item's name is.
    void theTitleIsTheLogoWhenTheSettingSaysSo_data() {
        QTest::addColumn<bool>("logoSetting");
        QTest::newRow("logo setting on") << true;
        QTest::newRow("logo setting off") << false;
    }
    void theTitleIsTheLogoWhenTheSettingSaysSo() {
        QFETCH(bool, logoSetting);
        Page page;
        ZirvImageProvider::install(page.qml, page.f.scope.get());
        page.f.server.on("GET", QStringLiteral("/emby/Items/{itemId}/Images/Logo"))
            .reply(FakeReply::raw(200, pngOf(QSize(200, 60), Qt::white), "image/png"));
        resultOf(page.f.scope->read(displaySettingsProvider).setShowLogoAsTitle(logoSetting));
        QVERIFY(page.open(_clip));
        page.vm->showControls();
        QTRY_VERIFY(page.controlsShown());
        QQuickItem* image = page.find(QStringLiteral("playerLogoImage"));
        QQuickItem* text = page.find(QStringLiteral("playerTitleText"));
        QVERIFY(image && text);
        if (logoSetting) {
            QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 10000);
            QVERIFY(image->isVisible());
            QVERIFY(!text->isVisible());
            const QList<RecordedRequest> asked =
                page.f.server.requestsTo("/emby/Items/item-1/Images/Logo");
            QVERIFY(!asked.isEmpty());
            QCOMPARE(asked.first().queryValue("tag").value_or(QString()), QStringLiteral("logo1"));
        } else {
            QTRY_VERIFY(text->isVisible());
            QCOMPARE(text->property("text").toString(), QStringLiteral("Film"));
            QVERIFY(!image->isVisible());
            QTest::qWait(300);
            QVERIFY(page.f.server.requestsTo("/emby/Items/item-1/Images/Logo").isEmpty());
        }
    }

    // The user's skip lengths reach the page's keys.
    void theKeysSkipByTheSettings() {
        Page page(QStringLiteral("127.0.0.1"), _stage.get());
        PlaybackSettingsStore& settings = page.scope().read(playbackSettingsStoreProvider);
        settings.setSkipForwardLength(QStringLiteral("15"));
        settings.setSkipBackLength(QStringLiteral("5"));
        QVERIFY(page.open(_clip));
        PlayerEngine* engine = page.engine();
        QTRY_VERIFY_WITH_TIMEOUT(page.initialized() && engine->position() > 0, kWaitMs);
        QTRY_COMPARE(page.assembly()->shortcutHandler()->seekForwardSeconds(), 15);
        double before = engine->position();
        QElapsedTimer keyed;
        keyed.start();
        QTest::keyClick(&page.window, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(playedOnFrom(engine->position(), before + 15, keyed), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.scope().read(playerUiStateProvider).isSeeking(), 5000);
        before = engine->position();
        keyed.restart();
        QTest::keyClick(&page.window, Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(playedOnFrom(engine->position(), before - 5, keyed), 5000);
    }

    // The pointer hides with the controls, 3 s after the last activity while
    // playing, and the page's cursor says so.
    void thePointerHidesWithTheControls() {
        // (A window of its own: the cursor is the window's.)
        Page page;
        QVERIFY(page.open(_clip));
        // (From elsewhere: a move to where the pointer already is is none.)
        QTest::mouseMove(&page.window, QPoint(kWindow.width() / 2 - 40, kWindow.height() / 2));
        QTest::mouseMove(&page.window, QPoint(kWindow.width() / 2, kWindow.height() / 2));
        QTRY_VERIFY(page.pointerShown());
        QCOMPARE(page.window.cursor().shape(), Qt::ArrowCursor);
        QTRY_VERIFY_WITH_TIMEOUT(page.initialized(), kWaitMs);
        QVERIFY(page.hideControls());
        QVERIFY(!page.pointerShown());
        QVERIFY(!page.controlsShown());
        QVERIFY(!page.vm->pointerVisible());
        QTRY_COMPARE(page.window.cursor().shape(), Qt::BlankCursor);
    }

    // A movie that plays to its end stays on its last frame with no prompt;
    // leaving then sends the one stop report at the end, so the server
    // counts it as played.
    void aMovieThatEndsStaysOnItsLastFrame() {
        Page page(QStringLiteral("127.0.0.1"), _stage.get());
        QVERIFY(page.open(_shortClip));
        PlayerEngine* engine = page.engine();
        QTRY_VERIFY_WITH_TIMEOUT(engine->isCompleted(), kWaitMs);
        // However long it then stays.
        page.clock.advance(2 * PlayerNextEpisodeController::kCompletionDebounce.count());
        QTest::qWait(200);
        page.clock.advance(PlayerControlsVisibilityController::kHideDelay.count());
        QTest::qWait(100);
        QCOMPARE(page.vm->layer(), QStringLiteral("player"));
        QVERIFY(!page.assembly()->nextEpisodeController()->promptVisible());
        QCOMPARE(page.closes->size(), 0);
        QCOMPARE(page.stopReports(), 0);
        QTest::keyClick(&page.window, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(page.closes->size(), 1, kWaitMs);
        const QList<RecordedRequest> stops =
            page.f.server.requestsTo("/emby/Sessions/Playing/Stopped");
        QCOMPARE(stops.size(), 1);
        const qint64 ticks =
            QJsonDocument::fromJson(stops.first().body).object().value("PositionTicks").toInteger();
        QVERIFY2(ticks >= 15'000'000LL, qPrintable(QString::number(ticks)));
    }

private:
    // One row of the functions above: its stages, its input, its effect.
    void inputDoesWhatItSays() {
        QFETCH(QString, layout);
        QFETCH(QString, input);
        QFETCH(QString, effect);
        ResponsiveUtils::setLayoutMode(layout);
        Page page(QStringLiteral("127.0.0.1"), _stage.get());
        QVERIFY(page.open(_clip));
        QVERIFY(page.assembly()->unservedNeeds().isEmpty());
        PlayerEngine* engine = page.engine();
        fake_routes::installSessions(page.f.server);

        // The stage the row asks for first.
        QStringList steps = input.split(QStringLiteral("; "));
        const QString action = steps.takeLast();
        for (const QString& stage : steps) {
            if (stage == u"fullscreen") {
                page.vm->toggleFullscreen();
                QTRY_VERIFY(page.fullscreen());
            } else if (stage == u"controls hidden") {
                // The controls hide 3 s after the last activity while playing,
                // and are gone once they have faded out.
                QTRY_VERIFY_WITH_TIMEOUT(page.initialized() && engine->isPlaying(), kWaitMs);
                QVERIFY(page.hideControls());
            } else if (stage.startsWith(u"at ")) {
                QElapsedTimer seeking;
                seeking.start();
                page.assembly()->actions()->seekTo(std::chrono::seconds(stage.mid(3).toInt()));
                QTRY_VERIFY_WITH_TIMEOUT(
                    playedOnFrom(engine->position(), stage.mid(3).toInt(), seeking, 2), 10000);
            } else if (stage == u"info panel") {
                page.assembly()->actions()->showInfo();
                QTRY_VERIFY(page.assembly()->panelPresenter()->sidePanelOpen());
            } else if (stage == u"speed popup") {
                QMetaObject::invokeMethod(page.find(QStringLiteral("playerPanels")), "openSpeed");
                QTRY_VERIFY(page.find(QStringLiteral("playbackSpeedList")));
            } else if (stage == u"prompt") {
                page.assembly()->stillWatchingController()->showPromptNow();
                QVERIFY(page.assembly()->stillWatchingController()->promptVisible());
            } else if (stage == u"next prompt") {
                page.vm->showNextEpisodePrompt();
                QTRY_VERIFY(page.assembly()->nextEpisodeController()->promptVisible());
            } else if (stage == u"controls shown") {
                page.vm->showControls();
                QTRY_VERIFY(page.controlsShown());
            } else if (stage == u"drawer speed") {
                QMetaObject::invokeMethod(page.find(QStringLiteral("playerPanels")), "openPanel",
                                          Q_ARG(QVariant, QStringLiteral("speed")));
                QTRY_VERIFY(page.find(QStringLiteral("speedButtons")));
                // Settled: its tab strip took the focus after the first frame.
                QTRY_VERIFY(page.find(QStringLiteral("drawerTabStrip"))->hasActiveFocus());
            } else if (stage.startsWith(u"focus ")) {
                QQuickItem* target = page.find(stage.mid(6));
                QVERIFY2(target, qPrintable(stage));
                QTRY_VERIFY(target->isVisible());
                target->property("focusPoint").value<QQuickItem*>()->forceActiveFocus();
            } else if (stage.startsWith(u"key ")) {
                const auto [key, modifiers] = keyOf(stage.mid(4));
                QTest::keyClick(&page.window, Qt::Key(key), modifiers);
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown stage ") + stage));
            }
        }
        // The page unlocked at its first picture, and playing.
        QTRY_VERIFY_WITH_TIMEOUT(page.initialized() && engine->isPlaying(), kWaitMs);
        const double before = engine->position();
        QElapsedTimer acted;
        acted.start();
        const double volume = page.assembly()->volumeController()->volume();

        const QString verb = action.section(u' ', 0, 0);
        const QString what = action.section(u' ', 1);
        if (verb == u"key") {
            const auto [key, modifiers] = keyOf(what);
            QTest::keyClick(&page.window, Qt::Key(key), modifiers);
        } else if (verb == u"media") {
            // As the desktop delivers a media key: to the window, through the
            // application's hook.
            QKeyEvent down(QEvent::KeyPress, keyOf(what).first, Qt::NoModifier);
            QCoreApplication::sendEvent(&page.window, &down);
            QKeyEvent up(QEvent::KeyRelease, keyOf(what).first, Qt::NoModifier);
            QCoreApplication::sendEvent(&page.window, &up);
        } else if (verb == u"click") {
            page.vm->showControls();
            page.click(what);
        } else if (verb == u"move") {
            const int y = what == u"edge" ? kWindow.height() - 20 : kWindow.height() / 2;
            QTest::mouseMove(&page.window, QPoint(kWindow.width() / 2 - 40, y));
            QTest::mouseMove(&page.window, QPoint(kWindow.width() / 2, y));
        } else if (verb == u"wheel") {
            const QPointF at(kWindow.width() / 2.0, kWindow.height() / 3.0);
            QWheelEvent wheel(at, page.window.mapToGlobal(at), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&page.window, &wheel);
        } else if (verb == u"press") {
            QTest::mouseClick(&page.window, Qt::LeftButton, {},
                              QPoint(kWindow.width() / 2, kWindow.height() / 3));
        } else if (verb == u"show") {
            page.vm->showControls();
        } else if (verb == u"look") {
            // Only what the stages left on screen.
        } else if (verb == u"remote") {
            websocket::RemotePlaystateCommand command;
            command.command = what.section(u' ', 0, 0);
            if (command.command == u"Seek")
                command.seekPositionTicks = what.section(u' ', 1).toLongLong() * 10'000'000;
            page.scope().read(remoteCommandBusProvider).emitPlaystateCommand(command);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown input ") + action));
        }

        auto* watching = page.assembly() ? page.assembly()->stillWatchingController() : nullptr;
        if (effect == u"paused") {
            QTRY_VERIFY_WITH_TIMEOUT(!engine->isPlaying(), 5000);
        } else if (effect.startsWith(u"forward ") || effect.startsWith(u"back ")) {
            const double by =
                effect.section(u' ', 1).toDouble() * (effect.startsWith(u"back") ? -1 : 1);
            QTRY_VERIFY2_WITH_TIMEOUT(playedOnFrom(engine->position(), before + by, acted),
                                      qPrintable(QString::number(engine->position())), 5000);
        } else if (effect.startsWith(u"at ")) {
            const double at = effect.section(u' ', 1).toDouble();
            QTRY_VERIFY_WITH_TIMEOUT(playedOnFrom(engine->position(), at, acted), 5000);
        } else if (effect.startsWith(u"volume ")) {
            const double change = effect.section(u' ', 1).toDouble() / 100.0;
            QTRY_COMPARE(page.assembly()->volumeController()->volume(), volume + change);
        } else if (effect == u"muted") {
            QTRY_VERIFY(page.assembly()->volumeController()->isMuted());
        } else if (effect == u"info panel") {
            QObject* panels = page.find(QStringLiteral("playerPanels"));
            QTRY_COMPARE(panels->property("sidePanelKind").toString(), QStringLiteral("info"));
        } else if (effect == u"device chooser") {
            QTRY_VERIFY(page.findInWindow(QStringLiteral("playerCastDialog")));
            QTRY_VERIFY_WITH_TIMEOUT(deviceRow(page, u"Living Room TV"), 5000);
            QVERIFY(engine->isPlaying());
        } else if (effect == u"fullscreen") {
            QTRY_VERIFY(page.fullscreen());
        } else if (effect == u"windowed, stays") {
            QTRY_VERIFY(!page.fullscreen());
            QTest::qWait(300);
            QCOMPARE(page.closes->size(), 0);
            QVERIFY(engine->isPlaying());
        } else if (effect == u"panel closed, stays") {
            QTRY_VERIFY(!page.assembly()->panelPresenter()->sidePanelOpen());
            QTest::qWait(300);
            QCOMPARE(page.closes->size(), 0);
        } else if (effect == u"popup closed, stays") {
            QTRY_VERIFY(!page.find(QStringLiteral("playbackSpeedList")));
            QTest::qWait(300);
            QCOMPARE(page.closes->size(), 0);
            QVERIFY(engine->isPlaying());
        } else if (effect == u"stays") {
            QTest::qWait(300);
            QCOMPARE(page.closes->size(), 0);
        } else if (effect == u"left") {
            QTRY_COMPARE_WITH_TIMEOUT(page.closes->size(), 1, kWaitMs);
            QTRY_COMPARE(page.stopReports(), 1);
        } else if (effect == u"screenshot") {
            QTRY_VERIFY_WITH_TIMEOUT(page.vm->screenshots()->isPopupVisible(), 10000);
        } else if (effect == u"controls shown") {
            QTRY_VERIFY(page.controlsShown());
            QVERIFY(page.pointerShown());
        } else if (effect == u"pointer only") {
            QTRY_VERIFY(page.pointerShown());
            QTest::qWait(200);
            QVERIFY(!page.controlsShown());
        } else if (effect == u"prompt answered") {
            QTRY_VERIFY(!watching->promptVisible());
        } else if (effect == u"prompt stays") {
            QTest::qWait(200);
            QVERIFY(watching->promptVisible());
        } else if (effect == u"prompt answered, playing") {
            QTRY_VERIFY(!watching->promptVisible());
            QTest::qWait(300);
            QVERIFY(engine->isPlaying());
        } else if (effect.startsWith(u"focus ")) {
            // The named control (or the first whose name starts so) shows
            // the focus, and the key moved nothing else: no seek.
            const QString name = effect.mid(6);
            QTRY_COMPARE(page.focusedName().left(name.size()), name);
            QQuickItem* focused = page.find(page.focusedName());
            QTRY_VERIFY(focused->isVisible());
            QTRY_VERIFY(focused->property("focused").toBool());
            QVERIFY2(playedOnFrom(engine->position(), before, acted),
                     qPrintable(QString::number(engine->position())));
        } else if (effect.startsWith(u"dimmed ")) {
            QQuickItem* control = page.find(effect.mid(7));
            QVERIFY(control);
            QTRY_VERIFY(control->isVisible());
            QVERIFY(!control->isEnabled());
            QCOMPARE(control->opacity(), 0.3);
        } else if (effect.startsWith(u"opaque ")) {
            QQuickItem* surface = page.find(effect.mid(7));
            QVERIFY(surface);
            QTRY_VERIFY(surface->isVisible());
            QCOMPARE(surface->property("color").value<QColor>().alphaF(), 1.0);
            for (QQuickItem* up = surface; up; up = up->parentItem())
                QCOMPARE(up->opacity(), 1.0);
        } else if (effect.startsWith(u"dark ")) {
            // Dark content on the light focus highlight.
            QQuickItem* content = page.find(effect.mid(5));
            QVERIFY(content);
            const QColor colour = content->property("color").value<QColor>();
            QTRY_VERIFY2(content->property("color").value<QColor>().lightnessF() < 0.2,
                         qPrintable(colour.name(QColor::HexArgb)));
            QVERIFY(content->property("color").value<QColor>().alphaF() > 0.8);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown effect ") + effect));
        }
        // Nothing left the page but what says so, and no key fell through
        // to the window (a player window is never minimised).
        if (effect != u"left")
            QCOMPARE(page.closes->size(), 0);
        QCOMPARE(page.window.windowState() & Qt::WindowMinimized, Qt::WindowState(0));
    }
};

ZIRV_TEST_OPENGL_MAIN(TestPlayerPageInput)

#include "tst_player_page_input.moc"
