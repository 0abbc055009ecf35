/*
 * Runs the search history through a table of steps on a real settings store and compares the list
 * shown, the list stored and the number of writes. A row's list is stored before the scope is
 * made, and its steps follow the first read at once, with no wait in between. A second scope on
 * the same settings then stands for the next start. The settings fixture lives for one row and
 * carries the list from the first scope to the second.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/search_history_notifier.h"
#include "core/utils/zirv_config.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

// The test seeds the list, counts writes and reads it back under this one key, so it must be the
// key that the notifier uses.
const QString kKey = QStringLiteral("search_history");

// Both ends are included: terms(2, 4) gives t2, t3, t4. A start above the end gives an empty list.
QStringList terms(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("t") + QString::number(i);
    return list;
}

}  // namespace

class TestSearchHistoryNotifier : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, so no row sees the list that an earlier
    // one stored.
    void init() { _settings.emplace(); }
    void cleanup() { _settings.reset(); }

    // Each row: the stored list, the steps ("add:x", "remove:x", "clear")
    // made right after the notifier is made, the list then shown and
    // stored, and how often "search_history" was written.
    void changes_data() {
        // The optional keeps "the key was never set" apart from "an empty list is stored".
        QTest::addColumn<std::optional<QStringList>>("stored");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("writes");

        QTest::newRow("an add while the stored list loads goes first")
            << std::optional<QStringList>({"Heat", "Alien"}) << QStringList{"add:Ronin"}
            << QStringList{"Ronin", "Heat", "Alien"} << 1;
        QTest::newRow("nothing stored")
            << std::optional<QStringList>() << QStringList{"add:Heat"} << QStringList{"Heat"} << 1;
        QTest::newRow("an existing term keeps its place")
            << std::optional<QStringList>({"a", "b", "Heat", "c"}) << QStringList{"add:Heat"}
            << QStringList{"a", "b", "Heat", "c"} << 0;
        QTest::newRow("the eleventh drops the oldest")
            << std::optional<QStringList>(terms(1, 10)) << QStringList{"add:new"}
            << (QStringList{"new"} + terms(1, 9)) << 1;
        QTest::newRow("letter case makes another term")
            << std::optional<QStringList>({"Drama"}) << QStringList{"add:drama"}
            << QStringList{"drama", "Drama"} << 1;
        QTest::newRow("spaces make another term")
            << std::optional<QStringList>({"Drama"}) << QStringList{"add:Drama "}
            << QStringList{"Drama ", "Drama"} << 1;
        QTest::newRow("a term of spaces")
            << std::optional<QStringList>({"a"}) << QStringList{"add:  "} << QStringList{"a"} << 0;
        QTest::newRow("remove") << std::optional<QStringList>({"a", "b", "c"})
                                << QStringList{"remove:b"} << QStringList{"a", "c"} << 1;
        QTest::newRow("remove of an unknown term")
            << std::optional<QStringList>({"a"}) << QStringList{"remove:b"} << QStringList{"a"}
            << 0;
        QTest::newRow("clear") << std::optional<QStringList>({"a", "b"}) << QStringList{"clear"}
                               << QStringList() << 1;
        // The stored list has 13 entries, t1 twice and then t2 to t12. Without the repeat 12 are
        // left, and the limit of ten leaves t1 to t10. Adding t2 changes nothing, as it is already
        // there, so the long list stays stored.
        QTest::newRow("a stored list of more than ten, some twice")
            << std::optional<QStringList>(QStringList{"t1", "t1"} + terms(2, 12))
            << QStringList{"add:t2"} << terms(1, 10) << 0;
    }
    void changes() {
        QFETCH(std::optional<QStringList>, stored);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(int, writes);
        ZirvConfig& config = _settings->config();
        if (stored)
            config.setStringList(kKey, *stored);
        ProviderScope scope({zirvConfigProvider.overrideWith(_settings->shared())});
        // The spy starts after the seeding above, so that write is not counted.
        QSignalSpy changed(&config, &ZirvConfig::changed);

        SearchHistoryNotifier& history = scope.read(searchHistoryProvider);
        for (const QString& step : steps) {
            // Takes everything after the first colon, spaces included: "add:  " gives a term of
            // two spaces, "clear" an empty one that is not used.
            const QString term = step.section(u':', 1);
            if (step.startsWith(QStringLiteral("add:")))
                history.add(term);
            else if (step.startsWith(QStringLiteral("remove:")))
                history.remove(term);
            else
                history.clear();
        }

        QCOMPARE(history.state(), expected);
        int written = 0;
        // The signal's first argument is the key; writes of other settings pass uncounted.
        for (const QList<QVariant>& args : changed)
            written += args.at(0).toString() == kKey ? 1 : 0;
        QCOMPARE(written, writes);
        // Without a write the stored list may rightly differ from the one shown, as in the row
        // with 13 stored entries, so it is compared only after a write.
        if (writes)
            QCOMPARE(config.getStringList(kKey), std::optional<QStringList>(expected));
        // The next start reads what was shown.
        ProviderScope next({zirvConfigProvider.overrideWith(_settings->shared())});
        QCOMPARE(next.read(searchHistoryProvider).state(), expected);
    }
};

ZIRV_TEST_MAIN(TestSearchHistoryNotifier)
#include "tst_search_history_notifier.moc"
