/*
 * Pins down the frame's decision rules by calling them as plain functions and comparing results,
 * with no view loaded here. Most tests are a pair: a slot ending in _data fills a table, then Qt
 * Test runs the slot of the same name once per row, and QFETCH picks up each column by name and
 * type. The inputs are a theme name, layout flags, depths, a route or a width, and the outputs are
 * colours, names, lists, an index or timings. The one shared state written here is the layout mode
 * in ResponsiveUtils, which the transition test sets and cleanup() puts back to "auto".
 */
#include <QTest>

#include "core/providers/app_theme_flags.h"
#include "features/frame/frame_rules.h"
#include "shared/ui/page_transitions.h"
#include "shared/ui/responsive_utils.h"
#include "support/test_main.h"

namespace {

// Lets the tables carry a theme as a plain name; the flags are looked up only when a row runs.
ThemeFlagValues themeOf(const QString& name) {
    return ThemeFlagValues::forTheme(name);
}

// QColor keeps alpha in 16 bits and compares it exactly, so 0.7 has to be set through setAlphaF.
// Written as 0xB3 it would expand to 46003, while 0.7 gives about 45875, and the two colours would
// compare unequal.
QColor white(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}

}  // namespace

class TestFrameRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The values streamed into a row must follow the order and types of the addColumn calls, here
    // theme, transparent, icon, title. The flag affects the icon alone, since the title rule is
    // not given it.
    void headerColours_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QColor>("icon");
        QTest::addColumn<QColor>("title");
        QTest::newRow("dark") << "dark" << false << white(0.7) << QColor::fromRgba(0xFFE2E2E2);
        QTest::newRow("light") << "light" << false << QColor::fromRgba(0xFF666666)
                               << QColor::fromRgba(0xFF424242);
        // fromRgba reads alpha from the top byte: 0x99 is 153/255, or 60 % black for the icon, and
        // 0xDE is 222/255, about 87 % for the title. With fromRgb both would lose their alpha and
        // turn opaque.
        QTest::newRow("appletv") << "appletv" << false << QColor::fromRgba(0x99000000)
                                 << QColor::fromRgba(0xDE000000);
        // Same theme as the "light" row with only the flag changed: the icon goes from grey to 70
        // % white, while the title keeps 0xFF424242.
        QTest::newRow("light, over dark content")
            << "light" << true << white(0.7) << QColor::fromRgba(0xFF424242);
        // A wallpaper theme is expected to give the same pair as "dark".
        QTest::newRow("wallpaper")
            << "blueradiance" << false << white(0.7) << QColor::fromRgba(0xFFE2E2E2);
    }
    void headerColours() {
        QFETCH(QString, theme);
        QFETCH(bool, transparent);
        QFETCH(QColor, icon);
        QFETCH(QColor, title);
        QCOMPARE(frame::headerIconColor(themeOf(theme), transparent), icon);
        QCOMPARE(frame::headerTitleColor(themeOf(theme)), title);
    }

    // The hover column holds for a title bar that is not over dark content. The other case has a
    // single answer for all rows, so it is a constant in the test body instead of a column.
    void drawerAndWindowColours_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("hover");
        QTest::newRow("dark") << "dark" << QColor::fromRgba(0xFF1E1E1E)
                              << QColor::fromRgba(0xFF272727);
        QTest::newRow("light") << "light" << QColor::fromRgba(0xFFF0F0F0)
                               << QColor::fromRgba(0xFFEEEEEE);
        QTest::newRow("appletv") << "appletv" << QColor::fromRgba(0xFFEFF0EF)
                                 << QColor::fromRgba(0x80FFFFFF);
    }
    void drawerAndWindowColours() {
        QFETCH(QString, theme);
        QFETCH(QColor, background);
        QFETCH(QColor, hover);
        QCOMPARE(frame::drawerBackground(themeOf(theme)), background);
        QCOMPARE(frame::titleBarHoverColor(themeOf(theme), false), hover);
        // Over dark content every theme hovers alike.
        QCOMPARE(frame::titleBarHoverColor(themeOf(theme), true), QColor::fromRgba(0xFF272727));
    }

    // The fill and line passed in are arbitrary colours that differ from the glass ones, so a
    // result shows which source was used. For "appletv" both arguments are ignored in favour of
    // half-transparent white and a faint black line; "dark" and "light" must hand back the
    // argument unchanged.
    void bottomNavigationOnFrostedGlass() {
        const QColor themeFill = QColor::fromRgba(0xFF101010);
        const QColor themeLine = QColor::fromRgba(0xFF303030);
        QCOMPARE(frame::bottomNavBackground(themeOf("appletv"), themeFill),
                 QColor::fromRgba(0x80FFFFFF));
        QCOMPARE(frame::bottomNavBorder(themeOf("appletv"), themeLine),
                 QColor::fromRgba(0x26000000));
        QCOMPARE(frame::bottomNavBackground(themeOf("dark"), themeFill), themeFill);
        QCOMPARE(frame::bottomNavBorder(themeOf("light"), themeLine), themeLine);
    }

    // A page pushed directly over the first route shows no back button; one
    // level deeper, or an in-page drill-down, does.
    void backButtonDepthRule_data() {
        // The rows amount to: allowed, and either a route depth above 2 or a local depth above 0.
        // Route depth counts the first route as 1, so a page directly over it has depth 2.
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("routeDepth");
        QTest::addColumn<int>("localDepth");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first route") << true << 1 << 0 << false;
        QTest::newRow("route depth 2") << true << 2 << 0 << false;
        QTest::newRow("route depth 3") << true << 3 << 0 << true;
        QTest::newRow("local depth 1") << true << 1 << 1 << true;
        // Depth 2 alone gives no button, so here the single local level is what turns it on.
        QTest::newRow("local depth 1 over depth 2") << true << 2 << 1 << true;
        // Both depths would ask for the button, yet a page that does not allow one wins over them.
        QTest::newRow("not allowed") << false << 3 << 1 << false;
    }
    void backButtonDepthRule() {
        QFETCH(bool, allowed);
        QFETCH(int, routeDepth);
        QFETCH(int, localDepth);
        QFETCH(bool, shown);
        QCOMPARE(frame::showsBackButton(allowed, routeDepth, localDepth), shown);
    }

    // A header transparent at the page's start takes the page colour, behind
    // the title bar too, once the body has scrolled; any other has its own.
    void theHeadersFill_data() {
        // The rows follow an order of checks. The mobile shell gives "none" whatever else is set.
        // Otherwise an extended body, a transparent header or backdrops give "none" at the start
        // and "band" once scrolled. With none of the three the fill is "own", scrolled or not.
        QTest::addColumn<bool>("mobileShell");
        QTest::addColumn<bool>("extendBody");
        QTest::addColumn<bool>("transparentHeader");
        QTest::addColumn<bool>("backdrops");
        QTest::addColumn<bool>("bodyScrolled");
        QTest::addColumn<QString>("fill");
        QTest::newRow("standard") << false << false << false << false << false << "own";
        QTest::newRow("standard, backdrops") << false << false << false << true << false << "none";
        QTest::newRow("standard, transparent header")
            << false << false << true << false << false << "none";
        // Scrolling alone must not change a header that has its own fill; compare the next row,
        // where the transparent header turns the same scroll into "band".
        QTest::newRow("standard, scrolled") << false << false << false << false << true << "own";
        QTest::newRow("standard, transparent header, scrolled")
            << false << false << true << false << true << "band";
        QTest::newRow("standard, backdrops, scrolled")
            << false << false << false << true << true << "band";
        QTest::newRow("extended body at the top")
            << false << true << false << true << false << "none";
        QTest::newRow("extended body scrolled under it")
            << false << true << false << true << true << "band";
        // Shows that the extended body is enough for the band by itself, without backdrops or a
        // transparent header.
        QTest::newRow("extended body scrolled, no backdrops")
            << false << true << false << false << true << "band";
        QTest::newRow("mobile shell") << true << false << false << false << false << "none";
        QTest::newRow("mobile shell, scrolled") << true << false << false << false << true << "none";
    }
    void theHeadersFill() {
        QFETCH(bool, mobileShell);
        QFETCH(bool, extendBody);
        QFETCH(bool, transparentHeader);
        QFETCH(bool, backdrops);
        QFETCH(bool, bodyScrolled);
        QFETCH(QString, fill);
        QCOMPARE(frame::headerFill(mobileShell, extendBody, transparentHeader, backdrops,
                                   bodyScrolled),
                 fill);
    }

    // Priority is back, then home, then menu; each row removes the leading candidate so that the
    // next one has to win.
    void tvAutofocusGoesToTheFirstShownButton_data() {
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("target");
        QTest::newRow("all") << true << true << true << "back";
        QTest::newRow("no back") << false << true << true << "home";
        QTest::newRow("menu only") << false << false << true << "menu";
        QTest::newRow("none") << false << false << false << "";
    }
    void tvAutofocusGoesToTheFirstShownButton() {
        QFETCH(bool, back);
        QFETCH(bool, home);
        QFETCH(bool, menu);
        QFETCH(QString, target);
        QCOMPARE(frame::tvAutofocusTarget(back, home, menu), target);
    }

    // The list is compared with its order, so moving an item fails as surely as dropping one.
    // Search needs both showSearch and hasSearch; the playOnDevice and avatar items stand in every
    // row.
    void headerRightSection_data() {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("showSearch");
        QTest::addColumn<bool>("hasSearch");
        QTest::addColumn<bool>("hasSettings");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("desktop, all")
            << false << true << true << true
            << QStringList{"playOnDevice", "search", "avatar", "settings", "fullscreen"};
        QTest::newRow("desktop, search hidden")
            << false << false << true << true
            << QStringList{"playOnDevice", "avatar", "settings", "fullscreen"};
        // showSearch is true here, but without a search action the item still stays out; settings
        // goes for want of its own action.
        QTest::newRow("desktop, no actions") << false << true << false << false
                                             << QStringList{"playOnDevice", "avatar", "fullscreen"};
        // TV mode puts the clock first and leaves out settings and fullscreen, even though
        // hasSettings is true.
        QTest::newRow("tv") << true << true << true << true
                            << QStringList{"clock", "playOnDevice", "search", "avatar"};
    }
    void headerRightSection() {
        QFETCH(bool, tv);
        QFETCH(bool, showSearch);
        QFETCH(bool, hasSearch);
        QFETCH(bool, hasSettings);
        QFETCH(QStringList, items);
        QCOMPARE(frame::headerRightSection(tv, showSearch, hasSearch, hasSettings), items);
    }

    // Settings stand third in TV mode, last otherwise.
    void drawerEntryOrder() {
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(frame::drawerEntries(true), (QStringList{"home", "search", "settings", "media"}));
        QCOMPARE(frame::drawerEntries(false), (QStringList{"home", "search", "media", "settings"}));
    }

    // Matching ignores case, as "TvShows" and "BoxSets" show, and a type without an icon of its
    // own, such as "mixed", falls back to "video_library".
    void libraryIcons_data() {
        QTest::addColumn<QString>("collectionType");
        QTest::addColumn<QString>("icon");
        QTest::newRow("movies") << "movies"
                                << "movie";
        QTest::newRow("TvShows, any case") << "TvShows"
                                           << "tv";
        QTest::newRow("music") << "music"
                               << "music_note";
        QTest::newRow("books") << "books"
                               << "book";
        QTest::newRow("photos") << "photos"
                                << "photo";
        QTest::newRow("games") << "games"
                               << "games";
        QTest::newRow("playlists") << "playlists"
                                   << "playlist_play";
        QTest::newRow("boxsets") << "BoxSets"
                                 << "collections_bookmark";
        QTest::newRow("folders") << "folders"
                                 << "folder";
        QTest::newRow("mixed") << "mixed"
                               << "video_library";
        QTest::newRow("empty") << ""
                               << "video_library";
    }
    void libraryIcons() {
        QFETCH(QString, collectionType);
        QFETCH(QString, icon);
        QCOMPARE(frame::libraryIcon(collectionType), icon);
    }

    void clockText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("seven past midnight") << QTime(0, 7) << "00:07";
        // Seconds are cut off, not rounded: 13:45:59 stays "13:45". Hours run to 23 and are padded
        // to two digits, as in "00:07".
        QTest::newRow("afternoon") << QTime(13, 45, 59) << "13:45";
        QTest::newRow("last minute") << QTime(23, 59) << "23:59";
    }
    void clockText() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(frame::clockText(time), text);
    }

    void avatars() {
        // A missing address stays empty instead of becoming a bare "&t=42", so a caller can still
        // tell that there is no picture.
        QCOMPARE(frame::avatarAddress(QString(), 42), QString());
        // The number is joined with "&" because the address already carries a query; a different
        // number gives a different address for the same picture.
        QCOMPARE(frame::avatarAddress(
                     QStringLiteral("http://h/Users/u/Images/Primary?maxWidth=200"), 42),
                 QStringLiteral("http://h/Users/u/Images/Primary?maxWidth=200&t=42"));
        // Without a name the initial is a question mark; otherwise it is the first letter in upper
        // case.
        QCOMPARE(frame::initialOf(QString()), QStringLiteral("?"));
        QCOMPARE(frame::initialOf(QStringLiteral("ben")), QStringLiteral("B"));
    }

    void navigationIndex_data() {
        QTest::addColumn<bool>("mobileMode");
        QTest::addColumn<int>("mobilePage");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("index");
        // In mobile mode the page decides and the route is ignored: page 2 wins over "home".
        QTest::newRow("mobile page") << true << 2 << "home" << 2;
        // Outside mobile mode it is the reverse: the leftover page 2 must not count, and "search"
        // gives 1.
        QTest::newRow("search route") << false << 2 << "search" << 1;
        QTest::newRow("settings route") << false << 0 << "settings" << 2;
        // A route that is neither search nor settings falls back to index 0, even with page 1
        // still set.
        QTest::newRow("detail route") << false << 1 << "detail" << 0;
        QTest::newRow("no route") << false << 1 << "" << 0;
    }
    void navigationIndex() {
        QFETCH(bool, mobileMode);
        QFETCH(int, mobilePage);
        QFETCH(QString, route);
        QFETCH(int, index);
        QCOMPARE(frame::navigationIndex(mobileMode, mobilePage, route), index);
    }

    // The four routes' times; the player entry slides below 600 px and
    // fades and zooms from 600 on.
    void cleanup() { ResponsiveUtils::setLayoutMode(QStringLiteral("auto")); }

    // The route travels through the table as an int and is cast back in the test. Each row also
    // names a layout mode, to show that the player entry's motion depends on the given width
    // alone.
    void pageTransitions_data() {
        QTest::addColumn<int>("route");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("back");
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<QString>("motion");
        QTest::addColumn<QString>("layoutMode");
        QTest::newRow("shared axis")
            << int(PageTransitions::SharedAxis) << 1280.0 << 300 << 300 << true << "sharedAxis"
            << "auto";
        QTest::newRow("fade through")
            << int(PageTransitions::FadeThrough) << 400.0 << 300 << 300 << true << "fadeThrough"
            << "auto";
        // At 400 px this route still fades and zooms; the 600 px limit belongs to the player
        // entry. It is also the one row whose way back is shorter, 300 ms against 350.
        QTest::newRow("player") << int(PageTransitions::Player) << 400.0 << 350 << 300 << false
                                << "fadeZoom"
                                << "auto";
        QTest::newRow("player entry, 599")
            << int(PageTransitions::EnterPlayer) << 599.0 << 280 << 280 << false << "slide"
            << "auto";
        // The TV layout must not turn a narrow window into a wide one: 599 px slides here just as
        // it does under "auto".
        QTest::newRow("player entry, 599, TV layout")
            << int(PageTransitions::EnterPlayer) << 599.0 << 280 << 280 << false << "slide"
            << "tv";
        QTest::newRow("player entry, 600")
            << int(PageTransitions::EnterPlayer) << 600.0 << 280 << 280 << false << "fadeZoom"
            << "auto";
        QTest::newRow("player entry, 1920")
            << int(PageTransitions::EnterPlayer) << 1920.0 << 280 << 280 << false << "fadeZoom"
            << "desktop";
    }
    void pageTransitions() {
        QFETCH(int, route);
        QFETCH(double, width);
        QFETCH(int, forward);
        QFETCH(int, back);
        QFETCH(bool, opaque);
        QFETCH(QString, motion);
        QFETCH(QString, layoutMode);
        // The mode is shared by the whole process, so it would leak into later rows. Qt Test calls
        // cleanup() after each row, also when a comparison fails, which is why the reset is there
        // and not at the end of this test.
        ResponsiveUtils::setLayoutMode(layoutMode);
        const PageTransitions::Spec spec =
            PageTransitions::spec(PageTransitions::Route(route), width);
        QCOMPARE(spec.forwardMs, forward);
        QCOMPARE(spec.backMs, back);
        QCOMPARE(spec.opaque, opaque);
        QCOMPARE(spec.motion, motion);
    }
};

// Has to follow the class, whose full definition it needs. The moc include below is required
// because a Q_OBJECT class is defined in this source file and not in a header.
ZIRV_TEST_MAIN(TestFrameRules, zirv_test::Setup::PathsAndLogger)
#include "tst_frame_rules.moc"
