/*
 * Loads Shimmer.qml into a fresh QQuickView for each test and checks the loading skeletons found
 * in it by object name. Painting is tested without showing the window: the painter item draws
 * straight into a QImage, whose pixels are then compared with the painter's own colours. The other
 * tests read the collected shapes and item sizes from the loaded scene, and the theme colours come
 * from a static function.
 */
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "shared/widgets/shimmer_painter.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

namespace {

// Compares channel by channel, alpha included, so a pixel passes only if none of its four channels
// differs by more than the tolerance.
bool near(QRgb a, QRgb b, int tolerance = 3) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

}  // namespace

// The loading skeletons: their sizes, and the sweep painted only inside their shapes.
class TestShimmer : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> _view;

    // The search is recursive and also matches on type, so a wrong name or a wrong T gives null.
    template <typename T = QQuickItem>
    T* item(const char* name) const {
        return _view->rootObject()->findChild<T*>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void init() {
        _view = std::make_unique<QQuickView>();
        // The import path has to be set before setSource, which resolves the imports as it loads
        // the file.
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Shimmer.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
    }
    void cleanup() { _view.reset(); }

    void theBaseColourFollowsTheTheme_data() {
        QTest::addColumn<bool>("frosted");
        QTest::addColumn<bool>("light");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("appletv") << true << true << QRgb(0x80FFFFFF);
        QTest::newRow("light") << false << true << QRgb(0xFFF5F5F5);
        QTest::newRow("dark") << false << false << QRgb(0xFF1A1A1A);
    }
    void theBaseColourFollowsTheTheme() {
        QFETCH(bool, frosted);
        QFETCH(bool, light);
        QFETCH(QRgb, expected);
        QCOMPARE(ShimmerPainter::baseColorFor(frosted, light).rgba(), expected);
    }

    // Inside a shape: the band's colours, never the skeleton's grey; between
    // the shapes: nothing.
    void paintsOnlyInsideTheShapes() {
        auto* painter = item<ShimmerPainter>("painter");
        QVERIFY(painter);
        QCOMPARE(painter->shapes().size(), 2);
        QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory; without this fill the alpha checks between the
        // shapes would mean nothing.
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            painter->paint(&p);
        }
        const QRgb base = painter->baseColor().rgba();
        const QRgb highlight = painter->highlightColor().rgba();
        // x = 20 lies far from the band, which is centred at 400 / 2 = 200, so the plain base
        // colour is expected.
        QVERIFY(near(image.pixelColor(20, 50).rgba(), base));
        // At half a sweep the highlight stands in the middle of the width.
        // (The band's middle falls on the pixel's left edge: a little of the base mixes in.)
        QVERIFY2(near(image.pixelColor(200, 50).rgba(), highlight, 24),
                 qPrintable(QString::number(image.pixelColor(200, 50).rgba(), 16)));
        QCOMPARE(qAlpha(image.pixel(150, 50)), 0);
        QCOMPARE(qAlpha(image.pixel(350, 50)), 0);
        QVERIFY(!near(image.pixel(250, 50), 0xFF424242));
    }

    void theSkeletonItselfIsHidden() {
        auto* loading = item("loading");
        QVERIFY(loading);
        auto* painter = loading->findChild<ShimmerPainter*>();
        QVERIFY(painter);
        QCOMPARE(painter->shapes().size(), 1);
        // Opacity 0 hides the source but keeps its geometry, so its one shape can still be
        // collected.
        QCOMPARE(painter->source()->opacity(), 0.0);
    }

    void skeletonSizes() {
        QCOMPARE(item("backdrop")->property("cardHeight").toDouble(), 180.0);
        QCOMPARE(item("ratio")->property("cardHeight").toDouble(), 150.0);
        QCOMPARE(item("poster")->implicitHeight(), 225.0 + 6 + 13 + 2 + 11);
        // A row: the title bar and five 133 px boxes, 12 px apart, in a row 258 high.
        auto* row = item("row")->findChild<ShimmerPainter*>();
        const QList<ShimmerPainter::Shape> shapes = row->shapes();
        QCOMPARE(shapes.size(), 6);
        QCOMPARE(shapes.at(0).rect, QRectF(16, 16, 120, 20));
        // The boxes start 12 px below the title bar: 16 + 20 + 12 = 48.
        QCOMPARE(shapes.at(1).rect, QRectF(16, 48, 133, 218));
        // QRectF::right() is x plus width, here 16 + 133 = 149, so the second box starts at 161.
        QCOMPARE(shapes.at(2).rect.x() - shapes.at(1).rect.right(), 12.0);
    }
};

ZIRV_TEST_VIEW_MAIN(TestShimmer)
#include "tst_shimmer.moc"
