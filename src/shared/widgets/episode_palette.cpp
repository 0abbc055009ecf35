/*
 * Supplies the colours of the episode widgets to QML as a singleton without state. Fixed colours
 * are constant properties, so they need no change signal. The theme-dependent tones are calls that
 * take the theme's name: it is first mapped to one of three tones, which then picks the colour. A
 * binding that passes the name is evaluated again when that name changes.
 */
#include "shared/widgets/episode_palette.h"

namespace {

// The top byte is the alpha. fromRgba() keeps it, whereas the QColor constructor taking a QRgb
// ignores it and would make the translucent colours opaque.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

enum class Tone { appletv, light, other };

// The match is exact and case-sensitive, so "Light" or an empty name falls to `other`.
Tone toneOf(const QString& themeName) {
    if (themeName == QLatin1String("appletv"))
        return Tone::appletv;
    if (themeName == QLatin1String("light"))
        return Tone::light;
    return Tone::other;
}

}  // namespace

QColor EpisodePalette::pictureBox() {
    return argb(0xFF303030);
}
QColor EpisodePalette::pictureIcon() {
    return argb(0x3DFFFFFF);
}
QColor EpisodePalette::hoverLayer() {
    return argb(0x99000000);
}
QColor EpisodePalette::toggleBox() {
    return argb(0x80000000);
}
QColor EpisodePalette::badgeRed() {
    return argb(0xFFEF5350);
}
QColor EpisodePalette::toggleRed() {
    return argb(0xFFF44336);
}
QColor EpisodePalette::green() {
    return argb(0xFF52B54B);
}
QColor EpisodePalette::fixedOverview() {
    return argb(0xFFBDBDBD);
}
QColor EpisodePalette::fixedMeta() {
    return argb(0xFF9E9E9E);
}
QColor EpisodePalette::fixedSeparator() {
    return argb(0xFF757575);
}
QColor EpisodePalette::fixedFieldFill() {
    return argb(0xFF303030);
}
QColor EpisodePalette::fixedFieldOutline() {
    return argb(0xFF616161);
}
QColor EpisodePalette::fixedFieldIcon() {
    return argb(0xFF9E9E9E);
}
QColor EpisodePalette::fixedChipFill() {
    return argb(0x1AFFFFFF);
}
QColor EpisodePalette::fixedChipText() {
    return argb(0xB3FFFFFF);
}
QColor EpisodePalette::streamFill() {
    return argb(0x14FFFFFF);
}
QColor EpisodePalette::streamBorder() {
    return argb(0x33FFFFFF);
}
QColor EpisodePalette::streamSoft() {
    return argb(0xB3FFFFFF);
}
QColor EpisodePalette::streamLabel() {
    return argb(0xFF9E9E9E);
}

QColor EpisodePalette::unplayedBlue() {
    return argb(0xFF2196F3);
}

QColor EpisodePalette::mutedTone(const QString& themeName) {
    switch (toneOf(themeName)) {
        case Tone::appletv:
            return argb(0x61000000);
        case Tone::light:
            return argb(0xFF999999);
        case Tone::other:
            // Leaves the switch for the shared fallback below, which also gives the function a
            // return on every path.
            break;
    }
    return argb(0xFF666666);
}

QColor EpisodePalette::strongText(const QString& themeName) {
    switch (toneOf(themeName)) {
        case Tone::appletv:
            // Black at about 87 % (0xDE is 222 of 255), so the background tints the text slightly.
            return argb(0xDE000000);
        case Tone::light:
            return argb(0xFF212121);
        case Tone::other:
            break;
    }
    return argb(0xFFFFFFFF);
}

QColor EpisodePalette::fieldFill(const QString& themeName) {
    switch (toneOf(themeName)) {
        case Tone::appletv:
            // White at about half strength, so what lies behind the box shows through; the other
            // two fills are opaque.
            return argb(0x80FFFFFF);
        case Tone::light:
            return argb(0xFFF5F5F5);
        case Tone::other:
            break;
    }
    return argb(0xFF0F0F0F);
}

#include "moc_episode_palette.cpp"
