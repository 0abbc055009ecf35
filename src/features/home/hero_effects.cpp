/*
 * Draws textures with a fading lower edge or round corners as scene graph nodes, and shadowed text
 * with a painter. Both texture items take the same path: updatePaintNode() asks provider() for a
 * texture that is ready, follow() subscribes to its replacement, and the node's preprocess() calls
 * refresh() before rendering. The followed provider is stored in the node, so it is forgotten when
 * the node is deleted. ShadowText works in two stages: relayout() turns text, font and width into
 * finished lines, and paint() draws those lines, over a blurred copy if the shadow colour is
 * visible.
 */
#include "hero_effects.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGNode>
#include <QSGSimpleTextureNode>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keeps the source's texture up to date on every frame it is drawn.
class FadeMaskNode : public QSGNode {
public:
    // A weak pointer: a provider destroyed before the node reads as null here, and refresh() then
    // does nothing.
    QPointer<QSGTextureProvider> provider;
    // The renderer calls preprocess() just for nodes with this flag; without it a dynamic texture
    // would keep showing its old content.
    FadeMaskNode() { setFlag(UsePreprocess, true); }
    void preprocess() override { TextureSourceItem::refresh(provider); }
};

// One horizontal box blur pass over every channel of a premultiplied image.
void boxBlur(QImage& image, int radius, bool horizontal) {
    if (radius <= 0) {
        return;
    }
    const int w = image.width(), h = image.height();
    const int outer = horizontal ? h : w;
    const int inner = horizontal ? w : h;
    // Holds the line as it was before the pass, because the loop below overwrites pixels whose old
    // values it still has to subtract.
    std::vector<quint32> line(static_cast<size_t>(inner));
    for (int o = 0; o < outer; ++o) {
        auto at = [&](int i) -> quint32& {
            return horizontal ? reinterpret_cast<quint32*>(image.scanLine(o))[i]
                              : reinterpret_cast<quint32*>(image.scanLine(i))[o];
        };
        for (int i = 0; i < inner; ++i) {
            line[size_t(i)] = at(i);
        }
        // A sliding sum per channel: each step adds one pixel and drops one, so the cost per pixel
        // does not grow with the radius.
        int sum[4] = {0, 0, 0, 0};
        const int window = 2 * radius + 1;
        auto add = [&](int i, int sign) {
            // Positions beyond the ends count as transparent while the divisor stays the full
            // window, so the blur thins out towards the borders.
            if (i < 0 || i >= inner) {
                return;
            }
            const quint32 p = line[size_t(i)];
            sum[0] += sign * int((p >> 24) & 0xff);
            sum[1] += sign * int((p >> 16) & 0xff);
            sum[2] += sign * int((p >> 8) & 0xff);
            sum[3] += sign * int(p & 0xff);
        };
        // Loads the first window except for its rightmost pixel, which the main loop adds before
        // it writes.
        for (int i = -radius; i < radius; ++i) {
            add(i, 1);
        }
        for (int i = 0; i < inner; ++i) {
            add(i + radius, 1);
            // With radius 1 the alphas 0, 255, 0 become 85, 85, 85. All channels share one divisor
            // and round down, so no colour can exceed its alpha and the pixel stays validly
            // premultiplied.
            at(i) = (quint32(sum[0] / window) << 24) | (quint32(sum[1] / window) << 16) |
                    (quint32(sum[2] / window) << 8) | quint32(sum[3] / window);
            add(i - radius, -1);
        }
    }
}

}  // namespace

// --- TextureSourceItem ---

TextureSourceItem::TextureSourceItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void TextureSourceItem::setSource(QQuickItem* source) {
    if (_source == source) {
        return;
    }
    _source = source;
    Q_EMIT sourceChanged();
    update();
}

// Meant for updatePaintNode(), as Qt allows textureProvider() to be called on the render thread
// only. A provider that has no texture yet counts as none.
QSGTextureProvider* TextureSourceItem::provider() const {
    QSGTextureProvider* p =
        _source && _source->isTextureProvider() ? _source->textureProvider() : nullptr;
    return p && p->texture() ? p : nullptr;
}

// `provider` must not be null; the callers return early when there is no texture. `followed` lives
// in the caller's node and is updated here.
void TextureSourceItem::follow(QSGTextureProvider* provider,
                               QPointer<QSGTextureProvider>& followed) {
    if (followed == provider) {
        return;
    }
    // Drops the old provider's signals, or its later textures would still trigger redraws of this
    // item. If it was destroyed, the pointer is null and Qt has already removed the connection.
    if (followed) {
        disconnect(followed, nullptr, this, nullptr);
    }
    followed = provider;
    // The signal can come from the render thread, whereas update() belongs to the item's own
    // thread; the queued connection carries it over.
    connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
            Qt::QueuedConnection);
}

