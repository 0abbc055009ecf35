/*
 * Checks the pure rules behind a detail page's sections (the continue-watching line, the chapter
 * cards, the card sizes) and the gate that web links pass before they reach the system. Most tests
 * are table-driven: QTest runs the matching _data function first, then calls the test once per
 * row, and QFETCH or QTEST picks the row's values by column name. The builders make domain objects
 * with just the fields a rule reads, so a row stays one line. No state passes between tests except
 * the opener hook that webAddresses sets and resets.
 */
#include <QTest>
#include <optional>

#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/utils/app_localizations.h"
#include "features/detail/detail_rules.h"
#include "features/detail/detail_sections.h"
#include "platform/url_opener.h"
#include "support/test_main.h"

using domain::Episode;
using domain::MediaItem;
using domain::MediaType;

// Makes the type known to Qt's meta-type system, which QTest columns use to store a row's value
// and QFETCH to read it back. The optional list needs a declaration of its own, separate from that
// of Episode.
Q_DECLARE_METATYPE(MediaItem)
Q_DECLARE_METATYPE(std::optional<QList<domain::Episode>>)

namespace {

// An episode of `minutes` run time watched to `percent`.
Episode episode(int season, int number, double percent, int minutes = 40) {
    Episode e;
    e.id = QStringLiteral("s%1e%2").arg(season).arg(number);
    e.name = QStringLiteral("Ep %1").arg(number);
    e.indexNumber = number;
    e.parentIndexNumber = season;
    e.seriesId = QStringLiteral("series");
    e.runtime = minutes;
    // One minute is 600,000,000 ticks of 100 ns, so 50 % of 40 minutes is 12,000,000,000 ticks, or
    // 20 minutes. At 0 the position is left as a new Episode has it, which stands for an episode
    // not started.
    if (percent > 0)
        e.playbackPositionTicks = qint64(percent / 100.0 * minutes * 600'000'000.0);
    return e;
}

MediaItem series() {
    MediaItem item;
    item.id = QStringLiteral("series");
    item.name = QStringLiteral("Show");
    item.type = MediaType::series;
    return item;
}

// Progress is given here as a percentage, where episode() gives a position in ticks. The rule
// therefore has to work out a film's time left from percentage and run time: 55 % of 100 minutes
// leaves 45. A nullopt percentage means unwatched.
MediaItem movie(std::optional<double> percent, int minutes = 100) {
    MediaItem item;
    item.id = QStringLiteral("movie");
    item.name = QStringLiteral("Film");
    item.type = MediaType::movie;
    item.runtime = minutes;
    item.playedPercentage = percent;
    return item;
}

using Episodes = std::optional<QList<Episode>>;

}  // namespace

