/*
 * Checks the title block of a detail page at two levels. The table tests call the grouping, logo,
 * tagline and text-cutting functions directly, with no view. The tests that draw go through
 * load(), which shows Title.qml in a window, and then read items by object name, change root
 * properties or click. Every test runs between init() and cleanup(), which build and release a
 * fake server, settings and provider scope, so replies must be registered on that server before
 * load() starts a picture request.
 */
#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/api/emby_api.h"
#include "core/cache/app_image_cache_manager.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "features/detail/detail_logo.h"
#include "features/detail/detail_meta_info.h"
#include "features/detail/detail_style.h"
#include "features/detail/overview_layout.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_emby_server.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/view_test_main.h"

// Q_IMPORT_QML_PLUGIN pulls a statically linked QML module into the test executable. Without the
// reference the linker may drop the module, and the import in the QML file would fail.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DetailPlugin)

using domain::MediaItem;

// Lets Groups travel in a QVariant, which is how a test table stores a column and QFETCH reads it
// back. The macro has to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(detail_meta::Groups)

namespace {

// Searches the visual tree depth first, testing a child's name before going into its own children,
// so the first match in that order wins. The root itself is not tested. Gives null when nothing
// matches.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Counts the matches a user could see. A hidden child is skipped with its whole branch, because
// nothing below a hidden item is drawn. A match does not stop the descent, so nested items of the
// same name count too.
int countShown(QQuickItem* root, const QString& name) {
    int n = 0;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            ++n;
        n += countShown(child, name);
    }
    return n;
}

// Takes the fields in the order Groups declares them, because the return is an aggregate
// initialisation by position. The two flags are easy to swap: first the dot after the chips, then
// the dot before the genres.
detail_meta::Groups groups(QList<detail_meta::Chip> basic, std::optional<QString> rating,
                           QStringList genres, bool dotAfterBasic, bool dotBeforeGenres) {
    return {std::move(basic), std::move(rating), std::move(genres), dotAfterBasic, dotBeforeGenres};
}

