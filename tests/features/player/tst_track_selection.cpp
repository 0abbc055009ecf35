/*
 * Checks the rules that choose audio and subtitle streams, and what each change sends to the
 * engine, without playing anything. `choose` brings the state to where an open would leave it; the
 * tests then call the controller or the subtitle service and look at the calls the fake engine
 * recorded, the track state and the log. Time is moved by hand, so the five second wait for a
 * track list is tested to the millisecond. Tests that need other track lists or a launch index set
 * these up before the change, because both decide which path is taken.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/settings/subtitle_settings_store.h"
#include "fake_player_engine.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "playback_fixture.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// Only "Audio" gets an audio codec; any other type is given subrip. The language may be absent,
// which differs from a language of "und": the rule tests use both.
domain::MediaStream stream(int index, const char* type, std::optional<QString> language,
                           bool isDefault = false, std::optional<QString> title = std::nullopt) {
    domain::MediaStream s;
    s.index = index;
    s.type = QString::fromLatin1(type);
    s.codec =
        QString::fromLatin1(type) == u"Audio" ? QStringLiteral("aac") : QStringLiteral("subrip");
    s.language = std::move(language);
    s.isDefault = isDefault;
    s.displayTitle = std::move(title);
    return s;
}

// The id and container are the same for each source built here, so a test about switching has to
// set its own.
domain::MediaSource sourceWith(QList<domain::MediaStream> audio,
                               QList<domain::MediaStream> subtitles) {
    domain::MediaSource source;
    source.id = QStringLiteral("source-1");
    source.container = QStringLiteral("mkv");
    source.audioStreams = std::move(audio);
    source.subtitleStreams = std::move(subtitles);
    return source;
}

// Has just the two keys, id and type; no language or title, so a match cannot come from the
// engine's side.
QVariantMap track(int id, const char* type) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("type"), QString::fromLatin1(type)}};
}

// An engine track list with `audio` and `subs` real tracks of each kind.
QVariantList trackList(int audio, int subs) {
    // Ids start at 1 again for each kind, as in mpv. trackList(1, 2) gives video 1, audio 1, sub 1
    // and sub 2: four entries in which an id is unique only together with its type.
    QVariantList list{track(1, "video")};
    for (int i = 1; i <= audio; ++i)
        list.append(track(i, "audio"));
    for (int i = 1; i <= subs; ++i)
        list.append(track(i, "sub"));
    return list;
}

}  // namespace

// Lets a whole source be a column of the data tables, which QTest stores as a QVariant and QFETCH
// reads back.
Q_DECLARE_METATYPE(domain::MediaSource)

// The track rule (default stream, language preference through the shared
// tables), the changes of audio and subtitle stream and how each reaches the
// engine, against a fake engine and a fake clock.
class TestTrackSelection : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackFixture> _f;
    std::unique_ptr<FakePlayerEngine> _engine;
    std::unique_ptr<SubtitleService> _subtitles;
    std::unique_ptr<PlayerProgressController> _progress;
    std::unique_ptr<PlayerTrackController> _controller;
    // Texts passed to setError, in order; a test that expects success checks that it is empty.
    QStringList _errors;
    // What cannotPlayText answers. It is read at the time of the call, so a test can set it after
    // build().
    std::optional<QString> _catalogue;
    // Keeps each value passed to setInitialized, so that a test can check the order and not just
    // the last value.
    QList<bool> _initialized;

    // Can run again within a test, as the launch index is an option given to the subtitle service
    // at construction. The controller goes first, because it points to the service and to the
    // progress controller that are replaced here.
    void build(std::optional<int> launchSubtitle = std::nullopt) {
        _controller.reset();
        _subtitles.reset();
        SubtitleService::Options options;
        options.itemId = _f->item.itemId;
        options.launchSubtitleIndex = launchSubtitle;
        options.credentials = [this] { return _f->credentials(); };
        // Takes the fixture's clock instead of the system's, so waits of the service end only when
        // a test advances it.
        _subtitles = std::make_unique<SubtitleService>(*_engine, *_f->scope, _f->base.clock,
                                                       std::move(options));
        _progress = std::make_unique<PlayerProgressController>(*_f->scope, *_f->api, _f->base.clock,
                                                               _f->item.itemId);
        PlayerTrackController::Options trackOptions;
        trackOptions.itemId = _f->item.itemId;
        trackOptions.credentials = [this] { return _f->credentials(); };
        trackOptions.setError = [this](QString text) { _errors.append(text); };
        trackOptions.cannotPlayText = [this] { return _catalogue; };
        trackOptions.setInitialized = [this](bool value) { _initialized.append(value); };
        _controller = std::make_unique<PlayerTrackController>(
            *_engine, *_f->scope, _subtitles.get(), _progress.get(), trackOptions);
    }
    void setAudioLanguage(const QString& value) {
        _f->scope->read(playbackSettingsStoreProvider).setAudioLanguage(value);
    }
    void setSubtitleLanguage(const QString& value) {
        _f->scope->read(subtitleSettingsStoreProvider).setSubtitleLanguage(value);
    }
    // The rule as the open runs it: subtitles, then audio, then (once the
    // audio is known) the subtitles again through the source change.
    void choose(const domain::MediaSource& source) {
        // None of these steps makes an engine call with the sources used here; the tests that
        // expect an empty call list after `choose` depend on that.
        _f->play(source);
        resultOf(_subtitles->selectDefaultSubtitle(source));
        resultOf(_subtitles->applyLanguagePreference(source));
        resultOf(_controller->selectDefaultAudioTrack(source));
        resultOf(_controller->applyAudioLanguagePreference(source));
        // The second pass matters for "auto", where the audio language decides. With Japanese
        // audio the first pass cannot know the language yet; this one moves the choice to the
        // Japanese subtitle.
        resultOf(_subtitles->selectDefaultSubtitle(source));
        resultOf(_subtitles->applyLanguagePreference(source));
    }
    const PlayerTrackState& state() { return _f->tracks().state(); }

private Q_SLOTS:
    // One test object serves all the tests and all their data rows, so the recorded values must be
    // emptied here or they would leak into the next row. build() comes last, since it needs the
    // engine and the fixture.
    void init() {
        _f = std::make_unique<PlaybackFixture>();
        _engine = std::make_unique<FakePlayerEngine>();
        _errors.clear();
        _catalogue.reset();
        _initialized.clear();
        build();
    }
    void cleanup() {
        // The controller leaves before what it points to, and the engine and fixture go after the
        // services that hold references to them.
        _controller.reset();
        _progress.reset();
        _subtitles.reset();
        _engine.reset();
        _f.reset();
    }

    void audioRule_data() {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<domain::MediaSource>("source");
        QTest::addColumn<int>("expected");
        QTest::newRow("no default flag: the first")
            << "auto" << sourceWith({stream(1, "Audio", "eng"), stream(2, "Audio", "jpn")}, {})
            << 1;
        // -1 stands for no selection: a preference alone cannot make up a stream.
        QTest::newRow("no audio streams: none") << "ja" << sourceWith({}, {}) << -1;
        // The preference is a two letter code and the stream carries "jpn", so a plain comparison
        // would miss it. The match also outranks the default flag on stream 1.
        QTest::newRow("ja over the default eng")
            << "ja" << sourceWith({stream(1, "Audio", "eng", true), stream(2, "Audio", "jpn")}, {})
            << 2;
        QTest::newRow("auto keeps the default")
            << "auto"
            << sourceWith({stream(1, "Audio", "eng"), stream(2, "Audio", "jpn", true)}, {}) << 2;
        // The default is stream 2 and not the first one, which tells "keep the default" apart from
        // "take the first".
        QTest::newRow("no match keeps the default")
            << "ko" << sourceWith({stream(1, "Audio", "eng"), stream(2, "Audio", "fre", true)}, {})
            << 2;
    }
    void audioRule() {
        QFETCH(QString, preference);
        QFETCH(domain::MediaSource, source);
        QFETCH(int, expected);
        setAudioLanguage(preference);
        // The preference must be stored before this call, as the rule reads it while it runs.
        choose(source);
        QCOMPARE(state().selectedAudioIndex, expected);
    }

    void subtitleRule_data() {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<domain::MediaSource>("source");
        QTest::addColumn<int>("expected");
        const auto eng = stream(1, "Audio", "eng", true);
        // Both streams match, so the language cannot decide. The flag does, and 4 wins although 3
        // is listed first.
        QTest::newRow("zh: the default-flagged of two chi")
            << "zh"
            << sourceWith({eng}, {stream(3, "Subtitle", "chi"), stream(4, "Subtitle", "chi", true)})
            << 4;
        // Stream 4 has no language at all and is found by its title alone. It still beats stream
        // 3, whose flag comes with an undetermined language.
        QTest::newRow("zh_TW: a 繁体 title")
            << "zh_TW"
            << sourceWith({eng},
                          {stream(3, "Subtitle", "und", true),
                           stream(4, "Subtitle", std::nullopt, false, QStringLiteral("繁体中文"))})
            << 4;
        // Shows two things at once: the code matches by its beginning, and upper case "ZH" counts
        // as "zh".
        QTest::newRow("zh: zh-Hant-TW by prefix")
            << "zh"
            << sourceWith({eng},
                          {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "ZH-Hant-TW")})
            << 4;
        QTest::newRow("en: French only keeps the default")
            << "en"
            << sourceWith({eng}, {stream(3, "Subtitle", "fre"), stream(4, "Subtitle", "fre", true)})
            << 4;
        // Turning subtitles off is a choice of its own, so the flag on stream 3 does not bring
        // them back.
        QTest::newRow("none: off over a default")
            << "none" << sourceWith({eng}, {stream(3, "Subtitle", "eng", true)}) << -1;
        QTest::newRow("none: off without streams") << "none" << sourceWith({eng}, {}) << -1;
        // "auto" looks for a subtitle in the language of the audio. There is none for "kor", so
        // the flagged stream 4 stays.
        QTest::newRow("auto: kor audio, no Korean keeps the default")
            << "auto"
            << sourceWith({stream(1, "Audio", "kor", true)},
                          {stream(3, "Subtitle", "eng"), stream(4, "Subtitle", "jpn", true)})
            << 4;
        // Three steps decide here: the audio is Japanese, which rules out the flagged English
        // stream 3; 4 and 5 both match; of these the flag picks 5.
        QTest::newRow("auto: jpn audio takes the flagged Japanese")
            << "auto"
            << sourceWith({stream(1, "Audio", "jpn", true)},
                          {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "jpn"),
                           stream(5, "Subtitle", "jpn", true)})
            << 5;
        // "chi" and "cht" differ as text, yet count as the same language here, so 4 wins over the
        // flagged English stream.
        QTest::newRow("auto: chi audio accepts a traditional code")
            << "auto"
            << sourceWith({stream(1, "Audio", "chi", true)},
                          {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "cht")})
            << 4;
    }
    void subtitleRule() {
        QFETCH(QString, preference);
        QFETCH(domain::MediaSource, source);
        QFETCH(int, expected);
        setSubtitleLanguage(preference);
        // The subtitle result also depends on the audio chosen on the way, which is why each row
        // gives an audio stream.
        choose(source);
        QCOMPARE(state().selectedSubtitleIndex, expected);
    }

    void audioChangeOfTheSelectedIndexDoesNothing() {
        const auto source =
            sourceWith({stream(1, "Audio", "eng", true), stream(2, "Audio", "jpn")}, {});
        choose(source);
        _f->session().setPlaySessionId(QStringLiteral("session"));
        resultOf(_controller->changeAudioTrack(1));
        // Gives a report sent in the background time to reach the server. Without the pause the
        // count of 0 could be read too early and prove nothing.
        QTest::qWait(50);
        QVERIFY(_engine->calls.isEmpty());
        QCOMPARE(_f->server.requestsTo("/emby/Sessions/Playing/Progress").size(), 0);
    }

    void audioChangeReachesTheEngine_data() {
        QTest::addColumn<int>("listedAudio");
        QTest::addColumn<QString>("aid");
        QTest::addColumn<QString>("log");
        // Both rows end in aid 2, so the value alone cannot tell the paths apart; the log line
        // does. Stream 2 is at position 1 (counted from 0), and the engine lists a second audio
        // track to take the id from.
        QTest::newRow("listed") << 2 << "2"
                                << "音轨已切换到 2 (position=1)";
        // Only one audio track is listed, so position 1 has no entry. The id is then worked out as
        // position + 1 = 2.
        QTest::newRow("fewer listed: position + 1")
            << 1 << "2"
            << "音轨切换使用回退计算: mpv aid=2 (position=1)";
    }
    void audioChangeReachesTheEngine() {
        QFETCH(int, listedAudio);
        QFETCH(QString, aid);
        QFETCH(QString, log);
        LogCapture capture;
        // Reported before the change, since the list known at that moment decides between the two
        // paths.
        _engine->reportTracks(trackList(listedAudio, 0));
        choose(sourceWith({stream(1, "Audio", "eng", true), stream(2, "Audio", "jpn")}, {}));
        resultOf(_controller->changeAudioTrack(2));
        QCOMPARE(_engine->written("aid"), aid);
        QCOMPARE(state().selectedAudioIndex, 2);
        QCOMPARE(capture.linesContaining(log).size(), 1);
    }

    void invalidAudioIndexes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("warning");
        // -1 is refused here, while the same number given to changeSubtitle means off: audio has
        // no such choice.
        QTest::newRow("below 0") << -1 << "无效的音轨索引: -1";
        QTest::newRow("unknown") << 7 << "音频流 index=7 未找到";
    }
    void invalidAudioIndexes() {
        QFETCH(int, index);
        QFETCH(QString, warning);
        choose(sourceWith({stream(1, "Audio", "eng", true)}, {}));
        // Begins after `choose`, so that the warning counted below belongs to the refused change.
        LogCapture capture;
        resultOf(_controller->changeAudioTrack(index));
        QCOMPARE(capture.linesContaining(warning).size(), 1);
        // A refused index leaves the selection as it was and does not reach the engine.
        QCOMPARE(state().selectedAudioIndex, 1);
        QVERIFY(_engine->calls.isEmpty());
    }

    void invalidSubtitleIndexes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("warning");
        // The first number below the range, as -1 is still valid and turns the subtitles off.
        QTest::newRow("below -1") << -2 << "无效的字幕索引: -2";
        QTest::newRow("unknown") << 9 << "字幕流 index=9 未找到";
    }
    void invalidSubtitleIndexes() {
        QFETCH(int, index);
        QFETCH(QString, warning);
        choose(sourceWith({}, {stream(3, "Subtitle", "eng", true)}));
        LogCapture capture;
        resultOf(_subtitles->changeSubtitle(index));
        QCOMPARE(capture.linesContaining(warning).size(), 1);
        QCOMPARE(state().selectedSubtitleIndex, 3);
        QVERIFY(_engine->calls.isEmpty());
    }

    // Off takes two writes: no track is selected and the visibility is taken away. The state goes
    // to -1 and bitmap mode must not be active afterwards.
    void subtitlesOffSwitchToTextMode() {
        choose(sourceWith({}, {stream(3, "Subtitle", "eng", true)}));
        resultOf(_subtitles->changeSubtitle(-1));
        QCOMPARE(_engine->written("sid"), QStringLiteral("no"));
        QCOMPARE(_engine->written("sub-visibility"), QStringLiteral("no"));
        QCOMPARE(state().selectedSubtitleIndex, -1);
        QVERIFY(!_subtitles->isBitmapActive());
    }

    void theSelectedSubtitleAgainDoesNothing() {
        choose(sourceWith({}, {stream(3, "Subtitle", "eng", true)}));
        // Stream 3 is already selected by its flag, so the change ends before it looks at tracks.
        // No list was reported here; a change that went on would have to wait for one.
        resultOf(_subtitles->changeSubtitle(3));
        QVERIFY(_engine->calls.isEmpty());
    }

    void aListedSubtitleIsWrittenWithoutWaiting() {
        // Lists two subtitles, enough for stream 4 at position 1, whose engine id is 2.
        _engine->reportTracks(trackList(0, 2));
        choose(sourceWith({}, {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "jpn")}));
        // The engine publishes no track list from here on, and the clock
        // stands still: the pick is written at once.
        PendingTask<bool> pick(finishedTask(_subtitles->changeSubtitle(4)));
        QVERIFY(pick.wait(1000));
        QCOMPARE(_engine->written("sid"), QStringLiteral("2"));
        // Still 0, so the pick did not finish by running out a wait.
        QCOMPARE(_f->base.clock.elapsedMs(), 0);
    }

    void anUnlistedSubtitleWaitsFiveSecondsThenFallsBack() {
        // Stream 6 is the fourth subtitle (position 3) and the engine lists only two, so the
        // change has to wait for a longer list.
        _engine->reportTracks(trackList(0, 2));
        choose(sourceWith({}, {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "jpn"),
                               stream(5, "Subtitle", "fre"), stream(6, "Subtitle", "ger")}));
        LogCapture capture;
        PendingTask<bool> pick(finishedTask(_subtitles->changeSubtitle(6)));
        // Lets the task run up to its wait. Otherwise "not done" would hold merely because it had
        // not begun.
        QTest::qWait(20);
        QVERIFY(!pick.isDone());
        // A track list that still lacks the position does not end the wait.
        _engine->reportTracks(trackList(1, 2));
        // One millisecond short of the limit: the pick must be open and sid unwritten. The single
        // millisecond added below makes it 5000 and ends the wait.
        _f->base.clock.advance(4999);
        QTest::qWait(20);
        QVERIFY(!pick.isDone());
        QVERIFY(_engine->written("sid").isEmpty());
        _f->base.clock.advance(1);
        QVERIFY(pick.wait(1000));
        const QStringList lines = capture.lines();
        // Gives the number of the first line that contains the text, or -1, so the order of two
        // messages can be compared.
        const auto at = [&](const QString& text) {
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].contains(text))
                    return i;
            }
            return -1;
        };
        const int timeout = at(QStringLiteral("waitForSubtitleTracks 超时，使用回退"));
        const int fallback = at(QStringLiteral("字幕切换使用回退: mpv sid=4 (position=3)"));
        QVERIFY(timeout >= 0);
        // With the timeout found at 0 or later, this also proves that the fallback line exists, as
        // a missing one would be -1.
        QVERIFY(fallback > timeout);
        // The fallback counts on from the position: 3 + 1 = 4, though the engine has not listed
        // such a track.
        QCOMPARE(_engine->written("sid"), QStringLiteral("4"));
    }

    void aTrackListThatListsThePositionEndsTheWait() {
        choose(sourceWith({}, {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "jpn")}));
        // Nothing has been reported yet, so position 1 is unknown and the pick waits.
        PendingTask<bool> pick(finishedTask(_subtitles->changeSubtitle(4)));
        QTest::qWait(20);
        QVERIFY(!pick.isDone());
        _engine->reportTracks(trackList(1, 2));
        QVERIFY(pick.wait(1000));
        QCOMPARE(_engine->written("sid"), QStringLiteral("2"));
        // The clock did not move, so the new list ended the wait and not the timeout.
        QCOMPARE(_f->base.clock.elapsedMs(), 0);
    }

    void theLaunchIndexDecides_data() {
        QTest::addColumn<int>("launch");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("sid");
        QTest::newRow("-1: off over the preference") << -1 << -1 << "no";
        // The unknown index stays in the state as 42 while the engine is told "no". State and
        // engine differ here on purpose of the row, so both are checked.
        QTest::newRow("unknown index: off") << 42 << 42 << "no";
        QTest::newRow("a listed index") << 4 << 4 << "2";
    }
    void theLaunchIndexDecides() {
        QFETCH(int, launch);
        QFETCH(int, selected);
        QFETCH(QString, sid);
        // By this preference and its flag stream 3 would be chosen. No row expects 3, so each one
        // proves that the launch index came first.
        setSubtitleLanguage(QStringLiteral("en"));
        build(launch);
        // Reported before the source change: with both subtitles listed, index 4 is written as sid
        // 2 without a wait on the clock, which nobody advances here.
        _engine->reportTracks(trackList(1, 2));
        const auto source =
            sourceWith({stream(1, "Audio", "eng", true)},
                       {stream(3, "Subtitle", "eng", true), stream(4, "Subtitle", "jpn")});
        _f->play(source);
        resultOf(_subtitles->onMediaSourceChanged(source));
        QCOMPARE(state().selectedSubtitleIndex, selected);
        QCOMPARE(_engine->written("sid"), sid);
    }

    void aspectOverride_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::newRow("auto") << int(domain::PlayerDisplayMode::auto_) << "no";
        // The ratios are written as decimals with four places: 16 / 9 = 1.7778 and 4 / 3 = 1.3333.
        QTest::newRow("16:9") << int(domain::PlayerDisplayMode::wide16x9) << "1.7778";
        QTest::newRow("4:3") << int(domain::PlayerDisplayMode::classic4x3) << "1.3333";
        QTest::newRow("fill") << int(domain::PlayerDisplayMode::fill) << "no";
        // "original" writes "0" and not "no", so it is a different setting for the engine than
        // "auto", "fill" and "stretch", which share "no".
        QTest::newRow("original") << int(domain::PlayerDisplayMode::original) << "0";
        QTest::newRow("stretch") << int(domain::PlayerDisplayMode::stretch) << "no";
    }
    void aspectOverride() {
        QFETCH(int, mode);
        QFETCH(QString, value);
        // The mode travels through the table as an int and is turned back into the enum here.
        resultOf(_controller->applyAspectRatio(domain::PlayerDisplayMode(mode)));
        QCOMPARE(_engine->written("video-aspect-override"), value);
    }

    void aSourceSwitchOpensAtThePositionWithoutASeek_data() {
        QTest::addColumn<qint64>("positionUs");
        QTest::addColumn<double>("start");
        QTest::newRow("at 00:10:00") << qint64(600'000'000) << 600.0;
        // The fraction is cut off, not rounded: 10'900'000 microseconds give 10 and not 11.
        QTest::newRow("at 10.9 s: whole seconds") << qint64(10'900'000) << 10.0;
        // -1 in this column means that the option must be absent; a start of 0 passed along would
        // fail the check.
        QTest::newRow("at zero: no start") << qint64(0) << -1.0;
    }
    void aSourceSwitchOpensAtThePositionWithoutASeek() {
        QFETCH(qint64, positionUs);
        QFETCH(double, start);
        // Makes stream 2 the expected audio although 1 has the flag, so the request below shows
        // that the rule ran on the new source before the open.
        setAudioLanguage(QStringLiteral("ja"));
        _f->session().setPlaySessionId(QStringLiteral("session-1"));
        _f->playback().updatePosition(std::chrono::microseconds(positionUs));
        auto other = sourceWith({stream(1, "Audio", "eng", true), stream(2, "Audio", "jpn")}, {});
        other.id = QStringLiteral("source-2");
        // The leading dot and the upper case are there to be removed: the request must say "mp4".
        other.container = QStringLiteral(".MP4");
        resultOf(_controller->changeMediaSource(other));
        QCOMPARE(_engine->names("open").size(), 1);
        // The open has to be the first engine call of the switch; for an open, the recorded name
        // holds the address.
        const FakePlayerEngine::Call open = _engine->calls.at(0);
        QVERIFY(open.name.contains(QStringLiteral("/Videos/item-1/stream?")));
        QVERIFY(open.name.contains(QStringLiteral("Container=mp4")));
        QVERIFY(open.name.contains(QStringLiteral("MediaSourceId=source-2")));
        QVERIFY(open.name.contains(QStringLiteral("AudioStreamIndex=2")));
        QVERIFY(!open.name.contains(QStringLiteral("api_key")));
        QCOMPARE(open.options.startSeconds.has_value(), start >= 0);
        if (start >= 0)
            QCOMPARE(*open.options.startSeconds, start);
        // The audio track is given with the open, so the file starts with the right one. Stream 2
        // at position 1 becomes track "2".
        QCOMPARE(open.options.audioTrack, std::optional<QString>(QStringLiteral("2")));
        bool token = false;
        // Looks through all the headers, as their order does not matter. Together with the missing
        // api_key above it shows that the token goes by header only.
        for (const auto& [name, value] : open.options.httpHeaders)
            token = token || (name == u"X-Emby-Token" && value == u"token-1");
        QVERIFY(token);
        QVERIFY(_engine->names("command").filter(QStringLiteral("seek")).isEmpty());
        QCOMPARE(_engine->written("pause"), QStringLiteral("no"));
        QCOMPARE(state().currentMediaSourceId(), QStringLiteral("source-2"));
        // Exactly two values in this order: not initialized while the switch runs, initialized
        // once it is through.
        QCOMPARE(_initialized, (QList<bool>{false, true}));
        QVERIFY(_errors.isEmpty());
    }

    void aFailedSwitchShowsTheError_data() {
        QTest::addColumn<QString>("catalogue");  // empty: no catalogue yet
        QTest::addColumn<QString>("shown");
        // A catalogue text is shown as it is; the second row leaves `_catalogue` unset and expects
        // the shorter built-in text.
        QTest::newRow("with the catalogue") << "Unable to play video, please check"
                                            << "Unable to play video, please check";
        QTest::newRow("without") << ""
                                 << "Unable to play video";
    }
    void aFailedSwitchShowsTheError() {
        QFETCH(QString, catalogue);
        QFETCH(QString, shown);
        if (!catalogue.isEmpty())
            _catalogue = catalogue;
        // Set before the switch, so that its open is the one that fails.
        _engine->openFailure = EngineStatus::failure(-13, QStringLiteral("loading failed"));
        LogCapture capture;
        resultOf(_controller->changeMediaSource(sourceWith({stream(1, "Audio", "eng", true)}, {})));
        // Compares the whole list: the error must be reported once, not twice or with other texts.
        QCOMPARE(_errors, QStringList{shown});
        QCOMPARE(capture.linesContaining(QStringLiteral("打开媒体失败")).size(), 1);
        // Playback is not resumed after a failed open, so "pause" has no write at all, unlike the
        // "no" of a switch that worked.
        QVERIFY(_engine->written("pause").isEmpty());
    }
};

ZIRV_TEST_MAIN(TestTrackSelection, zirv_test::Setup::PathsAndLogger)
#include "tst_track_selection.moc"