class TestDetailSections : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The play label and the continue-watching line from one table: the
    // label resumes exactly when a line shows; the line names its episode
    // and the time left.
    void continueWatching_data() {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<Episodes>("episodes");
        QTest::addColumn<QString>("title");  // "" for no line
        QTest::addColumn<QString>("remaining");

        QTest::newRow("series, one at 50 % in the middle")
            << series()
            << Episodes(QList<Episode>{episode(1, 1, 0), episode(1, 2, 50), episode(1, 3, 0)})
            << "S1:E2 - Ep 2"
            << "20 min remaining";
        QTest::newRow("series, all at 0 % or from 95 %")
            << series() << Episodes(QList<Episode>{episode(1, 1, 0), episode(1, 2, 95)}) << ""
            << "";
        // Episodes() is nullopt, a list that has not arrived, while the next row holds a list that
        // arrived empty. The two are different inputs, and neither may give a line or a resuming
        // label.
        QTest::newRow("series, episodes loading") << series() << Episodes() << ""
                                                  << "";
        QTest::newRow("series, no episodes") << series() << Episodes(QList<Episode>{}) << ""
                                             << "";
        // In list order S2E3 comes first and S1E10 last; by season S2E3 is the later one.
        QTest::newRow("series, across seasons")
            << series() << Episodes(QList<Episode>{episode(2, 3, 40), episode(1, 10, 50)})
            << "S2:E3 - Ep 3"
            << "24 min remaining";
        QTest::newRow("movie at 95") << movie(95) << Episodes() << ""
                                     << "";
        // Just under the 95 % limit the film still resumes. Of 100 minutes 5.1 are left and the
        // text says 6, so part of a minute counts as a whole one.
        QTest::newRow("movie at 94.9") << movie(94.9) << Episodes() << "Film"
                                       << "6 min remaining";
        QTest::newRow("movie unwatched") << movie(std::nullopt) << Episodes() << ""
                                         << "";
        QTest::newRow("45 min left") << movie(55, 100) << Episodes() << "Film"
                                     << "45 min remaining";
        QTest::newRow("120 min left") << movie(40, 200) << Episodes() << "Film"
                                      << "2 hr remaining";
        QTest::newRow("125 min left") << movie(50, 250) << Episodes() << "Film"
                                      << "2 hr 5 min remaining";
    }
    void continueWatching() {
        QFETCH(MediaItem, item);
        QFETCH(Episodes, episodes);
        QFETCH(QString, title);
        QFETCH(QString, remaining);
        // The English texts are passed in explicitly, so the expected strings don't depend on the
        // language of the machine that runs the test.
        const std::optional<detail_sections::ContinueWatching> line =
            detail_sections::continueWatching(AppLocalizations::english(), item, episodes);
        // An empty title in the table stands for no line at all, so this check has to come before
        // the line is read.
        QCOMPARE(line.has_value(), !title.isEmpty());
        if (line) {
            QCOMPARE(line->title, title);
            QCOMPARE(line->remaining.value_or(QString()), remaining);
        }
        QCOMPARE(detail_rules::playResumes(item, episodes), !title.isEmpty());
    }

    // Nine chapters, two unnamed: five cards, the unnamed ones
    // skipped before counting; each card keeps its place among all chapters
    // (its picture's index) and its tag.
    void chapters() {
        // The loop below leaves chapters 0 and 2 unnamed, 3 without a start and 4 without a tag.
        // The named ones are 1, 3, 4, 5, 6, 7 and 8, and the first five make the cards: card 0 is
        // chapter 1, card 1 is chapter 3, card 2 is chapter 4 and card 4 is chapter 6. Chapter i
        // starts at i times 65 seconds, hence "01:05" for chapter 1.
        MediaItem item = movie(std::nullopt);
        QList<domain::MediaChapter> chapters;
        for (int i = 0; i < 9; ++i) {
            domain::MediaChapter c;
            c.name = (i == 0 || i == 2) ? QString() : QStringLiteral("Chapter %1").arg(i);
            if (i != 3)
                c.startPositionTicks = qint64(i) * 65 * 10'000'000;
            if (i != 4)
                c.imageTag = QStringLiteral("tag-%1").arg(i);
            chapters << c;
        }
        item.chapters = chapters;
        const QList<detail_sections::ChapterCard> cards = detail_sections::chapterCards(item);
        QCOMPARE(cards.size(), 5);
        QCOMPARE(cards.at(0).name, "Chapter 1");
        QCOMPARE(cards.at(0).index, 1);
        QCOMPARE(cards.at(0).time, "01:05");
        QCOMPARE(cards.at(1).index, 3);
        // A chapter without a start counts as starting at 0; it keeps its card.
        QCOMPARE(cards.at(1).startTicks, 0);
        QCOMPARE(cards.at(2).imageTag, std::nullopt);
        QCOMPARE(cards.at(4).index, 6);
        QCOMPARE(cards.at(4).imageTag, "tag-6");
        // The count beside the heading is the item's: its seven named chapters.
        QCOMPARE(detail_sections::namedChapterCount(item), 7);
    }

    void chapterSizes_data() {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("image");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("icon");
        // The scale of 1.3 has no effect on a phone: its sizes are fixed. On the desktop 1.5
        // widens the card from 200 to 300 and the row from 132 to 198, but the picture stays 80
        // high. The tv flag changes the icon alone.
        QTest::newRow("phone") << true << 1.3 << false << 160.0 << 65.0 << 117.0 << 28.0;
        QTest::newRow("desktop") << false << 1.0 << false << 200.0 << 80.0 << 132.0 << 28.0;
        QTest::newRow("large desktop") << false << 1.5 << false << 300.0 << 80.0 << 198.0 << 28.0;
        QTest::newRow("tv") << false << 1.0 << true << 200.0 << 80.0 << 132.0 << 35.0;
    }
    void chapterSizes() {
        QFETCH(bool, phone);
        QFETCH(double, scale);
        QFETCH(bool, tv);
        const detail_sections::ChapterSizes s = detail_sections::chapterSizes(phone, scale, tv);
        QTEST(s.cardWidth, "card");
        QTEST(s.imageHeight, "image");
        QTEST(s.rowHeight, "row");
        QTEST(s.placeholderIcon, "icon");
        // The slot is the card plus a gap of 12, so it has to grow with the card in each row of
        // the table.
        QCOMPARE(s.slotWidth, s.cardWidth + 12);
    }

    void similarSizes_data() {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("row");
        // As with chapters, the phone ignores the scale. The desktop multiplies both sizes by it:
        // 150 and 290 become 180 and 348 at 1.2.
        QTest::newRow("phone") << true << 1.2 << 110.0 << 240.0;
        QTest::newRow("desktop") << false << 1.0 << 150.0 << 290.0;
        QTest::newRow("large desktop") << false << 1.2 << 180.0 << 348.0;
    }
    void similarSizes() {
        QFETCH(bool, phone);
        QFETCH(double, scale);
        const detail_sections::SimilarSizes s = detail_sections::similarSizes(phone, scale);
        QTEST(s.cardWidth, "card");
        QTEST(s.rowHeight, "row");
        QCOMPARE(s.itemExtent, s.cardWidth + 12);
        QCOMPARE(s.scrollStep, s.cardWidth * 3);
        QCOMPARE(detail_sections::pictureWidth(110, 1.5), 165);
        // Width times pixel ratio, rounded up to a whole pixel: 150.2 at 2 is 300.4 and gives 301.
        QCOMPARE(detail_sections::pictureWidth(150.2, 2), 301);
    }

    // Only http and https links with a host reach the system, the scheme in any case.
    void webAddresses_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.themoviedb.org/movie/1" << true;
        QTest::newRow("http, upper case") << "HTTP://imdb.com/title/tt1" << true;
        QTest::newRow("mixed case") << "HtTpS://example.org" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("smb") << "smb://h/x" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("does not parse") << "http://exa mple.com/%zz" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddresses() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QList<QUrl> opened;
        // Stands in for the system's opener and records what reaches it. A refused link must leave
        // the list empty, which shows that the check comes before the call and that nothing is
        // opened first and reported later.
        UrlOpener::setOpen([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        QString error;
        QCOMPARE(UrlOpener::openWebAddress(link, &error), opens);
        QCOMPARE(opened.size(), opens ? 1 : 0);
        QCOMPARE(error, opens ? QString() : QStringLiteral("Cannot open link: ") + link);
        // A system that refuses: the same error.
        UrlOpener::setOpen([](const QUrl&) { return false; });
        // Reached for the good links too: they pass the check, and the refusal then comes from the
        // hook. The caller gets the same false and the same text, with the link as it was typed.
        QVERIFY(!UrlOpener::openWebAddress(link, &error));
        QCOMPARE(error, QStringLiteral("Cannot open link: ") + link);
        // The hook is set through a static function and captures a local list in its first form,
        // so the opener is put back before the row ends.
        UrlOpener::resetOpen();
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp: its
// meta-object code has to be compiled together with the class.
ZIRV_TEST_MAIN(TestDetailSections, zirv_test::Setup::Paths)
#include "tst_detail_sections.moc"