QByteArray logoPicture() {
    QImage image(800, 300, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is encoded.
    image.fill(QColor(240, 180, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which it could be chosen.
    image.save(&buffer, "PNG");
    return bytes;
}

// Words until the text takes exactly `lines` lines at the width.
QString textOfLines(int lines, const QFont& font, double width) {
    static const QStringList words =
        QStringLiteral(
            "A ferry captain finds a message in a bottle that leads her back to the town she "
            "left twenty years ago where the harbour keeps its secrets")
            .split(u' ');
    QString text;
    // Adds one word per round and returns the text from the round before the limit was passed. For
    // three lines it stops at the first word that would open a fourth, so the result is the
    // longest run that still fits. The words repeat from the start once the list is used up, so
    // the text can reach any length asked for.
    for (int i = 0;; ++i) {
        const QString next = text.isEmpty() ? words[0] : text + u' ' + words[i % words.size()];
        if (OverviewLayout::lineCount(next, font, width) > lines)
            return text;
        text = next;
    }
}

}  // namespace

// The members stand in the order they are built, each after what it depends on: the settings feed
// the scope, the scope feeds the app scope, and the view comes last. Destruction in reverse order
// therefore also takes the view down first.
class TestDetailTitle : public QObject {
    Q_OBJECT

    std::optional<FakeEmbyServer> _server;
    std::optional<SettingsFixture> _settings;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    // Needs a loaded view. The root is reached through rootObject() instead, since the search
    // starts at its children.
    QQuickItem* item(const char* name) const {
        return findItem(_view->rootObject(), QLatin1String(name));
    }
    // The import path, the image provider and the initial properties all have to be in place
    // before setSource(), which creates the root object. Initial properties take effect only
    // during that creation; later changes go through setProperty() on the root.
    void load(const QVariantMap& properties) {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        ZirvImageProvider::install(*_view->engine());
        _view->setInitialProperties(properties);
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Title.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        // Waits until the window is really on screen, as the tests go on to grab its pixels and
        // send it clicks.
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
    }
    // Takes the font from the drawn item, so that text measured outside the view breaks into lines
    // with the same metrics as text inside it.
    QFont overviewFont() const { return item("overviewContent")->property("font").value<QFont>(); }

private Q_SLOTS:
    void init() {
        _server.emplace();
        _settings.emplace();
        // The settings override is handed over at construction, so whatever is read from the
        // scope, the API included, already sees the test's configuration.
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
        _app = std::make_unique<AppScope>(*_scope);
        EmbyApi& api = _scope->read(embyApiProvider);
        api.updateServerUrl(_server->url());
        api.accessToken = QStringLiteral("token-1");
        // An image cached by an earlier test could otherwise answer in place of the fake server's
        // reply.
        resultOf(_scope->read(imageCacheManagerProvider).clearCache());
    }
    // Releases everything in the reverse of init(). The view goes first because its QML objects
    // still use what the scopes hold.
    void cleanup() {
        _view.reset();
        _app.reset();
        _scope.reset();
        _settings.reset();
        _server.reset();
    }

    // A dot only separates two groups that are both present. Year and genres give a dot after the
    // chips and none before the genres; a rating and genres give the opposite; all three groups
    // give both. A chip's flag marks it as outlined, true only for the official rating.
    void metaGroups_data() {
        using detail_meta::Chip;
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<detail_meta::Groups>("expected");
        // 7.25 has an exact binary form, so this row is a true tie and pins that it rounds up to
        // 7.3.
        QTest::newRow("a rating alone: no dot")
            << MediaItem{.communityRating = 7.25} << false << groups({}, "7.3", {}, false, false);
        QTest::newRow("year and genres: one dot")
            << MediaItem{.genres = QStringList{"Drama"}, .productionYear = 2019} << false
            << groups({{"2019", false}}, std::nullopt, {"Drama"}, true, false);
        QTest::newRow("a rating of 8, then genres")
            << MediaItem{.genres = QStringList{"Drama"}, .communityRating = 8.0} << false
            << groups({}, "8.0", {"Drama"}, false, true);
        QTest::newRow("all three groups: chips filled first, the rating outlined")
            << MediaItem{.genres = QStringList{"Drama"},
                         .runtime = 118,
                         .communityRating = 7.6,
                         .officialRating = "PG-13",
                         .productionYear = 2019}
            << false
            << groups({{"2019", false}, {"1h 58m", false}, {"PG-13", true}}, "7.6", {"Drama"}, true,
                      true);
        // Six genres exceed the limit of either family, so the rows show both the cut and that the
        // first genres are kept in their order.
        const QStringList six{"Drama", "Mystery", "Crime", "Thriller", "Comedy", "War"};
        QTest::newRow("six genres: four") << MediaItem{.genres = six} << false
                                          << groups({}, std::nullopt, six.mid(0, 4), false, false);
        QTest::newRow("six genres, compact: three")
            << MediaItem{.genres = six} << true
            << groups({}, std::nullopt, six.mid(0, 3), false, false);
        QTest::newRow("nothing") << MediaItem{.name = "Bare"} << false
                                 << groups({}, std::nullopt, {}, false, false);
    }
    void metaGroups() {
        // This local hides the item() lookup of the class, which a test without a view has no use
        // for.
        QFETCH(MediaItem, item);
        QFETCH(bool, compact);
        QFETCH(detail_meta::Groups, expected);
        const auto family = compact ? detail_meta::Family::compact : detail_meta::Family::wide;
        // The family matters here only through its genre limit: 4 for wide, 3 for compact.
        QCOMPARE(detail_meta::groupsFor(item, detail_meta::metricsFor(family).genreCount),
                 expected);
    }

    // The three families' sizes where they differ most.
    void theFamilies() {
        using detail_meta::Family;
        using detail_meta::metricsFor;
        QCOMPARE(metricsFor(Family::compact).chipPaddingH, 6.0);
        QCOMPARE(metricsFor(Family::wide).rowSpacing, 12.0);
        QCOMPARE(metricsFor(Family::desktop).chipTextSize, 14.0);
        QCOMPARE(metricsFor(Family::desktop).starGap, 4.0);
        QCOMPARE(metricsFor(Family::desktop).genreCount, 4);
        QCOMPARE(metricsFor(Family::compact).dotSize, 3.0);
        // The episode row holds only the run time.
        const MediaItem episode{
            .genres = QStringList{"Drama"}, .runtime = 45, .productionYear = 2020};
        // 45 minutes show no hour part, whereas the 118 minutes of the other tests read "1h 58m".
        // The year and the genre are set to prove that they are left out.
        QCOMPARE(detail_meta::episodeChips(episode), (QList<detail_meta::Chip>{{"45m", false}}));
        QVERIFY(detail_meta::episodeChips(MediaItem{}).isEmpty());
    }

    void taglines() {
        QCOMPARE(DetailStyle::joinTaglines({"One harbour.", "Two lives."}),
                 QStringLiteral("One harbour. · Two lives."));
        // QString treats null and empty as equal, so either result passes.
        QCOMPARE(DetailStyle::joinTaglines({}), QString());
    }

    // The row as drawn: its dots, and nothing at all without a group.
    void theRowAsDrawn() {
        const MediaItem full{.genres = QStringList{"Drama", "Mystery"},
                             .runtime = 118,
                             .communityRating = 8,
                             .officialRating = "PG-13",
                             .productionYear = 2019};
        load({{"item", QVariant::fromValue(full)},
              {"taglines", QStringList{"One harbour.", "Two lives."}}});
        // Chips, rating and genres are all present, which makes two gaps and so two dots.
        QCOMPARE(countShown(item("metaRow"), "metaDot"), 2);
        QCOMPARE(item("metaRating")->property("text").toString(), QStringLiteral("8.0"));
        QCOMPARE(countShown(item("metaRow"), "metaGenre"), 2);
        QCOMPARE(item("tagline")->property("text").toString(),
                 QStringLiteral("One harbour. · Two lives."));
        QVERIFY(item("tagline")->isVisible());

        // Changes the live root instead of loading again, so this also checks that the bindings
        // follow a new item. The row must give up its height as well as hide, or it would leave a
        // gap in a layout that goes by implicit height.
        _view->rootObject()->setProperty("item", QVariant::fromValue(MediaItem{.name = "Bare"}));
        _view->rootObject()->setProperty("taglines", QStringList{});
        QVERIFY(!item("metaRow")->isVisible());
        QCOMPARE(item("metaRow")->implicitHeight(), 0.0);
        QVERIFY(!item("tagline")->isVisible());
    }

    // A season with only its series' logo shows that logo, asked for with the
    // parent-logo id; without that id, the name.
    void logoRequests_data() {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QString>("itemId");  // "" for no request
        QTest::addColumn<QString>("tag");
        // The tags are tried in a fixed order. This row puts the plain logo before the light one,
        // and the next puts the item's light-colour logo before the parent's.
        QTest::newRow("own logo first")
            << MediaItem{.id = "m1", .logoImageTag = "L", .logoLightImageTag = "LL"} << "m1"
            << "L";
        QTest::newRow("light-colour logo") << MediaItem{.id = "m1",
                                                        .logoLightColorImageTag = "LC",
                                                        .parentLogoImageTag = "P",
                                                        .parentLogoItemId = "s1"}
                                           << "m1"
                                           << "LC";
        QTest::newRow("a season with its series' logo")
            << MediaItem{.id = "season",
                         .type = domain::MediaType::season,
                         .parentLogoImageTag = "P",
                         .parentLogoItemId = "series"}
            << "series"
            << "P";
        QTest::newRow("the parent's tag without its id")
            << MediaItem{.id = "season", .parentLogoImageTag = "P"} << ""
            << "";
    }
    void logoRequests() {
        QFETCH(MediaItem, item);
        QFETCH(QString, itemId);
        QFETCH(QString, tag);
        const auto request = DetailLogo::logoRequest(item);
        // An empty id in the table means that no request may be made, and the request is compared
        // only when there is one.
        QCOMPARE(request.has_value(), !itemId.isEmpty());
        if (request)
            QCOMPARE(*request, (DetailLogo::Request{itemId, tag}));
    }

    void theLogoAsDrawn() {
        // Registered before load(), because showing the item is what sends the request.
        _server->on("GET", "/emby/Items/series/Images/Logo")
            .reply(FakeReply::raw(200, logoPicture(), "image/png"));
        const MediaItem season{.id = "season",
                               .name = "Season 2",
                               .type = domain::MediaType::season,
                               .parentLogoImageTag = "P",
                               .parentLogoItemId = "series"};
        load({{"item", QVariant::fromValue(season)}});
        // The same object is read again after each property change below, so its values have to
        // update in place.
        auto* logo = item("logoTitle")->property("logo").value<DetailLogo*>();
        QVERIFY(logo);
        QVERIFY(logo->imageUrl().contains("/Items/series/Images/Logo"));
        QVERIFY(logo->imageUrl().contains("tag=P"));
        QVERIFY(!logo->imageUrl().contains("api_key"));
        QCOMPARE(logo->drawnHeight(), 80.0);
        QCOMPARE(logo->decodeWidth(), 400);
        // The picture arrives asynchronously, so its status is polled. The name may only be
        // checked after that, since it gives way to a loaded picture.
        QTRY_COMPARE(item("logoPicture")->property("status").toInt(), 1 /* Image.Ready */);
        QVERIFY(!item("logoName")->isVisible());
        QCOMPARE(item("logoPicture")->height(), 80.0);

        // Compact: 62.5 % of the height.
        _view->rootObject()->setProperty("compact", true);
        // The decode width stays at five times the drawn height: 80 gives 400, and 50 gives 250.
        QCOMPARE(logo->drawnHeight(), 50.0);
        QCOMPARE(logo->decodeWidth(), 250);

        // Without the parent-logo id: the name.
        MediaItem orphan = season;
        // The tag stays set, so this shows that a parent tag without its id is not enough to ask
        // for a picture.
        orphan.parentLogoItemId.reset();
        _view->rootObject()->setProperty("item", QVariant::fromValue(orphan));
        QCOMPARE(logo->imageUrl(), QString());
        QVERIFY(item("logoName")->isVisible());
        QCOMPARE(item("logoName")->property("text").toString(), QStringLiteral("Season 2"));
    }

    // A logo that fails falls back to the name.
    void aFailedLogoShowsTheName() {
        _server->on("GET", "/emby/Items/m1/Images/Logo").reply(FakeReply::text(404, "no"));
        load({{"item", QVariant::fromValue(
                           MediaItem{.id = "m1", .name = "Neon Orchard", .logoImageTag = "L"})}});
        // The 404 comes back after load() has returned, so the switch to the name is polled.
        QTRY_VERIFY(item("logoName")->isVisible());
        QVERIFY(!item("logoPicture")->isVisible());
        QCOMPARE(item("logoName")->property("font").value<QFont>().pixelSize(), 24);
    }

    // Exactly three lines: shown whole, no link, nothing to tap.
    void threeLinesAreShownWhole() {
        // Loaded empty first, because the font needed to build the text belongs to an item in the
        // view.
        load({});
        const QString text = textOfLines(3, overviewFont(), 500);
        QCOMPARE(OverviewLayout::lineCount(text, overviewFont(), 500), 3);
        _view->rootObject()->setProperty("overview", text);
        QQuickItem* content = item("overviewContent");
        QCOMPARE(content->property("text").toString(), text);
        // The line count measured beforehand and the one drawn must agree. They can only do so if
        // the view wraps at the same 500 px.
        QCOMPARE(content->property("lineCount").toInt(), 3);
        QVERIFY(!content->property("truncated").toBool());
        QVERIFY(!item("overviewTapArea")->property("enabled").toBool());
        QCOMPARE(item("overviewHeading")->property("text").toString(), QStringLiteral("Overview"));
    }

    // Ten lines at 500 px: three lines ending in "…" and the link, which ends
    // 8 px before the right edge; a tap shows all and "Show less", a second
    // tap collapses.
    void tenLinesCollapseToThreeWithTheLink() {
        load({});
        const QFont font = overviewFont();
        const QString text = textOfLines(10, font, 500);
        QCOMPARE(OverviewLayout::lineCount(text, font, 500), 10);
        _view->rootObject()->setProperty("overview", text);
        QQuickItem* content = item("overviewContent");
        const auto* layout = item("overview")
                                 ->property("body")
                                 .value<QQuickItem*>()
                                 ->property("layout")
                                 .value<OverviewLayout*>();
        QVERIFY(layout && !layout->fits());
        const int cut = layout->cutPosition();
        // The cut must lie strictly inside the text: at 0 nothing would be kept, and at the full
        // size nothing would be dropped.
        QVERIFY(cut > 0 && cut < text.size());
        const QString shown = content->property("text").toString();
        // The item's text carries markup, so the link is recognised by its font tag. The ellipsis
        // stands directly before that tag, with no space between.
        QVERIFY2(shown.contains(QStringLiteral("…<font")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("Show more</font>")), qPrintable(shown));
        QCOMPARE(content->property("lineCount").toInt(), 3);
        // Where the link ends, as drawn: the rightmost pixel in the accent
        // colour, on the third line.
        const QImage drawn = _view->grabWindow();
        // Scene coordinates are used directly as pixel positions in the grabbed image, which holds
        // at a device pixel ratio of 1.
        const QPointF origin = content->mapToScene(QPointF(0, 0));
        const QColor accent = AppTheme::accentColorFromName(QStringLiteral("emby"));
        // Both start values are impossible results. If no accent pixel is found, the end stays
        // left of the text and the distance check fails.
        int linkEnd = -1;
        int linkTop = drawn.height();
        for (int y = int(origin.y()); y < int(origin.y() + content->height()); ++y) {
            // Scans 20 px past the 500 px column, so a link that runs over the edge is seen and
            // measured.
            for (int x = int(origin.x()); x < int(origin.x()) + 520; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // Plain text in white or grey has nearly equal channels and fails the margin of
                // 40. The margin still accepts the paler pixels at the smoothed edges of the
                // link's letters.
                if (c.green() > 120 && c.green() > c.red() + 40 && c.green() > c.blue() + 40) {
                    linkEnd = std::max(linkEnd, x);
                    linkTop = std::min(linkTop, y);
                }
            }
        }
        // Confirms what the scan rests on, that green outweighs red in the accent colour.
        QVERIFY(accent.green() > accent.red());
        // The rightmost pixel's index plus one is the link's right edge. A last pixel 491 px from
        // the origin gives 492, which is exactly 500 - 8.
        const double end = linkEnd + 1 - origin.x();
        // The cut falls between characters, so the link can miss the ideal end by about one
        // character's width; 2 px are added for drawing.
        const double tolerance = QFontMetricsF(font).averageCharWidth() + 2;
        QVERIFY2(qAbs(end - (500 - 8)) <= tolerance,
                 qPrintable(QStringLiteral("the link ends at %1").arg(end)));
        // On the third line.
        QVERIFY(linkTop - origin.y() > 2 * QFontMetricsF(font).height());
        QVERIFY(item("overviewTapArea")->property("enabled").toBool());

        // Clicks on the first line, away from the link, to show that the whole text reacts to a
        // tap.
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier,
                          content->mapToScene(QPointF(20, 5)).toPoint());
        QTRY_VERIFY(_view->rootObject()->property("expanded").toBool());
        QVERIFY(content->property("text").toString().endsWith(QStringLiteral("Show less</font>")));
        // Expanded, the link follows the full text after a space, where the collapsed form has an
        // ellipsis.
        QVERIFY(content->property("text").toString().contains(QStringLiteral(" <font")));
        // At least ten, because the added link may itself need an eleventh line.
        QVERIFY(content->property("lineCount").toInt() >= 10);

        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier,
                          content->mapToScene(QPointF(20, 5)).toPoint());
        QTRY_VERIFY(!_view->rootObject()->property("expanded").toBool());
        QCOMPARE(content->property("lineCount").toInt(), 3);
    }

    // The cut itself, without a view.
    void theCut() {
        QFont font;
        font.setPixelSize(14);
        // Six lines are well past the limit of three, so a cut is certain.
        const QString text = textOfLines(6, font, 300);
        const OverviewLayout::Cut cut = OverviewLayout::cutFor(text, font, 300, "Show more");
        QVERIFY(!cut.fits);
        // What is kept plus the link fits the third line with the gap.
        const QString kept = text.left(cut.position) + OverviewLayout::ellipsis() + "Show more";
        QCOMPARE(OverviewLayout::lineCount(kept, font, 300), 3);
        QVERIFY(OverviewLayout::cutFor(textOfLines(3, font, 300), font, 300, "Show more").fits);
        // A link wider than the column cuts at the start of the third line.
        const auto wide = OverviewLayout::cutFor(text, font, 300, QString(60, u'W'));
        // Sixty W at 14 px are far wider than 300 px, so no cut on the third line could make room
        // for them. Two full lines remain. The text is trimmed before counting so that a space
        // left at the line break has no effect.
        QVERIFY(wide.position > 0);
        QCOMPARE(OverviewLayout::lineCount(text.left(wide.position).trimmed(), font, 300), 2);
        // The wider the link, the earlier the cut: this one has to give up the part of the third
        // line that the short link could keep.
        QVERIFY(wide.position < cut.position);
    }
};

ZIRV_TEST_VIEW_MAIN(TestDetailTitle, zirv_test::Setup::PathsAndLogger)
#include "tst_detail_title.moc"
