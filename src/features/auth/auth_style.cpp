/*
 * Supplies a fixed palette in which the translucent colours are derived from an opaque one through
 * withAlpha(), so a change to brandGreen(), error() or grey() carries over to its tints. The
 * getters are static and work out their colour on each call; no state is kept, as the CONSTANT
 * properties require.
 */
#include "features/auth/auth_style.h"

namespace {

// Works on a copy and replaces whatever alpha the colour had. Alpha runs from 0 to 1, so 0.3 is
// about 77 of 255.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

AuthStyle::AuthStyle(QObject* parent) : QObject(parent) {}

QColor AuthStyle::brandGreen() {
    // The digits are alpha, red, green, blue; the leading FF makes it opaque.
    return QColor::fromRgba(0xFF52B54B);
}
QColor AuthStyle::brandGlow() {
    return withAlpha(brandGreen(), 0.3);
}
QColor AuthStyle::brandBorder() {
    return withAlpha(brandGreen(), 0.3);
}
QColor AuthStyle::currentBorder() {
    return withAlpha(brandGreen(), 0.65);
}
QColor AuthStyle::statusGlow() {
    return withAlpha(brandGreen(), 0.7);
}
QColor AuthStyle::statusIdle() {
    return withAlpha(Qt::white, 0.18);
}
QColor AuthStyle::focusedCardBorder() {
    return withAlpha(Qt::white, 0.25);
}
QColor AuthStyle::error() {
    return QColor::fromRgba(0xFFF44336);
}
QColor AuthStyle::errorFill() {
    return withAlpha(error(), 0.1);
}
QColor AuthStyle::dangerAccent() {
    return QColor::fromRgba(0xFFFF5252);
}
QColor AuthStyle::errorBorder() {
    return withAlpha(error(), 0.3);
}
QColor AuthStyle::grey() {
    return QColor::fromRgba(0xFF9E9E9E);
}
QColor AuthStyle::cardBorder() {
    return withAlpha(grey(), 0.3);
}
QColor AuthStyle::tileFill() {
    return withAlpha(grey(), 0.2);
}
QColor AuthStyle::avatarFill() {
    return QColor::fromRgba(0xFF616161);
}
QColor AuthStyle::onAvatar() {
    return Qt::white;
}
QColor AuthStyle::onAccent() {
    return Qt::white;
}
QColor AuthStyle::focusedInk() {
    return withAlpha(Qt::black, 0.87);
}
QColor AuthStyle::focusedInkMuted() {
    return withAlpha(Qt::black, 0.54);
}
QColor AuthStyle::focusedButton() {
    return Qt::white;
}
QColor AuthStyle::gradientEnd() {
    return Qt::black;
}
QColor AuthStyle::lightPage() {
    return Qt::white;
}

#include "moc_auth_style.cpp"
