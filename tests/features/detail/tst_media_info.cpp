/*
 * Tests the functions behind the media information block: which rows an item produces, what they
 * say, and when and how far the stream row scrolls. Nothing here needs a server, a scope or a
 * window; items are built in place and results compared by value. A function ending in _data fills
 * the table for the test of the same name, and the type given to QFETCH must match the column's
 * type exactly.
 */
#include <QCoreApplication>
#include <QTest>
#include <optional>

#include "core/domain/playback_info.h"
#include "core/utils/app_localizations.h"
#include "features/detail/media_info.h"
#include "support/test_main.h"

namespace {

using media_info::RowKind;
using Kinds = QList<RowKind>;

const AppLocalizations& en() {
    return AppLocalizations::english();
}

// Without a zone QDateTime takes the time as local, and rowTexts() expects the same 13:07 back.
ZirvDateTime at(int year, int month, int day, int hour, int minute) {
    return ZirvDateTime::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// An empty string or an empty optional stands for a part the version does not have. The id is
// fixed because no check here looks at it.
domain::MediaSource source(const QString& path, const QString& container,
                           std::optional<qint64> size) {
    domain::MediaSource s;
    s.id = QStringLiteral("ms-1");
    s.path = path;
    s.container = container;
    s.size = size;
    return s;
}

// Reduces rows to their kinds, so a table can state presence and order without repeating the
// texts.
Kinds kindsOf(const QList<media_info::Row>& rows) {
    Kinds kinds;
    for (const media_info::Row& row : rows)
        kinds << row.kind;
    return kinds;
}

}  // namespace

// Which rows the media information block shows, their texts, and the
// stream row's arrows and step.
class TestMediaInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "shown" and "kinds" are separate columns because they can disagree: a version without any
    // details makes the block appear although it yields no row.
    void rows_data() {
        QTest::addColumn<domain::MediaItem>("item");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<Kinds>("kinds");
        // The common starting point. copyWith changes a copy, so no table row affects another.
        const domain::MediaItem none{.id = QStringLiteral("m1"), .name = QStringLiteral("Film")};
        QTest::newRow("nothing at all") << none << false << Kinds{};
        // Lists that are present but empty count the same as absent ones.
        QTest::newRow("empty lists and path") << none.copyWith([](auto& x) {
            x.studios = QStringList{};
            x.genres = QStringList{};
            x.externalUrls = QList<domain::MediaExternalUrl>{};
            x.mediaSources = QList<domain::MediaSource>{};
            x.path = QString();
        }) << false << Kinds{};
        QTest::newRow("only a date added")
            << none.copyWith([](auto& x) { x.dateCreated = at(2024, 1, 5, 13, 7); }) << true
            << Kinds{RowKind::added};
        // The version's path is shown as an address only when it differs from the item's own path;
        // here it would repeat the file row.
        QTest::newRow("source path equal to the item's: no address") << none.copyWith([](auto& x) {
            x.path = QStringLiteral("/media/film.mkv");
            x.mediaSources =
                QList{source(QStringLiteral("/media/film.mkv"), QString(), std::nullopt)};
        }) << true << Kinds{RowKind::file};
        // The size of 0 is deliberate input: it counts as unknown, so no spec row follows the
        // address.
        QTest::newRow("another source path: address") << none.copyWith([](auto& x) {
            x.path = QStringLiteral("/media/film.strm");
            x.mediaSources =
                QList{source(QStringLiteral("http://cdn/film.mkv"), QString(), qint64(0))};
        }) << true << Kinds{RowKind::file, RowKind::address};
        // Having a version is enough for isShown(), even when that version has nothing to print.
        QTest::newRow("a version without path, container or size") << none.copyWith([](auto& x) {
            x.mediaSources = QList{source(QString(), QString(), std::nullopt)};
        }) << true << Kinds{};
        // Each field is filled so that its row must appear: /b.mkv differs from /a.mkv and gives
        // the address, container and size give the spec. The expected list also fixes the order
        // from top to bottom.
        QTest::newRow("every row in order") << none.copyWith([](auto& x) {
            x.studios = QStringList{QStringLiteral("A24")};
            x.genres = QStringList{QStringLiteral("Drama")};
            x.path = QStringLiteral("/a.mkv");
            x.mediaSources =
                QList{source(QStringLiteral("/b.mkv"), QStringLiteral("mkv"), qint64(5))};
            x.dateCreated = at(2024, 1, 5, 13, 7);
            x.lastPlayedDate = at(2024, 2, 6, 8, 0);
            x.externalUrls = QList{
                domain::MediaExternalUrl{QStringLiteral("IMDb"), QStringLiteral("https://i/1")}};
        }) << true << Kinds{RowKind::studios, RowKind::genres, RowKind::file,   RowKind::address,
                            RowKind::spec,    RowKind::added,  RowKind::played, RowKind::links};
    }
    void rows() {
        QFETCH(domain::MediaItem, item);
        QFETCH(bool, shown);
        QFETCH(Kinds, kinds);
        QCOMPARE(media_info::isShown(item), shown);
        // The last argument is the locale for dates; the labels come from the localization passed
        // first.
        QCOMPARE(kindsOf(media_info::rowsOf(en(), item, QStringLiteral("en"))), kinds);
    }

