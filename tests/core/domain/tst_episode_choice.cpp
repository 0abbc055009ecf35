#include <QTest>

#include "core/domain/episode_choice.h"
#include "support/test_main.h"

using domain::Episode;

Q_DECLARE_METATYPE(QList<domain::Episode>)

namespace {

constexpr int64_t kMinute = 600'000'000;

// An episode of 40 minutes; `percent` of it watched (0: not started).
Episode episode(const QString& id, std::optional<int64_t> season, int64_t number,
                double percent = 0, bool played = false) {
    Episode e;
    e.id = id;
    e.name = QStringLiteral("Episode ") + id;
    e.seriesId = QStringLiteral("series-1");
    e.parentIndexNumber = season;
    e.indexNumber = number;
    e.runtime = 40;
    if (percent > 0) {
        e.playbackPositionTicks = int64_t(40 * kMinute * percent / 100);
    }
    e.played = played;
    return e;
}

}  // namespace

class TestEpisodeChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QTest::newRow("a missing season counts as 0: it comes first")
            << QList{episode("s1e1", 1, 1, 30), episode("special", std::nullopt, 5, 30)} << "s1e1";
        QTest::newRow("a position without a run time counts as not started")
            << QList{episode("e1", 1, 1, 0, true), episode("e2", 1, 2).copyWith([](Episode& e) {
                         e.runtime.reset();
                         e.playbackPositionTicks = 5 * kMinute;
                     })}
            << "e2";
    }
    void choosesTheEpisodeToContinue() {
        QFETCH(QList<Episode>, episodes);
        QFETCH(QString, expected);
        const QList<Episode> given = episodes;
        const std::optional<Episode> chosen = domain::selectLikelyEpisode(episodes);
        QVERIFY(chosen);
        QCOMPARE(chosen->id, expected);
        QCOMPARE(episodes, given);
    }

    void anEmptyListGivesNone() { QVERIFY(!domain::selectLikelyEpisode({})); }
};

ZIRV_TEST_MAIN(TestEpisodeChoice)
#include "tst_episode_choice.moc"
