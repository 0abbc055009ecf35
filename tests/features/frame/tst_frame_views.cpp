#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "core/providers/provider_scope.h"
#include "core/providers/update_providers.h"
#include "core/update/scripted_update_service.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/ui/route_depth_tracker.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_FramePlugin)

namespace {

void key(QQuickView& view, int key) {
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&view, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&view, &up);
}

// Delegates and loaded items have no QObject parent: search the item tree.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The TV focus point inside a view.
QQuickItem* focusPointIn(QQuickItem* root) {
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->inherits("TvFocusPoint"))
            return child;
        if (QQuickItem* found = focusPointIn(child))
            return found;
    }
    return nullptr;
}

bool shown(QQuickItem* item) {
    return item && item->isVisible() && item->width() > 0;
}

}  // namespace

// The frame's views in a window over a scope on the fake server: where the
// TV focus goes first, what the header's right side holds per layout, the
// drawer's order, the user rows' focus and the player page's entry.
class TestFrameViews : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    bool load(const char* file, const QVariantMap& properties = {}) {
        _app = std::make_unique<AppScope>(_f->scope());
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setInitialProperties(properties);
        _view->setSource(
            QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/") + QLatin1String(file)));
        if (_view->status() != QQuickView::Ready) {
            qWarning() << _view->errors();
            return false;
        }
        _view->show();
        _view->requestActivate();
        return QTest::qWaitForWindowActive(_view.get());
    }
    // Popups (the drawer) sit in the window's overlay, beside the root object.
    QQuickItem* item(const QString& name) const { return findItem(_view->contentItem(), name); }
    // The named view that holds the focus.
    QString focusedView() const {
        for (QQuickItem* up = _view->activeFocusItem(); up; up = up->parentItem()) {
            if (!up->objectName().isEmpty())
                return up->objectName();
        }
        return QString();
    }
    static void setLayout(const QString& mode) { ProcessLayoutMode::instance().setMode(mode); }

private Q_SLOTS:
    void init() {
        _f.emplace();
        _f->signedInAtStart();
        RouteDepthTracker::instance().reset();
    }
    void cleanup() {
        _view.reset();
        _app.reset();
        _f.reset();
        RouteDepthTracker::instance().reset();
        setLayout(QStringLiteral("auto"));
    }

