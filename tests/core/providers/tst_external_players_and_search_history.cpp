/*
 * Checks the stored list of external players and the search history, both kept in one settings
 * config. Each test starts with a new SettingsFixture; it either writes raw text under the
 * settings key and builds a notifier over it, or changes the list through the notifier and reads
 * the key back. Signal spies count the changes, and a second notifier or load() shows what was
 * really stored. Both objects read the settings they are given, so text meant to be loaded must be
 * stored before a notifier is built.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/providers/core_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/external_player_list_notifier.h"
#include "core/settings/search_history_store.h"
#include "support/log_capture.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

// The arguments keep the type's own default, the quoted {url} placeholder, which is why that text
// turns up in the stored JSON below.
ExternalPlayer player(const QString& id, const QString& name, const QString& path = QString()) {
    ExternalPlayer p;
    p.id = id;
    p.name = name;
    p.executablePath = path;
    return p;
}

}  // namespace

class TestExternalPlayersAndSearchHistory : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;

    ZirvConfig& config() { return _settings->config(); }
    // Writes past the notifier, so that a test can store text which the notifier itself would not
    // produce.
    void storePlayersText(const QString& text) {
        config().setString(QStringLiteral("external_players"), text);
    }
    // A missing key reads as empty text here, so this helper cannot tell "never stored" from
    // "stored empty".
    QString storedPlayersText() {
        return config().getString(QStringLiteral("external_players")).value_or(QString());
    }

private Q_SLOTS:
    // emplace() destroys a fixture still held and builds a new one, so no test sees what another
    // one stored.
    void init() { _settings.emplace(); }
    void cleanup() { _settings.reset(); }

    // Both are the scope's, over its settings; a scope without them raises
    // the settings' state error.
    void theScopeBuildsThemOverItsSettings() {
        // No override is given for the config provider, so the two providers that depend on it
        // cannot be built.
        ProviderScope without;
        QVERIFY_THROWS_EXCEPTION(StateError, without.read(externalPlayerSettingsProvider));
        QVERIFY_THROWS_EXCEPTION(StateError, without.read(searchHistoryStoreProvider));

        storePlayersText(QStringLiteral("[{\"id\":\"a\",\"name\":\"A\"}]"));
        // The override hands the scope the fixture's own config, so what the test stores is what
        // the providers read, and what they save can be checked through config().
        ProviderScope scope({zirvConfigProvider.overrideWith(_settings->shared())});
        ExternalPlayerListNotifier& players = scope.read(externalPlayerSettingsProvider);
        // Equal addresses show that a second read returns the same notifier and does not build
        // another one over the same key.
        QCOMPARE(&scope.read(externalPlayerSettingsProvider), &players);
        QCOMPARE(players.state().size(), 1);
        scope.read(searchHistoryStoreProvider).save({"q"});
        QCOMPARE(config().getStringList(QStringLiteral("search_history")), QStringList{"q"});
    }

    void noKeyGivesEmptyListAndAddWritesOneObject() {
        ExternalPlayerListNotifier notifier(config());
        QVERIFY(notifier.state().isEmpty());
        // Attached after the load and before the change, so the count covers addPlayer() alone.
        QSignalSpy changed(&notifier, &ExternalPlayerListNotifier::stateChanged);
        notifier.addPlayer(player(QStringLiteral("custom_1"), QStringLiteral("mpv"),
                                  QStringLiteral("/usr/bin/mpv")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(notifier.state().size(), 1);
        // The comparison is on the exact text: member order, the absence of spaces and the escaped
        // quotes around {url} all belong to the stored form.
        QCOMPARE(storedPlayersText(),
                 QStringLiteral(
                     "[{\"id\":\"custom_1\",\"name\":\"mpv\","
                     "\"executablePath\":\"/usr/bin/mpv\",\"arguments\":\"\\\"{url}\\\"\"}]"));
        // A new notifier reads the same list back.
        ExternalPlayerListNotifier reloaded(config());
        QCOMPARE(reloaded.state(), notifier.state());
    }

    void missingOptionalMembersTakeDefaults() {
        // The first entry leaves both optional members out, the second has a null path; a missing
        // path and a null one are meant to end alike, as empty text.
        storePlayersText(
            QStringLiteral("[{\"id\":\"a\",\"name\":\"A\"},"
                           "{\"id\":\"b\",\"name\":\"B\",\"executablePath\":null,"
                           "\"arguments\":\"--fs {url}\"}]"));
        const auto players = ExternalPlayerListNotifier::load(config());
        QCOMPARE(players.size(), 2);
        QCOMPARE(players[0].executablePath, QString());
        QCOMPARE(players[0].arguments, QStringLiteral("\"{url}\""));
        // Five characters of {url} and the two quotes make 7, so the quotes are part of the
        // default value and not just of its JSON spelling.
        QCOMPARE(players[0].arguments.size(), 7);
        QCOMPARE(players[1].arguments, QStringLiteral("--fs {url}"));
    }

    void oneBadEntryDiscardsTheWholeList_data() {
        QTest::addColumn<QString>("stored");
        // A valid entry stands on either side of the bad one, so a loader that skipped the bad
        // entry, or stopped at it, would leave players behind and fail the test.
        QTest::newRow("missing name")
            << "[{\"id\":\"a\",\"name\":\"A\"},{\"id\":\"b\"},{\"id\":\"c\",\"name\":\"C\"}]";
        QTest::newRow("id not text") << "[{\"id\":1,\"name\":\"A\"}]";
        QTest::newRow("element not an object") << "[{\"id\":\"a\",\"name\":\"A\"},3]";
        QTest::newRow("invalid json") << "[{\"id\":";
        QTest::newRow("not an array") << "{\"id\":\"a\",\"name\":\"A\"}";
        QTest::newRow("arguments not text") << "[{\"id\":\"a\",\"name\":\"A\",\"arguments\":[1]}]";
    }
    void oneBadEntryDiscardsTheWholeList() {
        QFETCH(QString, stored);
        storePlayersText(stored);
        // The list is parsed while the notifier is constructed, so the capture has to be in place
        // first.
        LogCapture logs;
        ExternalPlayerListNotifier notifier(config());
        QVERIFY(notifier.state().isEmpty());
        const QStringList warnings = logs.linesContaining(QStringLiteral("解析外部播放器配置失败"));
        // One warning for the whole list, however many entries it has.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].contains(QStringLiteral("[Storage]")));
        // The stored text stays until the next change.
        QCOMPARE(storedPlayersText(), stored);
    }

    void removeDropsEveryPlayerOfTheId() {
        // The list becomes x, y, x. Removing x must take the first and the third entry and leave
        // "two", although the two are not neighbours.
        ExternalPlayerListNotifier notifier(config());
        notifier.addPlayer(player(QStringLiteral("x"), QStringLiteral("one")));
        notifier.addPlayer(player(QStringLiteral("y"), QStringLiteral("two")));
        notifier.addPlayer(player(QStringLiteral("x"), QStringLiteral("three")));
        notifier.removePlayer(QStringLiteral("x"));
        QCOMPARE(notifier.state().size(), 1);
        QCOMPARE(notifier.state()[0].name, QStringLiteral("two"));
        // Loading from the settings again shows that the removal was written and not just made in
        // memory.
        QCOMPARE(ExternalPlayerListNotifier::load(config()), notifier.state());
    }

    void updateReplacesTheFirstInPlace() {
        ExternalPlayerListNotifier notifier(config());
        notifier.addPlayer(player(QStringLiteral("a"), QStringLiteral("A")));
        notifier.addPlayer(player(QStringLiteral("b"), QStringLiteral("B")));
        // A second "a" may be added, as ids are not forced to be unique. The update then changes
        // index 0 and leaves "A2" at index 2 as it was.
        notifier.addPlayer(player(QStringLiteral("a"), QStringLiteral("A2")));
        notifier.updatePlayer(player(QStringLiteral("a"), QStringLiteral("new")));
        QCOMPARE(notifier.state()[0].name, QStringLiteral("new"));
        QCOMPARE(notifier.state()[1].name, QStringLiteral("B"));
        QCOMPARE(notifier.state()[2].name, QStringLiteral("A2"));
    }

    void updateOfUnknownIdStillRewritesTheSetting() {
        storePlayersText(QStringLiteral("[{\"id\":\"a\",\"name\":\"A\"}]"));
        ExternalPlayerListNotifier notifier(config());
        QSignalSpy changed(&notifier, &ExternalPlayerListNotifier::stateChanged);
        notifier.updatePlayer(player(QStringLiteral("zzz"), QStringLiteral("Z")));
        // No entry matched, so the list is the same and no change is signalled, even though the
        // setting is written.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(notifier.state().size(), 1);
        // Rewritten in the full four-member form.
        QCOMPARE(storedPlayersText(),
                 QStringLiteral("[{\"id\":\"a\",\"name\":\"A\",\"executablePath\":\"\","
                                "\"arguments\":\"\\\"{url}\\\"\"}]"));
    }

    void copyWithKeepsIdNameAndArguments() {
        ExternalPlayer p =
            player(QStringLiteral("id"), QStringLiteral("VLC"), QStringLiteral("/old"));
        p.arguments = QStringLiteral("--play-and-exit {url}");
        // copyWith() returns a new player in which the path alone differs; p itself still holds
        // "/old".
        const ExternalPlayer q = p.copyWith(QStringLiteral("/new/vlc"));
        QCOMPARE(q.id, p.id);
        QCOMPARE(q.name, p.name);
        QCOMPARE(q.arguments, p.arguments);
        QCOMPARE(q.executablePath, QStringLiteral("/new/vlc"));
    }

    void launchIsHandedOn() {
        ExternalPlayerListNotifier notifier(config());
        QString seenItem;
        std::optional<QString> seenSource;
        // The handler is called before launchPlayer() returns: it writes into locals by reference,
        // and they are compared right after the call.
        notifier.launchPlayer(
            player(QStringLiteral("a"), QStringLiteral("A")), QStringLiteral("item1"),
            [&](const ExternalPlayer& p, const QString& item,
                const std::optional<QString>& source) {
                // QCOMPARE returns from the lambda when it fails, so the two values below would
                // then stay unset.
                QCOMPARE(p.id, QStringLiteral("a"));
                seenItem = item;
                seenSource = source;
            },
            QStringLiteral("src9"));
        QCOMPARE(seenItem, QStringLiteral("item1"));
        QCOMPARE(seenSource, std::optional<QString>("src9"));
    }

    void searchHistory() {
        SearchHistoryStore history(config());
        QSignalSpy changes(&history, &SearchHistoryStore::termsChanged);
        // Reading a history that was never stored gives an empty list and no signal, since the
        // count after save() is still 1.
        QCOMPARE(history.get(), QStringList());
        history.save({"newest", "middle", "oldest"});
        // The file must hold the terms in the order given to save(); the store does not sort them.
        QVERIFY(_settings->onDisk()["search_history"] ==
                nlohmann::ordered_json::array({"newest", "middle", "oldest"}));
        QCOMPARE(history.get(), (QStringList{"newest", "middle", "oldest"}));
        QCOMPARE(history.property("terms").toStringList(),
                 (QStringList{"newest", "middle", "oldest"}));
        QCOMPARE(changes.count(), 1);
        // The key now holds one text that merely looks like a list. It is of the wrong kind, so
        // the history reads as empty and the text is not parsed.
        config().setString(QStringLiteral("search_history"), QStringLiteral("[\"a\"]"));
        QCOMPARE(history.get(), QStringList());
        // The write went through the config and not through save(), yet it is signalled: the store
        // follows its settings key whoever changes it.
        QCOMPARE(changes.count(), 2);
    }
};

ZIRV_TEST_MAIN(TestExternalPlayersAndSearchHistory)
#include "tst_external_players_and_search_history.moc"