void TextureSourceItem::refresh(QSGTextureProvider* provider) {
    if (provider) {
        // Static textures fail this cast and need no work; a dynamic one, such as a layer, renders
        // its pending content in updateTexture().
        if (auto* dynamic = qobject_cast<QSGDynamicTexture*>(provider->texture())) {
            dynamic->updateTexture();
        }
    }
}

// --- FadeMask ---

void FadeMask::setFadeStart(double fraction) {
    // Clamping comes before the comparison, so setting 1.5 when the value is already 1 counts as
    // no change.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (qFuzzyCompare(_fadeStart, fraction)) {
        return;
    }
    _fadeStart = fraction;
    Q_EMIT fadeStartChanged();
    update();
}

int FadeMask::bandsFor(double fadeHeight) {
    return std::clamp(int(std::ceil(fadeHeight / kBandPixels)), 1, 1024);
}

// Four bands get 0.875, 0.625, 0.375 and 0.125, so neither end of the fade is fully opaque or
// fully transparent.
double FadeMask::bandOpacity(int band, int bands) {
    if (bands <= 0) {
        return 1.0;
    }
    // The band's middle on the line from opaque to transparent.
    return std::clamp(1.0 - (band + 0.5) / bands, 0.0, 1.0);
}

QSGNode* FadeMask::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QSGTextureProvider* source = provider();
    QSGTexture* texture = source ? source->texture() : nullptr;
    if (!texture || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    const double w = width(), h = height();
    const double split = h * _fadeStart;
    const int bands = bandsFor(h - split);
    auto* root = static_cast<FadeMaskNode*>(old);
    // The code below reaches the children by index: child 0 is the opaque part, child `band + 1` a
    // band of the fade. When the band count changes the tree is built anew; otherwise its nodes
    // are reused.
    if (root && root->childCount() != bands + 1) {
        delete root;
        root = nullptr;
    }
    if (!root) {
        root = new FadeMaskNode;
        auto* opaque = new QSGSimpleTextureNode;
        // The texture belongs to the provider; a node that owned it would delete it along with
        // itself.
        opaque->setOwnsTexture(false);
        root->appendChildNode(opaque);
        for (int band = 0; band < bands; ++band) {
            // The opacity node applies its value to the piece below it, which has no opacity
            // setting of its own.
            auto* fade = new QSGOpacityNode;
            auto* piece = new QSGSimpleTextureNode;
            piece->setOwnsTexture(false);
            fade->appendChildNode(piece);
            root->appendChildNode(fade);
        }
    }
    follow(source, root->provider);
    const QSizeF textureSize = texture->textureSize();
    // Texture pixels per item unit, because source rectangles are given in texture pixels. A 400
    // pixel wide texture on a 200 wide item gives 2.
    const double sx = textureSize.width() / w, sy = textureSize.height() / h;
    auto* opaque = static_cast<QSGSimpleTextureNode*>(root->childAtIndex(0));
    opaque->setTexture(texture);
    opaque->setFiltering(QSGTexture::Linear);
    opaque->setRect(QRectF(0, 0, w, split));
    opaque->setSourceRect(QRectF(0, 0, w * sx, split * sy));
    // Dividing the exact height by the count makes the bands fill the fade without a gap or a rest
    // at the bottom.
    const double bandHeight = (h - split) / bands;
    for (int band = 0; band < bands; ++band) {
        auto* fade = static_cast<QSGOpacityNode*>(root->childAtIndex(band + 1));
        fade->setOpacity(bandOpacity(band, bands));
        auto* piece = static_cast<QSGSimpleTextureNode*>(fade->firstChild());
        piece->setTexture(texture);
        piece->setFiltering(QSGTexture::Linear);
        const double y = split + band * bandHeight;
        piece->setRect(QRectF(0, y, w, bandHeight));
        piece->setSourceRect(QRectF(0, y * sy, w * sx, bandHeight * sy));
    }
    root->markDirty(QSGNode::DirtyMaterial);
    return root;
}

// --- RoundedClip ---

namespace {

class RoundedClipNode : public QSGGeometryNode {
public:
    QPointer<QSGTextureProvider> provider;
    QSGTextureMaterial material;
    // Geometry and material are plain members that die with the node, so the flags that make a
    // node delete them must stay off.
    QSGGeometry geometry{QSGGeometry::defaultAttributes_TexturedPoint2D(), 0};
    RoundedClipNode() {
        setFlag(UsePreprocess, true);
        geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometry);
        setMaterial(&material);
        material.setFiltering(QSGTexture::Linear);
    }
    void preprocess() override { TextureSourceItem::refresh(provider); }
};

}  // namespace

