/*
 * Loads StyledControls.qml in a real window and checks that the controls' paddings, colours, font,
 * cursors and text scale come from the theme the display settings choose. init() gives each test
 * fresh settings, a fresh provider scope and a fresh view, and cleanup() takes them down again. A
 * test then changes the settings notifier or the process-wide layout mode and reads the outcome
 * from QML properties, without loading the view again. The style is set once, before the first
 * view exists, because Qt Quick Controls cannot change it after its QML module has been loaded.
 */
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/app_theme_flags.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/layout_mode.h"
#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/ui/theme.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/view_test_main.h"

// Needed for statically linked QML modules: without a reference to the plugin the linker may leave
// it out, and the imports in the QML would fail.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_StylePlugin)

// The control style over the theme the scope's display settings choose.
class TestThemeStyle : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    // _app is built from *_scope, and _scope reads the shared settings, so these members are
    // filled from top to bottom and released from bottom to top.
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    DisplaySettingsNotifier& display() { return _scope->read(displaySettingsProvider); }
    QQuickItem* item(const char* name) const {
        return _view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }
    // Matches any QObject, so it also finds objects that are no QQuickItem, for which item() would
    // give null.
    QObject* object(const char* name) const {
        return _view->rootObject()->findChild<QObject*>(QLatin1String(name));
    }
    QColor rootColor(const char* property) const {
        return _view->rootObject()->property(property).value<QColor>();
    }

    // Runs last in init(). A failed check only returns from here, but QTest does not enter the
    // test function after a failure in init(), so the tests can rely on a ready, exposed view.
    void load() {
        _view = std::make_unique<QQuickView>();
        // Must come before setSource(), which resolves the imports while it loads the file.
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/StyledControls.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Zirv.Style")); }
    void init() {
        // The flags and the layout mode are process-wide, so a value left by one test would
        // otherwise show up in the next. cleanup() resets them as well.
        AppThemeFlags::instance().reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        _settings.emplace();
        // The override makes everything read through this scope use the test's own settings
        // instead of the provider's usual value.
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
        _app = std::make_unique<AppScope>(*_scope);
        // Loaded before the view is created, so the first QML bindings already see the chosen
        // theme.
        resultOf(display().ensureLoaded());
        load();
    }
    void cleanup() {
        // The view goes first, while the scopes its QML may still read exist; then each object
        // goes before the one it was built on.
        _view.reset();
        _app.reset();
        _scope.reset();
        _settings.reset();
        AppThemeFlags::instance().reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    void theStyleDrawsFromTheThemeData() {
        QCOMPARE(QQuickStyle::name(), QStringLiteral("Zirv.Style"));
        QQuickItem* elevated = item("elevated");
        QVERIFY(elevated);
        // The spacing outside TV layout, 24 by 12; theTvLayout() expects 36 by 20 for the same
        // button.
        QCOMPARE(elevated->property("leftPadding").toDouble(), 24.0);
        QCOMPARE(elevated->property("topPadding").toDouble(), 12.0);
        // These settings hold no choice of accent, so the default one is expected.
        QCOMPARE(item("textButton")->property("contentColor").value<QColor>(),
                 AppTheme::accentColorFromName(QStringLiteral("emby")));
        // rgba() keeps the alpha, so this also proves the surface opaque (the leading FF).
        QCOMPARE(rootColor("surface").rgba(), 0xFF1A1A1Au);
        QCOMPARE(object("tip")->property("delay").toInt(), 500);
        QCOMPARE(item("field")->property("leftPadding").toDouble(), 16.0);
        const QFont font = elevated->property("font").value<QFont>();
        QCOMPARE(font.families(), (QStringList{"MiSans", "sans-serif"}));
    }

    // The pointer rule: forbidden over a disabled control, a hand over an enabled one.
    void theCursorFollowsTheRule() {
        auto cursorOf = [this](const char* name) {
            QObject* rule = item(name)->findChild<QObject*>(QStringLiteral("cursorRule"));
            // -1 is no Qt::CursorShape, so a control without a rule fails the comparison; 0 would
            // read as the arrow cursor.
            return rule ? rule->property("cursorShape").toInt() : -1;
        };
        QCOMPARE(cursorOf("disabled"), int(Qt::ForbiddenCursor));
        QCOMPARE(cursorOf("elevated"), int(Qt::PointingHandCursor));
        // What the window shows under the mouse.
        auto pointerOver = [this](const char* name) {
            QQuickItem* control = item(name);
            // Two different points inside the control, so the pointer really moves even if it
            // already stood on the first one. Scene coordinates are the window's coordinates here.
            QTest::mouseMove(_view.get(), control->mapToScene(QPointF(10, 10)).toPoint());
            QTest::mouseMove(_view.get(), control->mapToScene(QPointF(12, 12)).toPoint());
            return _view->cursor().shape();
        };
        QCOMPARE(pointerOver("disabled"), Qt::ForbiddenCursor);
        QCOMPARE(pointerOver("elevated"), Qt::PointingHandCursor);
        // Enabled on the live item: the cursor has to follow the change without a reload.
        item("disabled")->setEnabled(true);
        QCOMPARE(pointerOver("disabled"), Qt::PointingHandCursor);
        QCOMPARE(cursorOf("disabled"), int(Qt::PointingHandCursor));
    }

    // A selected checkbox's overlay is the accent at alpha 48.
    void theCheckboxOverlay() {
        QQuickItem* overlay = item("check")->findChild<QQuickItem*>(QStringLiteral("overlay"));
        QVERIFY(overlay);
        const QColor color = overlay->property("color").value<QColor>();
        QCOMPARE(color.alpha(), 48);
        // rgb() leaves the alpha out, which is why the 48 is checked on its own.
        QCOMPARE(color.rgb(), AppTheme::accentColorFromName(QStringLiteral("emby")).rgb());
    }

    // The installed theme follows the display settings: the frosted theme
    // brings its translucent panels and the sky, a wallpaper theme its
    // transparent scaffold, "light" the light theme by the theme mode.
    void theInstalledThemeFollowsTheDisplaySettings() {
        // The instance that belongs to this view's engine, so it is the same object the QML
        // bindings read.
        Theme* theme =
            _view->engine()->singletonInstance<Theme*>(qmlTypeId("Zirv.Ui", 1, 0, "Theme"));
        QVERIFY(theme);
        resultOf(display().setTheme(QStringLiteral("appletv")));
        // Alpha 0x80 is 128 of 255, so the panel is white at about half strength.
        QCOMPARE(rootColor("surface").rgba(), 0x80FFFFFFu);
        QCOMPARE(_view->rootObject()->property("background").toString(),
                 QStringLiteral("skyGradient"));
        QCOMPARE(theme->lightMode(), true);

        resultOf(display().setTheme(QStringLiteral("superman")));
        QCOMPARE(theme->current().scaffoldBackground.alpha(), 0);
        QCOMPARE(theme->current().textSecondary, withOpacity(Qt::white, 0.6));
        QCOMPARE(theme->background(), QStringLiteral("redBlueGradient"));

        resultOf(display().setTheme(QStringLiteral("light")));
        QCOMPARE(theme->current().dark, false);
        QCOMPARE(theme->current().scaffoldBackground, QColor(Qt::white));
        // Shows that the gradient of the theme before does not linger.
        QCOMPARE(theme->background(), QStringLiteral("none"));

        // The accent is a setting of its own and changes while "light" stays installed.
        resultOf(display().setAccentColor(QStringLiteral("red")));
        QCOMPARE(theme->accentColor().rgba(), 0xFFCC3333u);
    }

    // TV layout: the fixed text scale, 36 px icons in darkTextSecondary, and
    // the TV spacing of the controls.
    void theTvLayout() {
        Theme* theme =
            _view->engine()->singletonInstance<Theme*>(qmlTypeId("Zirv.Ui", 1, 0, "Theme"));
        // Set after the view has loaded, so the checks below pass only if the bindings follow the
        // mode live.
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QCOMPARE(_view->rootObject()->property("textScale").toDouble(), 1.25);
        QCOMPARE(theme->iconSize(), 36.0);
        QCOMPARE(theme->iconColor(), AppTheme::darkTextSecondary());
        QCOMPARE(item("elevated")->property("leftPadding").toDouble(), 36.0);
        QCOMPARE(item("elevated")->property("topPadding").toDouble(), 20.0);
        QCOMPARE(item("field")->property("leftPadding").toDouble(), 24.0);
        // The way back counts too: the scale must drop from 1.25 to 1.0 in the same view.
        ProcessLayoutMode::instance().setMode(QStringLiteral("desktop"));
        QCOMPARE(_view->rootObject()->property("textScale").toDouble(), 1.0);
    }
};

ZIRV_TEST_VIEW_MAIN(TestThemeStyle)
#include "tst_theme_style.moc"
