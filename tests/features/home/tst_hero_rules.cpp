/*
 * Checks the decisions behind the home page's hero and its neighbours by calling them directly,
 * with no view on screen. Most tests come in pairs: a slot ending in _data fills a table, and the
 * slot without that ending runs once for each row, reading its columns through QFETCH or QTEST.
 * The carousel's notifier is the shared state: the page follower and the timed advance are both
 * attached to it with setCarousel, and tests read the result back from its index or its signals.
 * Timed tests step a TestClock by hand, so periods of many seconds pass without waiting.
 */
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "features/home/compact_rows.h"
#include "features/home/hero_carousel.h"
#include "features/home/my_media.h"
#include "shared/widgets/media_action_bar.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// The name follows from the id, so item("i3") is called "Item i3". Fields not set here keep their
// defaults.
domain::MediaItem item(const QString& id) {
    domain::MediaItem m;
    m.id = id;
    m.name = QStringLiteral("Item ") + id;
    m.type = domain::MediaType::movie;
    return m;
}

// Ids are the prefix and the position, from i0 upwards; n = 0 gives an empty list. A different
// prefix yields a list that a test can tell from the former one by its ids alone.
QList<domain::MediaItem> items(int n, const QString& prefix = QStringLiteral("i")) {
    QList<domain::MediaItem> list;
    for (int i = 0; i < n; ++i) {
        list << item(prefix + QString::number(i));
    }
    return list;
}

// Sets the id and the name only, which is enough for tests that compare libraries by id.
domain::MediaLibrary library(const QString& id) {
    domain::MediaLibrary l;
    l.id = id;
    l.name = QStringLiteral("Library ") + id;
    return l;
}

}  // namespace

