/*
 * Shows the hero, the action bar and the player chips in a real QQuickView and works them with
 * mouse events. Each test gets a new fixture from init, loads a QML host with load, and then
 * changes state through the carousel, the player list or properties of the root. Results are read
 * from the items' sizes and from what the host recorded in its root properties. Bindings and input
 * take effect through the event loop, so most checks poll with the QTRY macros.
 */
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/settings_providers.h"
#include "core/settings/external_player_list_notifier.h"
#include "features/home/hero_carousel.h"
#include "features/home/home_fixture.h"
#include "features/home/home_view_host.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/view_test_main.h"

// Statically linked QML plugins have to be named in the program; otherwise the linker may drop
// them and the hosts' imports fail.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_HomePlugin)

// The hero's bars and phone banner, the action bar and the player chips on
// screen.
class TestHeroViews : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;
    // load fills both; until then the helpers below have no view to work on.
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    // Needs the fixture from init. A failure comes back only as false, so callers wrap the call in
    // QVERIFY.
    bool load(const QString& host) {
        return showHomeHost(*_f, _app, _view, QStringLiteral(ZIRV_QML_DIR "/") + host);
    }
    // Searches from the root unless given a starting item. The starting item matters for names
    // that occur many times, such as the "bar" inside each carousel bar.
    QQuickItem* find(const QString& name, QQuickItem* from = nullptr) const {
        return findNamedItem(from ? from : _view->rootObject(), name);
    }
    // Walks the visual tree level by level and counts visible matches only, so an item that exists
    // but is hidden, itself or through a parent, is left out.
    int countNamed(const QString& name) const {
        int n = 0;
        QList<QQuickItem*> items{_view->rootObject()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            n += item->objectName() == name && item->isVisible() ? 1 : 0;
            items.append(item->childItems());
        }
        return n;
    }
    // The notifier is not a visual item, so it is looked up among the root's QObject children. The
    // pointer is fetched anew each time and is of no use after cleanup.
    HeroCarouselNotifier* carousel() const {
        return _view->rootObject()->findChild<HeroCarouselNotifier*>(QStringLiteral("carousel"));
    }
    static QList<domain::MediaItem> items(int n) {
        QList<domain::MediaItem> list;
        for (int i = 0; i < n; ++i) {
            list << HomeFixture::cachedItem(QStringLiteral("h%1").arg(i));
        }
        return list;
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() {
        // The view goes first, because its scene may still use the app scope and the fixture; the
        // fixture goes last.
        _view.reset();
        _app.reset();
        QVERIFY(dropHomeFixture(_f));
    }

    // Follows one bar through its three widths: 2 at rest, 5 under the pointer and 4 once it is
    // the current one, even with the pointer still on it.
    void tenItemsGiveTenBarsAndAHoveredBarWidens() {
        QVERIFY(load(QStringLiteral("HeroHost.qml")));
        carousel()->setItems(items(10));
        QTRY_COMPARE(countNamed(QStringLiteral("bar")), 10);
        QQuickItem* third = find(QStringLiteral("carouselBar2"));
        QVERIFY(third);
        QQuickItem* bar = find(QStringLiteral("bar"), third);
        QCOMPARE(bar->width(), 2.0);
        QTest::qWait(100);  // laid out
        const QPoint centre =
            third->mapToScene(QPointF(third->width() / 2, third->height() / 2)).toPoint();
        // Two positions, so that the pointer really moves onto the centre and the hover is
        // noticed.
        QTest::mouseMove(_view.get(), centre - QPoint(0, 3));
        QTest::mouseMove(_view.get(), centre);
        QTRY_COMPARE(bar->width(), 5.0);
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_COMPARE(carousel()->currentIndex(), 2);
        QTRY_COMPARE(bar->width(), 4.0);
    }

    void aSwipeOfTheBannerMovesTheSharedIndex() {
        QVERIFY(load(QStringLiteral("HeroHost.qml")));
        _view->resize(392, 700);
        carousel()->setItems(items(5));
        QQuickItem* banner = find(QStringLiteral("banner"));
        QVERIFY(banner);
        QTRY_VERIFY(find(QStringLiteral("mobileHeroCard0")));
        // At a width of 392 the banner's picture is (392 - 32) × 9 / 16 = 202.5 high; the item
        // adds 12 and 8 to it.
        QTRY_COMPARE(banner->height(), 202.5 + 12 + 8);
        const double y = banner->mapToScene(QPointF(0, 100)).y();
        // Twelve steps of 25 take the pointer from x = 330 to 30, so the whole drag stays inside
        // the window.
        QPoint at(330, int(y));
        QTest::mousePress(_view.get(), Qt::LeftButton, Qt::NoModifier, at);
        for (int i = 0; i < 12; ++i) {
            at.rx() -= 25;
            // The pause of 10 ms per step makes this a drag with a speed, not a single leap.
            QTest::mouseMove(_view.get(), at, 10);
        }
        QTest::mouseRelease(_view.get(), Qt::LeftButton, Qt::NoModifier, at, 10);
        QTRY_COMPARE(carousel()->currentIndex(), 1);
    }

    void aBarWithoutActionsShowsOnlyTheCount() {
        QVERIFY(load(QStringLiteral("ActionBarHost.qml")));
        QQuickItem* bar = find(QStringLiteral("bar"));
        // No actions are set, so the count is the only entry.
        QCOMPARE(bar->property("entries").toStringList(), QStringList{"count"});
        QVERIFY(find(QStringLiteral("actionBarCount")));
        QCOMPARE(bar->height(), 56.0);
    }

    void theSortPillPassesItsRectangleAndEnterAnEmptyOne() {
        QVERIFY(load(QStringLiteral("ActionBarHost.qml")));
        _view->rootObject()->setProperty("withActions", true);
        QQuickItem* pill = nullptr;
        // The assignment is repeated with each poll, since the button appears only some time after
        // withActions is set.
        QTRY_VERIFY((pill = find(QStringLiteral("actionBarButton_sort"))) != nullptr);
        QTRY_VERIFY(pill->width() > 0);
        QTest::qWait(100);  // laid out
        const QRectF scene(pill->mapToScene(QPointF(0, 0)), pill->size());
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, scene.center().toPoint());
        QTRY_COMPARE(_view->rootObject()->property("lastAction").toString(),
                     QStringLiteral("sort"));
        const QRectF got = _view->rootObject()->property("lastRect").toRectF();
        // Less than one pixel of difference per edge is accepted, as layout and scene mapping may
        // give fractions.
        QVERIFY2(qAbs(got.left() - scene.left()) < 1 && qAbs(got.top() - scene.top()) < 1 &&
                     qAbs(got.width() - scene.width()) < 1 &&
                     qAbs(got.height() - scene.height()) < 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(got.x())
                                .arg(got.y())
                                .arg(got.width())
                                .arg(got.height())));
        // Enter on the focused pill: the empty rectangle.
        _view->rootObject()->setProperty("lastAction", QString());
        // Sends the signal directly, without a click, and the call returns after the handlers have
        // run, so no polling is needed. lastRect still holds the clicked pill's rectangle, so
        // reading an empty one proves that it was written again.
        QMetaObject::invokeMethod(pill, "pressed");
        QCOMPARE(_view->rootObject()->property("lastAction").toString(), QStringLiteral("sort"));
        QCOMPARE(_view->rootObject()->property("lastRect").toRectF(), QRectF(0, 0, 0, 0));
    }

    void chipsForPlayersWithAProgramOnly() {
        ExternalPlayerListNotifier& players = _f->scope().read(externalPlayerSettingsProvider);
        QVERIFY(load(QStringLiteral("ActionBarHost.qml")));
        QQuickItem* chips = find(QStringLiteral("chips"));
        QVERIFY(chips);
        // Without players the chips take up no room at all.
        QCOMPARE(chips->width(), 0.0);
        QCOMPARE(chips->height(), 0.0);
        auto player = [](const char* id, const char* name, const char* path) {
            ExternalPlayer p;
            p.id = QString::fromUtf8(id);
            p.name = QString::fromUtf8(name);
            p.executablePath = QString::fromUtf8(path);
            return p;
        };
        // The players are added after the host is loaded, so the chips must follow the list while
        // on screen.
        players.addPlayer(player("1", "mpv", "/usr/bin/mpv"));
        players.addPlayer(player("2", "broken", ""));
        players.addPlayer(player("3", "vlc", "/usr/bin/vlc"));
        QTRY_COMPARE(countNamed(QStringLiteral("externalPlayerChip")), 2);
        QVERIFY(chips->height() > 0);
        QTest::qWait(100);  // laid out
        QQuickItem* chip = find(QStringLiteral("externalPlayerChip"));
        const QPointF centre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        // One click gives exactly one entry, and it is the first player with a program.
        QTRY_COMPARE(_view->rootObject()->property("launched").toStringList(), QStringList{"mpv"});
    }
};

ZIRV_TEST_VIEW_MAIN(TestHeroViews, zirv_test::Setup::PathsAndLogger)
#include "tst_hero_views.moc"
