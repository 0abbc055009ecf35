/*
 * Drives the subtitle service against a fake media server and an engine that records what is asked
 * of it, and checks the static format, style and position helpers directly. Before each test row
 * init() builds a new fixture, engine and service. A test then installs its streams with
 * playing(), which also makes the source the current one, and lets the service switch, download or
 * restyle. Results are read from the engine's records, the track state, the server's requests and
 * the captured log. Log texts are matched literally, so rewording one in the service breaks a test
 * here. A test that needs a launch choice calls build() again before playing().
 */
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "core/foundation/ordered_json.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/utils/zirv_paths.h"
#include "fake_player_engine.h"
#include "features/player/engine/player_cache_folder.h"
#include "features/player/subtitle/subtitle_renderer.h"
#include "features/player/subtitle/subtitle_service.h"
#include "playback_fixture.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

using Stream = FakePlaybackItem::Stream;

// Starts from the default settings and changes the named fields, so a test such as
// appearance({.textSize = "large"}) differs from the defaults in that one field and keeps to them
// elsewhere.
SubtitleAppearanceSettings appearance(SubtitleAppearanceSettings::Changes changes) {
    return SubtitleAppearanceSettings{}.copyWith(changes);
}

// Sets the type and codec and leaves the other fields at their defaults, so the bitmap check has
// to decide from these two.
domain::MediaStream codecStream(const QString& codec) {
    domain::MediaStream s;
    s.type = QStringLiteral("Subtitle");
    s.codec = codec;
    return s;
}

}  // namespace

// addColumn() and QFETCH need the meta type to carry a colour in a test table. The macro must
// stand at global scope, hence after the unnamed namespace, and before the first use of the type
// in a table.
Q_DECLARE_METATYPE(domain::Argb)

// Which subtitle formats are asked of the server and how each reaches the
// engine (text by address, PGS as a ".sup" file of this process, the other
// bitmap formats not at all), the overlay's style and position, the drawing
// path, and the remote download.
class TestSubtitleLoading : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackFixture> _f;
    // Handed to the service by reference, so it has to outlive _service.
    std::unique_ptr<FakePlayerEngine> _engine;
    std::unique_ptr<SubtitleService> _service;
    // Lives as long as the test object and is not renewed by init(), so files that one test leaves
    // in it are still there for the next.
    QTemporaryDir _supRoot;
    QString _supFolder;
    // The last padding passed to the service's callback. init() empties it, so a comparison
    // against a value also proves that the callback ran in this test row.
    std::optional<domain::SubtitlePadding> _padding;

    // Replaces the service on the same engine and fixture. The old one is destroyed first, so two
    // services never work on the same track state at once. Without an argument there is no launch
    // choice.
    void build(std::optional<int> launchSubtitle = std::nullopt) {
        _service.reset();
        _service = _f->subtitleService(*_engine, [&](SubtitleService::Options& options) {
            options.launchSubtitleIndex = launchSubtitle;
            options.supFolder = _supFolder;
            // Called later than the surrounding lambda, so it captures this and none of the
            // locals, which are gone by then.
            options.setVideoPadding = [this](domain::SubtitlePadding p) { _padding = p; };
        });
    }
    // The item's source as the client reads it, made the playing one.
    domain::MediaSource playing(QList<Stream> streams) {
        // The streams must be set before install(), and the source read after it; otherwise the
        // source would not list them.
        _f->item.streams = std::move(streams);
        _f->item.install();
        const domain::MediaSource source = _f->source();
        _f->play(source);
        return source;
    }
    const PlayerTrackState& state() { return _f->tracks().state(); }

