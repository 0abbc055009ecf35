/*
 * Checks what the home cards show, at two levels. The free functions for picture, texts and
 * progress are called with hand-built items, while HomeCardModel is driven through its setters
 * inside a live provider scope and then read back. Qt runs each `_data` function first and then
 * the test once per row, with a new HomeRowsFixture for each run. That fixture supplies the scope
 * the model reads, the server whose address starts the picture addresses, and the clock that times
 * the batched reload.
 */
#include <QTest>

#include "core/api/emby_api.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/next_up_providers.h"
#include "core/utils/app_localizations.h"
#include "features/home/home_card_model.h"
#include "features/home/home_cards.h"
#include "features/home/home_types.h"
#include "support/test_main.h"

using domain::MediaItem;
using domain::MediaType;

namespace {

// The expected addresses and texts below spell out this id, name and year, so changing one here
// breaks those rows. Only the two picture tags vary.
MediaItem movie(std::optional<QString> primary, std::optional<QString> backdrop) {
    return MediaItem{.id = "m1",
                     .name = "Heat",
                     .type = MediaType::movie,
                     .imageTag = primary,
                     .backdropImageTag = backdrop,
                     .productionYear = 1995};
}

// The season goes to `parentIndexNumber` and the number to `indexNumber`. Both parameters have the
// same type, so swapping them compiles and would turn S1:E3 into S3:E1. No picture tag is set; a
// test adds those it needs.
MediaItem episode(const QString& name, std::optional<qint64> season, std::optional<qint64> number) {
    return MediaItem{.id = "e1",
                     .name = name,
                     .type = MediaType::episode,
                     .seriesId = "s1",
                     .seriesName = "The Show",
                     .indexNumber = number,
                     .parentIndexNumber = season};
}

}  // namespace

// The home cards: which picture each takes and at what size, its two lines,
// its progress, and what a change through its hover layer reloads.
class TestHomeCards : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _f;
    // Valid only between init() and cleanup(). Qt calls a `_data` function before init(), so no
    // data row may use the fixture.
    HomeRowsFixture& f() { return *_f; }

    // The address a card shows for `item`, as the model gives it.
    QString imageOf(const MediaItem& item, const QString& card, double scale, double dpr) {
        // The model has no parent and lives on the stack for this one call. All four inputs are
        // set before the address is read, so the result belongs to the full combination.
        HomeCardModel model(&f().scope(), nullptr);
        model.setCard(card);
        model.setScale(scale);
        model.setDevicePixelRatio(dpr);
        model.setEntry(QVariant::fromValue(item));
        return model.imageUrl();
    }

