/*
 * Supplies QML with fixed colours. Each getter builds its value from literals and reads no member
 * state, which is what lets the properties be CONSTANT. Colours are written either as one ARGB
 * number with the alpha in the top byte, or as a base colour with an opacity.
 */
#include "shared/widgets/media_palette.h"

#include "shared/ui/app_theme.h"

MediaPalette::MediaPalette(QObject* parent) : QObject(parent) {}

QColor MediaPalette::favoriteRed() {
    return argb(0xFFF44336);
}
QColor MediaPalette::playedGreen() {
    return argb(0xFF52B54B);
}
QColor MediaPalette::white() {
    return QColor(Qt::white);
}
QColor MediaPalette::buttonRest() {
    // The top byte 0x66 is 102 of 255, which is 40 % opacity.
    return argb(0x66000000);
}
QColor MediaPalette::buttonHover() {
    return withOpacity(Qt::white, 0.20);
}
QColor MediaPalette::buttonFocusedContent() {
    return withOpacity(Qt::black, 0.87);
}
QColor MediaPalette::focusedContent() {
    // 0xDD is 221 of 255, about 0.87: practically the black of buttonFocusedContent, but set
    // separately, so changing one leaves the other as it is.
    return argb(0xDD000000);
}
QColor MediaPalette::focusedSubtitle() {
    return argb(0x8A000000);
}
QColor MediaPalette::itemLayer() {
    return withOpacity(Qt::black, 0.60);
}
QColor MediaPalette::libraryLayer() {
    return withOpacity(Qt::black, 0.40);
}
QColor MediaPalette::badge() {
    return withOpacity(Qt::black, 0.54);
}
QColor MediaPalette::ratingStar() {
    return argb(0xFFFFC107);
}
QColor MediaPalette::progressTrack() {
    return withOpacity(Qt::black, 0.45);
}
QColor MediaPalette::pictureFill() {
    return argb(0xFF303030);
}
QColor MediaPalette::placeholderIcon() {
    return withOpacity(Qt::white, 0.24);
}
QColor MediaPalette::menuDivider() {
    return withOpacity(Qt::white, 0.10);
}
QColor MediaPalette::menuHeading() {
    return argb(0xFF9E9E9E);
}
QColor MediaPalette::playerIcon() {
    return argb(0xFFE0E0E0);
}
QColor MediaPalette::sliderFocusThumb() {
    return argb(0xFFFF9800);
}
QColor MediaPalette::toggleKnob() {
    // Independent of white() and selectedTabLabel(), though all three are equal now.
    return QColor(Qt::white);
}
QColor MediaPalette::selectedTabLabel() {
    return QColor(Qt::white);
}

#include "moc_media_palette.cpp"
