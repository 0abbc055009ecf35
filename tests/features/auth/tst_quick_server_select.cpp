/*
 * Drives QuickServerSelectViewModel and the server_picker count rules against a SignInFixture that
 * is rebuilt for every test function and data row. Tests that need servers save them through the
 * fixture, refresh serverConfigsProvider in its scope, and only then build the view model over
 * that scope. Results are mostly read back through the card model's roles, as a view would read
 * them. Counts, saved edits and deletions can arrive after the call returns, so those checks poll
 * with the QTRY macros.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/layout_mode.h"
#include "core/providers/server_config_providers.h"
#include "core/utils/app_localizations.h"
#include "features/auth/quick_server_select_view_model.h"
#include "features/auth/server_picker_rules.h"
#include "support/fake_auth_routes.h"
#include "support/log_capture.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

// Keeps the row order, so a comparison with the result checks the order of the cards as well as
// the filtering.
QStringList shownIds(const ServerCardModel& cards) {
    QStringList ids;
    for (int row = 0; row < cards.rowCount(); ++row)
        ids << cards.data(cards.index(row), ServerCardModel::IdRole).toString();
    return ids;
}

// Rebuilds each entry from its kind, key and count, then words it with the same label function
// that theCountsBarEntries uses, so both tests compare English text. A field absent from the map
// becomes an empty string or 0, which shows up as a wrong label.
QStringList labelsOf(const QVariantList& entries) {
    QStringList labels;
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        labels << server_picker::label({map.value("kind").toString(), map.value("key").toString(),
                                        map.value("count").toLongLong()},
                                       AppLocalizations::english());
    }
    return labels;
}

}  // namespace

class TestQuickServerSelect : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    // Two saved servers: "a" a LAN address with a port, "b" a host name.
    void twoServers() {
        // Only "a" has a custom name and only "b" a server name, so the search rows cover both
        // sources of a name.
        domain::ServerConfig a =
            SignInFixture::entry("a", QStringLiteral("http://192.168.1.10:8096"));
        a.customName = QStringLiteral("Living Room");
        domain::ServerConfig b =
            SignInFixture::entry("b", QStringLiteral("https://office.example.com"));
        b.serverName = QStringLiteral("Office");
        _f->saveServers({a, b});
        _f->scope().read(serverConfigsProvider).refresh();
    }
    // The view model works over the fixture's scope, so it must go first. As a local of the test
    // it is destroyed on return, before cleanup() resets the fixture.
    std::unique_ptr<QuickServerSelectViewModel> picker() {
        return std::make_unique<QuickServerSelectViewModel>(_f->scope());
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() {
        _f.reset();
        // The layout mode belongs to the process, not to the fixture. Without this, the "tv" set
        // by tvModeHasNoEditOrDelete would carry over into later tests.
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    void theQueryMatchesNamesAndAddresses_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("the port") << "8096" << QStringList{"a"};
        // Trimmed, this query is empty, and an empty query filters nothing.
        QTest::newRow("spaces only") << "   " << QStringList{"a", "b"};
        QTest::newRow("a name, any case") << "OFFICE" << QStringList{"b"};
        QTest::newRow("a custom name") << " living " << QStringList{"a"};
        QTest::newRow("the scheme") << "https" << QStringList{"b"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void theQueryMatchesNamesAndAddresses() {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        twoServers();
        auto vm = picker();
        // Attached before the query changes, so that it checks the model's signals while the
        // filter adds or removes rows.
        QAbstractItemModelTester tester(vm->cards());
        vm->setShowSearch(true);
        vm->setSearchQuery(query);
        QCOMPARE(shownIds(*vm->cards()), shown);
        // Tells whether servers are saved, not whether cards are shown: it holds for "xyz" too,
        // where the list is empty.
        QVERIFY(vm->hasServers());
    }

    void closingTheSearchClearsIt() {
        twoServers();
        auto vm = picker();
        vm->toggleSearch();
        QVERIFY(vm->showSearch());
        vm->setSearchQuery(QStringLiteral("office"));
        QCOMPARE(shownIds(*vm->cards()), QStringList{"b"});
        vm->toggleSearch();
        QVERIFY(!vm->showSearch());
        QCOMPARE(vm->searchQuery(), QString());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(shownIds(*vm->cards()), (QStringList{"a", "b"}));
    }

    void aCardShowsTheAddressWithoutItsSchemeAndMarksTheCurrentServer() {
        twoServers();
        auto vm = picker();
        vm->setCurrentServerId(QStringLiteral("b"));
        const ServerCardModel& cards = *vm->cards();
        QCOMPARE(cards.data(cards.index(0), ServerCardModel::AddressRole).toString(),
                 QStringLiteral("192.168.1.10:8096"));
        QCOMPARE(cards.data(cards.index(1), ServerCardModel::AddressRole).toString(),
                 QStringLiteral("office.example.com"));
        QCOMPARE(cards.data(cards.index(0), ServerCardModel::DisplayNameRole).toString(),
                 QStringLiteral("Living Room"));
        QVERIFY(!cards.data(cards.index(0), ServerCardModel::IsCurrentRole).toBool());
        QVERIFY(cards.data(cards.index(1), ServerCardModel::IsCurrentRole).toBool());
        QVERIFY(vm->currentShown());
        vm->setSearchQuery(QStringLiteral("living"));
        // "b" is still the current server, but the filter leaves only "a", so its card is no
        // longer among those shown.
        QVERIFY(!vm->currentShown());
    }

    void theCountsBarEntries_data() {
        QTest::addColumn<qint64>("movies");
        QTest::addColumn<qint64>("series");
        QTest::addColumn<qint64>("episodes");
        QTest::addColumn<QStringList>("labels");
        // A zero count gets no entry, so series is missing. The total adds movies and series only:
        // 3 + 0 = 3, without the 10 episodes.
        QTest::newRow("3, 0, 10") << qint64(3) << qint64(0) << qint64(10)
                                  << QStringList{"3 movies", "10 episodes", "3 total"};
        QTest::newRow("all zero") << qint64(0) << qint64(0) << qint64(0) << QStringList{};
        // Movies and series add up to 0, so the total is left out as well.
        QTest::newRow("episodes only")
            << qint64(0) << qint64(0) << qint64(7) << QStringList{"7 episodes"};
        QTest::newRow("series") << qint64(0) << qint64(2) << qint64(0)
                                << QStringList{"2 series", "2 total"};
    }
    void theCountsBarEntries() {
        QFETCH(qint64, movies);
        QFETCH(qint64, series);
        QFETCH(qint64, episodes);
        QFETCH(QStringList, labels);
        QStringList shown;
        for (const auto& entry :
             server_picker::countEntries(domain::ItemCounts{movies, series, episodes, 0}))
            shown << server_picker::label(entry, AppLocalizations::english());
        QCOMPARE(shown, labels);
        // Counts that are not there at all give the same empty bar as counts of zero.
        QVERIFY(server_picker::countEntries(std::nullopt).isEmpty());
    }

    void aSignedInServerShowsItsCountsAndPictureWithoutAToken() {
        fake_routes::installUserSettings(_f->server);
        _f->saveServers({SignInFixture::entry("a", _f->server.origin()),
                         SignInFixture::entry("b", QStringLiteral("http://b.example"))});
        // Only "a" gets a sign-in; "b" stays without one for the checks at the end.
        _f->storeSignIn("a", "token-a", "user-a");
        _f->scope().read(serverConfigsProvider).refresh();
        auto vm = picker();
        const ServerCardModel& cards = *vm->cards();
        QTRY_VERIFY(
            !cards.data(cards.index(0), ServerCardModel::CountEntriesRole).toList().isEmpty());
        // The total is 3 + 2 = 5; the 40 episodes stay out of it.
        QCOMPARE(labelsOf(cards.data(cards.index(0), ServerCardModel::CountEntriesRole).toList()),
                 (QStringList{"3 movies", "2 series", "40 episodes", "5 total"}));
        // Comparing the whole URL proves that size and quality are its only query parameters, so
        // "token-a" is not in it.
        QCOMPARE(cards.data(cards.index(0), ServerCardModel::AvatarUrlRole).toString(),
                 _f->server.origin() +
                     QStringLiteral("/emby/Users/user-a/Images/Primary?maxWidth=200&quality=90"));
        // The server without a sign-in: the tile, no counts, and nobody asked.
        QCOMPARE(cards.data(cards.index(1), ServerCardModel::AvatarUrlRole).toString(), QString());
        QVERIFY(cards.data(cards.index(1), ServerCardModel::CountEntriesRole).toList().isEmpty());
        QCOMPARE(_f->server.requestsTo("/emby/Items/Counts").size(), 1);
    }

    void tvModeHasNoEditOrDelete() {
        auto vm = picker();
        QVERIFY(vm->canEdit());
        // The spy is in place before the mode changes, and exactly one signal is expected for the
        // one change.
        QSignalSpy changed(vm.get(), &QuickServerSelectViewModel::canEditChanged);
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(!vm->canEdit());
        QCOMPARE(changed.size(), 1);
    }

    void anEditOfSpacesIsRefusedAndAGoodOneSaved() {
        const QString elsewhere = SignInFixture::closedAddress();
        _f->saveServers({SignInFixture::entry("a", QStringLiteral("http://192.168.1.10:8096")),
                         SignInFixture::entry("b", elsewhere)});
        _f->scope().read(serverConfigsProvider).refresh();
        auto vm = picker();
        // The address is only spaces, so the edit is refused as a whole call: an empty string
        // comes back and the stored address stays.
        QCOMPARE(vm->saveEdit(QStringLiteral("a"), QStringLiteral("Den"), QStringLiteral("   ")),
                 QString());
        QCOMPARE(_f->scope().read(serverConfigsProvider).servers().first().url,
                 QStringLiteral("http://192.168.1.10:8096"));
        // Another entry's address is accepted: the duplicate rule is the adding's.
        LogCapture log;
        // Both fields are trimmed, and the trimmed name is what a successful save returns. The log
        // capture has to exist before this call to catch the line awaited below.
        QCOMPARE(vm->saveEdit(QStringLiteral("a"), QStringLiteral(" Den "),
                              QStringLiteral(" ") + elsewhere),
                 QStringLiteral("Den"));
        QTRY_COMPARE(_f->scope().read(serverConfigsProvider).servers().first().url, elsewhere);
        // The probe of the new address has had its answer.
        QTRY_VERIFY(!log.linesContaining(QStringLiteral("清除登录信息")).isEmpty());
    }

    void deletingAServerRemovesItsCard() {
        twoServers();
        auto vm = picker();
        vm->deleteServer(QStringLiteral("a"));
        QTRY_COMPARE(shownIds(*vm->cards()), QStringList{"b"});
    }

    void noServersAtAll() {
        // Nothing was saved, so the view model starts from the fixture's empty list.
        auto vm = picker();
        QVERIFY(!vm->hasServers());
        QCOMPARE(vm->cards()->count(), 0);
    }
};

ZIRV_TEST_MAIN(TestQuickServerSelect, zirv_test::Setup::PathsAndLogger)
#include "tst_quick_server_select.moc"
