/*
 * Checks the rules a detail page is built from: layout, which item and version are shown, titles,
 * chapters, libraries, subtitle choice, poster colour and picture cropping. Most tests are
 * table-driven: a function ending in _data adds named rows, and Qt Test runs the function of the
 * same name once per row. The helpers source(), itemOf() and posterOf() build the small items and
 * images that the rows describe. Two tests go beyond plain values: one runs a RoundedPicture in a
 * QML engine with an image provider that never answers, and one writes the colour cache through a
 * settings fixture.
 */
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTest>
#include <optional>

#include "core/domain/media_item.h"
#include "core/utils/zirv_config.h"
#include "features/detail/detail_rules.h"
#include "features/detail/dominant_color.h"
#include "features/detail/rounded_picture.h"
#include "features/detail/subtitle_choice.h"
#include "shared/widgets/image_address.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

using domain::MediaItem;
using domain::MediaSource;
using domain::MediaStream;
using domain::MediaType;

// Qt Test keeps row values in QVariants, so a type used as a column must be known to the meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(domain::MediaType)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The stream index decides its properties: 4 is Chinese, the others English, and 5 alone carries
// the default flag. The subtitle rows below rely on this.
MediaSource source(const QString& id, QList<int> subtitles = {}) {
    MediaSource s;
    s.id = id;
    for (int index : subtitles) {
        MediaStream stream;
        stream.index = index;
        stream.type = QStringLiteral("Subtitle");
        stream.language = index == 4 ? QStringLiteral("chi") : QStringLiteral("eng");
        stream.isDefault = index == 5;
        s.subtitleStreams << stream;
    }
    return s;
}

// Builds an item with the id "i1" and sources named "ms-1", "ms-2" and so on. With a source count
// of 0 the field is not touched at all, which differs from setting an empty list.
MediaItem itemOf(MediaType type, int sources = 0, bool withSeries = false) {
    MediaItem item{.id = QStringLiteral("i1"), .name = QStringLiteral("Name"), .type = type};
    if (withSeries) {
        item.seriesId = QStringLiteral("s1");
        item.seriesName = QStringLiteral("Series");
    }
    if (sources > 0) {
        QList<MediaSource> list;
        for (int i = 0; i < sources; ++i)
            list << source(QStringLiteral("ms-%1").arg(i + 1));
        item.mediaSources = list;
    }
    return item;
}

// A poster whose lower half is `lower` (three quarters of it) and another
// colour (a quarter), its upper half yet another colour.
QImage posterOf(const QColor& lower, int width = 300, int height = 450) {
    // At 300 by 450 the upper colour has 67,500 pixels, `lower` 50,625 and the strip 16,875. The
    // upper colour leads over the whole picture, so `lower` can only win if the upper half is left
    // out.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QPainter p(&image);
    // Subtracting height / 2 instead of using it again lets the fill reach the last row when the
    // height is odd.
    p.fillRect(0, height / 2, width, height - height / 2, lower);
    p.fillRect(0, height / 2, width / 4, height - height / 2, QColor(20, 160, 60));
    return image;
}

}  // namespace

namespace {

// Image requests that never answer until they are given up.
class HangingResponse : public QQuickImageResponse {
public:
    // A null factory means there is no picture to show, which fits a request that ends only by
    // being cancelled.
    QQuickTextureFactory* textureFactory() const override { return nullptr; }
    QString errorString() const override { return QStringLiteral("cancelled"); }
    // finished() is how a response reports that it is done, even when cancelled. Without it the
    // side waiting for the response could not let go of it.
    void cancel() override { Q_EMIT finished(); }
};

class HangingProvider : public QQuickAsyncImageProvider {
public:
    // The guarded pointers do not own the responses. They turn null on deletion, which lets the
    // test see which responses are gone.
    QList<QPointer<QQuickImageResponse>> made;
    // The response is handed over to the caller, which is then responsible for deleting it; the
    // provider only watches.
    QQuickImageResponse* requestImageResponse(const QString&, const QSize&) override {
        auto* response = new HangingResponse;
        made.append(response);
        return response;
    }
};

}  // namespace

class TestDetailRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In "auto" mode a width of 1024 or more means desktop, and below 600 the phone frame appears.
    // Each edge has a row on both sides: 1023 and 1024, 599 and 600.
    void layoutAndFrame_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("phoneFrame");
        QTest::newRow("auto 1023: mobile in the app frame")
            << "auto" << 1023.0 << false << false << false;
        QTest::newRow("auto 1024: desktop") << "auto" << 1024.0 << false << true << false;
        QTest::newRow("auto 599: mobile in the phone frame")
            << "auto" << 599.0 << false << false << true;
        QTest::newRow("auto 600: mobile, app frame") << "auto" << 600.0 << false << false << false;
        // The layout and the frame are decided separately: asking for desktop at 500 changes the
        // layout but keeps the phone frame.
        QTest::newRow("desktop 500: desktop in the phone frame")
            << "desktop" << 500.0 << false << true << true;
        QTest::newRow("tv 500: desktop in the app frame") << "tv" << 500.0 << true << true << false;
        // The TV flag is enough by itself: with the mode still "auto" it gives the desktop layout
        // and removes the phone frame that a width of 500 would bring.
        QTest::newRow("auto in TV mode at 500") << "auto" << 500.0 << true << true << false;
        QTest::newRow("another mode: mobile") << "phone" << 1400.0 << false << false << false;
    }
    void layoutAndFrame() {
        QFETCH(QString, mode);
        QFETCH(double, width);
        QFETCH(bool, tv);
        QFETCH(bool, desktop);
        QFETCH(bool, phoneFrame);
        const detail_rules::LayoutChoice choice = detail_rules::chooseLayout(mode, width, tv);
        QCOMPARE(choice.desktop, desktop);
        QCOMPARE(choice.phoneFrame, phoneFrame);
    }

    // Each row takes away the strongest candidate of the row before, so the next one in line has
    // to appear. The opener's item is always passed and ends the chain.
    void itemPrecedence_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("provider");
        QTest::addColumn<bool>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in place first") << true << true << true << "in-place";
        QTest::newRow("then the provider's value") << false << true << true << "provider";
        QTest::newRow("then the last value") << false << false << true << "last";
        QTest::newRow("then the opener's item") << false << false << false << "opener";
    }
    void itemPrecedence() {
        QFETCH(bool, inPlace);
        QFETCH(bool, provider);
        QFETCH(bool, last);
        QFETCH(QString, shown);
        const auto named = [](const char* id) { return MediaItem{.id = QString::fromLatin1(id)}; };
        // The std::optional wrappers give both arms of each conditional a common type; a bare item
        // and nullopt have none.
        const auto pick = detail_rules::shownItem(
            inPlace ? std::optional(named("in-place")) : std::nullopt,
            provider ? std::optional(named("provider")) : std::nullopt,
            last ? std::optional(named("last")) : std::nullopt, named("opener"));
        QCOMPARE(pick->id, shown);
    }

    // The columns hold the answers of different functions, and they can differ for one item:
    // whether the selector applies, the id in effect, the source actually found, and the choice
    // made for the first frame.
    void versionRule_data() {
        QTest::addColumn<MediaType>("type");
        QTest::addColumn<int>("sources");
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("firstFrame");
        QTest::newRow("movie, three versions, none chosen")
            << MediaType::movie << 3 << std::optional<QString>() << true << "ms-1"
            << "ms-1"
            << "ms-1";
        QTest::newRow("movie, the second chosen")
            << MediaType::movie << 3 << std::optional<QString>("ms-2") << true << "ms-2"
            << "ms-2"
            << "";
        // Shows where two answers part: the effective id stays "ms-gone" as remembered, while the
        // source lookup finds no such id and falls back to "ms-1".
        QTest::newRow("a remembered id that is gone: the first source")
            << MediaType::movie << 3 << std::optional<QString>("ms-gone") << true << "ms-gone"
            << "ms-1"
            << "";
        QTest::newRow("one version: nothing chosen, the first handed on")
            << MediaType::movie << 1 << std::optional<QString>() << false << "ms-1"
            << "ms-1"
            << "";
        QTest::newRow("an episode with two")
            << MediaType::episode << 2 << std::optional<QString>() << true << "ms-1"
            << "ms-1"
            << "ms-1";
        QTest::newRow("a video with two")
            << MediaType::video << 2 << std::optional<QString>() << true << "ms-1"
            << "ms-1"
            << "ms-1";
        // Two sources would be enough for a movie, an episode or a video, but the type rules a
        // series out.
        QTest::newRow("a series never")
            << MediaType::series << 2 << std::optional<QString>() << false << "ms-1"
            << "ms-1"
            << "";
        QTest::newRow("no sources")
            << MediaType::movie << 0 << std::optional<QString>() << false << ""
            << ""
            << "";
    }
    void versionRule() {
        QFETCH(MediaType, type);
        QFETCH(int, sources);
        QFETCH(std::optional<QString>, selected);
        QFETCH(bool, applies);
        QFETCH(QString, effective);
        QFETCH(QString, chosen);
        QFETCH(QString, firstFrame);
        const MediaItem item = itemOf(type, sources);
        const QList<MediaSource> list = detail_rules::sourcesOf(item);
        QCOMPARE(detail_rules::versionSelectorApplies(item), applies);
        // An absent id is read as empty text here, so rows without an id can use a plain string
        // column.
        QCOMPARE(detail_rules::effectiveSourceId(selected, list).value_or(QString()), effective);
        const auto source = detail_rules::chosenSource(selected, list);
        QCOMPARE(source ? source->id : QString(), chosen);
        QCOMPARE(detail_rules::firstFrameChoice(selected, item).value_or(QString()), firstFrame);
        // Does not depend on the row: the settings key is the fixed prefix followed by the given
        // id.
        QCOMPARE(detail_rules::mediaSourceKey(QStringLiteral("abc")), "media_source_abc");
    }

    // The season has its series set and the music item has two sources, yet neither gains the
    // features those would give an episode. The type counts as well as the data.
    void perType_data() {
        QTest::addColumn<MediaType>("type");
        QTest::addColumn<bool>("withSeries");
        QTest::addColumn<int>("sources");
        QTest::addColumn<QSize>("poster");
        QTest::addColumn<bool>("seriesTitle");
        QTest::addColumn<bool>("runtimeOnly");
        QTest::addColumn<bool>("versions");
        QTest::addColumn<bool>("seasons");
        QTest::addColumn<QString>("similarOf");
        QTest::newRow("movie") << MediaType::movie << false << 2 << QSize(320, 480) << false
                               << false << true << false << "i1";
        QTest::newRow("series") << MediaType::series << false << 0 << QSize(320, 480) << false
                                << false << false << true << "i1";
        QTest::newRow("season") << MediaType::season << true << 0 << QSize(320, 480) << false
                                << false << false << false << "i1";
        // An episode that knows its series takes a landscape still of 480 by 270, the series
        // title, a runtime-only row and the seasons section, and looks for similar titles by the
        // series id "s1".
        QTest::newRow("episode of a series") << MediaType::episode << true << 2 << QSize(480, 270)
                                             << true << true << true << true << "s1";
        // Without a series the same type falls back to the upright poster and its own id "i1".
        // Only the version selector remains, since it depends on the two sources.
        QTest::newRow("episode without a series")
            << MediaType::episode << false << 2 << QSize(320, 480) << false << false << true
            << false << "i1";
        QTest::newRow("music") << MediaType::music << false << 2 << QSize(320, 480) << false
                               << false << false << false << "i1";
    }
    void perType() {
        QFETCH(MediaType, type);
        QFETCH(bool, withSeries);
        QFETCH(int, sources);
        QFETCH(QSize, poster);
        QFETCH(bool, seriesTitle);
        QFETCH(bool, runtimeOnly);
        QFETCH(bool, versions);
        QFETCH(bool, seasons);
        QFETCH(QString, similarOf);
        const detail_rules::KindTraits traits =
            detail_rules::traitsFor(itemOf(type, sources, withSeries));
        QCOMPARE(QSize(traits.posterWidth, traits.posterHeight), poster);
        // Each boolean column asks about one enumerator only, so a row does not say which of the
        // other kinds it gets.
        QCOMPARE(traits.title == detail_rules::TitleKind::seriesAndEpisodeLine, seriesTitle);
        QCOMPARE(traits.metaRow == detail_rules::MetaRowKind::runtimeOnly, runtimeOnly);
        QCOMPARE(traits.versionSelector, versions);
        QCOMPARE(traits.seasonsSection, seasons);
        QCOMPARE(traits.similarOf, similarOf);
    }

    // The episode number is required while season and name are optional: a missing season drops
    // the "S" part, and an empty name drops the separator too.
    void episodeLine_data() {
        QTest::addColumn<std::optional<int>>("season");
        QTest::addColumn<std::optional<int>>("episode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withSeries");
        QTest::addColumn<QString>("line");
        QTest::newRow("S2E5 · Name")
            << std::optional(2) << std::optional(5) << "Name" << true << "S2E5 · Name";
        QTest::newRow("without a season: E5 · Name")
            << std::optional<int>() << std::optional(5) << "Name" << true << "E5 · Name";
        QTest::newRow("without a name")
            << std::optional(1) << std::optional(3) << "" << true << "S1E3";
        QTest::newRow("without an index: none")
            << std::optional(2) << std::optional<int>() << "Name" << true << "";
        QTest::newRow("outside episode view: none")
            << std::optional(2) << std::optional(5) << "Name" << false << "";
    }
    void episodeLine() {
        QFETCH(std::optional<int>, season);
        QFETCH(std::optional<int>, episode);
        QFETCH(QString, name);
        QFETCH(bool, withSeries);
        QFETCH(QString, line);
        // The name is replaced in every row, but the two numbers are set only if the row has them,
        // so an absent number stays unset instead of becoming 0.
        MediaItem item = itemOf(MediaType::episode, 0, withSeries);
        item.name = name;
        if (season)
            item.parentIndexNumber = *season;
        if (episode)
            item.indexNumber = *episode;
        QCOMPARE(detail_rules::episodeLine(item).value_or(QString()), line);
    }

    void titleAndLogo_data() {
        QTest::addColumn<MediaType>("type");
        QTest::addColumn<bool>("withSeries");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("logo");
        QTest::newRow("a movie's logo") << MediaType::movie << false << true << "Name" << true;
        QTest::newRow("the setting off") << MediaType::movie << false << false << "Name" << false;
        QTest::newRow("an episode: the series name, never a logo")
            << MediaType::episode << true << true << "Series" << false;
    }
    void titleAndLogo() {
        QFETCH(MediaType, type);
        QFETCH(bool, withSeries);
        QFETCH(bool, setting);
        QFETCH(QString, title);
        QFETCH(bool, logo);
        MediaItem item = itemOf(type, 0, withSeries);
        // Every row has a logo tag, so where no logo is shown the reason is the setting or the
        // item's kind, not a missing image.
        item.logoImageTag = QStringLiteral("logo");
        QCOMPARE(detail_rules::titleText(item), title);
        QCOMPARE(detail_rules::showsLogo(item, setting), logo);
    }

    // The same episode gains its tags step by step. With none there is no backdrop; with the
    // series tag the request goes to the series id; once it has its own tag that one wins, though
    // the series tag is still set.
    void backdropAndIcon() {
        MediaItem episode = itemOf(MediaType::episode, 0, true);
        QVERIFY(!detail_rules::backdropRequest(episode));
        episode.seriesBackdropImageTag = QStringLiteral("sbd");
        // The outer parentheses keep the preprocessor from taking the comma inside the braces as a
        // separator between macro arguments.
        QCOMPARE(*detail_rules::backdropRequest(episode),
                 (detail_rules::ImageRequest{QStringLiteral("s1"), QStringLiteral("sbd")}));
        episode.backdropImageTag = QStringLiteral("own");
        QCOMPARE(*detail_rules::backdropRequest(episode),
                 (detail_rules::ImageRequest{QStringLiteral("i1"), QStringLiteral("own")}));
        QCOMPARE(detail_rules::fallbackIcon(MediaType::movie), "movie");
        QCOMPARE(detail_rules::fallbackIcon(MediaType::series), "tv");
        QCOMPARE(detail_rules::fallbackIcon(MediaType::episode), "playCircle");
        QCOMPARE(detail_rules::fallbackIcon(MediaType::book), "videoCollection");
    }

    // 12 chapters give 8 chips; one without a start plays from 0.
    void chapterChips() {
        MediaItem item = itemOf(MediaType::movie);
        QList<domain::MediaChapter> chapters;
        // Chapter i starts at i times 1000 ticks, except that index 3 has no start. Its chip must
        // then read 0, where its neighbours would suggest 3000.
        for (int i = 0; i < 12; ++i) {
            domain::MediaChapter c;
            c.name = QStringLiteral("Part %1").arg(i + 1);
            if (i != 3)
                c.startPositionTicks = qint64(i) * 1000;
            chapters << c;
        }
        item.chapters = chapters;
        const QList<detail_rules::ChapterChip> chips = detail_rules::chapterChips(item);
        QCOMPARE(chips.size(), 8);
        QCOMPARE(chips.at(3).startTicks, 0);
        // "Part 8" in the last place shows that the first eight chapters are kept in their order,
        // not a selection spread over all twelve.
        QCOMPARE(chips.at(7).name, "Part 8");
    }

    // A chip's start reads as the chapter cards' clock text, hours padded too.
    void chapterChipTime_data() {
        QTest::addColumn<std::optional<qint64>>("ticks");
        QTest::addColumn<QString>("time");
        // A tick is 100 nanoseconds, so a second has ten million. The rows can then be written in
        // seconds: 307 is 5 times 60 plus 7, which reads "05:07".
        constexpr qint64 second = 10'000'000;
        QTest::newRow("no start") << std::optional<qint64>() << "00:00";
        QTest::newRow("five minutes seven") << std::optional(307 * second) << "05:07";
        // One second decides the form: 3599 seconds still have two fields, and 3600 bring in the
        // hours as a third.
        QTest::newRow("a second under the hour") << std::optional(3599 * second) << "59:59";
        QTest::newRow("the hour") << std::optional(3600 * second) << "01:00:00";
        // 4148 is 3600 plus 540 plus 8. The hour is padded to two digits like the other fields.
        QTest::newRow("1 h 9 min 8 s") << std::optional(4148 * second) << "01:09:08";
        QTest::newRow("ten hours") << std::optional(36000 * second) << "10:00:00";
    }
    void chapterChipTime() {
        QFETCH(std::optional<qint64>, ticks);
        QFETCH(QString, time);
        MediaItem item = itemOf(MediaType::movie);
        domain::MediaChapter chapter;
        chapter.name = QStringLiteral("Finale");
        chapter.startPositionTicks = ticks;
        item.chapters = QList<domain::MediaChapter>{chapter};
        const QList<detail_rules::ChapterChip> chips = detail_rules::chapterChips(item);
        // One chapter is enough for a chip, even when it has no start.
        QCOMPARE(chips.size(), 1);
        QCOMPARE(chips.first().time, time);
    }

    // Playback resumes only above 0 and below 95 percent. The rows 94.9 and 95 stand on either
    // side of the upper edge, and an exact 0 counts the same as no progress.
    void playLabel_data() {
        QTest::addColumn<std::optional<double>>("percentage");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("none") << std::optional<double>() << false;
        QTest::newRow("0") << std::optional(0.0) << false;
        QTest::newRow("94.9") << std::optional(94.9) << true;
        QTest::newRow("95") << std::optional(95.0) << false;
    }
    void playLabel() {
        QFETCH(std::optional<double>, percentage);
        QFETCH(bool, resumes);
        MediaItem item = itemOf(MediaType::movie);
        item.playedPercentage = percentage;
        QCOMPARE(detail_rules::playResumes(item), resumes);
    }

    void fallbackLibrary_data() {
        QTest::addColumn<MediaType>("type");
        QTest::addColumn<QString>("collectionType");
        QTest::newRow("movie") << MediaType::movie << "movies";
        QTest::newRow("series") << MediaType::series << "tvshows";
        QTest::newRow("episode") << MediaType::episode << "tvshows";
        QTest::newRow("season") << MediaType::season << "";
    }
    // The item's parent id becomes the library id and its type decides the collection type: a
    // movie gives "movies", a series or an episode "tvshows". The library name is left empty.
    void fallbackLibrary() {
        QFETCH(MediaType, type);
        QFETCH(QString, collectionType);
        MediaItem item = itemOf(type);
        item.parentId = QStringLiteral("folder-1");
        const api::MediaLibrary library = detail_rules::fallbackLibrary(item);
        QCOMPARE(library.id, "folder-1");
        QCOMPARE(library.name, "");
        QCOMPARE(library.collectionType.value_or(QStringLiteral("none")), collectionType);
        // A second item without a parent id shows that the library is still returned, just without
        // a usable id.
        MediaItem bare = itemOf(type);
        QCOMPARE(detail_rules::fallbackLibrary(bare).id, "");
    }

    // The hints are added one after the other. With none there is no match; the collection name
    // "Shows" finds view-2; then the parent id points to view-1 and wins, although the name still
    // says "Shows".
    void identityMatch() {
        domain::MediaLibrary movies{.id = QStringLiteral("view-1"),
                                    .name = QStringLiteral("Movies"),
                                    .collectionType = QStringLiteral("movies")};
        domain::MediaLibrary shows{.id = QStringLiteral("view-2"),
                                   .name = QStringLiteral("Shows"),
                                   .collectionType = QStringLiteral("tvshows")};
        MediaItem item = itemOf(MediaType::movie);
        QVERIFY(!detail_rules::matchLibraryByIdentity(item, {movies, shows}));
        item.collectionName = QStringLiteral("Shows");
        QCOMPARE(detail_rules::matchLibraryByIdentity(item, {movies, shows})->id, "view-2");
        item.parentId = QStringLiteral("view-1");
        QCOMPARE(detail_rules::matchLibraryByIdentity(item, {movies, shows})->id, "view-1");
        // The title comes from the first list when it has an entry, and from the second only when
        // the first is empty.
        QCOMPARE(detail_rules::filteredLibraryTitle({}, {QStringLiteral("Warner")}), "Warner");
        QCOMPARE(detail_rules::filteredLibraryTitle({QStringLiteral("Drama")},
                                                    {QStringLiteral("Warner")}),
                 "Drama");
    }

    // The subtitle choice over a sequence of builds: what the user picked
    // stays until the item, the version, or the streams make it void.
    void subtitleChoice_data() {
        // The two columns run in parallel: indexes holds the value read after each step, so a row
        // with three steps needs three numbers.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("indexes");
        // A step: "build <item> <source> <streams>" or "pick <index>".
        QTest::newRow("the default rule at first")
            << QStringList{"build i1 ms-1 3,4"} << QList<int>{3};
        // The pick of 4 differs from the default 3, so the last value tells a kept pick from a
        // rule applied again.
        QTest::newRow("a pick survives a new reply for the same item")
            << QStringList{"build i1 ms-1 3,4", "pick 4", "build i1 ms-1 3,4"}
            << QList<int>{3, 4, 4};
        // The value -1 means no subtitle. Choosing it is a decision like any other and must not be
        // taken for a choice not yet made.
        QTest::newRow("no subtitle survives a rebuild")
            << QStringList{"build i1 ms-1 3,4", "pick -1", "build i1 ms-1 3,4"}
            << QList<int>{3, -1, -1};
        // Both the pick and the streams change here. The expected result is 3 although source()
        // gives stream 5 the default flag, so that flag alone does not decide.
        QTest::newRow("a new version applies the default rule")
            << QStringList{"build i1 ms-1 3,4", "pick 4", "build i1 ms-2 3,5"}
            << QList<int>{3, 4, 3};
        QTest::newRow("a reply without the chosen stream applies the default rule")
            << QStringList{"build i1 ms-1 3,4", "pick 4", "build i1 ms-1 3"} << QList<int>{3, 4, 3};
        // Source and streams stay the same and only the item id changes, which is enough to drop
        // the pick.
        QTest::newRow("another item (an episode in place)")
            << QStringList{"build i1 ms-1 3,4", "pick -1", "build e7 ms-1 3,4"}
            << QList<int>{3, -1, 3};
        // The index also reads -1 when there is no source at all, so the number alone cannot tell
        // "nothing decided" from "none wanted".
        QTest::newRow("no sources: nothing decided")
            << QStringList{"build i1 - -"} << QList<int>{-1};
    }
    void subtitleChoice() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, indexes);
        SubtitleChoice choice;
        QList<int> seen;
        for (const QString& step : steps) {
            // The first word selects the call. After "build" come item, source and a comma list of
            // streams, and a dash in the source place means there are none.
            const QStringList parts = step.split(QLatin1Char(' '));
            if (parts.first() == u"pick") {
                choice.choose(parts.at(1).toInt());
            } else if (parts.at(2) == u"-") {
                choice.update(parts.at(1), std::nullopt, std::nullopt, QStringLiteral("en"));
            } else {
                QList<int> streams;
                for (const QString& n : parts.at(3).split(QLatin1Char(',')))
                    streams << n.toInt();
                choice.update(parts.at(1), parts.at(2), source(parts.at(2), streams),
                              QStringLiteral("en"));
            }
            // Read after every step, not only at the end, so a wrong value in the middle of a
            // sequence also fails the row.
            seen << choice.index();
        }
        QCOMPARE(seen, indexes);
    }

    // The poster's colour: its lower half's most frequent colour with the
    // lightness clamped, hue and saturation kept.
    void posterColor_data() {
        // Lightness is held between 0.15 and 0.35. One row lies below the range, one above and one
        // inside, and only the last comes back unchanged.
        QTest::addColumn<double>("lightness");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.05 gives 0.15") << 0.05 << 0.15;
        QTest::newRow("0.8 gives 0.35") << 0.8 << 0.35;
        QTest::newRow("0.25 stays") << 0.25 << 0.25;
    }
    void posterColor() {
        QFETCH(double, lightness);
        QFETCH(double, expected);
        const QColor lower = QColor::fromHslF(0.6f, 0.5f, float(lightness));
        // In the lower half `lower` covers three quarters of the width and the other colour one
        // quarter, so `lower` is the most frequent there.
        const std::optional<QColor> color = dominant_color::posterColor(posterOf(lower));
        QVERIFY(color);
        QCOMPARE(color->alpha(), 255);
        const QColor source = lower.toRgb();
        // The picture stores eight bits per channel, so hue and saturation come back slightly
        // rounded; the tolerances leave room for that.
        QVERIFY(qAbs(color->hslHueF() - source.hslHueF()) < 0.01);
        QVERIFY(qAbs(color->hslSaturationF() - source.hslSaturationF()) < 0.02);
        QVERIFY2(qAbs(color->lightnessF() - expected) < 0.005,
                 qPrintable(QString::number(color->lightnessF())));
    }

    void medianCut() {
        // Three colours of the lower region in 6:3:1, the upper one left out.
        QImage image(100, 20, QImage::Format_RGB32);
        // White fills the rows above the region. It has 1000 pixels, more than any colour below,
        // and would come first if the rectangle were ignored.
        image.fill(Qt::white);
        QPainter p(&image);
        p.fillRect(0, 10, 60, 10, QColor(10, 20, 30));
        p.fillRect(60, 10, 30, 10, QColor(200, 100, 0));
        p.fillRect(90, 10, 10, 10, QColor(0, 0, 250));
        // Ends the painting before the image is read, so the painter no longer holds it.
        p.end();
        const QList<dominant_color::Swatch> swatches =
            dominant_color::medianCut(image, QRect(0, 10, 100, 10), 24);
        // Three colours stay three swatches although 24 are allowed: the number is an upper limit
        // and no colour is split to reach it. They come sorted by count, 600, 300 and 100, the
        // areas of the three rectangles.
        QCOMPARE(swatches.size(), 3);
        QCOMPARE(swatches.at(0), (dominant_color::Swatch{qRgb(10, 20, 30), 600}));
        QCOMPARE(swatches.at(1), (dominant_color::Swatch{qRgb(200, 100, 0), 300}));
        QCOMPARE(swatches.at(2), (dominant_color::Swatch{qRgb(0, 0, 250), 100}));

        // A gradient of many colours gives at most the number asked for,
        // every pixel counted once.
        QImage ramp(256, 4, QImage::Format_RGB32);
        // The red channel equals x, so all 256 columns have different colours, four pixels each.
        // That is far more than 24, and the cut has to merge neighbours.
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 4; ++y)
                ramp.setPixel(x, y, qRgb(x, 255 - x, (x * 7) % 256));
        const auto many = dominant_color::medianCut(ramp, ramp.rect(), 24);
        QCOMPARE(many.size(), 24);
        int total = 0;
        for (const auto& s : many)
            total += s.count;
        // The swatch counts add up to 1024, the number of pixels, so merging neither loses a pixel
        // nor counts one twice.
        QCOMPARE(total, 256 * 4);
        // An empty region gives an empty list, so a caller has to be ready for a result without a
        // first swatch.
        QVERIFY(dominant_color::medianCut(image, QRect(), 24).isEmpty());
    }

    // The large poster shrinks by the factor 0.3 on both sides, which keeps its shape. The small
    // one is already below that size and is not enlarged.
    void paletteSize_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("a large poster") << QSize(1000, 1500) << QSize(300, 450);
        QTest::newRow("a small one keeps its size") << QSize(200, 300) << QSize(200, 300);
    }
    void paletteSize() {
        QFETCH(QSize, original);
        QFETCH(QSize, decoded);
        QCOMPARE(dominant_color::paletteSize(original), decoded);
    }

    // The part of the poster the panel shows: covering, centred.
    void coverSource_data() {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("part");
        QTest::newRow("same shape")
            << QSizeF(640, 960) << QSizeF(320, 480) << QRectF(0, 0, 640, 960);
        // The box is 2 to 3, so the full height of 900 allows a width of 600. The 300 left over
        // are split evenly, which puts the left edge at 150.
        QTest::newRow("square into a poster")
            << QSizeF(900, 900) << QSizeF(320, 480) << QRectF(150, 0, 600, 900);
        // Here the width is the limit: 600 times 270 / 480 gives a height of 337.5, and half of
        // the remaining 562.5 puts the top at 281.25.
        QTest::newRow("a poster into a still")
            << QSizeF(600, 900) << QSizeF(480, 270) << QRectF(0, 281.25, 600, 337.5);
        // A picture without a size gives an empty part, so the case before anything has loaded has
        // a defined answer.
        QTest::newRow("nothing") << QSizeF() << QSizeF(320, 480) << QRectF();
    }
    void coverSource() {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, part);
        QCOMPARE(RoundedPicture::coverSource(picture, box), part);
    }

    // A picture whose address changes while its image loads gives up the
    // request and deletes it; the last one goes with the picture.
    void aGivenUpImageRequestIsDeleted() {
        QQmlEngine engine;
        auto* provider = new HangingProvider;  // the engine owns it
        engine.addImageProvider(QLatin1String(ImageAddress::kProviderName), provider);
        {
            // The inner block destroys the picture while the engine and its provider still exist,
            // so the last request can be checked after the picture is gone.
            RoundedPicture picture;
            // A picture created in C++ has no QML context of its own. Setting one links it to the
            // engine, where the image provider is registered.
            QQmlEngine::setContextForObject(&picture, engine.rootContext());
            picture.setDecodeWidth(100);
            // QQuickItem declares these two calls protected; through the interface base they can
            // be reached from here.
            QQmlParserStatus& built = picture;  // as the engine builds an item
            built.classBegin();
            built.componentComplete();
            // Three addresses in a row, with no reply in between: each new one has to give up the
            // request of the one before.
            for (int i = 0; i < 3; ++i)
                picture.setImageUrl(
                    QStringLiteral("http://127.0.0.1/Items/i%1/Images/Primary").arg(i));
            // deleteLater only posts an event, and no event loop runs here to handle it. Sending
            // the deferred deletes by hand makes the result visible; a null receiver means the
            // events of every object.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(provider->made.size(), 3);
            QVERIFY(!provider->made[0]);
            QVERIFY(!provider->made[1]);
            // The newest request is still wanted and must stay alive; otherwise deleting all three
            // would also pass the checks above.
            QVERIFY(provider->made[2]);
        }
        // Destroying the picture gives up its last request, and that deletion is deferred as well,
        // so it has to be sent again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!provider->made[2]);
    }

    // The colour cache: valid JSON that is not an object of integers counts
    // as empty, and the next store replaces it.
    void colorCache_data() {
        // The optional separates a key that was never written from one that holds an empty text;
        // both count as no entries.
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("entries");
        QTest::newRow("absent") << std::optional<QString>() << 0;
        QTest::newRow("empty") << std::optional<QString>("") << 0;
        QTest::newRow("not JSON") << std::optional<QString>("{oops") << 0;
        QTest::newRow("a list") << std::optional<QString>("[1]") << 0;
        QTest::newRow("a text value") << std::optional<QString>("{\"a\":\"x\"}") << 0;
        QTest::newRow("a fraction") << std::optional<QString>("{\"a\":1.5}") << 0;
        // 4278190080 is 0xFF000000, an opaque black. It is too large for a signed 32-bit integer,
        // which is why the cached values are 64 bits wide.
        QTest::newRow("integers") << std::optional<QString>("{\"a\":4278190080,\"b\":1}") << 2;
    }
    void colorCache() {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, entries);
        QCOMPARE(dominant_color::readCache(text).size(), entries);

        // The second half repeats the case through real settings: the row's text is put under the
        // key, and for the absent row the key is left unset.
        SettingsFixture settings;
        ZirvConfig& config = settings.config();
        if (text)
            config.setString(QStringLiteral("dominant_colors"), *text);
        dominant_color::storeColor(config, QStringLiteral("m1_t1"), QColor(0xFF203040));
        const QHash<QString, qint64> after =
            dominant_color::readCache(config.getString(QStringLiteral("dominant_colors")));
        // Unusable text counts as 0 entries, so one remains after the store. The row with two
        // integers ends with three, which shows that good entries are kept.
        QCOMPARE(after.size(), entries + 1);
        // The colour is kept as the positive number 4280299584. Read through a signed 32-bit
        // integer it would turn negative.
        QCOMPARE(after.value(QStringLiteral("m1_t1")), qint64(0xFF203040u));
        // Reads the same entry back through the settings as a colour, alpha included, which closes
        // the round trip.
        QCOMPARE(dominant_color::cachedColor(config, QStringLiteral("m1_t1"))->rgba(), 0xFF203040u);
    }
};

// QPainter drawing and the Qt Quick picture are used here, so this test runs with the GUI variant
// of the main macro.
ZIRV_TEST_GUI_MAIN(TestDetailRules, zirv_test::Setup::Paths)
#include "tst_detail_rules.moc"
