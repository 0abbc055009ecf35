/*
 * Paints the veil of a theme either on the item, for the active theme, or into an image, for a
 * named one. Both go through draw(), so the two look alike. A change of the theme flags only
 * schedules a repaint; paint() then looks the theme up again.
 */
#include "shared/widgets/backdrop_veil.h"

#include <QLinearGradient>
#include <QPainter>

#include "core/providers/app_theme_flags.h"
#include "shared/ui/app_theme.h"
#include "shared/widgets/backdrop_plan.h"

BackdropVeil::BackdropVeil(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this, [this] { update(); });
}

void BackdropVeil::paint(QPainter* painter) {
    draw(*painter, BackdropPlan::activeTheme(), QRectF(0, 0, width(), height()));
}

QImage BackdropVeil::render(const QString& theme, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the translucent veil blends with whatever is
    // beneath it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, theme, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void BackdropVeil::draw(QPainter& painter, const QString& theme, const QRectF& area) {
    if (area.isEmpty())
        return;
    const BackdropPlan::Veil veil = BackdropPlan::veilFor(theme);
    if (!veil.stops.isEmpty()) {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        for (const auto& [position, opacity] : veil.stops)
            gradient.setColorAt(position, withOpacity(veil.base, opacity));
        painter.fillRect(area, gradient);
    }
    // Blends over the gradient instead of replacing it: where both have opacity 0.5, the picture
    // below is covered to 0.75.
    if (veil.flatOpacity > 0)
        painter.fillRect(area, withOpacity(veil.base, veil.flatOpacity));
}

#include "moc_backdrop_veil.cpp"
