#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <cstdlib>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/route_depth_tracker.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_detail_routes.h"
#include "support/quick_items.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(ZirvPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DetailPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_FramePlugin)
Q_IMPORT_QML_PLUGIN(Zirv_HomePlugin)
Q_IMPORT_QML_PLUGIN(Zirv_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

// The detail, person and episodes pages as the root view pushes them, in
// their frames under a real window: the title bar with the window's buttons
// and the app header on wider windows, the page's own header on a phone
// (back, home where the page has one, the drawer's menu), neither title bar
// nor window buttons in TV mode.
class TestPageFrames : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    QQuickItem* item(const QString& name) const {
        return findQuickItem(_view->contentItem(), name);
    }
    // Some of the frame's views are there twice (the title bar in the column
    // and over the extended body): shown when one of them is.
    bool shown(const QString& name) const { return shownBelow(_view->contentItem(), name); }
    static bool shownBelow(QQuickItem* root, const QString& name) {
        for (QQuickItem* child : root->childItems()) {
            if ((child->objectName() == name && quickItemShown(child)) || shownBelow(child, name))
                return true;
        }
        return false;
    }
    int depth() const {
        QObject* stack = _view->rootObject()->property("stack").value<QObject*>();
        return stack ? stack->property("depth").toInt() : 0;
    }
    void load(const QString& page, const QString& id, QSize size) {
        _app = std::make_unique<AppScope>(_f->scope());
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        ZirvImageProvider::install(*_view->engine());
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->setInitialProperties({{QStringLiteral("page"), page}, {QStringLiteral("itemId"), id}});
        _view->resize(size);
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/FramedPageHost.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        _view->show();
        _view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(_view.get()));
        QTRY_COMPARE(depth(), page == u"home" ? 1 : 3);
        // The page has slid into its place.
        QObject* stack = _view->rootObject()->property("stack").value<QObject*>();
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTRY_VERIFY(shown(QStringLiteral("appHeader")));
    }

    // The TV focus: the window's focused item, when it is a focus point that shows it has it.
    QQuickItem* tvFocus() const {
        QQuickItem* focused = _view->activeFocusItem();
        return focused && focused->inherits("TvFocusPoint") && focused->property("focused").toBool()
                   ? focused
                   : nullptr;
    }
    static bool within(QQuickItem* item, QQuickItem* ancestor) {
        for (QQuickItem* up = item; up && ancestor; up = up->parentItem()) {
            if (up == ancestor)
                return true;
        }
        return false;
    }
    // Drawn focused: what the window shows at the focus point's inner left
    // edge, halfway down (inside the rounded corners, beside the content), is
    // the highlight's fill, not a fill of the control's own over it.
    bool drawnWithTheHighlight(QQuickItem* point) const {
        QQuickItem* fill = findQuickItem(point, QStringLiteral("tvFocusFill"));
        if (!quickItemShown(point) || !quickItemShown(fill))
            return false;
        const QColor expected = fill->property("color").value<QColor>();
        const QImage frame = _view->grabWindow();
        const QPoint at = point->mapToScene(QPointF(4, point->height() / 2)).toPoint();
        const QColor seen = frame.pixelColor(at);
        const bool near = std::abs(seen.red() - expected.red()) <= 24 &&
                          std::abs(seen.green() - expected.green()) <= 24 &&
                          std::abs(seen.blue() - expected.blue()) <= 24;
        if (!near)
            qWarning() << "at" << at << "the window shows" << seen << "for the fill" << expected;
        return near && expected.alpha() > 0;
    }