// The hero's rules: the carousel's operations, how its pages follow, its
// texts, the timed advance and swipes; the compact row, the my-media list
// and grid, and the action bar's choices.
class TestHeroRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- the carousel's operations ----------------------------------------------------------
    void operations_data() {
        // "start" is the index before the operation, "index" the one expected after it, and
        // "published" says whether stateChanged is sent. "argument" is read by goTo alone; the
        // other operations leave it at 0.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("published");

        // An empty list has index 0 and accepts no move: no operation here wraps to -1 or sends a
        // signal.
        QTest::newRow("next on an empty list") << 0 << 0 << "next" << 0 << 0 << false;
        QTest::newRow("previous on an empty list") << 0 << 0 << "previous" << 0 << 0 << false;
        QTest::newRow("goTo on an empty list") << 0 << 0 << "goTo" << 0 << 0 << false;
        // With one item each move ends where it began, yet the state is still published. The
        // signal therefore says that an operation was accepted, not that the index differs.
        QTest::newRow("one item: next stays") << 1 << 0 << "next" << 0 << 0 << true;
        QTest::newRow("one item: previous stays") << 1 << 0 << "previous" << 0 << 0 << true;
        QTest::newRow("one item: goTo(0) stays") << 1 << 0 << "goTo" << 0 << 0 << true;
        QTest::newRow("next") << 10 << 3 << "next" << 0 << 4 << true;
        // Both ends wrap: with 10 items, next goes from 9 to 0 and previous from 0 to 9.
        QTest::newRow("next from the last wraps") << 10 << 9 << "next" << 0 << 0 << true;
        QTest::newRow("previous from the first wraps") << 10 << 0 << "previous" << 0 << 9 << true;
        // goTo takes 0 to count - 1. An index outside that range is ignored, not clamped: with 10
        // items, both -1 and 10 leave the index at 4 and send nothing.
        QTest::newRow("goTo(-1) changes nothing") << 10 << 4 << "goTo" << -1 << 4 << false;
        QTest::newRow("goTo(n) changes nothing") << 10 << 4 << "goTo" << 10 << 4 << false;
        QTest::newRow("goTo(2)") << 10 << 4 << "goTo" << 2 << 2 << true;
        QTest::newRow("setItems resets to 0") << 10 << 6 << "setItems" << 0 << 0 << true;
    }
    void operations() {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(QString, operation);
        QFETCH(int, argument);
        QFETCH(int, index);
        QFETCH(bool, published);

        HeroCarouselNotifier carousel;
        // The items must come before goTo, because an index beyond the current list is ignored and
        // the start would stay at 0.
        carousel.setItems(items(count));
        carousel.goTo(start);
        QCOMPARE(carousel.currentIndex(), start);
        // Attached after the setup, so that the signals of setItems and goTo above are not
        // counted.
        QSignalSpy spy(&carousel, &HeroCarouselNotifier::stateChanged);
        // The last branch takes every name not matched before it, so a misspelt operation in the
        // table would run setItems.
        if (operation == u"next") {
            carousel.next();
        } else if (operation == u"previous") {
            carousel.previous();
        } else if (operation == u"goTo") {
            carousel.goTo(argument);
        } else {
            // The same items again still start over.
            carousel.setItems(carousel.itemList());
        }
        QCOMPARE(carousel.currentIndex(), index);
        // The exact count matters: an operation that publishes twice fails here just as one that
        // stays silent.
        QCOMPARE(spy.count(), published ? 1 : 0);
    }

    // The entrance waits for the shown item's picture: a page that settles
    // counts only when it is the shown one, and only the first time.
    void thePictureOfTheShownItemOpensTheEntrance_data() {
        // "settled" lists the pages reported, in order, and "told" is how many times
        // pictureShownChanged is sent for the whole list.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("settled");
        QTest::addColumn<bool>("pictureShown");
        QTest::addColumn<int>("told");
        QTest::newRow("nothing settled yet") << 3 << 0 << QList<int>{} << false << 0;
        QTest::newRow("the shown page") << 3 << 0 << QList<int>{0} << true << 1;
        QTest::newRow("a neighbour page only") << 3 << 0 << QList<int>{1} << false << 0;
        // Page 0 settles while item 2 is shown and is passed over; page 2 then matches and gives
        // the single signal.
        QTest::newRow("the shown one after a move") << 3 << 2 << QList<int>{0, 2} << true << 1;
        QTest::newRow("settling again tells nothing more")
            << 3 << 1 << QList<int>{1, 1} << true << 1;
        // Page 0 equals the index of an empty list, but without an item there is no picture to
        // wait for, so the report must not count.
        QTest::newRow("no items") << 0 << 0 << QList<int>{0} << false << 0;
    }
    void thePictureOfTheShownItemOpensTheEntrance() {
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(QList<int>, settled);
        QFETCH(bool, pictureShown);
        QFETCH(int, told);
        HeroCarouselNotifier carousel;
        carousel.setItems(items(count));
        carousel.goTo(shown);
        // The spy starts after goTo, so only signals caused by the reports below are counted.
        QSignalSpy spy(&carousel, &HeroCarouselNotifier::pictureShownChanged);
        for (const int page : settled)
            carousel.pictureSettled(page);
        QCOMPARE(carousel.pictureShown(), pictureShown);
        QCOMPARE(spy.count(), told);
    }

    // --- how a paged view follows ----------------------------------------------------------
    void pageMoves_data() {
        QTest::addColumn<int>("previous");  // -1: no previous state
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("duration");

        // Held as int because the "move" column is int: a value whose type differs from its
        // column's stops the test.
        const int none = int(PageMove::none), jump = int(PageMove::jump),
                  animate = int(PageMove::animate);
        // For a move of none the page and duration are not compared, so the two zeros have no
        // meaning here.
        QTest::newRow("same index") << 3 << 3 << 10 << false << none << 0 << 0;
        // From the last page to the first the view jumps with a duration of 0, on the desktop and
        // in the banner alike, instead of running back through the pages.
        QTest::newRow("forward wrap jumps") << 9 << 0 << 10 << false << jump << 0 << 0;
        QTest::newRow("forward wrap jumps in the banner") << 4 << 0 << 5 << true << jump << 0 << 0;
        // Only the forward wrap jumps. Going back from 0 to 9 is animated like an ordinary step,
        // over 1500 ms.
        QTest::newRow("backward wrap animates across")
            << 0 << 9 << 10 << false << animate << 9 << 1500;
        // The same step from 1 to 2 takes 1500 ms on the desktop and 400 ms in the banner.
        QTest::newRow("a step on the desktop") << 1 << 2 << 10 << false << animate << 2 << 1500;
        QTest::newRow("a step in the banner") << 1 << 2 << 5 << true << animate << 2 << 400;
        // Without a previous state even page 0 is animated to; it is not treated as "same index".
        QTest::newRow("first state") << -1 << 0 << 10 << false << animate << 0 << 1500;
    }
    void pageMoves() {
        QFETCH(int, previous);
        QFETCH(int, next);
        QFETCH(int, count);
        QFETCH(bool, banner);
        QFETCH(int, move);
        QFETCH(int, page);
        QFETCH(int, duration);
        // The table's -1 becomes an empty optional, which keeps "no previous state" apart from a
        // previous index of 0.
        const PageMoveDecision d = decidePageMove(
            previous >= 0 ? std::optional<int>(previous) : std::nullopt, next, count, banner);
        QCOMPARE(int(d.move), move);
        if (d.move != PageMove::none) {
            QCOMPARE(d.page, page);
            QCOMPARE(d.durationMs, duration);
        }
    }

    // Reports between animationStarted and animationEnded are pages passing by and must not reach
    // the carousel; otherwise page 1, passed on the way from 0 to 9, would become the current
    // index. Outside that pair a report is the user's swipe and moves the state, as the last step
    // shows.
    void pagesPassedDuringAnAnimationLeaveTheStateAlone() {
        HeroCarouselNotifier carousel;
        carousel.setItems(items(10));
        HeroPageFollower follower;
        follower.setCarousel(&carousel);
        // The follower only announces what the view should do; the test plays the view's part by
        // calling it back.
        QSignalSpy animations(&follower, &HeroPageFollower::animate);
        QSignalSpy jumps(&follower, &HeroPageFollower::jump);

        carousel.previous();  // 0 -> 9 across all pages
        QCOMPARE(animations.count(), 1);
        QCOMPARE(animations.first().at(0).toInt(), 9);
        QCOMPARE(animations.first().at(1).toInt(), 1500);
        // Has to come before the first page report, since it is what makes the follower ignore the
        // pages passed.
        follower.animationStarted();
        for (int page = 1; page < 9; ++page) {
            follower.pageReported(page);
        }
        QCOMPARE(carousel.currentIndex(), 9);
        // Ends the ignoring of reports; without it the swipe at the end of the test would leave
        // the index alone.
        follower.animationEnded();

        // From the last, next jumps to the first.
        carousel.next();
        QCOMPARE(jumps.count(), 1);
        QCOMPARE(jumps.first().at(0).toInt(), 0);
        // Still the one animation from before: a jump is not announced as an animation as well.
        QCOMPARE(animations.count(), 1);

        // A swipe of the view itself moves the state.
        follower.pageReported(1);
        QCOMPARE(carousel.currentIndex(), 1);
    }

    // --- texts --------------------------------------------------------------------------------
    void facts_data() {
        // The columns "title", "facts" and "banner" hold expected texts; the ones before them
        // describe the item.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("year");  // 0: none
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<double>("rating");  // < 0: none
        QTest::addColumn<QString>("overview");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("banner");

        const int movie = int(domain::MediaType::movie), episode = int(domain::MediaType::episode),
                  series = int(domain::MediaType::series), video = int(domain::MediaType::video);
        // The two lines differ in form: the facts line puts two spaces on each side of the dot and
        // names the type, the banner line uses single spaces and leaves the type out. Ratings keep
        // one decimal, so 7.0 is not shortened to 7.
        QTest::newRow("movie") << movie << 2021 << 0 << 0 << 8.5 << ""
                               << "Name"
                               << "2021  ·  Movie  ·  ★ 8.5"
                               << "2021 · ★ 8.5";
        // An episode takes its title from the series and is labelled "Series". Season 1 and
        // episode 3 are written out in the facts line and shortened to S1E3 in the banner.
        QTest::newRow("episode") << episode << 0 << 1 << 3 << -1.0 << ""
                                 << "The Show"
                                 << "Series  ·  Season 1 Episode 3"
                                 << "S1E3";
        // Without an episode number only the season part remains, and the title is the item's own
        // name although a series name is set.
        QTest::newRow("season only") << series << 0 << 2 << 0 << -1.0 << ""
                                     << "Name"
                                     << "Series  ·  Season 2"
                                     << "S2";
        QTest::newRow("bare movie") << movie << 0 << 0 << 0 << -1.0 << ""
                                    << "Name"
                                    << "Movie"
                                    << "";
        // This type has no label, so with no other facts both lines are empty, without a stray
        // separator.
        QTest::newRow("other type, nothing") << video << 0 << 0 << 0 << -1.0 << ""
                                             << "Name"
                                             << ""
                                             << "";
        // The overview ends the banner line but does not appear in the facts line.
        QTest::newRow("banner overview") << movie << 2020 << 0 << 0 << 7.0 << "A story."
                                         << "Name"
                                         << "2020  ·  Movie  ·  ★ 7.0"
                                         << "2020 · ★ 7.0 · A story.";
    }
    void facts() {
        QFETCH(int, type);
        QFETCH(int, year);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(double, rating);
        QFETCH(QString, overview);
        // The series name is set for every row, so the rows for other types also show that
        // heroTitle does not use it for them.
        domain::MediaItem m;
        m.id = QStringLiteral("x");
        m.name = QStringLiteral("Name");
        m.type = domain::MediaType(type);
        m.seriesName = QStringLiteral("The Show");
        // A field whose column says "none" is not assigned at all, which differs from assigning 0:
        // a missing year must vanish from the text.
        if (year)
            m.productionYear = year;
        if (season)
            m.parentIndexNumber = season;
        if (episode)
            m.indexNumber = episode;
        if (rating >= 0)
            m.communityRating = rating;
        if (!overview.isEmpty())
            m.overview = overview;
        const AppLocalizations en;
        // QTEST compares with the named column of the current row, which is why the expected texts
        // are not fetched above.
        QTEST(heroTitle(m), "title");
        QTEST(heroFactsLine(m, en), "facts");
        QTEST(bannerFactsLine(m), "banner");
    }

    void bannerHeight_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // Both rows fit a 16:9 picture with 32 taken off the width: (392 - 32) × 9 / 16 = 202.5
        // and (432 - 32) × 9 / 16 = 225.
        QTest::newRow("392") << 392.0 << 202.5;
        QTest::newRow("432") << 432.0 << 225.0;
    }
    void bannerHeight() {
        QFETCH(double, width);
        QFETCH(double, height);
        QCOMPARE(heroBannerHeight(width), height);
    }

    // A backdrop is asked for and decoded at the width it is shown at (in
    // steps of 320 physical pixels), not the screen's.
    void pictureWidths_data() {
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("width");
        // 1280 is exactly 4 × 320 and stays; 1290 needs a fifth step and gives 1600; 1100 rounds
        // up to 1280.
        QTest::newRow("the main window on a wider screen") << 1280.0 << 1920.0 << 1.0 << 1280;
        QTest::newRow("a little wider: the next step") << 1290.0 << 1920.0 << 1.0 << 1600;
        QTest::newRow("a little narrower: the same step") << 1100.0 << 1920.0 << 1.0 << 1280;
        QTest::newRow("full screen") << 1920.0 << 1920.0 << 1.0 << 1920;
        // Rounding up would give 1920, but the screen's 1800 is the limit.
        QTest::newRow("never wider than the screen") << 1700.0 << 1800.0 << 1.0 << 1800;
        // The ratio is applied before the rounding: 1280 × 1.5 = 1920, which is 6 × 320.
        QTest::newRow("in physical pixels") << 1280.0 << 2560.0 << 1.5 << 1920;
        // Neither the screen's 1920 nor the next step of 2240 is used: the picture gets the 2000
        // it is shown at, so the limit never makes it narrower than its place.
        QTest::newRow("a window wider than its screen") << 2000.0 << 1920.0 << 1.0 << 2000;
        // A width of 0 stays 0 and is not raised to the first step.
        QTest::newRow("nothing shown yet") << 0.0 << 1920.0 << 1.0 << 0;
    }
    void pictureWidths() {
        QFETCH(double, shown);
        QFETCH(double, screen);
        QFETCH(double, ratio);
        QFETCH(int, width);
        QCOMPARE(heroPictureWidth(shown, screen, ratio), width);
    }

    void swipes_data() {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("swipe");
        // A positive velocity moves to the right and brings back the previous item; a negative one
        // brings the next.
        QTest::newRow("+250 right") << 250.0 << int(HeroSwipe::previous);
        QTest::newRow("-250 left") << -250.0 << int(HeroSwipe::next);
        QTest::newRow("150 too slow") << 150.0 << int(HeroSwipe::none);
        // The limit is strict: a speed of exactly 200 is still no swipe.
        QTest::newRow("-200 exactly") << -200.0 << int(HeroSwipe::none);
        // NaN compares false with everything, so it must end as no swipe rather than fall into one
        // of the directions.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << int(HeroSwipe::none);
    }
    void swipes() {
        QFETCH(double, velocity);
        QTEST(int(heroSwipeFor(velocity)), "swipe");
    }

    // --- the timed advance ---------------------------------------------------------------------
    void scrollingHoldsTheAdvanceUntilElevenSecondsAfterTheLastScroll() {
        // Locals are destroyed in reverse order, so the clock and the carousel outlive the advance
        // that works with them.
        TestClock clock;
        HeroCarouselNotifier carousel;
        carousel.setItems(items(5));
        HeroAutoAdvance advance(clock);
        advance.setCarousel(&carousel);
        advance.start();
        // 200 scrolls, 100 ms apart, fill 20 s. That is more than two periods of 8 s, yet the
        // index must not move.
        for (int t = 0; t < 20'000; t += 100) {
            advance.scrolled();
            clock.advance(100);
        }
        QCOMPARE(carousel.currentIndex(), 0);
        advance.scrolled();  // the last scroll, at 20 s
        // The first advance is due at 20 s + 11 s = 31 s, so one millisecond earlier item 0 is
        // still shown. After it the usual period applies again and the next step comes 8 s later.
        clock.advance(10'999);
        QCOMPARE(carousel.currentIndex(), 0);
        clock.advance(1);
        QCOMPARE(carousel.currentIndex(), 1);
        clock.advance(8000);
        QCOMPARE(carousel.currentIndex(), 2);
    }

    // Follows two lists through heroListChanged: the first arrives before the advance is started,
    // the second in the middle of a period.
    void aNewHeroListShowsItsFirstItemAndRestartsThePeriod() {
        TestClock clock;
        HeroCarouselNotifier carousel;
        HeroAutoAdvance advance(clock);
        advance.setCarousel(&carousel);
        advance.heroListChanged(items(5));
        // Handed over in a task of its own, not at once.
        QCOMPARE(carousel.count(), 0);
        // Runs the event loop until the handover has happened; the test clock is not moved for it.
        QTRY_COMPARE(carousel.count(), 5);
        advance.start();
        clock.advance(8000);
        clock.advance(8000);
        QCOMPARE(carousel.currentIndex(), 2);
        // Had the old period gone on, the new list would move on after another 4 s. Still showing
        // item 0 after 7999 ms proves that a full period began with the handover.
        clock.advance(4000);  // halfway to the next tick
        advance.heroListChanged(items(4, QStringLiteral("n")));
        QTRY_COMPARE(carousel.count(), 4);
        QCOMPARE(carousel.currentIndex(), 0);
        // The old list's first item also has index 0, so only the id shows that the new list is in
        // place.
        QCOMPARE(carousel.idAt(0), QStringLiteral("n0"));
        clock.advance(7999);
        QCOMPARE(carousel.currentIndex(), 0);
        clock.advance(1);
        QCOMPARE(carousel.currentIndex(), 1);
        // The same list again changes nothing; an empty one neither.
        advance.heroListChanged(items(4, QStringLiteral("n")));
        advance.heroListChanged({});
        // Gives a handover, if one was queued, the time to run. The index is 1 by now, so taking
        // the same list again would show as 0 and taking the empty one as a count of 0.
        QTest::qWait(10);
        QCOMPARE(carousel.currentIndex(), 1);
        QCOMPARE(carousel.count(), 4);
    }

    // The advance is never started here: swipes act on the carousel without the timer. From 0,
    // +250 wraps back to 2, and -250 wraps forward to 0 again.
    void swipesMoveTheCarousel() {
        TestClock clock;
        HeroCarouselNotifier carousel;
        carousel.setItems(items(3));
        HeroAutoAdvance advance(clock);
        advance.setCarousel(&carousel);
        advance.swipe(250);
        QCOMPARE(carousel.currentIndex(), 2);
        advance.swipe(-250);
        QCOMPARE(carousel.currentIndex(), 0);
        // Counting signals is stricter than comparing the index, since it would also notice a move
        // there and back.
        QSignalSpy spy(&carousel, &HeroCarouselNotifier::stateChanged);
        advance.swipe(150);
        advance.swipe(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(spy.count(), 0);
    }

    // --- the compact row -----------------------------------------------------------------------
    void compactRows_data() {
        // Slots without a compact form and unknown names both give "none", so an unexpected
        // setting leaves the row out instead of failing.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("row");
        QTest::newRow("none") << "none"
                              << "none";
        QTest::newRow("livetv") << "livetv"
                                << "none";
        QTest::newRow("activerecordings") << "activerecordings"
                                          << "none";
        // Two slots share one row: tiles and buttons both become the libraries.
        QTest::newRow("tiles") << "smalllibrarytiles"
                               << "libraries";
        QTest::newRow("buttons") << "librarybuttons"
                                 << "libraries";
        QTest::newRow("resume") << "resume"
                                << "resume";
        QTest::newRow("resumeaudio") << "resumeaudio"
                                     << "resumeAudio";
        QTest::newRow("latestmedia") << "latestmedia"
                                     << "latest";
        QTest::newRow("nextup") << "nextup"
                                << "nextUp";
        QTest::newRow("unknown") << "somethingelse"
                                 << "none";
    }
    void compactRows() {
        QFETCH(QString, slot);
        // The row is compared by its name, so a failure prints a readable word.
        QTEST(compactRowName(compactRowFor(slot)), "row");
    }

    void compactItemRowsShowOnlyWithItems_data() {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("libraries");
        QTest::addColumn<bool>("shown");
        // The resume row depends on its items alone: 3 libraries do not make it appear when
        // nothing is in progress.
        QTest::newRow("resume, none in progress") << "resume" << 0 << 3 << false;
        QTest::newRow("resume with episodes") << "resume" << 2 << 3 << true;
        QTest::newRow("latest, first library empty") << "latestmedia" << 0 << 3 << false;
        // The latest row needs both items and a library, so 4 items with no library keep it
        // hidden.
        QTest::newRow("latest without libraries") << "latestmedia" << 4 << 0 << false;
        QTest::newRow("latest with items") << "latestmedia" << 4 << 1 << true;
        // No row stays hidden whatever the counts are.
        QTest::newRow("none") << "none" << 5 << 5 << false;
    }
    void compactItemRowsShowOnlyWithItems() {
        QFETCH(QString, slot);
        QFETCH(int, items);
        QFETCH(int, libraries);
        QTEST(compactItemRowShown(compactRowFor(slot), items, libraries), "shown");
    }

    void libraryCardDelays_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delay");
        // Each card waits 120 ms longer than the one before: index 9 gives 9 × 120 = 1080. Index
        // 10 would give 1200 but is held at 1190, and so is index 11, which keeps late cards from
        // waiting ever longer.
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("second") << 1 << 120;
        QTest::newRow("tenth") << 9 << 1080;
        QTest::newRow("eleventh") << 10 << 1190;
        QTest::newRow("twelfth") << 11 << 1190;
    }
    void libraryCardDelays() {
        QFETCH(int, index);
        QTEST(libraryCardEntryDelayMs(index), "delay");
    }

    void bottomRowHeight() {
        // QCOMPARE allows for rounding between doubles, so the scaled height need not match to the
        // last bit.
        QCOMPARE(heroBottomRowHeight(1.0, false), 160.0);
        QCOMPARE(heroBottomRowHeight(1.3, true), 218.0);
    }

    // --- my media ------------------------------------------------------------------------------
    void myMediaList() {
        HomescreenConfigState config;
        // The order names c and a, but a is also excluded, and exclusion wins. b is not in the
        // order and follows the ordered ones, which gives c, b.
        config.orderedViews = {QStringLiteral("c"), QStringLiteral("a")};
        config.myMediaExcludes = {QStringLiteral("a")};
        QStringList ids;
        for (const auto& l :
             myMediaLibraryList({library("a"), library("b"), library("c")}, config)) {
            ids << l.id;
        }
        QCOMPARE(ids, (QStringList{"c", "b"}));
        // Excluding every library gives an empty list, although the order still names two of them.
        config.myMediaExcludes = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QVERIFY(myMediaLibraryList({library("a"), library("b"), library("c")}, config).isEmpty());
    }

    void newLibraries() {
        // The first argument holds the ids already known, the second the libraries present now.
        // The result is the ids found only in the second, wherever they stand in it.
        QCOMPARE(newLibraryIds({"a", "b"}, {library("a"), library("b")}), QStringList());
        QCOMPARE(newLibraryIds({"a", "b"}, {library("a"), library("n"), library("b")}),
                 QStringList{"n"});
        // With nothing known yet, each library counts as new.
        QCOMPARE(newLibraryIds({}, {library("a")}), QStringList{"a"});
    }

    void grid_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("cell");
        QTest::addColumn<double>("rowGap");
        QTest::addColumn<double>("columnGap");
        QTest::addColumn<double>("ratio");
        // The width decides the largest cell, both gaps and the cell's ratio together: 400 gives
        // cells of up to 190, 1820 cells of up to 318.5.
        QTest::newRow("phone") << 400.0 << 190.0 << 14.0 << 10.0 << 1.3;
        QTest::newRow("1820 wide") << 1820.0 << 318.5 << 28.6 << 20.8 << 1.38;
    }
    void grid() {
        QFETCH(double, width);
        QFETCH(double, cell);
        QFETCH(double, rowGap);
        QFETCH(double, columnGap);
        QFETCH(double, ratio);
        const MyMediaGrid g = myMediaGrid(width);
        // qFuzzyCompare is relative and suits these values because none of them is 0; values such
        // as 28.6 have no exact binary form.
        QVERIFY(qFuzzyCompare(g.maxCellWidth, cell));
        QVERIFY(qFuzzyCompare(g.rowSpacing, rowGap));
        QVERIFY(qFuzzyCompare(g.columnSpacing, columnGap));
        QVERIFY(qFuzzyCompare(g.aspectRatio, ratio));
        // Cells never grow past the largest width.
        const double available = width - 2 * g.sideMargin;
        QVERIFY(g.cellWidth(available) <= g.maxCellWidth + 1e-9);
    }

    void backAction() {
        // The choice is static and answers with the action's name, so it needs no view model
        // object.
        QCOMPARE(MyMediaViewModel::backAction(true), QStringLiteral("closeDrawer"));
        QCOMPARE(MyMediaViewModel::backAction(false), QStringLiteral("pop"));
    }

    // --- the action bar ------------------------------------------------------------------------
    void sortPill_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascending") << "Ascending"
                                   << "Name ↑";
        QTest::newRow("descending") << "Descending"
                                    << "Name ↓";
        // Only "Ascending" gives the upward arrow; an empty order falls back to descending.
        QTest::newRow("anything else") << ""
                                       << "Name ↓";
    }
    void sortPill() {
        QFETCH(QString, order);
        QTEST(sortPillText(QStringLiteral("Name"), order), "text");
    }

    void actionBarEntries_data() {
        // "all" switches all five actions together; single actions are not tried.
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("countOnMobile");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("desktop, no actions") << false << false << false << QStringList{"count"};
        // The count is always there on the desktop, but on mobile only when asked for. Without it
        // and without actions the bar has no entries.
        QTest::newRow("mobile, no actions") << true << false << false << QStringList{};
        QTest::newRow("mobile with count") << true << true << false << QStringList{"count"};
        QTest::newRow("desktop, every action")
            << false << false << true
            << QStringList{"count", "play", "shuffle", "sort", "filter", "more"};
        QTest::newRow("mobile, every action")
            << true << false << true << QStringList{"play", "shuffle", "sort", "filter", "more"};
    }
    void actionBarEntries() {
        QFETCH(bool, mobile);
        QFETCH(bool, countOnMobile);
        QFETCH(bool, all);
        // The leading :: picks the free function. Without it the name would mean this slot, which
        // takes no arguments.
        QTEST(::actionBarEntries(mobile, countOnMobile, ActionBarActions{all, all, all, all, all}),
              "entries");
    }

    // The desktop buttons keep their order on the TV focus travel, whatever else the page holds.
    void actionBarFocusOrder_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("order");
        // The numbers follow the order in which the entries are listed, starting at 1, so 0 is
        // free to mean "takes no focus".
        QTest::newRow("play") << "play" << 1;
        QTest::newRow("shuffle") << "shuffle" << 2;
        QTest::newRow("sort") << "sort" << 3;
        QTest::newRow("filter") << "filter" << 4;
        QTest::newRow("more") << "more" << 5;
        QTest::newRow("the count takes no focus") << "count" << 0;
    }
    void actionBarFocusOrder() {
        QFETCH(QString, entry);
        // Qualified with :: because the slot has the same name as the function it tests.
        QTEST(::actionBarFocusOrder(entry), "order");
    }

    // A player without an executable path is dropped, and the others keep their order.
    void chipsKeepPlayersWithAProgram() {
        auto player = [](const char* id, const char* name, const char* path) {
            ExternalPlayer p;
            p.id = QString::fromUtf8(id);
            p.name = QString::fromUtf8(name);
            p.executablePath = QString::fromUtf8(path);
            return p;
        };
        const ExternalPlayer a = player("1", "mpv", "/usr/bin/mpv");
        const ExternalPlayer b = player("2", "broken", "");
        const ExternalPlayer c = player("3", "vlc", "/usr/bin/vlc");
        const QList<ExternalPlayer> kept = launchableExternalPlayers({a, b, c});
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).name, QStringLiteral("mpv"));
        QCOMPARE(kept.at(1).name, QStringLiteral("vlc"));
        // When no player has a program the list is empty, without an entry left in its place.
        QVERIFY(launchableExternalPlayers({b}).isEmpty());
    }
};

// The moc include below is needed because a class with Q_OBJECT is declared in a source file; its
// name follows the file's, so the two are renamed together.
ZIRV_TEST_MAIN(TestHeroRules)
#include "tst_hero_rules.moc"
