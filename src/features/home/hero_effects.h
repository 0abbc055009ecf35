#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QSGTextureProvider>
#include <QString>

// An item that draws the texture of `source` (a ShaderEffectSource, or an
// item with a layer) its own way; the texture is brought up to date on
// every frame it is drawn.
class TextureSourceItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
public:
    explicit TextureSourceItem(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return _source; }
    void setSource(QQuickItem* source);
    // Brings the provider's texture up to date (a node's preprocess calls it).
    static void refresh(QSGTextureProvider* provider);

Q_SIGNALS:
    void sourceChanged();

protected:
    // The source's provider and its texture, or none (nothing to draw).
    QSGTextureProvider* provider() const;
    // Redraws when `provider` hands out a new texture (once per provider).
    void follow(QSGTextureProvider* provider, QPointer<QSGTextureProvider>& followed);

private:
    QPointer<QQuickItem> _source;
};

// Draws a texture provider (a ShaderEffectSource, or an item with a layer)
// fully opaque from the top down to `fadeStart` of its height and then
// fading linearly to transparent at the bottom: the mask of the hero
// backdrop, without shader effects (bands of falling opacity, fine enough
// that no step shows).
class FadeMask : public TextureSourceItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fadeStart READ fadeStart WRITE setFadeStart NOTIFY fadeStartChanged)
public:
    // A band of the fade is at most this many pixels high (so no step shows).
    static constexpr double kBandPixels = 2.0;
    // The number of bands for a fade `fadeHeight` pixels high.
    static int bandsFor(double fadeHeight);

    using TextureSourceItem::TextureSourceItem;

    double fadeStart() const { return _fadeStart; }
    void setFadeStart(double fraction);

    // The opacity of band `band` of `bands` below the opaque part.
    static double bandOpacity(int band, int bands);

Q_SIGNALS:
    void fadeStartChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    double _fadeStart = 0.67;
};

// Draws a texture provider clipped to a rectangle with round corners of
// `radius` (the phone banner's cards), with the built-in texture material.
class RoundedClip : public TextureSourceItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    using TextureSourceItem::TextureSourceItem;

    double radius() const { return _radius; }
    void setRadius(double radius);

Q_SIGNALS:
    void radiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    double _radius = 0;
};

// A text with a soft drop shadow (a blurred copy behind it), as the hero's
// title, facts and overview, and the phone banner's lines are drawn. Wraps
// at its width when `wrap` is on, stops at `maximumLineCount` lines with an
// ellipsis (0: no limit), and spaces lines by `lineHeight` times the font's.
class ShadowText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY layoutChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY layoutChanged)
    Q_PROPERTY(QColor color MEMBER _color WRITE setColor NOTIFY paintChanged)
    Q_PROPERTY(QColor shadowColor MEMBER _shadowColor WRITE setShadowColor NOTIFY paintChanged)
    Q_PROPERTY(double shadowBlur MEMBER _shadowBlur WRITE setShadowBlur NOTIFY paintChanged)
    Q_PROPERTY(QPointF shadowOffset MEMBER _shadowOffset WRITE setShadowOffset NOTIFY paintChanged)
    Q_PROPERTY(bool wrap MEMBER _wrap WRITE setWrap NOTIFY layoutChanged)
    Q_PROPERTY(int maximumLineCount MEMBER _maxLines WRITE setMaximumLineCount NOTIFY layoutChanged)
    Q_PROPERTY(double lineHeight MEMBER _lineHeight WRITE setLineHeight NOTIFY layoutChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY layoutChanged)
public:
    explicit ShadowText(QQuickItem* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    QFont font() const { return _font; }
    void setFont(const QFont& font);
    void setColor(const QColor& color);
    void setShadowColor(const QColor& color);
    void setShadowBlur(double blur);
    void setShadowOffset(const QPointF& offset);
    void setWrap(bool wrap);
    void setMaximumLineCount(int lines);
    void setLineHeight(double factor);
    int lineCount() const { return int(_lines.size()); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void layoutChanged();
    void paintChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();
    void paintLines(QPainter& painter, const QColor& color, QPointF offset) const;

    QString _text;
    QFont _font;
    QColor _color = Qt::white;
    QColor _shadowColor = Qt::transparent;
    double _shadowBlur = 0;
    QPointF _shadowOffset;
    bool _wrap = false;
    int _maxLines = 0;
    double _lineHeight = 1.0;
    QStringList _lines;
    bool _laying = false;
};

// The fixed colours of the hero over its pictures (the same in every theme).
class HeroPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor facts READ facts CONSTANT)
    Q_PROPERTY(QColor overview READ overview CONSTANT)
    Q_PROPERTY(QColor bannerFacts READ bannerFacts CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor bannerShadow READ bannerShadow CONSTANT)
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
    Q_PROPERTY(QColor barActive READ text CONSTANT)
    Q_PROPERTY(QColor barHovered READ barHovered CONSTANT)
    Q_PROPERTY(QColor barIdle READ barIdle CONSTANT)
    Q_PROPERTY(QColor page READ page CONSTANT)
    Q_PROPERTY(QColor bannerCard READ bannerCard CONSTANT)
    Q_PROPERTY(QColor shade READ shade CONSTANT)
    Q_PROPERTY(QColor chipFill READ chipFill CONSTANT)
    Q_PROPERTY(QColor chipText READ chipText CONSTANT)
    Q_PROPERTY(QColor placeholderIcon READ placeholderIcon CONSTANT)
    Q_PROPERTY(QColor transparent READ transparent CONSTANT)
public:
    using QObject::QObject;
    static QColor white(double alpha) { return QColor(255, 255, 255, qRound(alpha * 255)); }
    static QColor black(double alpha) { return QColor(0, 0, 0, qRound(alpha * 255)); }
    QColor text() const { return white(1.0); }
    QColor facts() const { return QColor::fromRgba(0xD9FFFFFF); }
    QColor overview() const { return QColor::fromRgba(0xBFFFFFFF); }
    QColor bannerFacts() const { return white(0.8); }
    QColor shadow() const { return black(0.5); }
    QColor bannerShadow() const { return black(0.54); }
    QColor cardShadow() const { return black(0.4); }
    QColor barHovered() const { return white(0.9); }
    QColor barIdle() const { return white(0.3); }
    QColor page() const { return black(1.0); }
    QColor bannerCard() const { return QColor::fromRgba(0xFF212121); }
    QColor shade() const { return black(0.7); }
    QColor chipFill() const { return black(0.54); }
    QColor chipText() const { return white(0.7); }
    QColor placeholderIcon() const { return white(0.3); }
    QColor transparent() const { return QColor(Qt::transparent); }
};
