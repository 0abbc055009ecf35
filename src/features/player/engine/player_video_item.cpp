/*
 * Draws an mpv core into a Qt Quick item, split between the GUI thread, which owns the item, and
 * the render thread, which owns the renderer and its context. setEngine takes the engine's core
 * and asks for a frame; on that frame synchronize() sees the changed core, replaces the context
 * and queues onRendererAttached back to the item, which then has the engine attach its video
 * output. New frames come back through the relay, which is shared so that it can outlive the item.
 * When the engine announces its release, dropCore clears the core and the next frame drops the
 * context.
 */
#include "features/player/engine/player_video_item.h"

#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include "core/logging/app_logger.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/engine/mpv_render_context.h"

void VideoUpdateRelay::requestUpdate() {
    // The lock is kept while the call is posted, so detach() in the item's destructor waits for it
    // and the pointer can't go stale between the check and the post.
    QMutexLocker locker(&_lock);
    if (_item)
        QMetaObject::invokeMethod(_item, &QQuickItem::update, Qt::QueuedConnection);
}

void VideoUpdateRelay::detach() {
    QMutexLocker locker(&_lock);
    _item = nullptr;
}

namespace {

// Lives on the render thread; made and freed there by the scene graph.
class PlayerVideoRenderer : public QQuickFramebufferObject::Renderer {
public:
    void synchronize(QQuickFramebufferObject* item) override {
        auto* video = static_cast<PlayerVideoItem*>(item);
        _item = video;
        const MpvHandlePtr core = video->coreForRenderer();
        // An unchanged core keeps its context. Without this check each synchronisation would
        // rebuild it and start the attaching again.
        if (_context && _context->core() == core)
            return;
        // The scene graph's OpenGL context is current while it synchronises.
        _context.reset();
        // Counted per context, so firstFrameDrawn is sent once more after a change of core.
        _framed = false;
        if (!core)
            return;
        const std::shared_ptr<VideoUpdateRelay> relay = video->updateRelay();
        _context = MpvRenderContext::create(core, [relay] { relay->requestUpdate(); });
        if (!_context)
            return;
        // A bare pointer serves as identity only: onRendererAttached compares it with the item's
        // current core and never reads through it.
        const MpvHandle* attached = core.get();
        QMetaObject::invokeMethod(
            video, [video, attached] { video->onRendererAttached(attached); },
            Qt::QueuedConnection);
    }

    void render() override {
        if (_context) {
            QOpenGLFramebufferObject* target = framebufferObject();
            if (_context->render(target->handle(), target->size()) && !_framed) {
                _framed = true;
                if (_item)
                    QMetaObject::invokeMethod(_item, &PlayerVideoItem::firstFrameDrawn,
                                              Qt::QueuedConnection);
            }
        }
        // libmpv leaves its own OpenGL state behind.
        QQuickOpenGLUtils::resetOpenGLState();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        return new QOpenGLFramebufferObject(size);
    }

private:
    std::unique_ptr<MpvRenderContext> _context;
    // The item drawn for (set while the GUI thread waits in synchronize), and
    // whether the context's first video frame has been drawn.
    QPointer<PlayerVideoItem> _item;
    bool _framed = false;
};

}  // namespace

PlayerVideoItem::PlayerVideoItem(QQuickItem* parent)
    : QQuickFramebufferObject(parent), _relay(std::make_shared<VideoUpdateRelay>(this)) {}

PlayerVideoItem::~PlayerVideoItem() {
    // The context's update callback holds its own reference to the relay and may still call it
    // after the item is gone.
    _relay->detach();
}

QQuickFramebufferObject::Renderer* PlayerVideoItem::createRenderer() const {
    return new PlayerVideoRenderer();
}

void PlayerVideoItem::setEngine(MpvController* engine) {
    if (_engine == engine)
        return;
    // Comes before the new engine is stored: it cuts the old engine's release signal and clears
    // the attached flag, without which onRendererAttached would turn the new core away.
    dropCore();
    _engine = engine;
    _keepAwake.setEngine(engine);
    if (_engine) {
        _core = _engine->sharedHandle();
        _releaseConnection =
            connect(_engine, &PlayerEngine::aboutToRelease, this, &PlayerVideoItem::dropCore);
    }
    Q_EMIT engineChanged();
    // A fit chosen earlier has to be written again for the new engine; for "contain" nothing is
    // written.
    if (_fit != u"contain")
        applyFit();
    update();
}

void PlayerVideoItem::dropCore() {
    disconnect(_releaseConnection);
    _core.reset();
    setAttached(false);
    // The context belongs to the render thread and can't be freed here. The requested frame lets
    // synchronize() find the null core and drop it there.
    update();
}

void PlayerVideoItem::onRendererAttached(const MpvHandle* core) {
    // Made for a core this item still shows, and only once for it.
    if (!_engine || !_core || _core.get() != core || _attached)
        return;
    setAttached(true);
    QPointer<MpvController> engine = _engine;
    fireAndForget(
        [](QPointer<MpvController> target) -> QCoro::Task<> {
            if (!target)
                co_return;
            auto attaching = target->attachVideoOutput();
            const EngineStatus status = co_await std::move(attaching);
            if (!status.ok())
                AppLogger::player().warning(QStringLiteral("视频输出设置失败: ") + status.error);
        }(engine),
        AppLogger::player(), QStringLiteral("视频输出设置失败"));
}

void PlayerVideoItem::setFit(const QString& fit) {
    if (_fit == fit)
        return;
    _fit = fit;
    Q_EMIT fitChanged();
    applyFit();
}

void PlayerVideoItem::applyFit() {
    if (!_engine)
        return;
    // The engine scales the picture into the item's framebuffer.
    const bool keepAspect = _fit != u"fill";
    // "contain" gives keepaspect yes and panscan 0.0, "cover" yes and 1.0, "fill" no and 0.0. Any
    // other string comes out like "contain".
    const bool crop = _fit == u"cover";
    fireAndForget(
        [](QPointer<MpvController> target, bool keep, bool cover) -> QCoro::Task<> {
            if (!target)
                co_return;
            auto aspect = target->writeProperty(
                QStringLiteral("keepaspect"), keep ? QStringLiteral("yes") : QStringLiteral("no"));
            co_await std::move(aspect);
            // The engine may have gone while the first write was awaited, so it is checked again
            // before the second.
            if (!target)
                co_return;
            auto scan = target->writeProperty(
                QStringLiteral("panscan"), cover ? QStringLiteral("1.0") : QStringLiteral("0.0"));
            co_await std::move(scan);
        }(_engine, keepAspect, crop),
        AppLogger::player(), QStringLiteral("画面适配设置失败"), LogLevel::Warning);
}

void PlayerVideoItem::setAttached(bool attached) {
    if (_attached == attached)
        return;
    _attached = attached;
    Q_EMIT attachedChanged();
}

#include "moc_player_video_item.cpp"
