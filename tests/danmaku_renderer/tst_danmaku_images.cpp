#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>

#include "danmaku_renderer/dm_utils.h"
#include "danmaku_renderer/text_image_factory.h"
#include "support/test_main.h"

namespace {

struct Inks {
    int fill = 0;     // opaque and near the text colour
    int outline = 0;  // at least half covered and near black (the rim is 0.75 px wide)
    int clear = 0;    // fully transparent
};

// What a comment image is made of, pixel by pixel (premultiplied RGBA).
Inks inksOf(const QImage& image, QRgb textColour) {
    Inks inks;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) == 0) {
                ++inks.clear;
                continue;
            }
            const auto near = [&](QRgb c) {
                return qAbs(qRed(p) - qRed(c)) < 40 && qAbs(qGreen(p) - qGreen(c)) < 40 &&
                       qAbs(qBlue(p) - qBlue(c)) < 40;
            };
            inks.fill += qAlpha(p) >= 230 && near(textColour) ? 1 : 0;
            inks.outline += qAlpha(p) >= 128 && near(qRgb(0, 0, 0)) ? 1 : 0;
        }
    }
    return inks;
}

}  // namespace

// The text images: their size by the recipe, their outline, and where they
// are drawn (never on the thread that asks for them).
class TestDanmakuImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thePixelsFollowTheRecipe_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("ratio 1.25") << 100.2 << 36.0 << 1.25 << QSize(128, 47);
        QTest::newRow("ratio 1") << 100.2 << 36.0 << 1.0 << QSize(102, 38);
        QTest::newRow("ratio 2") << 10.0 << 20.0 << 2.0 << QSize(23, 43);
    }
    void thePixelsFollowTheRecipe() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, ratio);
        QFETCH(QSize, pixels);
        QCOMPARE(DmUtils::imagePixelSize({width, height}, ratio, 1.5), pixels);
    }

    // A real text: the image is its measured size plus the outline, at the ratio.
    void anImageIsTheMeasuredTextAtTheRatio() {
        TextLayoutMeasurer measurer;
        const DanmakuContentItem item{QStringLiteral("弹幕 hello"), 0xFFFFFFFF,
                                      DanmakuItemType::scroll};
        const DanmakuTextSize natural = measurer.measure(item.text, 30, QStringLiteral("MiSans"));
        QVERIFY(natural.width > 60);
        QVERIFY(natural.height > 25);
        const QImage image =
            DmUtils::recordDanmakuImage(item, 1.25, 30, QStringLiteral("MiSans"), 1.5);
        QCOMPARE(image.size(), DmUtils::imagePixelSize(natural, 1.25, 1.5));
    }

    // The outline is black under every colour: a white comment has a black
    // rim, a black one is black on black.
    void theOutlineIsBlack_data() {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<bool>("filled");
        QTest::newRow("white") << quint32(0xFFFFFFFF) << true;
        QTest::newRow("red") << quint32(0xFFFF0000) << true;
        QTest::newRow("black") << quint32(0xFF000000) << false;
    }
    void theOutlineIsBlack() {
        QFETCH(quint32, colour);
        QFETCH(bool, filled);
        const QImage image = DmUtils::recordDanmakuImage(
            {QStringLiteral("口田"), colour, DanmakuItemType::scroll}, 1.0, 40, {}, 1.5);
        const Inks inks = inksOf(image, colour);
        QVERIFY2(inks.outline > 40, qPrintable(QString::number(inks.outline)));
        QVERIFY(inks.clear > 0);
        if (filled) {
            QVERIFY2(inks.fill > 40, qPrintable(QString::number(inks.fill)));
        }
        // Without an outline there is no black.
        const QImage bare = DmUtils::recordDanmakuImage(
            {QStringLiteral("口田"), 0xFFFFFFFF, DanmakuItemType::scroll}, 1.0, 40, {}, 0);
        QCOMPARE(inksOf(bare, 0xFFFFFFFF).outline, 0);
    }

    // The factory hands the image back at once and draws it on its own
    // thread; the pixels are then the recipe's.
    void noImageIsMadeOnTheAskingThread() {
        TextImageFactory factory;
        QSignalSpy ready(&factory, &TextImageFactory::imageReady);
        std::vector<std::shared_ptr<TextImage>> images;
        for (int i = 0; i < 8; ++i) {
            images.push_back(std::static_pointer_cast<TextImage>(factory.render(
                {QStringLiteral("第 %1 条弹幕").arg(i), 0xFFFFFFFF, DanmakuItemType::scroll}, 30,
                {}, 1.5, 1.0)));
        }
        QTRY_COMPARE(ready.count(), 8);
        TextLayoutMeasurer measurer;
        for (int i = 0; i < 8; ++i) {
            const TextImage& image = *images[size_t(i)];
            QVERIFY(image.isReady());
            QVERIFY(image.rasterThread() != nullptr);
            QVERIFY(image.rasterThread() != QThread::currentThreadId());
            QCOMPARE(
                image.pixelSize(),
                DmUtils::imagePixelSize(
                    measurer.measure(QStringLiteral("第 %1 条弹幕").arg(i), 30, {}), 1.0, 1.5));
            QCOMPARE(image.pixels().format(), QImage::Format_RGBA8888_Premultiplied);
        }
    }

    // An image let go of before its turn is never drawn.
    void anImageLetGoOfIsNotDrawn() {
        TextImageFactory factory;
        QSignalSpy ready(&factory, &TextImageFactory::imageReady);
        int kept = 0;
        std::vector<std::shared_ptr<DanmakuImage>> held;
        for (int i = 0; i < 200; ++i) {
            auto image = factory.render({QStringLiteral("一条很长很长的弹幕 %1").arg(i), 0xFFFFFFFF,
                                         DanmakuItemType::scroll},
                                        30, {}, 1.5, 2.0);
            if (i % 50 == 0) {
                held.push_back(image);
                ++kept;
            }
        }
        QVERIFY(factory.waitForDone(30000));
        QCoreApplication::processEvents();
        for (const auto& image : held) {
            QVERIFY(image->isReady());
        }
        QVERIFY2(ready.count() >= kept && ready.count() < 200,
                 qPrintable(QString::number(ready.count())));
    }
};

ZIRV_TEST_GUI_MAIN(TestDanmakuImages)
#include "tst_danmaku_images.moc"
