#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>
#include <atomic>
#include <memory>

#include "danmaku_renderer/danmaku_controller.h"
#include "danmaku_renderer/danmaku_option.h"

class DanmakuScreenModel;
class DanmakuTicker;
class RandomSource;
class TextImageFactory;
class TextLayoutMeasurer;

// The comment renderer's view: comments scroll across it or stay at its top
// or bottom, on tracks, over whatever is below (it is clipped, drawn at the
// option's opacity and takes no input). Driven through its
// renderer::DanmakuController (controller()), made when the view starts.
//
// Every comment is a text image rendered once off the UI thread and then
// only placed: each layer (the scrolling one, and over it the fixed one) is
// drawn from the view's texture atlas, one geometry node per atlas page, and
// the fixed layer's node changes only with its list. Frames are asked for
// only while comments move.
//
// It draws through OpenGL (start-up chooses it for every window); with
// another graphics backend it draws nothing.
class DanmakuScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Comments drawn in the last frame.
    Q_PROPERTY(int drawnCount READ drawnCount NOTIFY drawn)
    // Bytes of the textures the view holds.
    Q_PROPERTY(qint64 textureBytes READ textureBytes NOTIFY drawn)
public:
    // The view starts when QML completes it, with the option set before.
    explicit DanmakuScreen(QQuickItem* parent = nullptr);
    // Starts at once with `option`. A ticker of the caller's (which the
    // view then owns) sets the tick; by default it follows the window's frames.
    DanmakuScreen(DanmakuOption option, QQuickItem* parent,
                  std::unique_ptr<DanmakuTicker> ticker = nullptr);
    ~DanmakuScreen() override;

    // Read when the view starts; later changes go through the controller.
    void setInitialOption(const DanmakuOption& option) { _initialOption = option; }
    // None before the view starts. Once the view has gone, only option() acts.
    std::shared_ptr<renderer::DanmakuController> controller() const;
    // The model behind the view, for what looks at its lists.
    const DanmakuScreenModel* model() const { return _model.get(); }

    int drawnCount() const { return _drawnCount.load(); }
    qint64 textureBytes() const { return _textureBytes.load(); }

Q_SIGNALS:
    // The controller is there (controller()).
    void controllerCreated();
    // A frame with this view's comments was drawn.
    void drawn();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    class RootNode;
    void start();
    void requestRepaint();
    void followDevicePixelRatio();

    DanmakuOption _initialOption;
    std::unique_ptr<TextLayoutMeasurer> _measurer;
    std::unique_ptr<TextImageFactory> _images;
    std::unique_ptr<DanmakuTicker> _ticker;
    std::shared_ptr<DanmakuScreenModel> _model;
    bool _inPolish = false;
    // Set on the render thread (the UI thread waiting): the atlas that held
    // the uploaded images went, so they are rendered again.
    std::atomic<bool> _imagesLost{false};
    std::atomic<int> _drawnCount{0};
    std::atomic<qint64> _textureBytes{0};
};
