/*
 * Checks how a season's episode row scrolls, filters and reports its cards. The table-driven tests
 * call season_rules and HorizontalRowRules directly with fixed sizes, while the later ones drive a
 * SeasonEpisodes over a fake server through SeriesRows. Those first wait for the episode count,
 * because replies come through the event loop, and only then open rows, move them or change
 * season. The same geometry recurs: a 240 px card and a 12 px gap make the 252 px extent, after 48
 * px of padding.
 */
#include <QTest>
#include <optional>

#include "core/api/emby_api.h"
#include "core/providers/home_rows_fixture.h"
#include "features/detail/season_rules.h"
#include "features/detail/season_section.h"
#include "shared/widgets/horizontal_row_rules.h"
#include "support/fake_detail_routes.h"
#include "support/test_main.h"

namespace {

// The generated name holds a letter and no digit, so a digit query matches a name only where a
// test overwrites it. The letter wraps after 26: index 1 gives B, 26 gives A and 27 gives B again.
domain::Episode numbered(qint64 index) {
    domain::Episode e;
    e.id = QStringLiteral("e%1").arg(index);
    e.name = QStringLiteral("Chapter ") + QString(QChar(char16_t(u'A' + index % 26)));
    e.parentIndexNumber = 1;
    e.indexNumber = index;
    return e;
}

// Has to spell ids as the fake server does, since they are compared with handed ids and request
// paths: season 2, index 3 gives kSeries followed by "-s2e3".
QString episodeId(int season, int index) {
    return fake_detail::kSeries + QStringLiteral("-s%1e%2").arg(season).arg(index);
}

// The seasons section's data over the fake server's series of two seasons
// (season 1 all played; S2E1 played, S2E2 at 25 %).
struct SeriesRows {
    HomeRowsFixture world;
    // Declared after world because its initialiser takes world's scope; members are destroyed in
    // reverse order, so data goes first.
    SeasonEpisodes data{&world.scope(), nullptr};
    explicit SeriesRows(int seasonNumber, const QString& current = QString()) {
        fake_detail::installSeries(world.server);
        // The season number and current episode go in before the series id, so both are known once
        // there is a series to choose a season for.
        data.setInitialSeasonNumber(seasonNumber);
        data.setCurrentEpisodeId(current);
        data.setSeriesId(fake_detail::kSeries);
    }
};

}  // namespace

class TestSeasonRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected offset is target * (card width + 12 * TV factor) - padding, never below 0. The
    // factor widens only the gap: the fourth TV card gives 3 * (240 + 15) - 48 = 717. The first
    // card would give -48, hence the floor.
    void rowStartOffset_data() {
        QTest::addColumn<std::optional<int>>("target");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("tvFactor");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("expected");
        QTest::newRow("desktop, the second card")
            << std::optional<int>(1) << 240.0 << 1.0 << 48.0 << 204.0;
        QTest::newRow("the first card: the start")
            << std::optional<int>(0) << 240.0 << 1.0 << 48.0 << 0.0;
        QTest::newRow("no target: the start")
            << std::optional<int>() << 240.0 << 1.0 << 48.0 << 0.0;
        QTest::newRow("phone, the third card")
            << std::optional<int>(2) << 180.0 << 1.0 << 16.0 << 368.0;
        QTest::newRow("TV, the fourth card")
            << std::optional<int>(3) << 240.0 << 1.25 << 48.0 << 717.0;
    }
    void rowStartOffset() {
        QFETCH(std::optional<int>, target);
        QFETCH(double, cardWidth);
        QFETCH(double, tvFactor);
        QFETCH(double, padding);
        QFETCH(double, expected);
        QCOMPARE(season_rules::rowStartOffset(target, cardWidth, tvFactor, padding), expected);
    }

    // The row's arrows step by the whole thirds of w + 16 that fit the
    // viewport less 96.
    void arrowStep_data() {
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("expected");
        // 1,000 - 96 leaves 904 px; a third of 256 is about 85.33, so 10.59 thirds fit and are cut
        // to 10. At 150 px only 54 remain, less than one third, and the step falls back to the
        // full 256, since a step of 0 would not move the row.
        QTest::newRow("1,000 px: ten thirds") << 1000.0 << 10 * 256.0 / 3;
        QTest::newRow("under 96 and one unit: the base") << 150.0 << 256.0;
        QTest::newRow("one unit and a pixel") << 97.0 + 256.0 / 3 << 256.0 / 3;
        QTest::newRow("not laid out: the base") << 0.0 << 256.0;
    }
    void arrowStep() {
        QFETCH(double, viewport);
        QFETCH(double, expected);
        QCOMPARE(HorizontalRowRules::arrowStep(240 + 16, viewport), expected);
    }

    // Card i spans 48 + 252 * i to 288 + 252 * i. At 300 px the second card starts exactly on the
    // window's edge and does not count; one pixel more brings it in. An empty result is first 0
    // and last -1, so a loop from first to last runs zero times.
    void visibleCards_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // 48 px padding, 252 px extent, 240 px cards.
        QTest::newRow("at the start, 300 px") << 0.0 << 300.0 << 10 << 0 << 0;
        QTest::newRow("a pixel of the second card") << 0.0 << 301.0 << 10 << 0 << 1;
        QTest::newRow("the first card just gone") << 288.0 << 300.0 << 10 << 1 << 2;
        // The window covers 289 to 300, between the first card's end at 288 and the second's start
        // at 300.
        QTest::newRow("the gap is not a card") << 289.0 << 11.0 << 10 << 0 << -1;
        QTest::newRow("past the last card") << 0.0 << 5000.0 << 3 << 0 << 2;
        QTest::newRow("off the window") << 0.0 << 0.0 << 10 << 0 << -1;
        QTest::newRow("no cards") << 0.0 << 1000.0 << 0 << 0 << -1;
    }
    void visibleCards() {
        QFETCH(double, offset);
        QFETCH(double, viewport);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        const season_rules::CardRange range =
            season_rules::visibleCards(offset, viewport, 48, 252, 240, count);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    // "3" keeps 3, 13, 23, 30 to 39 and the names or overviews with a 3.
    void searchByDigit() {
        QList<domain::Episode> all;
        for (qint64 i = 1; i <= 40; ++i)
            all << numbered(i);
        // List positions are one below episode numbers. Neither 5 nor 7 contains a 3, so each gets
        // in by its name or overview alone.
        all[4].name = QStringLiteral("Room 301");                  // episode 5
        all[6].overview = QStringLiteral("Three days, 3 nights");  // episode 7
        QList<qint64> kept;
        for (const domain::Episode& e : season_rules::episodesOfSeason(all, 1, QStringLiteral("3")))
            kept << e.indexNumber;
        QCOMPARE(kept, (QList<qint64>{3, 5, 7, 13, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
    }

    void rowKey() {
        QCOMPARE(season_rules::rowKey(QStringLiteral("series-9"), 2), QStringLiteral("series-9_2"));
    }

    // Against the fake server: a row opens at its likely episode once; a
    // season chosen again keeps its own position; a query keeps the row.
    void rowsKeepTheirPositions() {
        SeriesRows rows(2);
        SeasonEpisodes& data = rows.data;
        QTRY_COMPARE(data.episodeCount(), 3);
        QCOMPARE(data.rowKey(), fake_detail::kSeries + QStringLiteral("_2"));
        QVERIFY(!data.rowOpen());
        // S2E2 is at position 1: 1 * 252 - 48 = 204. Opening the row is also what makes it accept
        // offsets from keepRowOffset.
        QCOMPARE(data.openRow(240, 1, 48), 204.0);  // S2E2 at 25 %
        QVERIFY(data.rowOpen());
        data.keepRowOffset(500);

        data.setQuery(QStringLiteral("Episode"));
        QVERIFY(data.rowOpen());
        data.setQuery(QString());

        data.setSelectedIndex(0);
        QVERIFY(!data.rowOpen());
        data.keepRowOffset(999);                  // a row not opened yet takes nothing
        QCOMPARE(data.openRow(240, 1, 48), 0.0);  // season 1: all played
        data.keepRowOffset(30);

        // Both seasons come back at their kept offsets, 500 and 30, not at the 204 and 0 worked
        // out on first opening.
        data.setSelectedIndex(1);
        QCOMPARE(data.openRow(240, 1, 48), 500.0);
        data.setSelectedIndex(0);
        QCOMPARE(data.openRow(240, 1, 48), 30.0);
    }

    void currentEpisodeAndUnknownSeason_data() {
        QTest::addColumn<int>("seasonNumber");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("selected");
        QTest::addColumn<double>("offset");
        // S2E3 is at position 2, giving 456; the current episode wins over S2E2, which is in
        // progress.
        QTest::newRow("an episode of season 2 opens on it")
            << 2 << episodeId(2, 3) << 1 << 2 * 252.0 - 48;
        QTest::newRow("an unknown season: the first") << 9 << QString() << 0 << 0.0;
        QTest::newRow("no season given: the first") << -1 << QString() << 0 << 0.0;
    }
    void currentEpisodeAndUnknownSeason() {
        QFETCH(int, seasonNumber);
        QFETCH(QString, current);
        QFETCH(int, selected);
        QFETCH(double, offset);
        SeriesRows rows(seasonNumber, current);
        SeasonEpisodes& data = rows.data;
        QTRY_COMPARE(data.episodeCount(), 3);
        QCOMPARE(data.selectedIndex(), selected);
        QCOMPARE(data.openRow(240, 1, 48), offset);
    }

    // Cards coming into view reach the prefetcher once each, gathered to
    // one hand-over however often the row reports within a frame.
    void visibleCardsArePrefetched() {
        SeriesRows rows(2);
        SeasonEpisodes& data = rows.data;
        QTRY_COMPARE(data.episodeCount(), 3);
        QStringList handed;
        data.setPrefetchSink([&handed](QString id) { handed << id; });

        // The event loop does not run between these reports, so nothing is handed over yet. The
        // second card shows by one pixel in the middle report only, and is still handed over.
        data.rowMoved(0, 300, 48, 252, 240);
        data.rowMoved(0, 301, 48, 252, 240);
        data.rowMoved(0, 300, 48, 252, 240);
        QVERIFY(handed.isEmpty());
        QTRY_COMPARE(handed, (QStringList{episodeId(2, 1), episodeId(2, 2)}));
        // The first card stays in view: not handed again; the second left
        // the view with the last report and comes back.
        data.rowMoved(0, 1000, 48, 252, 240);
        QTRY_COMPARE(handed.size(), 4);
        QCOMPARE(handed.mid(2), (QStringList{episodeId(2, 2), episodeId(2, 3)}));
        // Ten pixels on, the same three cards are in view. The wait gives a mistaken hand-over
        // time to show up.
        data.rowMoved(10, 1000, 48, 252, 240);
        QTest::qWait(50);
        QCOMPARE(handed.size(), 4);
        // Off the window and back: seen anew.
        data.rowMoved(0, 0, 48, 252, 240);
        data.rowMoved(0, 300, 48, 252, 240);
        QTRY_COMPARE(handed.size(), 5);
        QCOMPARE(handed.last(), episodeId(2, 1));
    }

    // Without a sink of its own the section hands cards to the app's
    // prefetcher, which asks the server.
    void theAppsPrefetcherAsks() {
        SeriesRows rows(-1);
        SeasonEpisodes& data = rows.data;
        HomeRowsFixture& world = rows.world;
        QTRY_COMPARE(data.episodeCount(), 3);
        data.rowMoved(0, 300, 48, 252, 240);
        const QString path = QStringLiteral("/emby/Items/%1/PlaybackInfo").arg(episodeId(1, 1));
        QTRY_VERIFY(!world.server.requestsTo(path).isEmpty());
        // Checked once the first card's request has arrived. The third card starts at 552 px,
        // outside the 300 px window.
        QVERIFY(world.server
                    .requestsTo(QStringLiteral("/emby/Items/%1/PlaybackInfo").arg(episodeId(1, 3)))
                    .isEmpty());
    }
};

ZIRV_TEST_MAIN(TestSeasonRows)
#include "tst_season_rows.moc"
