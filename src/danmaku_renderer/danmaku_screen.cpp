/*
 * Carries the comments of a model that lives on the UI thread into scene-graph nodes. A change in
 * the model leads to polish(); updatePolish() has the model draw, which moves items and raises
 * revisions, and update() then brings updatePaintNode(), which looks up the visible images in the
 * atlas and rebuilds the layers that are out of date. Images the atlas can no longer supply go the
 * other way: a flag set at the sync makes the next polish release them and render them again.
 */
#include "danmaku_renderer/danmaku_screen.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGTextureMaterial>
#include <cmath>
#include <map>
#include <vector>

#include "core/utils/clock.h"
#include "danmaku_renderer/danmaku_atlas.h"
#include "danmaku_renderer/danmaku_screen_model.h"
#include "danmaku_renderer/dm_utils.h"
#include "danmaku_renderer/frame_ticker.h"
#include "danmaku_renderer/text_image_factory.h"

namespace {

// One comment to draw: where, how large, and from which part of which page.
struct Quad {
    QRectF rect;
    QRectF textureRect;
};

// Moves a logical coordinate to the nearest device pixel, so that text is not smeared over two:
// 10.3 at a ratio of 1.5 is 15.45 device pixels, rounded to 15, which gives 10.0. The ratio must
// not be 0.
double snap(double value, double ratio) {
    return std::round(value * ratio) / ratio;
}

// A layer: one geometry node per atlas page its comments are on.
class LayerNode : public QSGNode {
public:
    void rebuild(const std::map<const DanmakuAtlas::Page*, std::vector<Quad>>& quads,
                 bool dynamic) {
        // The pages no longer drawn from (perhaps gone) go first.
        for (auto it = _nodes.begin(); it != _nodes.end();) {
            // A page serves here only as a key and is not dereferenced.
            if (quads.count(it->first)) {
                ++it;
                continue;
            }
            removeChildNode(it->second);
            delete it->second;
            it = _nodes.erase(it);
        }
        for (const auto& [page, pageQuads] : quads) {
            QSGGeometryNode*& node = _nodes[page];
            // Two triangles per quad and no index buffer: 3 comments take 18 vertices.
            const int vertices = int(pageQuads.size()) * 6;
            if (!node) {
                node = new QSGGeometryNode;
                auto* geometry =
                    new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), vertices);
                geometry->setDrawingMode(QSGGeometry::DrawTriangles);
                if (dynamic) {
                    geometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
                }
                node->setGeometry(geometry);
                node->setFlag(QSGNode::OwnsGeometry);
                auto* material = new QSGTextureMaterial;
                material->setTexture(DanmakuAtlas::texture(page));
                material->setFiltering(QSGTexture::Linear);
                node->setMaterial(material);
                node->setFlag(QSGNode::OwnsMaterial);
                appendChildNode(node);
            } else if (node->geometry()->vertexCount() != vertices) {
                // allocate() drops the old vertices, but all of them are written again below; with
                // an equal count the buffer is reused.
                node->geometry()->allocate(vertices);
            }
            QSGGeometry::TexturedPoint2D* v = node->geometry()->vertexDataAsTexturedPoint2D();
            for (const Quad& q : pageQuads) {
                const QRectF& r = q.rect;
                const QRectF& t = q.textureRect;
                v[0].set(float(r.left()), float(r.top()), float(t.left()), float(t.top()));
                v[1].set(float(r.right()), float(r.top()), float(t.right()), float(t.top()));
                v[2].set(float(r.left()), float(r.bottom()), float(t.left()), float(t.bottom()));
                v[3] = v[1];
                v[4].set(float(r.right()), float(r.bottom()), float(t.right()), float(t.bottom()));
                v[5] = v[2];
                v += 6;
            }
            // Vertices written in place go unnoticed by the renderer until the node is marked.
            node->markDirty(QSGNode::DirtyGeometry);
        }
    }

private:
    std::map<const DanmakuAtlas::Page*, QSGGeometryNode*> _nodes;
};

}  // namespace

// The view's scene-graph node: the atlas and the two layers, the fixed one
// over the scrolling one. Made and destroyed on the render thread.
class DanmakuScreen::RootNode : public QSGNode {
public:
    explicit RootNode(QQuickWindow* window) : atlas(window) {
        appendChildNode(&scroll);
        appendChildNode(&fixed);
    }
    // The layers are members, not heap nodes, so they leave the child list before anything could
    // delete them as children.
    ~RootNode() override { removeAllChildNodes(); }

    // Declared before the layers and so destroyed after them, as their materials point at the
    // textures of its pages.
    DanmakuAtlas atlas;
    LayerNode scroll;
    LayerNode fixed;
    // The model's revisions the layers were last built from.
    quint64 scrollRevision = 0;
    // Both start at 0, while a model that has painted a layer is at 1 or more, so a new root
    // builds its layers at its first sync.
    quint64 staticRevision = 0;
};

