/*
 * Checks how far an episode counts as watched and which episode of a list a series continues with.
 * The rows expect a percentage taken from the position in ticks over the runtime in minutes, and
 * progress that ends at 95 %. They expect the choice to go by season, then number: the last
 * episode in progress, else the first unplayed one, else the first. Each slot ending in _data
 * fills a table, and the slot of the same name without that ending runs once per row. The input
 * lists come either from a compact text or from plain arguments.
 */
#include <QRegularExpression>
#include <QTest>

#include "core/domain/episode_choice.h"
#include "support/test_main.h"

using domain::Episode;

// Test data columns hold their values through Qt's metatype system, so the list type is declared
// to it here, at global scope and ahead of the addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(QList<domain::Episode>)

namespace {

// Positions are in ticks and runtimes in minutes, so this factor joins the two: 20 minutes are
// 12,000,000,000 ticks.
constexpr qint64 kTicksPerMinute = 600'000'000;

// "S2E3" an episode without user data; "S2E3*" marked played; "S2E3@40" at
// 40 % of a 40-minute runtime; "S2E3@40/0" the same position, no runtime.
// The id is the text before any mark ("S2E3").
QList<Episode> episodes(const QString& spec) {
    // The groups are season, number, played mark, percentage and "/0". The last is nested in the
    // "@" part, so "S2E3/0" doesn't match.
    static const QRegularExpression form(
        QStringLiteral(R"(^S(\d+)E(\d+)(\*)?(?:@([\d.]+)(/0)?)?$)"));
    QList<Episode> list;
    for (const QString& part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = form.match(part);
        // Aborting keeps a mistyped part from silently shortening the list, which could leave a
        // row passing for the wrong reason.
        if (!m.hasMatch())
            qFatal("bad episode spec %s", qPrintable(part));
        Episode e;
        e.id = QStringLiteral("S%1E%2").arg(m.captured(1), m.captured(2));
        e.seriesId = QStringLiteral("series");
        e.parentIndexNumber = m.captured(1).toLongLong();
        e.indexNumber = m.captured(2).toLongLong();
        e.played = !m.captured(3).isEmpty();
        e.runtime = 40;
        // The test is on the captured text, not its value: "@0" sets a position of 0, while no "@"
        // leaves the position unset. "@40" gives 0.4 * 40 minutes = 16 minutes, or 9,600,000,000
        // ticks.
        if (!m.captured(4).isEmpty())
            e.playbackPositionTicks = qint64(m.captured(4).toDouble() / 100 * 40 * kTicksPerMinute);
        // Runs after the position is worked out, so "@50/0" still has the ticks of 20 minutes and
        // lacks just the runtime.
        if (!m.captured(5).isEmpty())
            e.runtime.reset();
        list.append(e);
    }
    return list;
}

// An episode of 40 minutes, `percent` of it watched (0: not started), given
// as a list in any order.
Episode episode(const QString& id, std::optional<int64_t> season, int64_t number,
                double percent = 0, bool played = false) {
    // A percent of 0 leaves the position unset instead of storing 0. For 10 % the position is 4
    // minutes, 2,400,000,000 ticks.
    Episode e;
    e.id = id;
    e.name = QStringLiteral("Episode ") + id;
    e.seriesId = QStringLiteral("series-1");
    e.parentIndexNumber = season;
    e.indexNumber = number;
    e.runtime = 40;
    if (percent > 0) {
        e.playbackPositionTicks = int64_t(40 * kTicksPerMinute * percent / 100);
    }
    e.played = played;
    return e;
}

// Writes a run of specs for episodes(), both ends included: range(1, 1, 3, "*") gives "S1E1* S1E2*
// S1E3*".
QString range(int season, int from, int to, const char* mark) {
    QStringList parts;
    for (int e = from; e <= to; ++e)
        parts << QStringLiteral("S%1E%2%3").arg(season).arg(e).arg(QString::fromLatin1(mark));
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// The episode a series' play continues with, and the played percentage it
// and the detail sections judge an episode by.
class TestEpisodeChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void percentage_data() {
        QTest::addColumn<std::optional<qint64>>("position");
        QTest::addColumn<std::optional<qint64>>("runtime");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<bool>("inProgress");
        const qint64 m = kTicksPerMinute;
        using P = std::optional<qint64>;
        QTest::newRow("half of 40 min") << P(20 * m) << P(40) << 50.0 << true;
        // 949 * m / 10 is 94.9 minutes in whole ticks, with nothing lost in the division since m
        // is a multiple of 10. Together with the next row it fixes the limit: 95 itself is already
        // out of progress.
        QTest::newRow("94.9 %") << P(949 * m / 10) << P(100) << 94.9 << true;
        QTest::newRow("95 %: finished") << P(95 * m) << P(100) << 95.0 << false;
        QTest::newRow("position 0") << P(0) << P(40) << 0.0 << false;
        QTest::newRow("no position") << P() << P(40) << 0.0 << false;
        // Without a runtime there is nothing to divide by, so the percentage falls to 0 and the
        // episode is not in progress. A runtime of 0 is held to the same result.
        QTest::newRow("position, no runtime") << P(20 * m) << P() << 0.0 << false;
        QTest::newRow("position, runtime 0") << P(20 * m) << P(0) << 0.0 << false;
        // The server's own percentage is not what counts.
        QTest::newRow("past the runtime") << P(60 * m) << P(40) << 150.0 << false;
    }
    void percentage() {
        QFETCH(std::optional<qint64>, position);
        QFETCH(std::optional<qint64>, runtime);
        QFETCH(double, percentage);
        QFETCH(bool, inProgress);
        Episode e;
        e.playbackPositionTicks = position;
        e.runtime = runtime;
        // 30 equals none of the expected percentages, so a row fails if this field is returned in
        // place of the computed value.
        e.playedPercentage = 30;
        QCOMPARE(domain::episodePlayedPercentage(e), percentage);
        QCOMPARE(domain::isEpisodeInProgress(e), inProgress);
    }

    // Lists in the server's order; the choice is made in season, then
    // episode order.
    void selectLikelyEpisode_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("S1 played, S2E3 at 40 %")
            << range(1, 1, 10, "*") + " S2E1* S2E2* S2E3@40 S2E4"
            << "S2E3";
        // Both the higher percentage and the higher episode number belong to S1E10, so S2E3 wins
        // only if the season is compared first.
        QTest::newRow("S1E10 at 50 %, S2E3 at 40 %: the later one")
            << range(1, 1, 9, "*") + " S1E10@50 S2E1* S2E2* S2E3@40 S2E4"
            << "S2E3";
        QTest::newRow("S1E1-E5 played, S2 listed first")
            << range(2, 1, 3, "") + " " + range(1, 1, 5, "*") + " " + range(1, 6, 8, "") << "S1E6";
        // S1E2 at 95 % is past being in progress but has no played mark, so it still counts as
        // unplayed and comes ahead of S1E3.
        QTest::newRow("only 95 % and 0 %: the first unplayed") << "S1E3@0 S1E1* S1E2@95"
                                                               << "S1E2";
        QTest::newRow("all played: the first") << "S2E1* S1E2* S1E1*"
                                               << "S1E1";
        QTest::newRow("a position without runtime is not in progress") << "S1E3@50/0 S1E2* S1E1"
                                                                       << "S1E1";
        QTest::newRow("in progress beats unplayed") << "S1E1 S1E2@10 S1E3"
                                                    << "S1E2";
    }
    void selectLikelyEpisode() {
        QFETCH(QString, list);
        QFETCH(QString, chosen);
        const QList<Episode> given = episodes(list);
        const std::optional<Episode> picked = domain::selectLikelyEpisode(given);
        // QVERIFY leaves the function when the optional is empty, so the next line reads an id
        // only from a value that exists.
        QVERIFY(picked);
        QCOMPARE(picked->id, chosen);
    }