void RoundedClip::setRadius(double radius) {
    // Adding 1 to both sides makes the fuzzy comparison usable around zero, where it is otherwise
    // far too strict.
    if (qFuzzyCompare(_radius + 1, radius + 1)) {
        return;
    }
    _radius = radius;
    Q_EMIT radiusChanged();
    update();
}

QSGNode* RoundedClip::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QSGTextureProvider* source = provider();
    QSGTexture* texture = source ? source->texture() : nullptr;
    if (!texture || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<RoundedClipNode*>(old);
    if (!node) {
        node = new RoundedClipNode;
    }
    follow(source, node->provider);
    node->material.setTexture(texture);
    const double w = width(), h = height();
    // Limited here and not in the setter, so the requested radius applies again once the item
    // grows. A radius of 50 on a 60 by 40 item is drawn as 20.
    const double r = std::clamp(_radius, 0.0, std::min(w, h) / 2);
    constexpr int kSteps = 8;
    // The outline clockwise from the top-left arc; one triangle from the
    // centre to each of its edges (fans are not drawn by every backend).
    QList<QPointF> outline;
    const QPointF centres[4] = {{r, r}, {w - r, r}, {w - r, h - r}, {r, h - r}};
    for (int corner = 0; corner < 4; ++corner) {
        // With y pointing down, the angle pi points left and grows clockwise, so the first arc
        // runs from (0, r) to (r, 0). Both ends of each arc are included, which gives 4 * 9 = 36
        // points. With r = 0 the points of a corner coincide and a plain rectangle remains.
        const double startAngle = M_PI + corner * M_PI / 2;
        for (int step = 0; step <= kSteps; ++step) {
            const double a = startAngle + step * (M_PI / 2) / kSteps;
            outline << QPointF(centres[corner].x() + r * std::cos(a),
                               centres[corner].y() + r * std::sin(a));
        }
    }
    const int edges = int(outline.size());
    node->geometry.allocate(edges * 3);
    // Fetched after allocate(), which may replace the vertex buffer.
    auto* v = node->geometry.vertexDataAsTexturedPoint2D();
    // The texture may be just a part of a larger atlas, so coordinates are mapped into its
    // sub-rectangle instead of 0 to 1.
    const QRectF n = texture->normalizedTextureSubRect();
    auto put = [&](int i, QPointF p) {
        v[i].set(float(p.x()), float(p.y()), float(n.x() + n.width() * p.x() / w),
                 float(n.y() + n.height() * p.y() / h));
    };
    for (int e = 0; e < edges; ++e) {
        put(3 * e, QPointF(w / 2, h / 2));
        put(3 * e + 1, outline.at(e));
        // The modulo joins the last point to the first; without it the final triangle would read
        // past the outline.
        put(3 * e + 2, outline.at((e + 1) % edges));
    }
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

// --- ShadowText ---

ShadowText::ShadowText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Colour, blur and offset leave the lines as they are, so their setters just emit
    // paintChanged() and this connection repaints.
    connect(this, &ShadowText::paintChanged, this, [this] { update(); });
}

void ShadowText::setText(const QString& text) {
    if (_text == text) {
        return;
    }
    _text = text;
    // relayout() also emits layoutChanged(), the notify signal of this property.
    relayout();
}

void ShadowText::setFont(const QFont& font) {
    if (_font == font) {
        return;
    }
    _font = font;
    relayout();
}

void ShadowText::setColor(const QColor& color) {
    if (_color != color) {
        _color = color;
        Q_EMIT paintChanged();
    }
}

void ShadowText::setShadowColor(const QColor& color) {
    if (_shadowColor != color) {
        _shadowColor = color;
        Q_EMIT paintChanged();
    }
}

void ShadowText::setShadowBlur(double blur) {
    if (!qFuzzyCompare(_shadowBlur + 1, blur + 1)) {
        _shadowBlur = blur;
        Q_EMIT paintChanged();
    }
}

void ShadowText::setShadowOffset(const QPointF& offset) {
    if (_shadowOffset != offset) {
        _shadowOffset = offset;
        Q_EMIT paintChanged();
    }
}

void ShadowText::setWrap(bool wrap) {
    if (_wrap != wrap) {
        _wrap = wrap;
        relayout();
    }
}