private Q_SLOTS:
    // Runs before every data row too, so neither the clock nor the providers' state carries over
    // from one row to the next.
    void init() { _f = std::make_unique<HomeRowsFixture>(); }
    void cleanup() { _f.reset(); }

    // An empty `type` means that no picture at all is expected. `owner` is the id the picture is
    // asked from, which for an episode can be the series instead of the episode.
    void resumePicture_data() {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("sized");
        QTest::newRow("a movie with a primary picture only: Primary, not sized")
            << movie("p", std::nullopt) << "Primary"
            << "m1"
            << "p" << false;
        QTest::newRow("a movie with a backdrop: Backdrop, sized") << movie("p", "b") << "Backdrop"
                                                                  << "m1"
                                                                  << "b" << true;
        QTest::newRow("a movie with nothing") << movie(std::nullopt, std::nullopt) << ""
                                              << ""
                                              << "" << false;
        // The builder leaves the episode's own tags unset, so only the series backdrop remains,
        // and the owner becomes s1 instead of e1.
        MediaItem ep = episode("Pilot", 1, 1);
        ep.seriesBackdropImageTag = "sb";
        QTest::newRow("an episode with only a series backdrop: the series'") << ep << "Backdrop"
                                                                             << "s1"
                                                                             << "sb" << true;
        // The series tag is still there, but without an id there is no item to ask it from, so the
        // result is empty and not half filled.
        ep.seriesId.reset();
        QTest::newRow("the same without a series id: none") << ep << ""
                                                            << ""
                                                            << "" << false;
        // Built anew because the row above removed the series id. With both own tags set an
        // episode takes its Primary, the reverse of the movie row above, where the Backdrop wins.
        ep = episode("Pilot", 1, 1);
        ep.imageTag = "own";
        ep.backdropImageTag = "bd";
        QTest::newRow("an episode's own picture first") << ep << "Primary"
                                                        << "e1"
                                                        << "own" << false;
    }
    void resumePicture() {
        QFETCH(MediaItem, item);
        QFETCH(QString, type);
        QFETCH(QString, owner);
        QFETCH(QString, tag);
        QFETCH(bool, sized);
        const std::optional<CardPicture> picture = resumeCardPicture(item);
        // A mismatch ends the test here. The remaining columns are compared only when there is a
        // picture, so the rows without one leave them blank.
        QCOMPARE(picture.has_value(), !type.isEmpty());
        if (picture) {
            QCOMPARE(picture->imageType, type);
            QCOMPARE(picture->itemId, owner);
            QCOMPARE(picture->tag, tag);
            QCOMPARE(picture->sizedToCard, sized);
        }
    }

    // A backdrop is asked for at the card's width times the pixel ratio,
    // rounded up; a primary picture at the client's default width.
    void pictureAddresses_data() {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QString>("card");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QString>("expected");
        // Only used to work out an expected address. Its base is 13 characters long, which is what
        // `mid(13)` removes below; another base needs another number there.
        const EmbyApi api(QStringLiteral("http://x/emby"));
        // 235 × 1.3 × 1.5 is 458.25, so rounding to the nearest would give 458 and fail this row.
        QTest::newRow("resume, backdrop: ceil(235 × 1.3 × 1.5) = 459")
            << movie("p", "b") << "resume" << 1.3 << 1.5
            << QString("/Items/m1/Images/Backdrop?quality=80&maxWidth=459&tag=b");
        // The expectation comes from the client itself, called without a width, so the row follows
        // the default if that changes. The scale and ratio must leave no trace in the address.
        QTest::newRow("resume, primary only: the default width")
            << movie("p", std::nullopt) << "resume" << 1.3 << 1.5
            << api.getOptimizedImageUrl("m1", QStringLiteral("p"), "Primary")
                   .mid(13)
                   .section('&', 0, 2);
        // This movie has both tags, and the poster takes the primary where the resume card took
        // the backdrop. A primary picture is sized to the card here, unlike on the resume card.
        QTest::newRow("poster: the primary picture, ceil(150 × 1.0 × 2) = 300")
            << movie("p", "b") << "poster" << 1.0 << 2.0
            << QString("/Items/m1/Images/Primary?quality=90&maxWidth=300&tag=p");
        // The backdrop tag is present, yet a poster does not fall back to it.
        QTest::newRow("poster without a primary tag: none")
            << movie(std::nullopt, "b") << "poster" << 1.0 << 1.0 << QString();
    }
    void pictureAddresses() {
        QFETCH(MediaItem, item);
        QFETCH(QString, card);
        QFETCH(double, scale);
        QFETCH(double, dpr);
        QFETCH(QString, expected);
        const QString address = imageOf(item, card, scale, dpr);
        if (expected.isEmpty()) {
            QCOMPARE(address, QString());
            return;
        }
        // Drops the server's address and keeps the first three parts between `&`: the path with
        // the quality, the width and the tag. Parameters after those are not compared.
        const QString path = address.mid(f().server.url().size()).section('&', 0, 2);
        QCOMPARE(path, expected);
    }

    void resumeTexts_data() {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("a movie: name over year") << movie("p", std::nullopt) << "Heat"
                                                 << "1995";
        QTest::newRow("an episode") << episode("Pilot", 1, 3) << "The Show"
                                    << "S1:E3 - Pilot";
        // A name that only repeats the episode number adds nothing to E3, so it is left out. The
        // next row holds the same for the Chinese form of that name.
        QTest::newRow("an episode named 3") << episode("3", 1, 3) << "The Show"
                                            << "S1:E3";
        QTest::newRow("an episode named 第3集") << episode("第3集", 1, 3) << "The Show"
                                                << "S1:E3";
        // Without a season the S1:E3 form cannot be built, so the number is written out, and the
        // name still follows it.
        QTest::newRow("only the episode number") << episode("Pilot", std::nullopt, 3) << "The Show"
                                                 << "Episode 3 - Pilot";
        // With nothing to show the subtitle is empty, without a stray separator.
        QTest::newRow("neither number nor name")
            << episode("", std::nullopt, std::nullopt) << "The Show"
            << "";
        // The title falls back to the episode's name while the subtitle stays as it was, so
        // "Pilot" stands in both lines.
        MediaItem noSeries = episode("Pilot", 1, 3);
        noSeries.seriesName.reset();
        QTest::newRow("no series name: the episode's own") << noSeries << "Pilot"
                                                           << "S1:E3 - Pilot";
    }
    void resumeTexts() {
        QFETCH(MediaItem, item);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        // The language is passed in, since the expected "Episode 3" is English text.
        const CardTexts texts = resumeCardTexts(item, AppLocalizations::english());
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.subtitle, subtitle);
    }

    void resumeProgress_data() {
        QTest::addColumn<std::optional<int64_t>>("position");
        QTest::addColumn<std::optional<int64_t>>("runtime");
        QTest::addColumn<double>("progress");
        // The position counts 600,000,000 ticks for each unit of run time: 30 such units out of 60
        // give 50.
        QTest::newRow("half of its run time: 50 %")
            << std::optional<int64_t>(30LL * 600'000'000) << std::optional<int64_t>(60) << 50.0;
        QTest::newRow("no run time: an empty track")
            << std::optional<int64_t>(30LL * 600'000'000) << std::optional<int64_t>() << 0.0;
        // A position with a zero run time must not reach the division; the result is a plain 0.
        QTest::newRow("a run time of 0")
            << std::optional<int64_t>(5) << std::optional<int64_t>(0) << 0.0;
        QTest::newRow("no position")
            << std::optional<int64_t>() << std::optional<int64_t>(60) << 0.0;
    }
    void resumeProgress() {
        QFETCH(std::optional<int64_t>, position);
        QFETCH(std::optional<int64_t>, runtime);
        QFETCH(double, progress);
        MediaItem item = movie("p", "b");
        item.playbackPositionTicks = position;
        item.runtime = runtime;
        QCOMPARE(resumeCardProgress(item), progress);
    }

    // The model hands the card its lines, progress and marks.
    void modelFacts() {
        MediaItem item = episode("Pilot", 1, 3);
        item.playbackPositionTicks = 30LL * 600'000'000;
        item.runtime = 60;
        item.isFavorite = true;
        HomeCardModel model(&f().scope(), nullptr);
        model.setCard(QStringLiteral("resume"));
        model.setEntry(QVariant::fromValue(item));
        QCOMPARE(model.title(), QStringLiteral("The Show"));
        QCOMPARE(model.subtitle(), QStringLiteral("S1:E3 - Pilot"));
        QCOMPARE(model.progress().toDouble(), 50.0);
        QVERIFY(model.showProgress());
        QVERIFY(model.isFavorite());
        QVERIFY(!model.isPlayed());
        QCOMPARE(model.itemType(), QStringLiteral("Episode"));
        QCOMPARE(model.seriesId(), QStringLiteral("s1"));
        QCOMPARE(model.cardWidth(), 235.0);
        // Compact stays on for the rest of the test, so the poster's 110 below is its compact
        // width, not the 150 that pictureAddresses multiplies.
        model.setCompact(true);
        QCOMPARE(model.cardWidth(), 180.0);

        // The same model now gets another card and entry, which shows that the episode's progress
        // and subtitle do not linger. A played percentage of 0 hides the bar.
        MediaItem poster = movie("p", std::nullopt);
        poster.playedPercentage = 0;
        poster.unplayedCount = 4;
        model.setCard(QStringLiteral("poster"));
        model.setEntry(QVariant::fromValue(poster));
        QCOMPARE(model.cardWidth(), 110.0);
        QCOMPARE(model.subtitle(), QStringLiteral("1995"));
        QCOMPARE(model.unplayedCount().toLongLong(), 4);
        QVERIFY(!model.showProgress());
        QCOMPARE(model.progress().toDouble(), 0.0);
    }

    // A mark changed on a continue-watching card reloads continue watching,
    // next up and the hero; its metadata only continue watching.
    void resumeChanges_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("others");
        QTest::newRow("favourite") << "favorite" << true;
        QTest::newRow("played") << "played" << true;
        QTest::newRow("metadata") << "metadata" << false;
    }
    void resumeChanges() {
        QFETCH(QString, what);
        QFETCH(bool, others);
        ProviderScope& scope = f().scope();
        // Made, so that there is something to invalidate.
        scope.read(resumeItemsProvider);
        scope.read(heroItemsProvider);
        scope.read(nextUpProvider);
        // Attached after the reads and before the change, so it records only what changed() sets
        // off. No entry is set on the model: the card kind and `what` are enough.
        QSignalSpy invalidated(&scope, &ProviderScope::invalidated);
        HomeCardModel model(&scope, nullptr);
        model.setCard(QStringLiteral("resume"));
        model.changed(what);
        QStringList names;
        // Each recorded call is a list of arguments, the first of which is the provider's name.
        for (const QList<QVariant>& call : invalidated)
            names << call.first().toString();
        QVERIFY(names.contains(QStringLiteral("resumeItemsProvider")));
        QCOMPARE(names.contains(QStringLiteral("nextUpProvider")), others);
        QCOMPARE(names.contains(QStringLiteral("heroItemsProvider")), others);
        QVERIFY(!names.contains(QStringLiteral("latestItemsProvider")));
    }

    // Three toggles on a latest card within half a second reload the latest
    // rows once, 600 ms after the last.
    void latestChangesAreBatched() {
        ProviderScope& scope = f().scope();
        // The first load must be over before the generation is noted, or its end could be mistaken
        // for a reload.
        LatestItemsSlot& slot = scope.read(latestItemsProvider, LatestParentId());
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        const quint64 before = slot.generation();
        HomeCardModel model(&scope, nullptr);
        model.setCard(QStringLiteral("poster"));
        model.changed(QStringLiteral("favorite"));
        // The changes fall at 0, 200 and 450 ms, and each restarts the wait, so the reload is due
        // at 1050. At 1049 nothing has happened, and one more millisecond brings it. A wait
        // counted from the first change would have ended at 600.
        f().base.clock.advance(200);
        model.changed(QStringLiteral("played"));
        f().base.clock.advance(250);
        model.changed(QStringLiteral("favorite"));
        f().base.clock.advance(599);
        QCOMPARE(slot.generation(), before);
        f().base.clock.advance(1);
        QCOMPARE(slot.generation(), before + 1);
        // Well past every earlier deadline, the count still stands at one reload.
        f().base.clock.advance(2000);
        QCOMPARE(slot.generation(), before + 1);
    }
};

// The class is declared in a source file, so moc's output has to be included after it.
ZIRV_TEST_MAIN(TestHomeCards)
#include "tst_home_cards.moc"