    void choosesTheEpisodeToContinue_data() {
        QTest::addColumn<QList<Episode>>("episodes");
        QTest::addColumn<QString>("expected");
        // Given out of order, as a server may.
        QTest::newRow("the last started one: 6 at 10 % after 4 at 50 %")
            << QList{episode("e6", 1, 6, 10),      episode("e1", 1, 1, 0, true),
                     episode("e4", 1, 4, 50),      episode("e2", 1, 2, 0, true),
                     episode("e3", 1, 3, 0, true), episode("e5", 1, 5)}
            << "e6";
        QTest::newRow("none started: the first unplayed")
            << QList{episode("e3", 1, 3), episode("e1", 1, 1, 0, true), episode("e2", 1, 2)}
            << "e2";
        QTest::newRow("all played: the first")
            << QList{episode("e2", 1, 2, 0, true), episode("e1", 1, 1, 0, true)} << "e1";
        QTest::newRow("95 % counts as finished")
            << QList{episode("e1", 1, 1, 95), episode("e2", 1, 2)} << "e1";
        QTest::newRow("S2E1 at 20 % is later than S1E3 at 50 %")
            << QList{episode("s2e1", 2, 1, 20), episode("s1e3", 1, 3, 50),
                     episode("s1e1", 1, 1, 0, true)}
            << "s2e1";
        // Both are at 30 %, so order decides. The episode without a season sorts as season 0, and
        // the last one started is therefore s1e1, although its number 1 is below 5.
        QTest::newRow("a missing season counts as 0: it comes first")
            << QList{episode("s1e1", 1, 1, 30), episode("special", std::nullopt, 5, 30)} << "s1e1";
        QTest::newRow("a position without a run time counts as not started")
            << QList{episode("e1", 1, 1, 0, true), episode("e2", 1, 2).copyWith([](Episode& e) {
                         e.runtime.reset();
                         e.playbackPositionTicks = 5 * kTicksPerMinute;
                     })}
            << "e2";
    }
    void choosesTheEpisodeToContinue() {
        QFETCH(QList<Episode>, episodes);
        QFETCH(QString, expected);
        // Kept from before the call, so the final comparison shows that choosing leaves the
        // caller's list in its given order.
        const QList<Episode> given = episodes;
        const std::optional<Episode> chosen = domain::selectLikelyEpisode(episodes);
        QVERIFY(chosen);
        QCOMPARE(chosen->id, expected);
        QCOMPARE(episodes, given);
    }

    void noEpisodesNoChoice() { QVERIFY(!domain::selectLikelyEpisode({})); }
};

ZIRV_TEST_MAIN(TestEpisodeChoice)
#include "tst_episode_choice.moc"
