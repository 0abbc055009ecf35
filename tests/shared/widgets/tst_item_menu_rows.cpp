/*
 * Checks the row lists that mediaMenuRows and libraryMenuRows build, as plain data and without a
 * window. Most slots are table-driven: the function with the _data suffix fills named columns,
 * QTest runs the slot once per table row, and QFETCH reads the columns back by name. Row kinds are
 * joined into one string, so a single comparison covers both which rows exist and their order.
 * Other slots look into single rows for text, icon, tone, player index and autofocus. Inputs are
 * built inside each slot, so no state passes from one run to the next.
 */
#include <QTest>

#include "shared/widgets/item_menu_rows.h"
#include "support/test_main.h"

using item_menu::RowKind;

namespace {

// The name is derived from the id, so player("a", "/bin/a") is called "Player a", the text that
// playerRowsNameTheirPlayers expects on its row. An empty path makes a player that the menu has to
// leave out.
ExternalPlayer player(const QString& id, const QString& path) {
    ExternalPlayer p;
    p.id = id;
    p.name = QStringLiteral("Player ") + id;
    p.executablePath = path;
    return p;
}

// "play nextEpisode favorite" and so on: the kinds in order.
QString kinds(const QList<item_menu::MenuRow>& rows) {
    QStringList names;
    for (const item_menu::MenuRow& r : rows)
        names << item_menu::kindName(r.kind);
    // One space between names and none at the ends; the expected strings in the tables have to be
    // written the same way.
    return names.join(QLatin1Char(' '));
}

}  // namespace