    // In TV mode the header's first shown left button takes the focus:
    // back, else home, else menu (the logo header shows only the menu).
    void theTvFocusStartsOnTheFirstLeftButton_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("drillDown");
        QTest::addColumn<QString>("focused");
        QTest::newRow("logo") << "logo" << false << "headerMenu";
        QTest::newRow("title, first page") << "title" << false << "headerHome";
        QTest::newRow("title, in a drill-down") << "title" << true << "headerBack";
    }
    void theTvFocusStartsOnTheFirstLeftButton() {
        QFETCH(QString, mode);
        QFETCH(bool, drillDown);
        QFETCH(QString, focused);
        setLayout(QStringLiteral("tv"));
        if (drillDown)
            RouteDepthTracker::instance().pushLocal();
        QVERIFY(load("FrameHost.qml", {{QStringLiteral("headerMode"), mode}}));
        QTRY_COMPARE(focusedView(), focused);
    }

    // TV: the clock, no settings button and no fullscreen toggle; desktop:
    // both buttons and no clock.
    void theHeadersRightSide_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("tv");
        QTest::newRow("tv") << "tv" << true;
        QTest::newRow("desktop") << "desktop" << false;
    }
    void theHeadersRightSide() {
        QFETCH(QString, layout);
        QFETCH(bool, tv);
        setLayout(layout);
        QVERIFY(load("FrameHost.qml"));
        QTRY_VERIFY(item(QStringLiteral("userAvatar")));
        QCOMPARE(shown(item(QStringLiteral("tvClock"))), tv);
        QCOMPARE(item(QStringLiteral("headerSettings")) != nullptr, !tv);
        QCOMPARE(item(QStringLiteral("headerFullscreen")) != nullptr, !tv);
        QVERIFY(item(QStringLiteral("headerSearch")));
    }

    // The drawer's settings entry stands under search in TV mode and under
    // the media section otherwise.
    void theDrawersSettingsEntry_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("aboveMedia");
        QTest::newRow("tv") << "tv" << true;
        QTest::newRow("desktop") << "desktop" << false;
    }
    void theDrawersSettingsEntry() {
        QFETCH(QString, layout);
        QFETCH(bool, aboveMedia);
        setLayout(layout);
        QVERIFY(load("FrameHost.qml"));
        QObject* frame = nullptr;
        QTRY_VERIFY((frame = _view->rootObject()->property("frame").value<QObject*>()) &&
                    frame->objectName() == QLatin1String("frame"));
        QVERIFY(QMetaObject::invokeMethod(frame, "openDrawer"));
        QQuickItem* settings = nullptr;
        QQuickItem* search = nullptr;
        QQuickItem* media = nullptr;
        QTRY_VERIFY((settings = item(QStringLiteral("drawerEntry_settings"))) &&
                    (search = item(QStringLiteral("drawerEntry_search"))) &&
                    (media = item(QStringLiteral("drawerMyMedia"))));
        const auto y = [](QQuickItem* view) { return view->mapToScene(QPointF()).y(); };
        // The entries stand one under the other once the drawer is laid out.
        QTRY_VERIFY(y(search) < y(settings) && y(search) < y(media));
        QCOMPARE(y(settings) < y(media), aboveMedia);
    }

    // In TV mode the open drawer takes the keys: the marked entry has the
    // focus and the arrows move through the drawer; closing it gives the
    // focus back to the header.
    void theTvDrawerTakesTheFocus() {
        setLayout(QStringLiteral("tv"));
        QVERIFY(load("FrameHost.qml"));
        QTRY_COMPARE(focusedView(), QStringLiteral("headerMenu"));
        key(*_view, Qt::Key_Return);
        QTRY_COMPARE(focusedView(), QStringLiteral("drawerEntry_home"));
        key(*_view, Qt::Key_Down);
        QCOMPARE(focusedView(), QStringLiteral("drawerEntry_search"));
        key(*_view, Qt::Key_Down);
        QCOMPARE(focusedView(), QStringLiteral("drawerEntry_settings"));
        key(*_view, Qt::Key_Escape);
        QTRY_COMPARE(focusedView(), QStringLiteral("headerMenu"));
    }

    // The update badge after the product word: a ring while downloading
    // (filling) or paused (turning), else the download icon while a release
    // is known, else nothing; a tap with a release opens the update dialog.
    void theUpdateBadge_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("release");
        QTest::addColumn<QString>("shows");
        using Phase = UpdatePhase;
        QTest::newRow("idle, no release") << int(Phase::idle) << false << "";
        QTest::newRow("idle, a release") << int(Phase::idle) << true << "icon";
        QTest::newRow("downloading") << int(Phase::downloading) << true << "ring";
        QTest::newRow("paused") << int(Phase::paused) << true << "turningRing";
        QTest::newRow("error, no release") << int(Phase::error) << false << "";
    }
    void theUpdateBadge() {
        QFETCH(int, phase);
        QFETCH(bool, release);
        QFETCH(QString, shows);
        setLayout(QStringLiteral("desktop"));
        _f->updates->script({UpdatePhase(phase), 0.4});
        if (release) {
            LatestRelease latest;
            latest.tag = QStringLiteral("v2.1.0");
            _f->scope().read(latestReleaseProvider).publish({latest});
        }
        QVERIFY(load("FrameHost.qml"));
        QQuickItem* badge = nullptr;
        QTRY_VERIFY((badge = item(QStringLiteral("updateBadge"))));
        QQuickItem* ring = findItem(badge, QStringLiteral("updateRing"));
        QVERIFY(ring);
        QCOMPARE(badge->isVisible(), !shows.isEmpty());
        const bool ringShown =
            shows == QLatin1String("ring") || shows == QLatin1String("turningRing");
        QCOMPARE(ring->isVisible(), ringShown);
        if (ring->isVisible()) {
            QCOMPARE(ring->property("indeterminate").toBool(),
                     shows == QLatin1String("turningRing"));
            QCOMPARE(ring->property("value").toDouble(), 0.4);
        }
        if (!release)
            return;
        QVERIFY(QMetaObject::invokeMethod(badge, "openUpdateDialog"));
        QQuickItem* dialog = nullptr;
        QTRY_VERIFY((dialog = item(QStringLiteral("updateDialog"))));
        QVERIFY(dialog->property("title").toString().endsWith(QStringLiteral(" v2.1.0")));
    }

    // The signed-in user's row takes no focus: the arrow from the row below
    // goes past it to the row above.
    void theCurrentUsersRowTakesNoFocus() {
        setLayout(QStringLiteral("tv"));
        QVERIFY(load("SwitchRowsHost.qml"));
        QQuickItem* point = focusPointIn(item(QStringLiteral("switchUserRow2")));
        QVERIFY(point);
        point->forceActiveFocus();
        QCOMPARE(focusedView(), QStringLiteral("switchUserRow2"));
        key(*_view, Qt::Key_Up);
        QCOMPARE(focusedView(), QStringLiteral("switchUserRow0"));
        key(*_view, Qt::Key_Return);
        QCOMPARE(_view->rootObject()->property("chosen").toInt(), 0);
    }

    // The in-app player page slides in from the right below 600 px and
    // fades and zooms in from 600 px on, whatever the layout mode.
    void thePlayerPageArrives_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("slides");
        QTest::newRow("599") << 599 << "auto" << true;
        QTest::newRow("599, TV layout") << 599 << "tv" << true;
        QTest::newRow("600") << 600 << "auto" << false;
        QTest::newRow("1280, desktop layout") << 1280 << "desktop" << false;
    }
    void thePlayerPageArrives() {
        QFETCH(int, width);
        QFETCH(QString, layout);
        QFETCH(bool, slides);
        setLayout(layout);
        QVERIFY(load("StackHost.qml"));
        _view->rootObject()->setWidth(width);
        QVariant pushed;
        QVERIFY(QMetaObject::invokeMethod(_view->rootObject(), "pushPlayer",
                                          Q_RETURN_ARG(QVariant, pushed)));
        auto* page = qobject_cast<QQuickItem*>(pushed.value<QObject*>());
        QVERIFY(page);
        auto* stack = _view->rootObject()->property("stack").value<QObject*>();
        QVERIFY(stack->property("busy").toBool());
        // Part of the way in.
        QTRY_VERIFY(page->x() > 0 || page->scale() < 1.0);
        if (slides) {
            QVERIFY(page->x() > 0);
            QCOMPARE(page->scale(), 1.0);
        } else {
            QCOMPARE(page->x(), 0.0);
            QVERIFY(page->scale() >= 0.95 && page->scale() < 1.0);
            QVERIFY(page->opacity() < 1.0);
        }
        QTRY_VERIFY(!stack->property("busy").toBool());
        QCOMPARE(page->x(), 0.0);
        QCOMPARE(page->scale(), 1.0);
        QCOMPARE(page->opacity(), 1.0);
    }

    // The header floating over an extended body takes the page colour once
    // the body is scrolled under it; at the body's start it has none.
    void aFloatingHeaderFillsOverScrolledContent_data() {
        QTest::addColumn<bool>("extendBody");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("filled");
        QTest::newRow("extended body at its start") << true << false << false;
        QTest::newRow("extended body scrolled under it") << true << true << true;
        QTest::newRow("standard frame") << false << false << true;
    }
    void aFloatingHeaderFillsOverScrolledContent() {
        QFETCH(bool, extendBody);
        QFETCH(bool, scrolled);
        QFETCH(bool, filled);
        setLayout(QStringLiteral("desktop"));
        QVERIFY(load("ScrolledFrameHost.qml", {{QStringLiteral("extendBody"), extendBody},
                                               {QStringLiteral("bodyScrolled"), scrolled}}));
        auto* frame = qvariant_cast<QQuickItem*>(_view->rootObject()->property("frame"));
        auto* header = qvariant_cast<QQuickItem*>(frame->property("header"));
        QVERIFY(header);
        QTRY_VERIFY(header->height() > 0);
        QCOMPARE(frame->property("headerFilled").toBool(), filled);
        // Between the logo and the tabs, where only the fill (or the body) shows.
        const QPointF spot = header->mapToScene(QPointF(header->width() * 0.3, header->height() / 2));
        const QImage shot = _view->grabWindow();
        const QColor seen = shot.pixelColor(
            (spot * shot.devicePixelRatio()).toPoint());
        const QColor page = AppTheme::darkBackground();
        QCOMPARE(seen == page, filled);
    }

    // On a phone-width window the toasts rise above the bottom navigation.
    void toastsRiseAboveThePhonesNavigation() {
        QVERIFY(load("ScrolledFrameHost.qml", {{QStringLiteral("phonePages"), true}}));
        _view->rootObject()->setWidth(400);
        QQuickItem* nav = nullptr;
        QTRY_VERIFY((nav = item(QStringLiteral("mobileBottomNav"))) && nav->isVisible());
        QTRY_COMPARE(_view->rootObject()->property("toastInset").toDouble(), nav->height());
        QVERIFY(nav->height() >= 56);
        _view->rootObject()->setWidth(1280);
        QTRY_COMPARE(_view->rootObject()->property("toastInset").toDouble(), 0.0);
    }
};

ZIRV_TEST_VIEW_MAIN(TestFrameViews)
#include "tst_frame_views.moc"
