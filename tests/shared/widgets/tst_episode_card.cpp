/*
 * Checks the plain functions that turn an episode, library counts or a scroll offset into what a
 * widget displays, then drives two objects, EpisodeCardFacts and LibraryStatsLine, through changes
 * of state. A slot ending in _data fills the table, and the slot of the same name without that
 * ending runs once per row, so a new case is usually a new row. The slots share no members, so
 * none depends on another having run. Only the stats line test waits on the event loop, because
 * its counts come from a coroutine.
 */
#include <QTest>
#include <chrono>

#include <QCoro/QCoroTimer>
#include <optional>

#include "core/domain/episode.h"
#include "core/domain/item_counts.h"
#include "core/providers/app_state_providers.h"
#include "core/utils/app_localizations.h"
#include "shared/ui/episode_labels.h"
#include "shared/widgets/episode_card_rules.h"
#include "shared/widgets/library_stats.h"
#include "shared/widgets/strip_scroll_state.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"
#include "support/test_main.h"

namespace {

using N = std::optional<qint64>;

// Fills only id, number, season and name. Position, run time and premiere date keep their
// defaults, and the slots that need them assign them afterwards. The season is optional so that a
// row can tell a missing season from season 0.
domain::Episode episode(qint64 index, N season, const QString& name) {
    domain::Episode e;
    e.id = QStringLiteral("ep");
    e.indexNumber = index;
    e.parentIndexNumber = season;
    e.name = name;
    return e;
}

}  // namespace