void ShadowText::setMaximumLineCount(int lines) {
    if (_maxLines != lines) {
        _maxLines = lines;
        relayout();
    }
}

void ShadowText::setLineHeight(double factor) {
    if (!qFuzzyCompare(_lineHeight, factor)) {
        _lineHeight = factor;
        relayout();
    }
}

void ShadowText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Line breaks depend on the width alone, so a change of height or position needs no new
    // layout.
    if (!qFuzzyCompare(newGeometry.width() + 1, oldGeometry.width() + 1)) {
        relayout();
    }
}

void ShadowText::relayout() {
    // Setting the implicit size below can change the width and come back here through
    // geometryChange(); the nested call must end at once.
    if (_laying) {
        return;
    }
    _laying = true;
    const QFontMetricsF metrics(_font);
    // Without a width there is nothing to fit into, so a practically unlimited one is used.
    const double available = width() > 0 ? width() : 1e6;
    QStringList lines;
    if (!_text.isEmpty()) {
        if (!_wrap) {
            lines << (width() > 0 ? metrics.elidedText(_text, Qt::ElideRight, available) : _text);
        } else {
            QTextLayout layout(_text, _font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            while (true) {
                QTextLine line = layout.createLine();
                if (!line.isValid()) {
                    break;
                }
                line.setLineWidth(available);
                // The last allowed line takes all the remaining text, and elidedText() shortens it
                // if it does not fit. With a maximum of 2, this happens when one line is already
                // stored.
                if (_maxLines > 0 && lines.size() + 1 == _maxLines) {
                    const QString rest = _text.mid(line.textStart()).simplified();
                    lines << metrics.elidedText(rest, Qt::ElideRight, available);
                    break;
                }
                lines << _text.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
    }
    _lines = lines;
    double widest = 0;
    for (const QString& line : _lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    setImplicitWidth(std::ceil(widest));
    setImplicitHeight(std::ceil(_lines.size() * metrics.height() * _lineHeight));
    // Cleared before the signal, so that a handler which changes the text or width gets a real
    // layout.
    _laying = false;
    Q_EMIT layoutChanged();
    update();
}

void ShadowText::paintLines(QPainter& painter, const QColor& color, QPointF offset) const {
    const QFontMetricsF metrics(_font);
    painter.setFont(_font);
    painter.setPen(color);
    const double step = metrics.height() * _lineHeight;
    // Spreads the extra line height evenly above and below: a font height of 20 with factor 1.5
    // gives a step of 30 and a lead of 5. The ascent is added because drawText() expects the
    // baseline.
    const double lead = (step - metrics.height()) / 2;
    for (int i = 0; i < _lines.size(); ++i) {
        painter.drawText(QPointF(offset.x(), offset.y() + i * step + lead + metrics.ascent()),
                         _lines.at(i));
    }
}

void ShadowText::paint(QPainter* painter) {
    if (_lines.isEmpty()) {
        return;
    }
    if (_shadowColor.alpha() > 0) {
        const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        // Room for the blur to spread. At blur 12 and ratio 2 the margin is 14 units or 28 pixels,
        // while three passes of radius 8 reach 24 pixels.
        const int margin = int(std::ceil(_shadowBlur)) + 2;
        const QSize size(int(std::ceil((width() + 2 * margin) * ratio)),
                         int(std::ceil((height() + 2 * margin) * ratio)));
        if (!size.isEmpty()) {
            QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
            // Set before painting, so that paintLines() can work in item units on an image sized
            // in device pixels.
            shadow.setDevicePixelRatio(ratio);
            shadow.fill(Qt::transparent);
            {
                // The inner scope ends this painter before boxBlur() writes to the pixels
                // directly.
                QPainter p(&shadow);
                p.setRenderHint(QPainter::TextAntialiasing);
                paintLines(p, _shadowColor, QPointF(margin, margin));
            }
            // Three box passes come close to the Gaussian of the blur radius.
            const int radius = int(std::round(_shadowBlur * 0.5 * ratio / 1.5));
            // A small blur can round to radius 0, for example 1 at ratio 1; boxBlur() then returns
            // at once and the shadow stays sharp.
            for (int pass = 0; pass < 3; ++pass) {
                boxBlur(shadow, radius, true);
                boxBlur(shadow, radius, false);
            }
            // Subtracting the margin puts the shadow exactly behind the text when the offset is
            // zero.
            painter->drawImage(QPointF(_shadowOffset.x() - margin, _shadowOffset.y() - margin),
                               shadow);
        }
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintLines(*painter, _color, QPointF(0, 0));
}

#include "moc_hero_effects.cpp"