DanmakuScreen::DanmakuScreen(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setClip(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

// start() runs inside the constructor, so controllerCreated() is emitted before the caller can
// connect; controller() is set on return.
DanmakuScreen::DanmakuScreen(DanmakuOption option, QQuickItem* parent,
                             std::unique_ptr<DanmakuTicker> ticker)
    : DanmakuScreen(parent) {
    _initialOption = std::move(option);
    _ticker = std::move(ticker);
    start();
}

// controller() shares the model, which may therefore outlive the view; it is disposed while the
// measurer, factory and ticker it refers to still exist.
DanmakuScreen::~DanmakuScreen() {
    if (_model) {
        _model->dispose();
    }
}

std::shared_ptr<renderer::DanmakuController> DanmakuScreen::controller() const {
    return _model;
}

void DanmakuScreen::componentComplete() {
    QQuickItem::componentComplete();
    if (!_model) {
        start();
    }
}

void DanmakuScreen::start() {
    _measurer = std::make_unique<TextLayoutMeasurer>();
    _images = std::make_unique<TextImageFactory>();
    if (!_ticker) {
        _ticker = std::make_unique<FrameTicker>();
    }
    _model = std::make_shared<DanmakuScreenModel>(
        _initialOption,
        DanmakuScreenModel::Services{*_measurer, *_images, *_ticker, RandomSource::system()});
    // Set before layout(), whose changes then already ask for a polish.
    _model->setRepaintRequest([this] { requestRepaint(); });
    // An image is ready: the next frame puts it on the graphics card and draws it.
    connect(_images.get(), &TextImageFactory::imageReady, this, [this] { update(); });
    _model->layout(width(), height());
    followDevicePixelRatio();
    setOpacity(_initialOption.opacity);
    Q_EMIT controllerCreated();
}

// releaseImages() inside updatePolish() reports changes too; the draw() that follows handles them,
// so no second polish is asked for.
void DanmakuScreen::requestRepaint() {
    if (!_inPolish) {
        polish();
    }
}

void DanmakuScreen::followDevicePixelRatio() {
    if (_model && window()) {
        _model->setDevicePixelRatio(window()->effectiveDevicePixelRatio());
    }
}

void DanmakuScreen::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (_model) {
        _model->layout(newGeometry.width(), newGeometry.height());
    }
}

void DanmakuScreen::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        followDevicePixelRatio();
    }
}

void DanmakuScreen::updatePolish() {
    if (!_model) {
        return;
    }
    _inPolish = true;
    // exchange() reads and clears the flag in one step. Releasing before draw() lets the same pass
    // order the replacements.
    if (_imagesLost.exchange(false)) {
        _model->releaseImages();
    }
    _model->draw();
    _inPolish = false;
    // A new option's opacity shows at once.
    setOpacity(_model->option().opacity);
    update();
}

QSGNode* DanmakuScreen::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    auto* root = static_cast<RootNode*>(oldNode);
    if (!_model || !window()) {
        delete root;
        return nullptr;
    }
    if (!root) {
        root = new RootNode(window());
    }
    DanmakuAtlas& atlas = root->atlas;
    if (!atlas.isUsable()) {
        return root;
    }
    const double ratio = _model->devicePixelRatio();
    using Quads = std::map<const DanmakuAtlas::Page*, std::vector<Quad>>;
    bool lost = false;
    int drawn = 0;
    // The quads of a list, and whether an image of it was uploaded now.
    auto collect = [&](const std::vector<DanmakuItem>& items, bool fixed, Quads& quads) {
        bool placed = false;
        for (const DanmakuItem& item : items) {
            // A fixed item without a drawTick, such as one added while paused, has not been
            // centred yet and still has its starting x at the right edge.
            if (item.expired || (fixed && !item.drawTick) || !item.image) {
                continue;
            }
            auto image = std::static_pointer_cast<TextImage>(item.image);
            bool now = false;
            const DanmakuAtlas::Place* place = atlas.keep(image, &now);
            placed = placed || now;
            if (!place) {
                // An image still being rendered is just skipped, as imageReady brings another
                // sync. One that is ready but has neither a place nor pixels has nothing left to
                // upload.
                lost = lost || (image->isReady() && !image->hasPixels());
                continue;
            }
            const double x = snap(item.xPos, ratio);
            const double y = snap(_model->paintedY(item), ratio);
            // At a ratio of 1 the image is drawn as it is; otherwise scaled
            // into the item's logical size.
            const QSizeF size =
                ratio == 1.0 ? QSizeF(place->pixels) : QSizeF(item.width, item.height);
            quads[place->page].push_back({QRectF(QPointF(x, y), size), place->textureRect});
            ++drawn;
        }
        return placed;
    };
    atlas.beginSync();
    Quads scrollQuads;
    Quads staticQuads;
    const bool scrollPlaced = collect(_model->scrollItems(), false, scrollQuads);
    const bool staticPlaced = collect(_model->staticItems(), true, staticQuads);
    const bool pagesGone = atlas.endSync();
    // The revision alone is not enough: an image that becomes ready leads to update() without a
    // draw(), so only scrollPlaced tells that its quad is new. Pages that went make both layers
    // drop the nodes using them.
    if (root->scrollRevision != _model->scrollRevision() || scrollPlaced || pagesGone) {
        root->scroll.rebuild(scrollQuads, true);
        root->scrollRevision = _model->scrollRevision();
    }
    if (root->staticRevision != _model->staticRevision() || staticPlaced || pagesGone) {
        root->fixed.rebuild(staticQuads, false);
        root->staticRevision = _model->staticRevision();
    }
    if (lost) {
        // Images put on the card of an earlier scene graph: render them again.
        _imagesLost = true;
        QMetaObject::invokeMethod(this, &QQuickItem::polish, Qt::QueuedConnection);
    }
    const qint64 bytes = atlas.textureBytes();
    // exchange() returns the previous value, so drawn() is emitted, on the UI thread, only when
    // the count or the byte total differs from the last sync.
    const bool countChanged = _drawnCount.exchange(drawn) != drawn;
    const bool bytesChanged = _textureBytes.exchange(bytes) != bytes;
    if (countChanged || bytesChanged) {
        QMetaObject::invokeMethod(this, &DanmakuScreen::drawn, Qt::QueuedConnection);
    }
    return root;
}

#include "moc_danmaku_screen.cpp"
