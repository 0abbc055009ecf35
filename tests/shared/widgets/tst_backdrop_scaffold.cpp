/*
 * Checks what is painted behind a page: the plan of layers for a theme and its settings, the veil
 * over the backdrop, and the scaffold that brings them to the screen. theTable() and theVeil()
 * call the rules directly; the other tests load Scaffold.qml in a real window and look at named
 * items, the count of backdrop loads and grabbed pixels. init() prepares the settings and scopes
 * but no view, so a test first chooses its display settings and then calls load(). Nothing that
 * reads the view may run before that.
 */
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/app_theme_flags.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/widgets/backdrop_plan.h"
#include "shared/widgets/backdrop_veil.h"
#include "shared/widgets/backdrops.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

Q_DECLARE_METATYPE(BackdropPlan::Layers)

namespace {

// Walks the visual tree, because items made by loaders or delegates need not be reachable through
// QObject parents. It goes depth first, leaves the root itself out, and gives null if nothing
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

// Compares channel by channel to allow for rounding in blending: at tolerance 2, 0x15 and 0x17 are
// near, 0x15 and 0x18 are not. The alpha is ignored.
bool near(QRgb a, QRgb b, int tolerance = 2) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Keeps the table rows short. The arguments must stay in the order of the Layers members, since
// the braces fill them by position.
BackdropPlan::Layers layers(bool pageAlone, QString background, double opacity, bool backdrop,
                            bool fill) {
    return {pageAlone, std::move(background), opacity, backdrop, fill};
}

}  // namespace

