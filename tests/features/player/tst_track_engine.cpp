/*
 * Runs track choice, subtitle switching and source changes on a real engine, while a fake server
 * delivers the clip and keeps the requests it got. Each test sets the language preferences first,
 * then calls `open`, which repeats the steps of a playback start, and then compares three places:
 * the track state of the fixture, the properties read back from the engine and the requests on the
 * server. Fixture, engine, services and controller are rebuilt for each test; only the clip is
 * shared. Since the engine works on its own time, its results are polled or awaited through
 * signals up to a limit.
 */
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/foundation/ordered_json.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/settings/subtitle_settings_store.h"
#include "engine_page.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "playback_fixture.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/test_main.h"

using engine_page::kWaitMs;
using engine_page::RecordingEngine;

namespace {

// Waits for the asynchronous read and gives the value as text, which is why track ids are compared
// as "1", "2" or "no".
QString textOf(PlayerEngine& engine, const QString& property) {
    return resultOf(engine.readProperty(property, true)).toString();
}

// Polls a property until it holds `wanted`; the last value read.
QString waitForProperty(PlayerEngine& engine, const QString& property, const QString& wanted) {
    // The limit covers all the reads together. When it runs out the last value is returned instead
    // of an error, so the caller's QCOMPARE fails and prints what the engine really held.
    QDeadlineTimer deadline(kWaitMs);
    QString value;
    while (!deadline.hasExpired()) {
        value = textOf(engine, property);
        if (value == wanted)
            break;
        // qWait keeps the event loop running between two reads, so signals and network replies are
        // still handled while this polls.
        QTest::qWait(100);
    }
    return value;
}

}  // namespace