private Q_SLOTS:
    void init() {
        _f = std::make_unique<PlaybackFixture>();
        _engine = std::make_unique<FakePlayerEngine>();
        // Computes a path and creates nothing. The process id is part of it, so the tests can tell
        // this process's folder from that of another one.
        _supFolder = PlayerCacheFolder::pathFor(_supRoot.path(), ::getpid());
        _padding.reset();
        build();
    }
    // Takes things down in the reverse order of init(): the service uses the engine and the
    // fixture, so it goes first.
    void cleanup() {
        _service.reset();
        _engine.reset();
        _f.reset();
    }

    void formats_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("bitmap");
        QTest::newRow("SSA in upper case") << "SSA"
                                           << "ass" << false;
        QTest::newRow("ass") << "ass"
                             << "ass" << false;
        QTest::newRow("WEBVTT") << "WEBVTT"
                                << "vtt" << false;
        QTest::newRow("vtt") << "vtt"
                             << "vtt" << false;
        QTest::newRow("subrip") << "subrip"
                                << "srt" << false;
        // The codec is put in lower case but not shortened to "pgs". The result matters beyond
        // this table, because it becomes the ending of the requested address, as in
        // "Stream.pgssub".
        QTest::newRow("PGSSUB keeps its format") << "PGSSUB"
                                                 << "pgssub" << true;
        QTest::newRow("pgs") << "pgs"
                             << "pgs" << true;
        // The format is "srt" although the stream is a bitmap, so the format alone cannot tell
        // text from pictures. Callers have to ask isBitmapSubtitle() as well.
        QTest::newRow("dvdsub is a bitmap") << "dvdsub"
                                            << "srt" << true;
    }
    void formats() {
        QFETCH(QString, codec);
        QFETCH(QString, format);
        QFETCH(bool, bitmap);
        QCOMPARE(SubtitleLoader::selectFormat(codec), format);
        QCOMPARE(SubtitleLoader::isBitmapSubtitle(codecStream(codec)), bitmap);
    }

    void sizes_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("pixels");
        // Against the 24 pixels of medium, the other known names come to 0.5, 0.7, 1.3, 1.72 and 2
        // times that size.
        QTest::newRow("smaller") << "smaller" << 12.0;
        QTest::newRow("small") << "small" << 16.8;
        QTest::newRow("medium") << "medium" << 24.0;
        QTest::newRow("large") << "large" << 31.2;
        QTest::newRow("larger") << "larger" << 41.28;
        QTest::newRow("extralarge") << "extralarge" << 48.0;
        // A name outside the list gives the size of medium rather than an error or an empty size.
        QTest::newRow("unknown") << "huge" << 24.0;
    }
    void sizes() {
        QFETCH(QString, size);
        QFETCH(double, pixels);
        const auto config = SubtitleRenderer::buildConfiguration(appearance({.textSize = size}));
        // QCOMPARE on two doubles allows for rounding, so a size computed as a product still
        // matches 31.2 or 41.28. The line height below is compared as an optional, which is an
        // exact comparison.
        QCOMPARE(*config.style.fontSize, pixels);
        QVERIFY(config.visible);
        QCOMPARE(config.style.lineHeight, std::optional<double>(1.4));
        QCOMPARE(config.textScaling, domain::SubtitleTextScaling::none);
    }

    void colours_data() {
        QTest::addColumn<QString>("textColor");
        QTest::addColumn<QString>("background");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<domain::Argb>("text");
        // Wider than a colour, so that -1 stays apart from the 32-bit values, 0xFFFFFFFF included.
        QTest::addColumn<qint64>("back");  // -1: none
        // Six digits carry no alpha, so the colour becomes fully opaque: ff0000 turns into
        // 0xFFFF0000.
        QTest::newRow("six digits")
            << "#ff0000"
            << "transparent" << 1.0 << domain::Argb(0xFFFF0000) << qint64(-1);
        // With eight digits the first pair is the alpha, not the last: 80 ffffff is white at 128
        // of 255.
        QTest::newRow("eight digits from 80")
            << "#80ffffff"
            << "transparent" << 1.0 << domain::Argb(0x80FFFFFF) << qint64(-1);
        QTest::newRow("three digits: white")
            << "#fff"
            << "transparent" << 1.0 << domain::Argb(0xFFFFFFFF) << qint64(-1);
        // An unreadable text colour falls back to opaque white, so the subtitle still has a colour
        // to be drawn in.
        QTest::newRow("not hex: white")
            << "#gg0000"
            << "transparent" << 1.0 << domain::Argb(0xFFFFFFFF) << qint64(-1);
        // The opacity becomes the alpha byte: 0.5 * 255 = 127.5, which is rounded up to 128, or
        // 0x80, in front of 000000.
        QTest::newRow("black at half")
            << "#ffffff"
            << "#000000" << 0.5 << domain::Argb(0xFFFFFFFF) << qint64(0x80000000);
        // Transparent means that no background colour is set at all, not a colour with an alpha of
        // zero, and the opacity does not change that.
        QTest::newRow("transparent whatever the opacity")
            << "#ffffff"
            << "transparent" << 0.5 << domain::Argb(0xFFFFFFFF) << qint64(-1);
    }
    void colours() {
        QFETCH(QString, textColor);
        QFETCH(QString, background);
        QFETCH(double, opacity);
        QFETCH(domain::Argb, text);
        QFETCH(qint64, back);
        const auto config =
            SubtitleRenderer::buildConfiguration(appearance({.textColor = textColor,
                                                             .textBackground = background,
                                                             .textBackgroundOpacity = opacity}));
        QCOMPARE(*config.style.color, text);
        // Presence is compared before the value, because reading an empty optional is undefined.
        // The value is then looked at just for the rows that expect one.
        QCOMPARE(config.style.backgroundColor.has_value(), back >= 0);
        if (back >= 0)
            QCOMPARE(qint64(*config.style.backgroundColor), back);
    }

    void shadows() {
        // Both sources of shadows are off, the drop shadow and the border, so the list is empty.
        auto config = SubtitleRenderer::buildConfiguration(
            appearance({.dropShadow = QStringLiteral("none"), .borderSize = 0.0}));
        QVERIFY(config.style.shadows.isEmpty());

        // A border is drawn as shadows: a centred one with blur 8, then one pixel to each of the
        // four sides with blur 4. The drop shadow stays at its default and adds nothing. The lists
        // are compared element by element, so the order counts too.
        config = SubtitleRenderer::buildConfiguration(
            appearance({.borderColor = QStringLiteral("#000000"), .borderSize = 1.0}));
        const QList<domain::SubtitleShadow> outline{{0xFF000000, 0, 0, 8},
                                                    {0xFF000000, 1, 0, 4},
                                                    {0xFF000000, -1, 0, 4},
                                                    {0xFF000000, 0, 1, 4},
                                                    {0xFF000000, 0, -1, 4}};
        QCOMPARE(config.style.shadows, outline);

        // The five outline shadows come first and three raised ones follow, at places 5 to 7. The
        // blur of the centred one scales with the border, 8 * 0.4 = 3.2, while the raised ones
        // keep whole offsets from 1, 1 to 3, 3 and no blur.
        config = SubtitleRenderer::buildConfiguration(
            appearance({.dropShadow = QStringLiteral("raised"), .borderSize = 0.4}));
        QCOMPARE(config.style.shadows.size(), 8);
        QCOMPARE(config.style.shadows[0].blurRadius, 8 * 0.4);
        QCOMPARE(config.style.shadows[5], (domain::SubtitleShadow{0xAA000000, 1, 1, 0}));
        QCOMPARE(config.style.shadows[7], (domain::SubtitleShadow{0xAA000000, 3, 3, 0}));
    }

    void position_data() {
        QTest::addColumn<int>("bottom");
        QTest::addColumn<double>("padding");
        // The height passed below is 1000, so one percent is 10: 70 is cut to 60 and gives 600,
        // and 5 gives 50.
        QTest::newRow("70 % is held at 60 %") << 70 << 600.0;
        QTest::newRow("5 %") << 5 << 50.0;
        QTest::newRow("0") << 0 << 0.0;
        QTest::newRow("below 0 is held at 0") << -5 << 0.0;
    }
    void position() {
        QFETCH(int, bottom);
        QFETCH(double, padding);
        const auto p =
            SubtitleRenderer::calculatePosition(appearance({.positionBottom = bottom}), 1000);
        QCOMPARE(p, (domain::SubtitlePadding{16, 0, 16, padding}));
        // The service must report the same padding through its callback, and before the call
        // returns, since nothing is awaited here. The height it works with must therefore lead to
        // the same result as the 1000 above.
        _service->updateViewConfiguration(appearance({.positionBottom = bottom}));
        QCOMPARE(_padding, std::optional<domain::SubtitlePadding>(p));
    }

    void aBitmapSubtitleHidesTheOverlayUntilTextReturns() {
        const auto source =
            playing({{.index = 3,
                      .type = "Subtitle",
                      .codec = "PGSSUB",
                      .isExternal = true,
                      .file = "sample.sup"},
                     {.index = 4, .type = "Subtitle", .codec = "subrip", .language = "eng"}});
        _service->updateViewConfiguration(SubtitleAppearanceSettings{});
        QVERIFY(state().subtitleViewConfig.visible);
        // The fake engine plays no file, so its tracks are reported by hand. They have to be known
        // before the switch to stream 4, which is embedded and can be chosen only among the
        // engine's own tracks.
        _engine->reportTracks(
            {QVariantMap{{"id", 1}, {"type", "sub"}}, QVariantMap{{"id", 2}, {"type", "sub"}}});
        resultOf(_service->changeSubtitle(3));
        QVERIFY(_service->isBitmapActive());
        QCOMPARE(_engine->written("sub-visibility"), QStringLiteral("yes"));
        // The whole configuration is swapped for the hidden default, not just its visible flag, so
        // no old style is left in the state.
        QCOMPARE(state().subtitleViewConfig, domain::SubtitleViewConfig::hiddenDefault());
        // A change of the look while the engine draws: kept, not shown.
        _service->updateViewConfiguration(appearance({.textSize = QStringLiteral("large")}));
        QVERIFY(!state().subtitleViewConfig.visible);
        resultOf(_service->changeSubtitle(4));
        QVERIFY(!_service->isBitmapActive());
        QVERIFY(state().subtitleViewConfig.visible);
        // 31.2 is the size of "large", which was set while the bitmap was active. The service has
        // to remember the latest look and publish that one, not the look shown before the bitmap.
        QCOMPARE(*state().subtitleViewConfig.style.fontSize, 31.2);
        Q_UNUSED(source);
    }

    void anExternalTextStreamIsAddedByATokenFreeAddress_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::newRow("srt") << "subrip"
                             << "sample.srt"
                             << "srt";
        QTest::newRow("ass") << "ASS"
                             << "sample.ass"
                             << "ass";
        QTest::newRow("vtt") << "webvtt"
                             << "sample.vtt"
                             << "vtt";
    }
    void anExternalTextStreamIsAddedByATokenFreeAddress() {
        QFETCH(QString, codec);
        QFETCH(QString, file);
        QFETCH(QString, format);
        playing({{.index = 3,
                  .type = "Subtitle",
                  .codec = codec,
                  .language = "eng",
                  .isExternal = true,
                  .displayTitle = "English (external)",
                  .file = file}});
        // Created after playing(), so lines logged during the preparation do not enter the counts
        // below.
        LogCapture capture;
        resultOf(_service->changeSubtitle(3));
        // The add must be the first call the engine sees. value() gives an empty entry when there
        // was none, so the comparison fails instead of the test crashing.
        const QStringList add = _engine->calls.value(0).arguments;
        QCOMPARE(add.value(0), QStringLiteral("sub-add"));
        // The full address is compared, so any query added to it, such as a key, would fail here.
        // The stream's index and the selected format make up its end: index 3 with "ASS" ends in
        // "3/Stream.ass".
        QCOMPARE(add.value(1), QString(_f->server.url() +
                                       "/Videos/item-1/source-1/Subtitles/3/Stream." + format));
        // After the address come the flag that selects the track at once, its title and its
        // language.
        QCOMPARE(add.mid(2), (QStringList{"select", "English (external)", "eng"}));
        // The address is logged as well, so the line must appear exactly once and must not show
        // the key or the token either.
        const QStringList loaded = capture.linesContaining(QStringLiteral("加载外挂字幕: url="));
        QCOMPARE(loaded.size(), 1);
        QVERIFY(!loaded[0].contains(QStringLiteral("api_key")));
        QVERIFY(!loaded[0].contains(QStringLiteral("token-1")));
        QCOMPARE(capture.linesContaining(QStringLiteral("外挂字幕已应用")).size(), 1);
        QVERIFY(!_service->isBitmapActive());
    }

    void anExternalLaunchChoiceIsLoadedWhenThePlaybackOpens() {
        // The launch choice is an option of the service, fixed when it is built, so the service
        // made by init() is replaced before anything plays.
        build(3);
        const auto source = playing({{.index = 2,
                                      .type = "Subtitle",
                                      .codec = "subrip",
                                      .language = "eng",
                                      .isDefault = true},
                                     {.index = 3,
                                      .type = "Subtitle",
                                      .codec = "ass",
                                      .language = "jpn",
                                      .isExternal = true,
                                      .file = "sample.ass"}});
        LogCapture capture;
        // This call applies the launch choice. Stream 3 wins although stream 2 is marked as the
        // default.
        resultOf(_service->onMediaSourceChanged(source));
        QCOMPARE(state().selectedSubtitleIndex, 3);
        const QStringList add = _engine->calls.value(0).arguments;
        QCOMPARE(add.value(0), QStringLiteral("sub-add"));
        QCOMPARE(add.value(1),
                 QString(_f->server.url() + "/Videos/item-1/source-1/Subtitles/3/Stream.ass"));
        // The stream has no display title, so its language is used for the title as well as for
        // the language.
        QCOMPARE(add.mid(2), (QStringList{"select", "jpn", "jpn"}));
        // The position is the place in the list counted from 0, not the stream's index: of the
        // indexes 2 and 3, the selected 3 stands at position 1.
        QCOMPARE(capture
                     .linesContaining(QStringLiteral(
                         "媒体源切换字幕处理: selectedIndex=3, subtitleCount=2, position=1, "
                         "preselected=3"))
                     .size(),
                 1);
    }

    void aFailedVisibilityWriteStillPublishesTheStyle() {
        const auto source = playing({{.index = 2, .type = "Subtitle", .codec = "subrip"}});
        _service->updateViewConfiguration(SubtitleAppearanceSettings{});
        // From here on, writes of this one property fail in the engine, while others such as "sid"
        // still succeed.
        _engine->failures.insert(QStringLiteral("sub-visibility"),
                                 EngineStatus::failure(-8, QStringLiteral("property unavailable")));
        _engine->reportTracks({QVariantMap{{"id", 1}, {"type", "sub"}}});
        LogCapture capture;
        // Hidden until the switch publishes the text style.
        _f->tracks().setSubtitleViewConfig(domain::SubtitleViewConfig::hiddenDefault());
        resultOf(_service->changeSubtitle(2));
        // The track is still switched: stream 2 is matched to the engine's track 1, although the
        // visibility write failed.
        QCOMPARE(_engine->written("sid"), QStringLiteral("1"));
        QVERIFY(state().subtitleViewConfig.visible);
        // Hidden again, so that the visible state checked at the end can come only from the second
        // switch.
        _f->tracks().setSubtitleViewConfig(domain::SubtitleViewConfig::hiddenDefault());
        resultOf(_service->changeSubtitle(-1));
        // One line for each of the two switches: the failure is logged and goes no further, and
        // the style is published both times.
        QCOMPARE(capture.linesContaining(QStringLiteral("设置 sub-visibility 失败: ")).size(), 2);
        QVERIFY(state().subtitleViewConfig.visible);
        Q_UNUSED(source);
    }

    void aPgsStreamIsDownloadedIntoThisProcesssFolder() {
        playing({{.index = 3,
                  .type = "Subtitle",
                  .codec = "PGSSUB",
                  .isExternal = true,
                  .file = "sample.sup"}});
        // The folder is made here because a leftover file has to lie in it before the switch.
        QVERIFY(QDir().mkpath(_supFolder));
        // Stands for a file of an earlier subtitle in the same process. The new download must
        // remove it.
        const QString older = QDir(_supFolder).filePath("sub_1.sup");
        // Opening for writing creates an empty file, and the temporary object closes it at the end
        // of the statement.
        QFile(older).open(QIODevice::WriteOnly);
        // Another running process's folder (the parent of this test runs).
        const QString other = PlayerCacheFolder::pathFor(_supRoot.path(), ::getppid());
        QVERIFY(QDir().mkpath(other));
        const QString others = QDir(other).filePath("sub_2.sup");
        QFile(others).open(QIODevice::WriteOnly);
        // A step below one millisecond: the file name is made from the clock in microseconds, and
        // a coarser reading could miss the stamp. The fixture's clock makes the name predictable,
        // so the stamp is taken before the switch.
        _f->base.clock.advanceMicroseconds(123);
        const qint64 stamp = _f->base.clock.microsecondsSinceEpoch();

        LogCapture capture;
        resultOf(_service->changeSubtitle(3));
        const auto request =
            _f->server.lastRequest("/emby/Videos/item-1/source-1/Subtitles/3/Stream.pgssub");
        QVERIFY(request);
        // The token travels in the request header and not in the address, which is also written to
        // the log.
        QCOMPARE(request->header("X-Emby-Token"), std::optional<QByteArray>("token-1"));
        QVERIFY(!request->hasQueryKey(QStringLiteral("api_key")));
        const QString written = QDir(_supFolder).filePath(QStringLiteral("sub_%1.sup").arg(stamp));
        QVERIFY(QFile::exists(written));
        QFile copy(written);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile fixture(FakePlaybackItem::fixtureFile("sample.sup"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The server's bytes must arrive unchanged, so the file is compared as a whole with the
        // fixture it was served from.
        QCOMPARE(copy.readAll(), fixture.readAll());
        // Clearing is limited to this process's folder: the older file here is gone, while the
        // file in the other process's folder stays, as that process may still be reading it.
        QVERIFY(!QFile::exists(older));
        QVERIFY(QFile::exists(others));
        const QStringList add = _engine->calls.value(0).arguments;
        QCOMPARE(add.value(0), QStringLiteral("sub-add"));
        // The engine gets the local copy as a file address, never the server's address, so it
        // needs no token to load it.
        QCOMPARE(add.value(1), QUrl::fromLocalFile(written).toString());
        QCOMPARE(_engine->written("sub-visibility"), QStringLiteral("yes"));
        QVERIFY(_service->isBitmapActive());
        const QStringList download = capture.linesContaining(QStringLiteral("下载位图字幕: url="));
        QCOMPARE(download.size(), 1);
        QVERIFY(!download[0].contains(QStringLiteral("token-1")));
    }

    void theSupFolderIsThisProcesssOwnByDefault() {
        // With no options given, the loader has to choose the folder itself. Its last part is the
        // prefix followed by the process id.
        SubtitleLoader loader({});
        QCOMPARE(
            QFileInfo(loader.supFolder()).fileName(),
            QString(QString::fromLatin1(PlayerCacheFolder::kPrefix) + QString::number(::getpid())));
        // absolutePath() is the parent, so the folder must lie directly in the temp folder. Both
        // sides go through QFileInfo, which turns them into absolute paths before they are
        // compared.
        QCOMPARE(QFileInfo(loader.supFolder()).absolutePath(),
                 QFileInfo(ZirvPaths::instance().temp()).absoluteFilePath());
    }

    void anExternalDvdSubtitleIsNotRequested_data() {
        QTest::addColumn<QString>("codec");
        QTest::newRow("dvdsub") << "dvdsub";
        QTest::newRow("vobsub") << "VOBSUB";
        QTest::newRow("dvbsub") << "dvbsub";
    }
    void anExternalDvdSubtitleIsNotRequested() {
        QFETCH(QString, codec);
        // The stream has a file that could be served, so a refusal can come only from its codec.
        playing({{.index = 3,
                  .type = "Subtitle",
                  .codec = codec,
                  .isExternal = true,
                  .file = "sample.sup"}});
        // Reading the source has already caused requests. They are dropped so that the count of 0
        // below speaks for the switch alone.
        _f->server.clearRequests();
        QSignalSpy unsupported(_service.get(), &SubtitleService::unsupportedSubtitle);
        LogCapture capture;
        resultOf(_service->changeSubtitle(3));
        QCOMPARE(unsupported.size(), 1);
        // The signal carries the codec as the server spells it, so "VOBSUB" is not put in lower
        // case.
        QCOMPARE(unsupported.at(0).at(0).toString(), codec);
        QCOMPARE(_f->server.requestCount(), 0);
        // The refusal comes before the engine is touched, so no call may have been recorded.
        QVERIFY(_engine->calls.isEmpty());
        const QStringList failed = capture.linesContaining(QStringLiteral("外挂字幕加载失败: "));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed[0].contains(codec));
    }

    void aRemoteDownloadSelectsTheNewStream_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("expected");  // -1: none
        QTest::newRow("the server's index") << 5 << true << 5;
        // The answer names no index, so the new stream is found by comparing the lists: 3 before,
        // 3 and 5 after, which leaves 5.
        QTest::newRow("-1 with one stream more") << -1 << true << 5;
        // No index and no additional stream: the result is empty and the earlier choice of 3
        // stays.
        QTest::newRow("no new stream") << -1 << false << -1;
    }
    void aRemoteDownloadSelectsTheNewStream() {
        QFETCH(int, answer);
        QFETCH(bool, added);
        QFETCH(int, expected);
        playing({{.index = 3,
                  .type = "Subtitle",
                  .codec = "subrip",
                  .language = "eng",
                  .isExternal = true,
                  .file = "sample.srt"}});
        // Stream 3 is selected first, so that the row without a new stream can show that the
        // choice is kept.
        resultOf(_service->changeSubtitle(3));
        // Forgets the add of stream 3, so that the first recorded call below belongs to the
        // download.
        _engine->calls.clear();
        _f->item.downloadAnswer = answer;
        if (added)
            _f->item.downloaded = Stream{.index = 5,
                                         .type = "Subtitle",
                                         .codec = "srt",
                                         .language = "chi",
                                         .isExternal = true,
                                         .file = "sample.srt"};
        domain::RemoteSubtitle hit;
        hit.id = QStringLiteral("remote-1");
        hit.name = QStringLiteral("Film.chi.srt");
        LogCapture capture;
        const std::optional<int> switched = resultOf(_service->downloadRemoteSubtitle(hit));
        QVERIFY(_f->server.lastRequest("/emby/Items/item-1/RemoteSearch/Subtitles/remote-1"));
        // Finding no new stream is a normal outcome, not an error: the task ends with an empty
        // value, a log line tells why, and the engine is left alone.
        if (expected < 0) {
            QCOMPARE(switched, std::nullopt);
            QCOMPARE(state().selectedSubtitleIndex, 3);
            QCOMPARE(capture
                         .linesContaining(
                             QStringLiteral("远程字幕下载后未找到新字幕流，跳过应用: Film.chi.srt"))
                         .size(),
                     1);
            QVERIFY(_engine->calls.isEmpty());
        } else {
            QCOMPARE(switched, std::optional<int>(expected));
            QCOMPARE(state().selectedSubtitleIndex, expected);
            // The state must hold the refreshed source with both streams, or the selected index 5
            // would point to a stream that it does not list.
            QCOMPARE(state().currentMediaSource->subtitleStreams.size(), 2);
            QCOMPARE(capture
                         .linesContaining(
                             QStringLiteral("远程字幕已下载: index=%1, subtitle=Film.chi.srt")
                                 .arg(expected))
                         .size(),
                     1);
            QVERIFY(_engine->calls.value(0).arguments.value(1).endsWith("/Subtitles/5/Stream.srt"));
        }
    }

    void theRemoteSearchListsTheServersHits() {
        playing({});
        // The hits are in neither name nor id order, so the checks below show that the server's
        // order is kept.
        _f->item.remoteHits = {
            {{"Id", "r2"}, {"Name", "Second"}, {"ThreeLetterISOLanguageName", "chi"}},
            {{"Id", "r1"}, {"Name", "First"}, {"ThreeLetterISOLanguageName", "chi"}}};
        domain::SubtitleSearchQuery query;
        query.language = QStringLiteral("chi");
        const QList<domain::RemoteSubtitle> hits = resultOf(_service->searchRemoteSubtitles(query));
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits[0].name, QStringLiteral("Second"));
        QCOMPARE(hits[1].id, QStringLiteral("r1"));
        const auto request =
            _f->server.lastRequest("/emby/Items/item-1/RemoteSearch/Subtitles/chi");
        QVERIFY(request);
        // The search names the source that is playing, so playing() has to come first even with no
        // streams.
        QCOMPARE(request->queryValue(QStringLiteral("MediaSourceId")),
                 std::optional<QString>(QStringLiteral("source-1")));
    }

    void aRefreshWithoutSourcesFails() {
        playing({});
        // Replaced after playing(), which needs the normal answer to get its source. The download
        // itself can succeed; it is the refresh after it that finds an empty list.
        _f->server.on("POST", "/emby/Items/item-1/PlaybackInfo")
            .reply(200, nlohmann::ordered_json{{"MediaSources", nlohmann::ordered_json::array()}});
        domain::RemoteSubtitle hit;
        hit.id = QStringLiteral("remote-1");
        // The task is expected to end in an exception, so it is held in a PendingTask, which keeps
        // the error for inspection.
        PendingTask<std::optional<int>> download(_service->downloadRemoteSubtitle(hit));
        QVERIFY(download.wait());
        const auto error = download.error<std::runtime_error>();
        QVERIFY(error);
        QCOMPARE(QString::fromUtf8(error->what()), QStringLiteral("刷新播放信息失败：媒体源为空"));
    }

    void theSettingsSubscriptionRestyles() {
        // From here on a change of the settings must reach the state without a call to
        // updateViewConfiguration().
        _service->listenToSettings();
        SubtitleSettingsNotifier& settings = _f->scope->read(subtitleSettingsProvider);
        resultOf(settings.ensureInitialized());
        resultOf(settings.updateTextSize(QStringLiteral("small")));
        QCOMPARE(*state().subtitleViewConfig.style.fontSize, 16.8);
        // Ends the subscription: "larger" would give 41.28, but the state keeps the 16.8 of
        // "small".
        _service->dispose();
        resultOf(settings.updateTextSize(QStringLiteral("larger")));
        QCOMPARE(*state().subtitleViewConfig.style.fontSize, 16.8);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated code has to be included
// after it, as done below.
ZIRV_TEST_MAIN(TestSubtitleLoading, zirv_test::Setup::PathsAndLogger)
#include "tst_subtitle_loading.moc"
