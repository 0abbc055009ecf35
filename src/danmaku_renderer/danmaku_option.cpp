/*
 * Turns comment types and contents into readable text and derives changed copies of a drawing
 * style.
 */
#include "danmaku_renderer/danmaku_option.h"

QString danmakuItemTypeName(DanmakuItemType type) {
    switch (type) {
    case DanmakuItemType::scroll:
        return QStringLiteral("scroll");
    case DanmakuItemType::top:
        return QStringLiteral("top");
    case DanmakuItemType::bottom:
        return QStringLiteral("bottom");
    case DanmakuItemType::special:
        return QStringLiteral("special");
    }
    // Reached only by a value outside the enum. Having no default case lets compilers warn when a
    // new type is not handled.
    return QString();
}

QString DanmakuContentItem::debugText() const {
    // The colour is padded to eight hex digits, so 0x00FF0000 prints as 0x00ff0000.
    return QStringLiteral("DanmakuContentItem(text: %1, color: 0x%2, type: %3)")
        .arg(text)
        .arg(color, 8, 16, QLatin1Char('0'))
        .arg(danmakuItemTypeName(type));
}

DanmakuOption DanmakuOption::copyWith(const Changes& c) const {
    DanmakuOption o = *this;
    // Tests whether a change is present, not its value, so false and 0 are applied too.
    auto take = [](auto& field, const auto& change) {
        if (change) {
            field = *change;
        }
    };
    take(o.fontSize, c.fontSize);
    take(o.fontWeight, c.fontWeight);
    // An absent change keeps the family, so copyWith() cannot reset a set family to none.
    if (c.fontFamily) {
        o.fontFamily = c.fontFamily;
    }
    take(o.area, c.area);
    take(o.duration, c.duration);
    take(o.opacity, c.opacity);
    take(o.staticDuration, c.staticDuration);
    take(o.hideTop, c.hideTop);
    take(o.hideBottom, c.hideBottom);
    take(o.hideScroll, c.hideScroll);
    take(o.hideSpecial, c.hideSpecial);
    take(o.strokeWidth, c.strokeWidth);
    take(o.massiveMode, c.massiveMode);
    take(o.lineHeight, c.lineHeight);
    take(o.safeArea, c.safeArea);
    return o;
}
