#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_state_providers.h"
#include "features/player/playback/player_drawer_controller.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"
#include "shared/widgets/toast_queue.h"
#include "support/scope_fixture.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

// The TV drawer as the views draw it, in a window: its tabs follow the
// presenter, the tab strip takes the focus a frame after it opens, and a
// version chosen in it keeps it open.
class TestPlayerDrawerView : public QObject {
    Q_OBJECT

    QQmlEngine _engine;
    ScopeFixture _base;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<ToastQueue> _toasts;
    std::unique_ptr<PlayerDrawerController> _drawer;
    std::unique_ptr<PlayerPanelPresenter> _presenter;
    std::unique_ptr<QQuickWindow> _window;
    QQuickItem* _view = nullptr;
    QStringList _timer;

    QQuickItem* find(const char* name) const {
        return _view ? _view->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { _engine.addImportPath(QStringLiteral("qrc:/")); }

    void init() {
        ResponsiveUtils::setLayoutMode(QStringLiteral("tv"));
        _scope = _base.makeScope();
        _app = std::make_unique<AppScope>(*_scope);
        _toasts = std::make_unique<ToastQueue>(_base.clock);
        _drawer = std::make_unique<PlayerDrawerController>();
        _timer.clear();
        PlayerPanelPresenter::Options o;
        o.scope = _scope.get();
        o.drawer = _drawer.get();
        o.isTvMode = [] { return ResponsiveUtils::isTVMode(); };
        o.startHideTimer = [this] { _timer.append("start"); };
        o.cancelHideTimer = [this] { _timer.append("cancel"); };
        o.toasts = _toasts.get();
        _presenter = std::make_unique<PlayerPanelPresenter>(o);

        _window = std::make_unique<QQuickWindow>();
        _window->resize(1920, 1080);
        QQmlComponent component(&_engine);
        component.setData(
            "import QtQuick\nimport Zirv.Player\n"
            "PlayerBottomDrawer { width: 1920; maxHeight: 486 }",
            QUrl());
        _view = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(_view, qPrintable(component.errorString()));
        _view->setProperty("controller", QVariant::fromValue<QObject*>(_drawer.get()));
        _view->setProperty("presenter", QVariant::fromValue<QObject*>(_presenter.get()));
        _view->setParentItem(_window->contentItem());
        _view->setVisible(false);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup() {
        delete _view;
        _view = nullptr;
        _window.reset();
        _presenter.reset();
        _drawer.reset();
        _toasts.reset();
        _app.reset();
        _scope.reset();
        ResponsiveUtils::setLayoutMode(QStringLiteral("auto"));
    }

    void settingsTwiceOpensAndClosesTheDrawer() {
        _scope->read(playbackStateProvider).setPlaying(true);
        _presenter->showSettingsPanel();
        _view->setVisible(_drawer->isOpen());
        QCOMPARE(_view->property("openTab").toInt(), int(PlayerDrawerTab::settings));
        _presenter->showPlaybackSpeedPanel();
        QCOMPARE(_view->property("openTab").toInt(), int(PlayerDrawerTab::speed));
        QTRY_VERIFY(find("playbackSpeedList"));
        _presenter->showPlaybackSpeedPanel();
        QVERIFY(!_drawer->isOpen());
        QCOMPARE(_view->property("openTab").toInt(), -1);
        QCOMPARE(_timer, (QStringList{"cancel", "cancel", "start"}));
    }

    void theTabStripTakesTheFocusAfterAFrame() {
        _presenter->showPlaylistPanel();  // no series: a toast, nothing opens
        QVERIFY(!_drawer->isOpen());
        _presenter->showAudioTrackPanel();
        _view->setVisible(true);
        QQuickItem* strip = find("drawerTabStrip");
        QVERIFY(strip);
        QTRY_VERIFY(strip->hasActiveFocus());
    }

    void aVersionChosenInTheDrawerKeepsItOpen() {
        domain::MediaSource one;
        one.id = "one";
        domain::MediaSource two;
        two.id = "two";
        PlayerTrackNotifier& tracks = _scope->read(playerTrackProvider);
        tracks.setMediaSources({one, two});
        tracks.setCurrentMediaSource(one);
        _presenter->showSettingsPanel();
        _view->setVisible(true);
        QTRY_VERIFY(find("settingsVersion"));
        _presenter->chooseMediaSource("two");
        QVERIFY(_drawer->isOpen());
    }

    // Desktop: a tap left of the panel or on its empty part closes it, one
    // on a row inside does not.
    void theSidePanelClosesOnTapsOutsideItsControls_data() {
        QTest::addColumn<QPoint>("tap");
        QTest::addColumn<bool>("closes");
        QTest::newRow("left of the panel") << QPoint(400, 500) << true;
        QTest::newRow("the panel's empty part") << QPoint(1700, 900) << true;
        QTest::newRow("a row inside") << QPoint(1700, 150) << false;
    }
    void theSidePanelClosesOnTapsOutsideItsControls() {
        QFETCH(QPoint, tap);
        QFETCH(bool, closes);
        ResponsiveUtils::setLayoutMode(QStringLiteral("desktop"));
        QQmlComponent component(&_engine);
        component.setData(
            "import QtQuick\nimport Zirv.Player\n"
            "PlayerSidePanel { width: 1920; height: 1080; title: 'Playlist'\n"
            "  property int rowTaps: 0\n"
            "  id: panel\n"
            "  content: Component { Item { MouseArea { objectName: 'row'\n"
            "    y: 40; width: parent.width; height: 60\n"
            "    onClicked: panel.rowTaps++ } } } }",
            QUrl());
        std::unique_ptr<QQuickItem> panel(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(panel, qPrintable(component.errorString()));
        panel->setParentItem(_window->contentItem());
        QMetaObject::invokeMethod(panel.get(), "open");
        QVERIFY(panel->property("shown").toBool());
        QQuickItem* surface = panel->findChild<QQuickItem*>(QStringLiteral("playerSidePanel"));
        QVERIFY(surface);
        QTRY_COMPARE(surface->x(), 1920.0 - 360.0);
        QTest::mouseClick(_window.get(), Qt::LeftButton, Qt::NoModifier, tap);
        QCOMPARE(panel->property("shown").toBool(), !closes);
        QCOMPARE(panel->property("rowTaps").toInt(), closes ? 0 : 1);
    }
};

ZIRV_TEST_VIEW_MAIN(TestPlayerDrawerView, zirv_test::Setup::PathsAndLogger)
#include "tst_player_drawer_view.moc"
