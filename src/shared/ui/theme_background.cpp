/*
 * Paints the background whose name is in `kind`. The item on screen and the offscreen render()
 * share draw(), so both give the same picture for the same name and size; "none" and unknown names
 * match no branch and leave the target untouched.
 */
#include "shared/ui/theme_background.h"

#include <QLinearGradient>
#include <QPainter>

#include "shared/ui/app_theme.h"

namespace {

// The end points come from the area itself, so stops are fractions of its width or height: in a
// horizontal area 1000 wide, a stop at 0.5 lies 500 from the left edge.
QLinearGradient gradientOver(const QRectF& area, bool horizontal,
                             const AppTheme::GradientStops& stops) {
    QLinearGradient gradient(area.topLeft(), horizontal ? area.topRight() : area.bottomLeft());
    for (const auto& [position, color] : stops) {
        gradient.setColorAt(position, color);
    }
    return gradient;
}

// Decoded on the first call and kept for the life of the process. A failed load leaves a null
// image, which draw() checks before dividing by its size.
const QImage& pictureWallpaper() {
    static const QImage picture(QStringLiteral(":/assets/images/blueradiance.jpg"));
    return picture;
}

}  // namespace

ThemeBackground::ThemeBackground(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
}

void ThemeBackground::setKind(const QString& kind) {
    if (kind == _kind) {
        return;
    }
    _kind = kind;
    Q_EMIT kindChanged();
    update();
}

void ThemeBackground::paint(QPainter* painter) {
    draw(*painter, _kind, QRectF(0, 0, width(), height()));
}

QImage ThemeBackground::render(const QString& kind, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and not every kind paints over them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, kind, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void ThemeBackground::draw(QPainter& painter, const QString& kind, const QRectF& area) {
    if (area.isEmpty()) {
        return;
    }
    if (kind == QLatin1String("skyGradient")) {
        painter.fillRect(area, gradientOver(area, false, AppTheme::skyGradientStops()));
    } else if (kind == QLatin1String("redBlueGradient")) {
        painter.fillRect(area, gradientOver(area, true, AppTheme::redBlueGradientStops()));
    } else if (kind == QLatin1String("deepBlueGradient")) {
        painter.fillRect(area, gradientOver(area, false, AppTheme::deepBlueGradientStops()));
    } else if (kind == QLatin1String("picture")) {
        const QImage& picture = pictureWallpaper();
        if (picture.isNull()) {
            return;
        }
        // Cover: the smallest scale that fills both sides; the top centre stays in view.
        const double scale =
            std::max(area.width() / picture.width(), area.height() / picture.height());
        // A 1000x500 picture in an 800x800 area gets scale max(0.8, 1.6) = 1.6 and is drawn
        // 1600x800 from x = -400. The clip below cuts off the 400 that stick out on either side.
        const QSizeF drawn(picture.width() * scale, picture.height() * scale);
        const QRectF target(area.left() + (area.width() - drawn.width()) / 2, area.top(),
                            drawn.width(), drawn.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setClipRect(area);
        painter.drawImage(target, picture);
    }
}

#include "moc_theme_background.cpp"
