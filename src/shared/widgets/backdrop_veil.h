#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// The veil over a backdrop picture, so that the page above it stays readable:
// BackdropPlan's veil of the active theme (a gradient of the veil colour and
// a flat layer over it). Follows the theme flags.
class BackdropVeil : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BackdropVeil(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
    // The same drawing into an image of the given size, for a theme.
    static QImage render(const QString& theme, const QSize& size);

private:
    static void draw(QPainter& painter, const QString& theme, const QRectF& area);
};