class TestBackdropScaffold : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;
    // Lives as long as the test object, so the pictures of one test stay on disk until the whole
    // run ends.
    QTemporaryDir _files;

    DisplaySettingsNotifier& display() { return _scope->read(displaySettingsProvider); }
    // The singleton belongs to the view's engine, and load() creates a new view, so the load count
    // starts at 0 with each load().
    Backdrops* backdrops() const {
        return _view->engine()->singletonInstance<Backdrops*>(
            qmlTypeId("Zirv.Ui", 1, 0, "Backdrops"));
    }
    QQuickItem* item(const char* name) const {
        return findItem(_view->rootObject(), QLatin1String(name));
    }
    // False for an item that was never created as well as for a hidden one, or one under a hidden
    // parent. Tests that need the difference ask item() itself.
    bool shown(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    void load(bool loadBackdrops) {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // Installed before setSource(), so that the provider is there when the first picture is
        // requested.
        ZirvImageProvider::install(*_view->engine());
        // Initial properties take effect only if set before the source; this way the flag already
        // holds in the first frame.
        _view->setInitialProperties({{QStringLiteral("loadBackdrops"), loadBackdrops}});
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Scaffold.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
        // The window can be exposed before the loader has dealt with its first frame. Tests read
        // the load count right after load(), so it has to be settled here.
        QTRY_VERIFY(item("backdropLoader")->property("firstFrameHandled").toBool());
    }
    QImage grab() {
        // What is drawn after every pending change.
        QCoreApplication::processEvents();
        return _view->grabWindow();
    }
    // The file is named after its colour, dark magenta giving 800080.png, so different colours
    // never share a file.
    QString pictureFile(QColor color) {
        const QString path = _files.filePath(color.name().mid(1) + QStringLiteral(".png"));
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(color);
        image.save(path);
        return path;
    }

private Q_SLOTS:
    void init() {
        AppThemeFlags::instance().reset();
        _settings.emplace();
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
        _app = std::make_unique<AppScope>(*_scope);
        // The settings must be loaded before a test changes them and before a view reads them.
        resultOf(display().ensureLoaded());
    }
    void cleanup() {
        // Each object goes before the one it was built on; a test that made no view simply resets
        // a null pointer.
        _view.reset();
        _app.reset();
        _scope.reset();
        _settings.reset();
        AppThemeFlags::instance().reset();
    }

    void theTable_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("loadBackdrops");
        QTest::addColumn<bool>("backdrops");
        QTest::addColumn<BackdropPlan::Layers>("expected");
        // "dark" has no background of its own ("none"), so the backdrop is the only layer, and no
        // page colour is needed under it.
        QTest::newRow("dark, loading, backdrops on")
            << "dark" << true << true << layers(false, "none", 1, true, false);
        // The fill steps in when loading is asked for but backdrops are off: without it nothing
        // would stand behind the page.
        QTest::newRow("dark, loading, backdrops off: the page colour")
            << "dark" << true << false << layers(false, "none", 1, false, true);
        // With loading off and no theme background the page comes alone, even though backdrops are
        // on.
        QTest::newRow("dark, not loading: the page alone")
            << "dark" << false << true << layers(true, "none", 1, false, false);
        QTest::newRow("light, not loading, backdrops off")
            << "light" << false << false << layers(true, "none", 1, false, false);
        // A theme with its own background shows the backdrop even without loadBackdrops; at 0.85
        // the gradient lets 15 % of it through.
        QTest::newRow("superman, backdrops on: the gradient at 85 % over the backdrop")
            << "superman" << false << true << layers(false, "redBlueGradient", 0.85, true, false);
        // Nothing lies underneath now, so the gradient is fully opaque and takes the place of the
        // page colour.
        QTest::newRow("superman, backdrops off")
            << "superman" << true << false << layers(false, "redBlueGradient", 1, false, false);
        QTest::newRow("appletv, not loading, backdrops off")
            << "appletv" << false << false << layers(false, "skyGradient", 1, false, false);
        QTest::newRow("blueradiance, backdrops on")
            << "blueradiance" << true << true << layers(false, "picture", 0.85, true, false);
        QTest::newRow("wmc, backdrops off")
            << "wmc" << false << false << layers(false, "deepBlueGradient", 1, false, false);
    }
    void theTable() {
        QFETCH(QString, theme);
        QFETCH(bool, loadBackdrops);
        QFETCH(bool, backdrops);
        QFETCH(BackdropPlan::Layers, expected);
        QCOMPARE(BackdropPlan::layersFor(theme, loadBackdrops, backdrops), expected);
    }

    // The alphas are out of 255: 70 % is 178.5, rounded to 179. Two layers of 30 % leave 0.7 × 0.7
    // = 0.49 uncovered, so they cover 51 %, which is 130.
    void theVeil_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<quint32>("color");  // the veil's colour there, premultiplied
        // A flat 70 % of 0xFF151515.
        QTest::newRow("dark") << "dark" << QPoint(5, 50)
                              << qPremultiply(qRgba(0x15, 0x15, 0x15, 179));
        // White, opaque at the top (100 %, then 30 % flat over it).
        QTest::newRow("appletv, top") << "appletv" << QPoint(5, 0) << 0xFFFFFFFFu;
        // 0xFF151515 opaque at the bottom.
        QTest::newRow("superman, bottom") << "superman" << QPoint(5, 99) << 0xFF151515u;
        // 30 % at the top, then 30 % flat over it: 51 % of 0xFF151515.
        QTest::newRow("wmc, top") << "wmc" << QPoint(5, 0)
                                  << qPremultiply(qRgba(0x15, 0x15, 0x15, 130));
    }
    void theVeil() {
        QFETCH(QString, theme);
        QFETCH(QPoint, probe);
        QFETCH(quint32, color);
        // At a height of 100 the probe's y reads as a percentage, from 0 at the top to 99 at the
        // bottom.
        const QRgb drawn = BackdropVeil::render(theme, QSize(10, 100)).pixel(probe);
        // near() does not look at the alpha, so it is compared here with the same tolerance of 3.
        QVERIFY2(near(drawn, color, 3) && qAbs(qAlpha(drawn) - qAlpha(color)) <= 3,
                 qPrintable(QString::number(drawn, 16)));
    }

    // "dark", backdrops off, loadBackdrops on: the page stands on the page colour.
    void darkWithBackdropsOffIsThePageColour() {
        resultOf(display().setEnableBackdrops(false));
        load(true);
        QVERIFY(shown("backdropPageFill"));
        QCOMPARE(item("backdropPageFill")->property("color").value<QColor>().rgba(), 0xFF151515u);
        QVERIFY(!shown("backdropPictures"));
        // The items above tell which layer is there; the grabbed pixel proves that its colour
        // reaches the screen.
        QVERIFY(near(grab().pixel(200, 150), 0xFF151515));
    }

    // With loadBackdrops off (and no theme background) the page comes alone.
    void withoutLoadingThePageIsAlone() {
        resultOf(display().setEnableBackdrops(true));
        load(false);
        // A null item means the background was never created, which is more than being hidden. The
        // check for the page fill asks for the same.
        QCOMPARE(item("backdropBackground")->property("item").value<QQuickItem*>(), nullptr);
        QVERIFY(!item("backdropPageFill"));
        QVERIFY(shown("page"));
        // Backdrops are switched on, yet a scaffold that does not ask for them starts no load.
        QCOMPARE(backdrops()->loadCount(), 0);
    }

    // The first frame with loadBackdrops on asks for one load, which takes the
    // custom backdrop files.
    void theFirstFrameLoadsOnce() {
        const QString file = pictureFile(Qt::darkMagenta);
        resultOf(display().setEnableBackdrops(true));
        resultOf(display().setCustomBackdropPaths({file}));
        load(true);
        QCOMPARE(backdrops()->loadCount(), 1);
        QCOMPARE(backdrops()->images(), QStringList{file});
        // The picture may appear some time after the load was counted, so this waits instead of
        // checking once.
        QTRY_VERIFY(shown("backdropFilePicture"));
        // Gives later frames and queued events the chance to start a second load; the count must
        // still be 1.
        QCoreApplication::processEvents();
        QCOMPARE(backdrops()->loadCount(), 1);
    }

    // Switching backdrops on under a scaffold that does not load them starts
    // one load at once.
    void switchingBackdropsOnStartsOneLoad() {
        resultOf(display().setEnableBackdrops(false));
        load(false);
        QCOMPARE(backdrops()->loadCount(), 0);
        resultOf(display().setEnableBackdrops(true));
        // Compared without waiting: the load must have been counted by the time the change of the
        // setting is done.
        QCOMPARE(backdrops()->loadCount(), 1);
        // Another change of the settings is no switch-on.
        resultOf(display().setAccentColor(QStringLiteral("pink")));
        QCOMPARE(backdrops()->loadCount(), 1);
        resultOf(display().setEnableBackdrops(false));
        QCOMPARE(backdrops()->loadCount(), 1);
        // Switching off starts no load and drops the pictures at once.
        QVERIFY(backdrops()->images().isEmpty());
    }

    // "superman" with backdrops on: the picture under the red-blue gradient at 85 %.
    void supermanDrawsTheBackdropUnderItsGradient() {
        resultOf(display().setTheme(QStringLiteral("superman")));
        resultOf(display().setEnableBackdrops(true));
        // Green, because the gradient has almost none of it, so any green in the grab comes from
        // the picture.
        resultOf(display().setCustomBackdropPaths({pictureFile(QColor(0, 200, 0))}));
        load(true);
        QTRY_VERIFY(shown("backdropFilePicture"));
        QQuickItem* gradient = item("backdropThemeBackground");
        QVERIFY(gradient && gradient->isVisible());
        QCOMPARE(gradient->opacity(), 0.85);
        QCOMPARE(gradient->property("kind").toString(), QStringLiteral("redBlueGradient"));
        // Drawn above the pictures.
        const QList<QQuickItem*> layers = gradient->parentItem()->childItems();
        // Among siblings of equal z the later one in childItems() is painted on top.
        QVERIFY(layers.indexOf(gradient) > layers.indexOf(item("backdropPictures")));
        // The picture shows through: greener than the gradient alone, still mostly red.
        const QRgb left = grab().pixel(1, 150);
        // The gradient alone is 0x780206 at the left edge. At 85 % its red is about 102, while the
        // picture adds at most 0.15 × 200 = 30 of green, before any veil.
        QVERIFY2(qGreen(left) > 0x02 && qRed(left) > qGreen(left),
                 qPrintable(QString::number(left, 16)));
    }

    // A custom backdrop file that is gone: the page background colour.
    void aMissingFileShowsThePageColour() {
        resultOf(display().setEnableBackdrops(true));
        // The path lies in the temporary directory, but no file is ever written there under this
        // name.
        resultOf(display().setCustomBackdropPaths({_files.filePath("gone.jpg")}));
        load(true);
        QTRY_VERIFY(shown("backdropPictures"));
        // That the file cannot be read may become known only after the view is shown, so the
        // fallback is waited for.
        QTRY_VERIFY(shown("backdropFallback"));
        QCOMPARE(item("backdropFallback")->property("color").value<QColor>().rgba(), 0xFF151515u);
        QVERIFY(!shown("backdropFilePicture"));
        // The fallback, under the 70 % veil of the same colour.
        QVERIFY(near(grab().pixel(200, 150), 0xFF151515));
    }

    // The theme backgrounds as drawn, backdrops off.
    void pixelProbes_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<quint32>("color");
        // The probes sit on the outermost pixels, where a gradient is closest to its end colours.
        QTest::newRow("superman, left") << "superman" << QPoint(0, 150) << 0xFF780206u;
        QTest::newRow("superman, right") << "superman" << QPoint(399, 150) << 0xFF061161u;
        QTest::newRow("appletv, top") << "appletv" << QPoint(200, 0) << 0xFFC5D8E2u;
        QTest::newRow("wmc, top") << "wmc" << QPoint(200, 0) << 0xFF071942u;
    }
    void pixelProbes() {
        QFETCH(QString, theme);
        QFETCH(QPoint, probe);
        QFETCH(quint32, color);
        resultOf(display().setTheme(theme));
        // With backdrops on the theme background would be drawn at 85 % and the colours in the
        // table would not match.
        resultOf(display().setEnableBackdrops(false));
        // Even without loading these themes draw their background, as the rows of theTable_data()
        // for them expect.
        load(false);
        const QRgb drawn = grab().pixel(probe);
        QVERIFY2(near(drawn, color, 3), qPrintable(QString::number(drawn, 16)));
    }
};

ZIRV_TEST_VIEW_MAIN(TestBackdropScaffold, zirv_test::Setup::PathsAndLogger)
#include "tst_backdrop_scaffold.moc"