// The episode card's rules: the display title, the played share, the meta
// line and the playlist badges; the library counts line; the strip flags.
class TestEpisodeCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void displayTitle_data() {
        QTest::addColumn<QString>("locale");
        // An optional column keeps N() and N(0) apart: the first is displayed as S1, the second as
        // S0. With a plain number the specials of season 0 could not be told from an episode
        // without a season.
        QTest::addColumn<N>("season");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("season missing counts as 1") << "en" << N() << qint64(7) << "Finale"
                                                    << "S1:E7 · Finale";
        QTest::newRow("season 0 stays 0") << "en" << N(0) << qint64(2) << "Special"
                                          << "S0:E2 · Special";
        QTest::newRow("an empty name leaves no separator") << "en" << N(1) << qint64(7) << ""
                                                           << "S1:E7";
        QTest::newRow("Japanese uses the same form") << "ja" << N(2) << qint64(5) << "Rain"
                                                     << "S2:E5 · Rain";
        // A Chinese name that already carries its own 第…集 is returned untouched; with the prefix
        // added the number would appear twice, as in "第 3 集 · 第3集 重逢".
        QTest::newRow("Chinese: 第3集 alone") << "zh" << N(1) << qint64(3) << "第3集 重逢"
                                              << "第3集 重逢";
        QTest::newRow("Chinese: spaces do not matter") << "zh" << N(1) << qint64(3) << "第 3 集"
                                                       << "第 3 集";
        // The number in the name need not agree with the index: the index is 3 and the name says
        // 12, and still no "第 3 集" is put in front.
        QTest::newRow("Chinese: any number in the pattern")
            << "zh" << N(1) << qint64(3) << "第 12 集 别离"
            << "第 12 集 别离";
        // Without the pattern in the name the prefix is built from the index alone. Season 1 is
        // passed in but does not appear in the Chinese form, unlike the S1:E3 form of the other
        // languages.
        QTest::newRow("Chinese: another name") << "zh" << N(1) << qint64(3) << "重逢"
                                               << "第 3 集 · 重逢";
        QTest::newRow("Traditional Chinese counts as Chinese")
            << "zh_TW" << N(1) << qint64(3) << "重逢"
            << "第 3 集 · 重逢";
        QTest::newRow("Chinese: an empty name") << "zh" << N(1) << qint64(7) << ""
                                                << "第 7 集";
    }
    void displayTitle() {
        QFETCH(QString, locale);
        QFETCH(N, season);
        QFETCH(qint64, index);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const AppLocalizations texts(locale);
        // The locale reaches the rule only through the texts object, so the same episode can be
        // titled differently from one row to the next.
        QCOMPARE(episode_labels::buildEpisodeDisplayTitle(texts, episode(index, season, name)),
                 expected);
    }

    void playedShare_data() {
        QTest::addColumn<N>("position");
        QTest::addColumn<N>("runtime");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<double>("fraction");
        // Positions are in ticks and run times in minutes. One minute is 600,000,000 ticks, so a
        // tick is 100 ns, and 15 * minute against a run time of 30 gives 15 / 30 = 0.5.
        const qint64 minute = 600'000'000;
        QTest::newRow("half way") << N(15 * minute) << N(30) << true << 0.5;
        QTest::newRow("no run time: no progress") << N(15 * minute) << N() << false << 0.0;
        // A run time of 0 is treated like a missing one; otherwise the share would be a division
        // by zero.
        QTest::newRow("a run time of 0: no progress") << N(15 * minute) << N(0) << false << 0.0;
        QTest::newRow("no position") << N() << N(30) << false << 0.0;
        // 45 of 30 minutes would be 1.5. The fraction is held at 1.0 so that the line cannot grow
        // wider than the card.
        QTest::newRow("past the run time: a full line") << N(45 * minute) << N(30) << true << 1.0;
    }
    void playedShare() {
        QFETCH(N, position);
        QFETCH(N, runtime);
        QFETCH(bool, progress);
        QFETCH(double, fraction);
        domain::Episode e = episode(1, 1, "A");
        e.playbackPositionTicks = position;
        e.runtime = runtime;
        // The share is optional, and both helpers below must accept an empty one: it means no
        // progress line and a fraction of 0.0.
        const std::optional<double> share = episode_card::playedShare(e);
        QCOMPARE(episode_card::showsProgress(share), progress);
        QCOMPARE(episode_card::progressFraction(share), fraction);
    }

    void metaLine_data() {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<N>("runtime");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("runtimeText");
        QTest::addColumn<bool>("separator");
        // 95 minutes split into 60 + 35, hence "1h 35m". The 45 of the next row stays under an
        // hour and gets no hour part.
        QTest::newRow("both, with the separator") << true << N(95) << "Jan 5, 2024"
                                                  << "1h 35m" << true;
        // The separator needs a text on both sides, so losing either the date or the run time
        // turns it off.
        QTest::newRow("no date: the run time alone") << false << N(45) << ""
                                                     << "45m" << false;
        QTest::newRow("no run time: the date alone") << true << N() << "Jan 5, 2024"
                                                     << "" << false;
        QTest::newRow("neither") << false << N() << ""
                                 << "" << false;
    }
    void metaLine() {
        QFETCH(bool, dated);
        QFETCH(N, runtime);
        QFETCH(QString, date);
        QFETCH(QString, runtimeText);
        QFETCH(bool, separator);
        domain::Episode e = episode(1, 1, "A");
        // The date is set at 12 hours UTC, the middle of the day, which leaves room on both sides
        // before a time zone shift would change the expected "Jan 5, 2024".
        if (dated)
            e.premiereDate = ZirvDateTime::fromUtcFields(2024, 1, 5, 12);
        e.runtime = runtime;
        const episode_card::MetaLine line = episode_card::metaLineOf(e, QStringLiteral("en"));
        QCOMPARE(line.date, date);
        QCOMPARE(line.runtime, runtimeText);
        QCOMPARE(line.separator, separator);
    }

    void badges_data() {
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("played");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("favoriteBadge");
        QTest::addColumn<bool>("playedBadge");
        QTest::addColumn<bool>("gap");
        // Being the current entry hides the Played badge only. The next row is also current and
        // played, yet keeps its Favorited badge.
        QTest::newRow("played and current: no Played")
            << true << false << true << true << false << false << false;
        QTest::newRow("favourite and current: Favorited")
            << true << true << true << true << true << false << false;
        // The gap is the space between two badges, so it is true only when both are shown.
        QTest::newRow("both, not current: with the gap")
            << true << true << true << false << true << true << true;
        QTest::newRow("played, not current")
            << true << false << true << false << false << true << false;
        // Outside a playlist the first argument overrides the rest: favourite and played are both
        // true here and still give no badge.
        QTest::newRow("outside the playlist: none")
            << false << true << true << false << false << false << false;
    }
    void badges() {
        QFETCH(bool, playlist);
        QFETCH(bool, favorite);
        QFETCH(bool, played);
        QFETCH(bool, current);
        QFETCH(bool, favoriteBadge);
        QFETCH(bool, playedBadge);
        QFETCH(bool, gap);
        // The arguments are four bools in a row, so a swapped pair would compile without a
        // warning. The rows with unequal values are what would catch it.
        const episode_card::Badges b = episode_card::badgesOf(playlist, favorite, played, current);
        QCOMPARE(b.favorite, favoriteBadge);
        QCOMPARE(b.played, playedBadge);
        QCOMPARE(b.gap, gap);
    }

    // A playlist entry has no hover layer; the picture's address comes only
    // with an image tag.
    void cardFacts() {
        // Both constructor arguments are null, so the facts are computed here without the objects
        // a running app would pass, and the title comes out in the English form.
        EpisodeCardFacts facts(nullptr, nullptr);
        domain::Episode e = episode(7, std::nullopt, QStringLiteral("Finale"));
        facts.setEpisode(QVariant::fromValue(e));
        QCOMPARE(facts.displayTitle(), QStringLiteral("S1:E7 · Finale"));
        // Checked before the switch as well, so that the false after setPlaylistMode shows the
        // effect of the mode and not a value that was false from the start.
        QVERIFY(facts.hoverLayer());
        facts.setPlaylistMode(true);
        QVERIFY(!facts.hoverLayer());
        QCOMPARE(facts.imageUrl(), QString());
    }

    void statsLine_data() {
        QTest::addColumn<qint64>("movies");
        QTest::addColumn<qint64>("series");
        QTest::addColumn<qint64>("episodes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("series and episodes")
            << qint64(0) << qint64(12) << qint64(300) << "12 series · 300 episodes · 12 total";
        QTest::newRow("movies only") << qint64(5) << qint64(0) << qint64(0) << "5 movies · 5 total";
        // The total adds movies and series, 120 + 35 = 155. The 800 episodes are listed but not
        // added, since they already belong to the series.
        QTest::newRow("everything") << qint64(120) << qint64(35) << qint64(800)
                                    << "120 movies · 35 series · 800 episodes · 155 total";
        // Parts with a count of 0 are left out, and when nothing is left the total goes too, so
        // the line is empty instead of "0 total".
        QTest::newRow("all zero: an empty line") << qint64(0) << qint64(0) << qint64(0) << "";
    }
    void statsLine() {
        QFETCH(qint64, movies);
        QFETCH(qint64, series);
        QFETCH(qint64, episodes);
        QFETCH(QString, expected);
        domain::ItemCounts counts;
        counts.movieCount = movies;
        counts.seriesCount = series;
        counts.episodeCount = episodes;
        QCOMPARE(library_stats::statsLine(AppLocalizations::english(), counts), expected);
    }

    // The line follows the counts: nothing while they load, after a failure
    // and without counts; an all-zero count is an empty line that is shown
    // (its margins stay); a reload keeps the previous line until it ends.
    void theStatsLineFollowsTheCounts() {
        using Counts = std::optional<domain::ItemCounts>;
        // The builds' answers in turn: none, zeros, series, a failure.
        const QList<int> answers{0, 1, 2, 3};
        // The build function captures this counter and the answers by reference, so both are
        // declared before the slot and outlive it.
        int next = 0;
        auto slot = std::make_shared<FutureSlot<Counts>>(
            [&answers, &next](std::stop_token) -> QCoro::Task<Counts> {
                // The counter moves on before the coroutine can suspend, so each build takes its
                // own answer. A build past the end of the list would get 0, which means no counts.
                const int answer = answers.value(next++, 0);
                // Every build but the first takes a moment, as a request does.
                if (next > 1) {
                    // These 20 ms keep the later builds in the loading state long enough for the
                    // test to look at the line during a reload.
                    QCoro::Task<> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
                    co_await std::move(waiting);
                }
                if (answer == 3)
                    throw std::runtime_error("counts failed");
                // No counts and counts of zero are different answers: an empty optional hides the
                // line, while a default ItemCounts shows it empty.
                if (answer == 0)
                    co_return std::nullopt;
                domain::ItemCounts counts;
                if (answer == 2) {
                    counts.seriesCount = 12;
                    counts.episodeCount = 300;
                }
                co_return counts;
            });
        ScopeFixture fixture;
        std::unique_ptr<ProviderScope> scope =
            fixture.makeScope({itemCountsProvider.overrideWith(slot)});
        // The line takes a plain pointer to the scope. Locals are destroyed in reverse order, so
        // the line goes first, then the scope, then the fixture that made it.
        LibraryStatsLine line(scope.get(), nullptr);
        // Waiting for the load to end comes first, because the line is hidden while loading too,
        // and the next check would then pass without the answer having arrived.
        QTRY_VERIFY(!slot->isLoading());
        QVERIFY(!line.shown());  // no counts: nothing

        slot->invalidate();
        QTRY_VERIFY(line.shown());  // all zero: an empty line
        QCOMPARE(line.text(), QString());

        slot->invalidate();
        QTRY_COMPARE(line.text(), QStringLiteral("12 series · 300 episodes · 12 total"));

        slot->invalidate();
        // Read straight after invalidate, before the event loop turns again, so the 20 ms build
        // cannot have ended. The wait on the next line then covers its failure.
        QVERIFY(line.shown());       // reloading: the previous line stays
        QTRY_VERIFY(!line.shown());  // failed: nothing
    }

    void stripFlags_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maxOffset");
        // False here means that no flags are expected at all. The left and right columns of such a
        // row are not compared.
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::newRow("everything fits") << true << true << 0.0 << 0.0 << true << false << false;
        QTest::newRow("at the start") << true << true << 0.0 << 500.0 << true << false << true;
        // Left needs an offset above 0 and right an offset below the maximum: 200 of 500 gives
        // both, 0 of 500 only right and 500 of 500 only left.
        QTest::newRow("in the middle") << true << true << 200.0 << 500.0 << true << true << true;
        QTest::newRow("at the end") << true << true << 500.0 << 500.0 << true << true << false;
        QTest::newRow("not shown: no check")
            << false << true << 200.0 << 500.0 << false << false << false;
        QTest::newRow("not laid out: no check")
            << true << false << 200.0 << 500.0 << false << false << false;
    }
    void stripFlags() {
        QFETCH(bool, shown);
        QFETCH(bool, attached);
        QFETCH(double, offset);
        QFETCH(double, maxOffset);
        QFETCH(bool, checked);
        QFETCH(bool, left);
        QFETCH(bool, right);
        const auto flags = strip_scroll::flagsOf(shown, attached, offset, maxOffset);
        QCOMPARE(flags.has_value(), checked);
        // Rows without flags have nothing to dereference. The presence check above runs first, so
        // flags that are wrongly absent fail the row instead of skipping these comparisons.
        if (flags) {
            QCOMPARE(flags->canScrollLeft, left);
            QCOMPARE(flags->canScrollRight, right);
        }
    }
};

// The moc output is included after this line because a class with Q_OBJECT is defined in a .cpp;
// without it the meta-object code would be undefined when linking.
ZIRV_TEST_MAIN(TestEpisodeCard)
#include "tst_episode_card.moc"
