#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "danmaku_renderer/danmaku_screen_model.h"

// A comment's text image rendered by a TextImageFactory. Its pixels are
// written once by a worker; from isReady() on the drawing side may take them.
class TextImage : public DanmakuImage {
public:
    bool isReady() const override { return _ready.load(std::memory_order_acquire); }
    // Once ready: the size of the pixels, and the pixels until taken.
    QSize pixelSize() const { return _pixelSize; }
    bool hasPixels() const { return !_pixels.isNull(); }
    const QImage& pixels() const { return _pixels; }
    // The drawing side has put the pixels on the graphics card.
    void dropPixels() { _pixels = QImage(); }
    // The thread that drew it (never the one that asked for it).
    Qt::HANDLE rasterThread() const { return _rasterThread; }

private:
    friend class TextImageFactory;
    std::atomic<bool> _ready{false};
    QImage _pixels;
    QSize _pixelSize;
    Qt::HANDLE _rasterThread = nullptr;
};

// Renders text images on a pool of its own: the caller's thread only queues
// the work (a comment costs milliseconds to rasterise, its measure
// microseconds). An image the caller let go of before its turn is not drawn.
// imageReady() comes on the factory's thread after each image.
class TextImageFactory : public QObject, public DanmakuImageFactory {
    Q_OBJECT
public:
    explicit TextImageFactory(QObject* parent = nullptr);
    // Waits for the image being drawn; the queued ones are dropped.
    ~TextImageFactory() override;

    std::shared_ptr<DanmakuImage> render(const DanmakuContentItem& content, double fontSize,
                                         const std::optional<QString>& family, double strokeWidth,
                                         double devicePixelRatio) override;
    // Until every queued image is drawn (or dropped).
    bool waitForDone(int timeoutMs = -1);

Q_SIGNALS:
    void imageReady();

private:
    QThreadPool _pool;
};
