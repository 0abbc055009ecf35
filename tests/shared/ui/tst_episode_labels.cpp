/*
 * Checks the label built from an optional season, an optional episode and a name in a given
 * locale. Qt Test runs the test function once per row of its data function, and each row carries
 * its own locale and expected text. The rows vary one thing at a time: which numbers are present,
 * then what kind of name comes with them.
 */
#include <QTest>

#include "core/utils/app_localizations.h"
#include "shared/ui/episode_labels.h"
#include "support/test_main.h"

// The forms of an episode's label, one table for all of them.
class TestEpisodeLabels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seasonEpisodeName_data() {
        QTest::addColumn<QString>("locale");
        // The column type must be the same as the one QFETCH names below, as Qt Test compares the
        // two when it fetches. An empty optional stands for an absent number, so no integer has to
        // be reserved for that.
        QTest::addColumn<std::optional<qint64>>("season");
        QTest::addColumn<std::optional<qint64>>("episode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        using N = std::optional<qint64>;
        QTest::newRow("both numbers and a name") << "en" << N(1) << N(3) << "Pilot"
                                                 << "S1:E3 - Pilot";
        QTest::newRow("the same form in Chinese") << "zh" << N(1) << N(3) << "Pilot"
                                                  << "S1:E3 - Pilot";
        QTest::newRow("a name of digits only is dropped") << "en" << N(1) << N(3) << "3"
                                                          << "S1:E3";
        // The first character decides here: "第5集" is dropped although it isn't all digits, and the
        // locale is English.
        QTest::newRow("a name beginning with 第 is dropped") << "en" << N(2) << N(5) << "第5集"
                                                             << "S2:E5";
        QTest::newRow("only the episode number") << "en" << N() << N(4) << "Four"
                                                 << "Episode 4 - Four";
        // With an empty name the " - " separator goes too, leaving the number form alone.
        QTest::newRow("only the episode number, Japanese") << "ja" << N() << N(4) << ""
                                                           << "第4話";
        QTest::newRow("only the season number: the name alone") << "en" << N(1) << N() << "Special"
                                                                << "Special";
        QTest::newRow("neither number nor name: nothing") << "en" << N() << N() << ""
                                                          << "";
        QTest::newRow("a digits-only name alone: nothing") << "en" << N() << N() << "12"
                                                           << "";
        // Only names made wholly of digits are dropped; "24 Hours" starts with digits and is kept.
        QTest::newRow("a name with digits and letters stays") << "en" << N(1) << N(1) << "24 Hours"
                                                              << "S1:E1 - 24 Hours";
    }
    void seasonEpisodeName() {
        QFETCH(QString, locale);
        QFETCH(std::optional<qint64>, season);
        QFETCH(std::optional<qint64>, episode);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const AppLocalizations texts(locale);
        QCOMPARE(episode_labels::seasonEpisodeName(texts, season, episode, name), expected);
    }
};

ZIRV_TEST_MAIN(TestEpisodeLabels)
#include "tst_episode_labels.moc"