private Q_SLOTS:
    void init() {
        RouteDepthTracker::instance().reset();
        _f.emplace();
        fake_detail::installDetail(_f->server);
        _f->signedInAtStart();
    }
    void cleanup() {
        _view.reset();
        _app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _f.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        RouteDepthTracker::instance().reset();
    }

    void theFrameOfEachPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("titleBar");
        QTest::addColumn<bool>("home");
        const QString detail = QStringLiteral("detail");
        const QString person = QStringLiteral("person");
        const QString episodes = QStringLiteral("episodes");
        const QString automatic = QStringLiteral("auto");
        const QString tv = QStringLiteral("tv");
        QTest::newRow("detail, desktop") << detail << automatic << 1280 << true << true;
        QTest::newRow("detail, between") << detail << automatic << 800 << true << true;
        QTest::newRow("detail, phone") << detail << automatic << 400 << false << false;
        QTest::newRow("detail, TV") << detail << tv << 1920 << false << true;
        QTest::newRow("person, desktop") << person << automatic << 1280 << true << true;
        QTest::newRow("person, phone") << person << automatic << 400 << false << true;
        QTest::newRow("episodes, desktop") << episodes << automatic << 1280 << true << true;
        QTest::newRow("episodes, phone") << episodes << automatic << 400 << false << true;
    }
    // Two pages deep, every frame has the back and the menu button.
    void theFrameOfEachPage() {
        QFETCH(QString, page);
        QFETCH(QString, mode);
        QFETCH(int, width);
        QFETCH(bool, titleBar);
        QFETCH(bool, home);
        ProcessLayoutMode::instance().setMode(mode);
        const QString id = page == u"detail" ? fake_detail::kMovie
                         : page == u"person" ? QStringLiteral("person-1")
                                              : fake_detail::kSeries;
        load(page, id, QSize(width, width > 1280 ? 1080 : 800));
        QCOMPARE(shown(QStringLiteral("appTitleBar")), titleBar);
        for (const char* button : {"windowMinimize", "windowMaximize", "windowClose"})
            QCOMPARE(shown(QLatin1String(button)), titleBar);
        QVERIFY(shown(QStringLiteral("headerBack")));
        QVERIFY(shown(QStringLiteral("headerMenu")));
        QCOMPARE(shown(QStringLiteral("headerHome")), home);
    }

    // TV: every page opens with a control focused, shown and drawn with the
    // highlight (the header's first button: back, else home, else menu).
    void aPageOpensWithItsFocusDrawnOnTv_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::newRow("detail, movie") << "detail" << fake_detail::kMovie << "headerBack";
        QTest::newRow("detail, series") << "detail" << fake_detail::kSeries << "headerBack";
        QTest::newRow("detail, episode") << "detail" << fake_detail::kEpisode << "headerBack";
        QTest::newRow("person") << "person" << "person-1"
                                << "headerBack";
        QTest::newRow("episodes page") << "episodes" << fake_detail::kSeries << "headerBack";
        QTest::newRow("home") << "home" << QString() << "headerMenu";
    }
    void aPageOpensWithItsFocusDrawnOnTv() {
        QFETCH(QString, page);
        QFETCH(QString, id);
        QFETCH(QString, first);
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        load(page, id, QSize(1920, 1080));
        QTRY_VERIFY(tvFocus());
        QVERIFY(within(tvFocus(), item(first)));
        QTRY_VERIFY(drawnWithTheHighlight(tvFocus()));
    }

    // TV: Down from the header enters the detail page at the play button,
    // drawn focused; Right goes on to the favourite button; Up from there
    // leads back into the header.
    void theArrowsReachThePlayButtonOnTv() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        load(QStringLiteral("detail"), fake_detail::kMovie, QSize(1920, 1080));
        QTRY_VERIFY(shown(QStringLiteral("detailPlayButton")));
        QTRY_VERIFY(within(tvFocus(), item(QStringLiteral("headerBack"))));
        sendQuickKey(*_view, Qt::Key_Down);
        QTRY_VERIFY(tvFocus() && findQuickItem(tvFocus(), QStringLiteral("detailPlayButton")));
        QTRY_VERIFY(drawnWithTheHighlight(tvFocus()));
        sendQuickKey(*_view, Qt::Key_Right);
        QTRY_VERIFY(within(tvFocus(), item(QStringLiteral("detailFavoriteButton"))));
        QTRY_VERIFY(drawnWithTheHighlight(tvFocus()));
        sendQuickKey(*_view, Qt::Key_Up);
        QTRY_VERIFY(within(tvFocus(), item(QStringLiteral("appHeader"))));
    }

    // The header's back button leaves the detail page; its home button
    // returns to the first page.
    void theHeaderLeavesThePage_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("depthAfter");
        QTest::newRow("back") << "headerBack" << 2;
        QTest::newRow("home") << "headerHome" << 1;
    }
    void theHeaderLeavesThePage() {
        QFETCH(QString, button);
        QFETCH(int, depthAfter);
        load(QStringLiteral("detail"), fake_detail::kMovie, QSize(1280, 800));
        QTRY_VERIFY(shown(QStringLiteral("detailPlayButton")));
        QQuickItem* target = item(button);
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_COMPARE(depth(), depthAfter);
    }
};

ZIRV_TEST_VIEW_MAIN(TestPageFrames, zirv_test::Setup::PathsAndLogger)
#include "tst_page_frames.moc"
