#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>

// The sweep of the loading skeletons: paints a moving band of
// base, base, highlight, base, base (stops 0, 0.35, 0.5, 0.65, 1) only inside
// the shapes of `source`, each visible rectangle of its tree with its corner
// radius; the skeleton's own colour never shows and the space between the
// shapes stays clear. `phase` runs from 0 to 1 across one sweep, the band
// going from beyond the left edge to beyond the right.
class ShimmerPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // The theme's colours unless set: 0x80FFFFFF on "appletv", 0xFFF5F5F5 on
    // "light", 0xFF1A1A1A otherwise; the highlight is the divider colour.
    Q_PROPERTY(QColor baseColor READ baseColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor NOTIFY colorsChanged)
public:
    struct Shape {
        QRectF rect;
        double radius = 0;
    };

    explicit ShimmerPainter(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return _source; }
    void setSource(QQuickItem* source);
    double phase() const { return _phase; }
    void setPhase(double phase);
    QColor baseColor() const;
    QColor highlightColor() const;
    // Called when the theme changed.
    Q_INVOKABLE void themeChanged();

    static QColor baseColorFor(bool frosted, bool light);

    // The shapes of the source in this item's coordinates.
    QList<Shape> shapes() const;
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void phaseChanged();
    void colorsChanged();

private:
    void collect(QQuickItem* item, QList<Shape>& into) const;

    QPointer<QQuickItem> _source;
    double _phase = 0;
};
