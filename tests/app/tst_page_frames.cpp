#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/ui/route_depth_tracker.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_detail_routes.h"
#include "support/fake_items_routes.h"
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
    quint64 _wheelTime = 0;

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

    // The item a page of the frame shows.
    static QString idOf(const QString& page) {
        return page == u"detail"   ? fake_detail::kMovie
               : page == u"person" ? QStringLiteral("person-1")
                                   : fake_detail::kSeries;
    }
    // Eight lines and more of words at a desktop width.
    static std::string biography() {
        std::string text;
        for (int i = 0; i < 120; ++i)
            text += "Harbour ferries keep running ";
        return text;
    }
    // A person with a biography and films over four years: a page taller
    // than the window.
    void installPerson(const QString& id) {
        using Json = nlohmann::ordered_json;
        const std::string key = id.toStdString();
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(200, Json{{"Id", key},
                             {"Name", "Mara Quill"},
                             {"Type", "Person"},
                             {"Overview", biography()}});
        Json items = Json::array();
        for (int i = 0; i < 8; ++i)
            items.push_back(Json{{"Id", "film-" + std::to_string(i)},
                                 {"Name", "Film " + std::to_string(i)},
                                 {"Type", "Movie"},
                                 {"ProductionYear", 2020 - i / 2}});
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200, Json{{"Items", items}, {"TotalRecordCount", items.size()}});
    }
    // Every season of the series twelve episodes long: a list taller than the window.
    void installLongSeasons() {
        using Json = nlohmann::ordered_json;
        const Json three = fake_detail::episodesOf(fake_detail::kSeries)["Items"];
        Json items = Json::array();
        for (int round = 0; round < 4; ++round) {
            for (Json episode : three) {
                episode["Id"] = episode["Id"].get<std::string>() + "-" + std::to_string(round);
                episode["IndexNumber"] = episode["IndexNumber"].get<int>() + 3 * round;
                items.push_back(episode);
            }
        }
        _f->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, Json{{"Items", items}, {"TotalRecordCount", items.size()}});
    }
    // The frame of the page under test: the one app frame in the window.
    static QQuickItem* frameBelow(QQuickItem* root) {
        for (QQuickItem* child : root->childItems()) {
            if (child->property("headerFill").isValid())
                return child;
            if (QQuickItem* found = frameBelow(child))
                return found;
        }
        return nullptr;
    }
    void wheel(QPointF at, int notches) {
        QWheelEvent event(at, _view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A flick by the wheel reads its speed from the events' times.
        _wheelTime += 50;
        event.setTimestamp(_wheelTime);
        QGuiApplication::sendEvent(_view.get(), &event);
    }
    // Wheel steps over `at`, one at a time, each followed by a wait for
    // `done`, until it holds.
    bool wheelUntil(QPointF at, int notches, const std::function<bool()>& done) {
        // Each notch glides; the next one goes on while it does, and the
        // last one is given its time to land.
        for (int step = 0; step < 60 && !done(); ++step) {
            wheel(at, notches);
            (void)QTest::qWaitFor(done, 60);
        }
        return QTest::qWaitFor(done, 1000);
    }
    // The window shows nothing but `colour` from `top` to `bottom` between
    // 40 % and 60 % of its width (clear of the header's buttons).
    bool onlyColourBetween(qreal top, qreal bottom, const QColor& colour) const {
        const QImage shot = _view->grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        for (int y = int(top * ratio); y < int(bottom * ratio); ++y) {
            for (int x = int(shot.width() * 0.4); x < int(shot.width() * 0.6); ++x) {
                if (shot.pixelColor(x, y) != colour) {
                    qWarning() << "at" << x << y << "the window shows" << shot.pixelColor(x, y);
                    return false;
                }
            }
        }
        return true;
    }

private Q_SLOTS:
    void init() {
        RouteDepthTracker::instance().reset();
        _f.emplace();
        fake_detail::installDetail(_f->server);
        fake_detail::installSeries(_f->server);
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
        load(page, idOf(page), QSize(width, width > 1280 ? 1080 : 800));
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

    // A header transparent over the page's top (the detail, person, episodes
    // and resume-history pages) takes the page colour, behind the title bar
    // too, once the page is wheeled away from its top, and gives it up back
    // at the top; what scrolls up never shows in the bar. The phone frame of
    // the person and episodes pages keeps its own colour.
    void theHeaderFillsOnceThePageScrolls_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("atTop");
        QTest::addColumn<QString>("scrolled");
        const QString automatic = QStringLiteral("auto");
        const QString tv = QStringLiteral("tv");
        QTest::newRow("detail, desktop") << "detail" << automatic << 1280 << "detailScroll"
                                         << "none"
                                         << "band";
        QTest::newRow("detail, phone") << "detail" << automatic << 400 << "detailMobileLayout"
                                       << "none"
                                       << "band";
        QTest::newRow("person, desktop") << "person" << automatic << 1280 << "personContent"
                                         << "none"
                                         << "band";
        QTest::newRow("person, TV") << "person" << tv << 1920 << "personContent"
                                    << "none"
                                    << "band";
        QTest::newRow("person, phone") << "person" << automatic << 400 << "personContent"
                                       << "own"
                                       << "own";
        QTest::newRow("episodes, desktop") << "episodes" << automatic << 1280 << "episodesPageList"
                                           << "none"
                                           << "band";
        QTest::newRow("episodes, TV") << "episodes" << tv << 1920 << "episodesPageList"
                                      << "none"
                                      << "band";
        QTest::newRow("episodes, phone") << "episodes" << automatic << 400 << "episodesPageList"
                                         << "own"
                                         << "own";
        QTest::newRow("resume history, desktop") << "resume" << automatic << 1280 << "resumeGrid"
                                                 << "none"
                                                 << "band";
        QTest::newRow("resume history, phone") << "resume" << automatic << 400 << "resumeGrid"
                                               << "none"
                                               << "band";
    }
    void theHeaderFillsOnceThePageScrolls() {
        QFETCH(QString, page);
        QFETCH(QString, mode);
        QFETCH(int, width);
        QFETCH(QString, view);
        QFETCH(QString, atTop);
        QFETCH(QString, scrolled);
        ProcessLayoutMode::instance().setMode(mode);
        const QString id = idOf(page);
        if (page == u"person")
            installPerson(id);
        if (page == u"episodes")
            installLongSeasons();
        if (page == u"resume") {
            // Items/Resume falls under the detail pages' route, which this page does not need.
            _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
                .reply(200, fake_items::movieList(40));
        }
        load(page, id, QSize(width, width > 1280 ? 1080 : 800));
        QQuickItem* frame = frameBelow(_view->contentItem());
        QVERIFY(frame);
        QTRY_VERIFY(shown(view));
        QQuickItem* scroll = item(view);
        if (page == u"episodes")
            QTRY_VERIFY(shown(QStringLiteral("episodesPageEpisode_0")));
        if (page == u"resume")
            QTRY_VERIFY(scroll->property("contentHeight").toReal() > scroll->height() + 400);
        if (page == u"person")
            QTRY_VERIFY(shown(QStringLiteral("personFilmography")));
        const auto offset = [scroll] {
            return scroll->property("contentY").toReal() - scroll->property("originY").toReal() +
                   scroll->property("topMargin").toReal();
        };
        // Over the view's side margin, beside the cards (no hover layer shows).
        const QPointF over = scroll->mapToScene(QPointF(2, scroll->height() / 2));
        QVERIFY(wheelUntil(over, 1, [&] { return offset() <= 0.5; }));
        QTRY_COMPARE(frame->property("headerFill").toString(), atTop);

        QVERIFY(wheelUntil(over, -1, [&] { return offset() > 400; }));
        QTRY_COMPARE(frame->property("headerFill").toString(), scrolled);
        // The title bar, and the header below its buttons and title, show the
        // page colour alone.
        QQuickItem* header = qvariant_cast<QQuickItem*>(frame->property("header"));
        const qreal extent = frame->property("headerExtent").toReal();
        const QColor colour = AppTheme::darkBackground();
        QVERIFY(onlyColourBetween(0, extent - header->height(), colour));
        QVERIFY(onlyColourBetween(extent - 8, extent, colour));

        QVERIFY(wheelUntil(over, 1, [&] { return offset() <= 0.5; }));
        QTRY_COMPARE(frame->property("headerFill").toString(), atTop);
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