    // The texts of the rows: labels, dates in the given locale, chips in the
    // item's order with the links' addresses.
    void rowTexts() {
        domain::MediaItem item{.id = QStringLiteral("m1"), .name = QStringLiteral("Film")};
        item.genres = QStringList{QStringLiteral("Drama"), QStringLiteral("Crime")};
        item.path = QStringLiteral("/a.mkv");
        // Neither container nor a usable size, so no spec row appears and five rows remain:
        // genres, file, address, added and links. The indexes below rely on that.
        item.mediaSources = QList{source(QStringLiteral("http://cdn/a.mkv"), QString(), 0)};
        item.dateCreated = at(2024, 1, 5, 13, 7);
        item.externalUrls = QList{
            domain::MediaExternalUrl{QStringLiteral("IMDb"), QStringLiteral("https://i/1")},
            domain::MediaExternalUrl{QStringLiteral("TheMovieDb"), QStringLiteral("https://t/1")}};
        const QList<media_info::Row> rows = media_info::rowsOf(en(), item, QStringLiteral("en"));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].label, QStringLiteral("Genres"));
        // A genre chip has an empty address; the link chips further down carry theirs.
        QCOMPARE(rows[0].chips, (QList<media_info::Chip>{{QStringLiteral("Drama"), {}},
                                                         {QStringLiteral("Crime"), {}}}));
        QCOMPARE(rows[1].label, QStringLiteral("File"));
        QCOMPARE(rows[1].value, QStringLiteral("/a.mkv"));
        QCOMPARE(rows[2].label, QStringLiteral("URL"));
        QCOMPARE(rows[2].value, QStringLiteral("http://cdn/a.mkv"));
        QCOMPARE(rows[3].label, QStringLiteral("Added"));
        QCOMPARE(rows[3].value, QStringLiteral("Jan 5, 2024, 13:07"));
        QCOMPARE(rows[4].label, QStringLiteral("External Links"));
        QCOMPARE(rows[4].chips,
                 (QList<media_info::Chip>{
                     {QStringLiteral("IMDb"), QStringLiteral("https://i/1")},
                     {QStringLiteral("TheMovieDb"), QStringLiteral("https://t/1")}}));
        // The date follows the date-time locale, the labels the interface's.
        const QList<media_info::Row> ja = media_info::rowsOf(en(), item, QStringLiteral("ja"));
        QCOMPARE(ja[3].value, QStringLiteral("2024年1月5日 13:07"));
        QCOMPARE(ja[3].label, QStringLiteral("Added"));
    }

    // 1'610'612'736 bytes are 1.5 × 1024³, so the size reads "1.50 GB": units of 1024 and two
    // decimals. The container is put in capitals, and two spaces separate the parts only when both
    // exist. A size of 0 is treated like no size.
    void specText_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<std::optional<qint64>>("size");
        QTest::addColumn<QString>("text");
        using S = std::optional<qint64>;
        QTest::newRow("both") << "mkv" << S(1'610'612'736) << "MKV  1.50 GB";
        QTest::newRow("container only") << "mp4" << S() << "MP4";
        QTest::newRow("size 0") << "ts" << S(0) << "TS";
        QTest::newRow("size only") << "" << S(1'610'612'736) << "1.50 GB";
        QTest::newRow("neither") << "" << S(0) << "";
    }
    void specText() {
        QFETCH(QString, container);
        QFETCH(std::optional<qint64>, size);
        QFETCH(QString, text);
        QCOMPARE(media_info::specText(container, size), text);
        // No row at all when there is nothing to show.
        domain::MediaItem item{.id = QStringLiteral("m1"), .name = QStringLiteral("Film")};
        // The path stays empty so that no file or address row can appear; whatever comes back is
        // the spec row alone.
        item.mediaSources = QList{source(QString(), container, size)};
        const QList<media_info::Row> rows = media_info::rowsOf(en(), item, QStringLiteral("en"));
        // Ties the two functions together: an empty text must mean that no row is built, not a row
        // with an empty value.
        QCOMPARE(rows.size(), text.isEmpty() ? 0 : 1);
        if (!text.isEmpty()) {
            QCOMPARE(rows[0].label, QStringLiteral("Spec"));
            QCOMPARE(rows[0].value, text);
        }
    }

    // The limit is inclusive: arrows begin at exactly 1024, and 1023 has none.
    void arrows_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("arrows");
        QTest::newRow("phone") << 400.0 << false;
        QTest::newRow("1023") << 1023.0 << false;
        QTest::newRow("1024") << 1024.0 << true;
    }
    void arrows() {
        QFETCH(double, width);
        QFETCH(bool, arrows);
        QCOMPARE(media_info::hasArrows(width), arrows);
    }

    // The step is 0.8 of the viewport, at least 260 × scale, and never above 0.95 of the viewport.
    // At 300 the share is 240 and is raised to 260; at 400 on a scale of 1.25 it is 320, raised to
    // 325. At 300 on that scale 325 exceeds the cap of 285, so 285 is used. Without a viewport the
    // lower bound alone counts.
    void scrollStep_data() {
        QTest::addColumn<std::optional<double>>("viewport");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("step");
        using V = std::optional<double>;
        QTest::newRow("0.8 of 1000") << V(1000) << 1.0 << 800.0;
        QTest::newRow("lower bound at 300") << V(300) << 1.0 << 260.0;
        QTest::newRow("tv lower bound") << V(400) << 1.25 << 325.0;
        // 0.95 × 200 = 190 lies below 260: the upper bound wins.
        QTest::newRow("narrow: upper bound") << V(200) << 1.0 << 190.0;
        QTest::newRow("narrow tv") << V(300) << 1.25 << 285.0;
        QTest::newRow("not laid out") << V() << 1.0 << 260.0;
        QTest::newRow("not laid out tv") << V() << 1.25 << 325.0;
    }
    void scrollStep() {
        QFETCH(std::optional<double>, viewport);
        QFETCH(double, scale);
        QFETCH(double, step);
        // QCOMPARE allows for rounding when it compares doubles, so products such as 0.95 × 200
        // need not be exact.
        QCOMPARE(media_info::scrollStep(viewport, scale), step);
    }

    // The test passes a step of 800. Going right from 500 would reach 1300 and stops at the
    // maximum of 1000; going left from 500 would reach -300 and stops at 0; from 900 it lands on
    // 100.
    void scrollTarget_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maxOffset");
        QTest::addColumn<bool>("right");
        QTest::addColumn<double>("target");
        QTest::newRow("right") << 0.0 << 1000.0 << true << 800.0;
        QTest::newRow("right to the end") << 500.0 << 1000.0 << true << 1000.0;
        QTest::newRow("left to the start") << 500.0 << 1000.0 << false << 0.0;
        QTest::newRow("left") << 900.0 << 1000.0 << false << 100.0;
        // With a maximum of 0 both ends coincide, so the step has no effect.
        QTest::newRow("nothing to scroll") << 0.0 << 0.0 << true << 0.0;
    }
    void scrollTarget() {
        QFETCH(double, offset);
        QFETCH(double, maxOffset);
        QFETCH(bool, right);
        QFETCH(double, target);
        // A target of 0 has to be exact, since the tolerance for doubles is relative and vanishes
        // at zero.
        QCOMPARE(media_info::scrollTarget(offset, maxOffset, 800.0, right), target);
    }
};

ZIRV_TEST_MAIN(TestMediaInfo, zirv_test::Setup::PathsAndLogger)
#include "tst_media_info.moc"
