/*
 * Formats one comment's state as text; "image: yes" means an image is held, ready or not, and
 * "drawTick: none" that the item was not drawn yet.
 */
#include "danmaku_renderer/danmaku_item.h"

QString DanmakuItem::debugText() const {
    return QStringLiteral(
               "DanmakuItem(content: %1, size: %2x%3, xPos: %4, yPos: %5, drawTick: %6, "
               "image: %7, expired: %8)")
        .arg(content.debugText())
        .arg(width)
        .arg(height)
        .arg(xPos)
        .arg(yPos)
        .arg(drawTick ? QString::number(*drawTick) : QStringLiteral("none"))
        .arg(image ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(expired ? QStringLiteral("true") : QStringLiteral("false"));
}
