/*
 * Hands out an image object at once and fills it later on a pool thread. The caller's shared
 * pointer keeps the job wanted: the queued task holds only a weak one and draws nothing if that
 * has expired. A finished task publishes its pixels through the ready flag and then has
 * imageReady() emitted on the factory's thread.
 */
#include "danmaku_renderer/text_image_factory.h"

#include <QThread>
#include <algorithm>

#include "danmaku_renderer/dm_utils.h"

TextImageFactory::TextImageFactory(QObject* parent) : QObject(parent) {
    // A few threads: enough to keep up with a burst of comments without
    // taking the cores the video decoder needs.
    _pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

TextImageFactory::~TextImageFactory() {
    // The tasks capture this, so none may outlive the factory: the queued ones are removed first,
    // then the running ones awaited.
    _pool.clear();
    _pool.waitForDone();
}

std::shared_ptr<DanmakuImage> TextImageFactory::render(const DanmakuContentItem& content,
                                                       double fontSize,
                                                       const std::optional<QString>& family,
                                                       double strokeWidth,
                                                       double devicePixelRatio) {
    auto image = std::make_shared<TextImage>();
    std::weak_ptr<TextImage> wanted = image;
    _pool.start([this, wanted, content, fontSize, family, strokeWidth, devicePixelRatio] {
        std::shared_ptr<TextImage> target = wanted.lock();
        if (!target) {
            return;  // let go of before its turn
        }
        QImage pixels =
            DmUtils::recordDanmakuImage(content, devicePixelRatio, fontSize, family, strokeWidth);
        target->_pixelSize = pixels.size();
        target->_pixels = std::move(pixels);
        target->_rasterThread = QThread::currentThreadId();
        // Has to come after the writes above: the release pairs with the acquire in isReady(), so
        // a reader that sees true also sees the pixels and their size.
        target->_ready.store(true, std::memory_order_release);
        target.reset();
        QMetaObject::invokeMethod(this, &TextImageFactory::imageReady, Qt::QueuedConnection);
    });
    return image;
}

bool TextImageFactory::waitForDone(int timeoutMs) {
    return _pool.waitForDone(timeoutMs);
}

#include "moc_text_image_factory.cpp"