// Which rows the item and library menus show, in their order.
class TestItemMenuRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mediaRows_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("seriesId");
        // The sign carries a second fact: 2 means two players with a path, -2 means two players
        // whose path is empty.
        QTest::addColumn<int>("players");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("expected");
        // Starts with a space so that it can be appended to the rows an ordinary user sees.
        const QString admin =
            QStringLiteral(" adminDivider refreshMetadata editMetadata editImages identify");
        QTest::newRow("a movie, no players, user")
            << "Movie" << false << 0 << false << "play favorite";
        QTest::newRow("a movie with a series id: no next episode")
            << "Movie" << true << 0 << false << "play favorite";
        QTest::newRow("an episode with a series id")
            << "Episode" << true << 0 << false << "play nextEpisode favorite";
        QTest::newRow("an episode without one")
            << "Episode" << false << 0 << false << "play favorite";
        // The series id and two players with paths are given on purpose: the rows are then missing
        // because of the type, not for want of data.
        QTest::newRow("a person: no play, players or next episode, administrator")
            << "Person" << true << 2 << true << QString("favorite" + admin);
        QTest::newRow("players with paths: heading, divider and one row each")
            << "Movie" << false << 2 << false
            << "play playersDivider playersHeading player player favorite";
        QTest::newRow("players whose paths are all empty: no heading, no divider")
            << "Movie" << false << -2 << false << "play favorite";
        QTest::newRow("an administrator ends with the block of four")
            << "Series" << false << 0 << true << QString("play favorite" + admin);
    }
    void mediaRows() {
        QFETCH(QString, type);
        QFETCH(bool, seriesId);
        QFETCH(int, players);
        QFETCH(bool, admin);
        QFETCH(QString, expected);
        item_menu::MediaMenuFacts facts;
        facts.itemType = type;
        facts.hasSeriesId = seriesId;
        facts.isAdmin = admin;
        // For -2 the loop runs twice, with i = 0 and 1, and the test players > 0 fails both times,
        // so both paths are empty.
        for (int i = 0; i < std::abs(players); ++i)
            facts.players << player(QString::number(i), players > 0 ? "/usr/bin/vlc" : "");
        QCOMPARE(kinds(item_menu::mediaMenuRows(facts)), expected);
    }

    // The players keep their configured order and their place in the list;
    // one without a path is left out.
    void playerRowsNameTheirPlayers() {
        item_menu::MediaMenuFacts facts;
        facts.itemType = QStringLiteral("Movie");
        // The player without a path stands in the middle, so that a position among the shown rows
        // differs from the index in the list: "c" is the second player shown but must carry index
        // 2.
        facts.players = {player("a", "/bin/a"), player("b", ""), player("c", "/bin/c")};
        const QList<item_menu::MenuRow> rows = item_menu::mediaMenuRows(facts);
        QList<std::pair<QString, int>> shown;
        for (const item_menu::MenuRow& r : rows) {
            if (r.kind == RowKind::player) {
                shown.append({r.text, r.playerIndex});
                QCOMPARE(r.icon, QStringLiteral("playCircleOutline"));
            }
        }
        // The extra parentheses keep the commas in the type and the braces from splitting the
        // macro's arguments.
        QCOMPARE(shown, (QList<std::pair<QString, int>>{{"Player a", 0}, {"Player c", 2}}));
        // Play is row 0 and the divider row 1, so the heading is row 2.
        QCOMPARE(rows.at(2).textKey, QStringLiteral("commonPlayWith"));
    }

    void favouriteRowFollowsTheMark_data() {
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tone");
        QTest::newRow("a favourite") << true << "actionRemoveFavorite"
                                     << "favorite"
                                     << "favoriteRed";
        QTest::newRow("not one") << false << "actionAddFavorite"
                                 << "favoriteBorder"
                                 << "secondary";
    }
    void favouriteRowFollowsTheMark() {
        QFETCH(bool, favorite);
        QFETCH(QString, key);
        QFETCH(QString, icon);
        QFETCH(QString, tone);
        item_menu::MediaMenuFacts facts;
        facts.itemType = QStringLiteral("Movie");
        facts.isFavorite = favorite;
        // The favourite row comes last only because isAdmin is left unset; for an administrator
        // the block of four would follow it.
        const item_menu::MenuRow row = item_menu::mediaMenuRows(facts).last();
        QCOMPARE(row.kind, RowKind::favorite);
        QCOMPARE(row.textKey, key);
        QCOMPARE(row.icon, icon);
        QCOMPARE(item_menu::toneName(row.tone), tone);
    }

    // In TV mode Play takes the focus; a person's menu has no row that does.
    void tvFocus_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("focused");
        QTest::newRow("movie, TV") << "Movie" << true << "play";
        QTest::newRow("movie, desktop") << "Movie" << false << "";
        QTest::newRow("person, TV") << "Person" << true << "";
    }
    void tvFocus() {
        QFETCH(QString, type);
        QFETCH(bool, tv);
        QFETCH(QString, focused);
        item_menu::MediaMenuFacts facts;
        facts.itemType = type;
        facts.tvMode = tv;
        // The administrator rows are included so that the check also covers them: none of them may
        // take the focus.
        facts.isAdmin = true;
        // Collects all rows that ask for the focus, so a second one would show up as "play
        // favorite" instead of passing unseen.
        QStringList withFocus;
        for (const item_menu::MenuRow& r : item_menu::mediaMenuRows(facts)) {
            if (r.autofocus)
                withFocus << item_menu::kindName(r.kind);
        }
        QCOMPARE(withFocus.join(QLatin1Char(' ')), focused);
    }

    void libraryRows_data() {
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open only") << false << false << "open";
        QTest::newRow("with shuffle") << true << false << "open shuffle";
        QTest::newRow("administrator")
            << true << true << "open shuffle adminDivider refreshMetadata editImages scanLibrary";
        QTest::newRow("administrator, no shuffle")
            << false << true << "open adminDivider refreshMetadata editImages scanLibrary";
    }
    void libraryRows() {
        QFETCH(bool, shuffle);
        QFETCH(bool, admin);
        QFETCH(QString, expected);
        const QList<item_menu::MenuRow> rows = item_menu::libraryMenuRows(shuffle, admin);
        QCOMPARE(kinds(rows), expected);
        // The library menu has no TV argument, and none of its rows may ask for the focus.
        for (const item_menu::MenuRow& r : rows)
            QVERIFY(!r.autofocus);
    }
};

// The class with Q_OBJECT is defined in a source file, so moc's output has to be included below
// it; without that its meta-object code would be missing at link time.
ZIRV_TEST_MAIN(TestItemMenuRows)
#include "tst_item_menu_rows.moc"