// Track choice and subtitles on the real libmpv engine, playing a clip (two
// audio and two subtitle tracks, "eng" and "jpn") from the fake server.
class TestTrackEngine : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;
    std::unique_ptr<PlaybackFixture> _f;
    std::unique_ptr<RecordingEngine> _engine;
    std::unique_ptr<SubtitleService> _subtitles;
    std::unique_ptr<PlayerProgressController> _progress;
    std::unique_ptr<PlayerTrackController> _controller;

    // Has to run before `open`, because the rules applied there pick the tracks from these two
    // settings.
    void setPreferences(const QString& audio, const QString& subtitles) {
        _f->scope->read(playbackSettingsStoreProvider).setAudioLanguage(audio);
        _f->scope->read(subtitleSettingsStoreProvider).setSubtitleLanguage(subtitles);
    }
    // The open of a playback: the information, the track rule, the stream,
    // then the subtitle handling of the opened source.
    domain::MediaSource open(std::optional<int> startSeconds = std::nullopt) {
        const domain::PlaybackInfo info = _f->playbackInfo();
        const domain::MediaSource source = info.mediaSources.first();
        _f->play(source);
        _f->session().beginServerSession(info.playSessionId, source.id,
                                         _f->scope->readShared(mediaServerProvider));
        // The subtitle rule runs before the audio is chosen, so an "auto" choice made here can
        // still change: onMediaSourceChanged below comes back to the subtitles once the audio is
        // known.
        resultOf(_subtitles->selectDefaultSubtitle(source));
        resultOf(_subtitles->applyLanguagePreference(source));
        resultOf(_controller->selectDefaultAudioTrack(source));
        resultOf(_controller->applyAudioLanguagePreference(source));
        // The spy exists before the open starts, so a fileLoaded sent while openMedia is still
        // being awaited is recorded from the right load.
        QSignalSpy loaded(_engine.get(), &PlayerEngine::fileLoaded);
        // The audio index goes in with the open, so the two audio steps above must have finished
        // by now. A failed open, or a file not loaded in time, returns a default source; the tests
        // notice it by its empty id.
        if (!resultOf(_controller->openMedia(source, _f->tracks().state().selectedAudioIndex,
                                             startSeconds)))
            return {};
        if (!loaded.wait(kWaitMs))
            return {};
        resultOf(_subtitles->onMediaSourceChanged(source), kWaitMs);
        return source;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        _clip = _dir.filePath("clip.mkv");
        // A failure here ends the whole run, since none of the tests can play without the clip.
        QVERIFY2(media_clip::make(_clip, {}, &error), qPrintable(error));
    }
    void init() {
        _f = std::make_unique<PlaybackFixture>(true);
        fake_stream::serveStaticStream(_f->server, _clip);
        _f->item.streams = FakePlaybackItem::clipStreams();
        // Index 5 comes on top of the clip's own streams (audio 1 and 2, subtitles 3 and 4). The
        // file played has no such track, so choosing it has to load something from the server. It
        // is appended before install() hands the item to the server.
        _f->item.streams.append({.index = 5,
                                 .type = "Subtitle",
                                 .codec = "subrip",
                                 .language = "chi",
                                 .isExternal = true,
                                 .displayTitle = "Chinese (external)",
                                 .file = "sample.srt"});
        _f->item.install();
        _engine = std::make_unique<RecordingEngine>();
        QVERIFY2(_engine->isReady(), qPrintable(_engine->creationError()));
        // Carries the engine's position into the playback state, from seconds to whole
        // microseconds: 10.5 s becomes 10'500'000. The source switch test waits on that state
        // before it switches.
        connect(_engine.get(), &PlayerEngine::positionChanged, this, [this](double seconds) {
            _f->playback().updatePosition(std::chrono::microseconds(qint64(seconds * 1e6)));
        });
        SubtitleService::Options options;
        options.itemId = _f->item.itemId;
        // Credentials are asked for through the fixture at the time of the call, so the fixture
        // must outlive the service.
        options.credentials = [this] { return _f->credentials(); };
        _subtitles = std::make_unique<SubtitleService>(*_engine, *_f->scope, Clock::system(),
                                                       std::move(options));
        _progress = std::make_unique<PlayerProgressController>(*_f->scope, *_f->api,
                                                               Clock::system(), _f->item.itemId);
        PlayerTrackController::Options trackOptions;
        trackOptions.itemId = _f->item.itemId;
        trackOptions.credentials = [this] { return _f->credentials(); };
        // Built last: the controller gets plain pointers to the subtitle service and the progress
        // controller, and owns neither.
        _controller = std::make_unique<PlayerTrackController>(
            *_engine, *_f->scope, _subtitles.get(), _progress.get(), trackOptions);
    }
    void cleanup() {
        // Takes things down against the order of building, so that nothing is destroyed while an
        // object pointing to it is left. The engine's release is awaited while the engine object
        // still exists.
        _controller.reset();
        _progress.reset();
        _subtitles.reset();
        if (_engine)
            resultOf(_engine->release(), kWaitMs);
        _engine.reset();
        _f.reset();
    }

    void theLanguagePreferencesPickTheTracks() {
        setPreferences(QStringLiteral("ja"), QStringLiteral("auto"));
        QVERIFY(!open().id.isEmpty());
        // The state holds the server's stream indexes, the engine counts from 1 within each kind.
        // Audio index 2 is thus aid 2, and subtitle index 4, the second subtitle, is sid 2.
        QCOMPARE(_f->tracks().state().selectedAudioIndex, 2);
        QCOMPARE(_f->tracks().state().selectedSubtitleIndex, 4);
        QCOMPARE(textOf(*_engine, "aid"), QStringLiteral("2"));
        QCOMPARE(waitForProperty(*_engine, "sid", "2"), QStringLiteral("2"));
        // Held inside the Japanese line's time (0.5 to 3 s), however slow
        // the machine.
        QVERIFY(resultOf(_engine->writeProperty("pause", "yes")).ok());
        // "exact" makes mpv land on 1 s itself and not on a keyframe nearby, which could lie
        // outside the line's time.
        QVERIFY(resultOf(_engine->command({"seek", "1", "absolute+exact"})).ok());
        QCOMPARE(waitForProperty(*_engine, "sub-text", "こんにちは"), QStringLiteral("こんにちは"));
    }

    void noneTurnsTheSubtitlesOff() {
        setPreferences(QStringLiteral("auto"), QStringLiteral("none"));
        QVERIFY(!open().id.isEmpty());
        QCOMPARE(textOf(*_engine, "aid"), QStringLiteral("1"));
        QCOMPARE(waitForProperty(*_engine, "sid", "no"), QStringLiteral("no"));
    }

    void anExternalSubtitleComesFromTheServer() {
        setPreferences(QStringLiteral("auto"), QStringLiteral("none"));
        QVERIFY(!open().id.isEmpty());
        // Starts after the open, so the single log line expected below can only come from this
        // change.
        LogCapture capture;
        resultOf(_subtitles->changeSubtitle(5), kWaitMs);
        const auto request =
            _f->server.lastRequest("/emby/Videos/item-1/source-1/Subtitles/5/Stream.srt");
        QVERIFY(request);
        // The token travels as a header; the next check makes sure that the address does not carry
        // a key as well.
        QCOMPARE(request->header("X-Emby-Token"), std::optional<QByteArray>("token-1"));
        QVERIFY(!request->hasQueryKey(QStringLiteral("api_key")));
        QCOMPARE(capture.linesContaining(QStringLiteral("外挂字幕已应用")).size(), 1);
        const QVariantList subs = SubtitleService::realTracks(_engine->tracks(), "sub");
        // Three is the clip's two subtitles plus the loaded one. The list is read again on each
        // try, as the engine may add the track a little later.
        QTRY_COMPARE_WITH_TIMEOUT(SubtitleService::realTracks(_engine->tracks(), "sub").size(), 3,
                                  kWaitMs);
        bool external = false;
        for (const QVariant& t : SubtitleService::realTracks(_engine->tracks(), "sub"))
            external = external || t.toMap().value("external").toBool();
        QVERIFY(external);
        Q_UNUSED(subs);
        QCOMPARE(waitForProperty(*_engine, "sub-text", "External line"),
                 QStringLiteral("External line"));
    }

    void aSourceSwitchStartsWhereThePlaybackStood() {
        setPreferences(QStringLiteral("auto"), QStringLiteral("none"));
        domain::MediaSource first = open(10);
        QVERIFY(!first.id.isEmpty());
        // The switch takes its start from the playback state, so the state must have reached 10 s
        // (10'000'000 microseconds) before the source changes.
        QTRY_VERIFY_WITH_TIMEOUT(_f->playback().state().position.count() >= 10'000'000, kWaitMs);
        // Drops what the first open recorded, which makes entry 0 below the first request of the
        // switch.
        _engine->asked.clear();
        domain::MediaSource other = first;
        other.id = QStringLiteral("source-2");
        QSignalSpy restarted(_engine.get(), &PlayerEngine::playbackRestarted);
        resultOf(_controller->changeMediaSource(other), kWaitMs);
        QVERIFY(_engine->asked.value(0).startsWith(QStringLiteral("open start=10")));
        // The start is part of the open itself: no seek follows, and the engine is not asked for
        // its time either.
        QVERIFY(_engine->asked.filter(QStringLiteral("seek")).isEmpty());
        QVERIFY(_engine->asked.filter(QStringLiteral("time-pos")).isEmpty());
        // The restart may already have come while the switch was awaited. Waiting without looking
        // at the count first would then wait for a second one.
        QVERIFY(restarted.size() > 0 || restarted.wait(kWaitMs));
        // It plays on from there, within a few seconds of 10 s (from the
        // start it would take ten seconds to get there).
        QTRY_VERIFY_WITH_TIMEOUT(_engine->position() > 10.2, 5000);
        QVERIFY2(_engine->position() < 13, qPrintable(QString::number(_engine->position())));
        const auto stream = _f->server.lastRequest("/emby/Videos/item-1/stream");
        QVERIFY(stream);
        QCOMPARE(stream->queryValue(QStringLiteral("MediaSourceId")),
                 std::optional<QString>(QStringLiteral("source-2")));
    }

    void anAudioChangeDoesNotWaitForTheServer() {
        setPreferences(QStringLiteral("auto"), QStringLiteral("none"));
        QVERIFY(!open().id.isEmpty());
        QCOMPARE(textOf(*_engine, "aid"), QStringLiteral("1"));
        // Leaves the progress report without an answer. If the change waited for the reply, it
        // could not finish and aid would not be 2 below.
        _f->server.on("POST", "/emby/Sessions/Playing/Progress").hang();
        resultOf(_controller->changeAudioTrack(2), kWaitMs);
        QCOMPARE(textOf(*_engine, "aid"), QStringLiteral("2"));
        // The report is on its way, unanswered.
        QTRY_COMPARE(_f->server.requestsTo("/emby/Sessions/Playing/Progress").size(), 1);
        QVERIFY(_f->server.requestsTo("/emby/Sessions/Playing/Progress")
                    .value(0)
                    .jsonBody()["AudioStreamIndex"] == nlohmann::ordered_json(2));
    }
};

ZIRV_TEST_MAIN(TestTrackEngine, zirv_test::Setup::PathsAndLogger)
#include "tst_track_engine.moc"
