/*
 * Supplies the detail page's QML with its fixed look: colour getters that return constants, the
 * backdrop gradients as lists of stops, the selector sizes as a map, and the joined tagline text.
 * No state is held, so calls may come in any order and give the same result each time. The getters
 * stand alone, except that the gradients take their base colour from the page background.
 */
#include "features/detail/detail_style.h"

#include "shared/ui/app_theme.h"

DetailStyle::DetailStyle(QObject* parent) : QObject(parent) {}

// Read through a CONSTANT property, like the colours below: QML expects no change signal, so a
// getter that began to vary at run time would leave its bindings on the old value.
QColor DetailStyle::titleText() const {
    return Qt::white;
}
QColor DetailStyle::softText() const {
    return withOpacity(Qt::white, 0.7);
}
QColor DetailStyle::chipFill() const {
    return withOpacity(Qt::white, 0.15);
}
QColor DetailStyle::chipBorder() const {
    return withOpacity(Qt::white, 0.38);
}
QColor DetailStyle::dot() const {
    return withOpacity(Qt::white, 0.4);
}
QColor DetailStyle::rating() const {
    return argb(0xFFFFC107);
}
QColor DetailStyle::overviewText() const {
    return argb(0xFFBDBDBD);
}
QColor DetailStyle::desktopOverviewText() const {
    return argb(0xFFE0E0E0);
}
QColor DetailStyle::selectorBackground() const {
    return argb(0xFF151515);
}
QColor DetailStyle::selectorCaption() const {
    return argb(0xFFBDBDBD);
}
QColor DetailStyle::selectorDetail() const {
    return argb(0xFF9E9E9E);
}
QColor DetailStyle::pageBackground() const {
    return argb(0xFF151515);
}
QColor DetailStyle::posterFill() const {
    return argb(0xFF303030);
}
QColor DetailStyle::fallbackIcon() const {
    return withOpacity(Qt::white, 0.24);
}
QColor DetailStyle::chapterFill() const {
    return withOpacity(Qt::white, 0.1);
}
QColor DetailStyle::chapterBorder() const {
    return withOpacity(Qt::white, 0.2);
}
QColor DetailStyle::chapterIcon() const {
    return argb(0xFFBDBDBD);
}
QColor DetailStyle::chapterTime() const {
    return argb(0xFF9E9E9E);
}
QColor DetailStyle::serverIcon() const {
    return argb(0xFF9E9E9E);
}
QColor DetailStyle::serverText() const {
    return argb(0xFFBDBDBD);
}
QColor DetailStyle::shadow() const {
    return withOpacity(Qt::black, 0.3);
}
QColor DetailStyle::pictureFill() const {
    return Qt::black;
}

QColor DetailStyle::progressTrack() const {
    return withOpacity(Qt::white, 0.24);
}

QColor DetailStyle::cardFill() const {
    return argb(0xFF2A2A2A);
}

QColor DetailStyle::greyText() const {
    return argb(0xFF9E9E9E);
}

QColor DetailStyle::linkBox() const {
    return withOpacity(Qt::black, 0.3);
}

// An unknown kind is not an error: whatever is neither "desktop" nor "backdrop" gets the poster
// gradient. The colour matters to that last case only.
QVariantList DetailStyle::gradientStops(const QString& kind, const QColor& color) const {
    // The two keys are the names QML reads from each stop, so renaming one here breaks its
    // readers.
    const auto stop = [](double position, const QColor& c) {
        return QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), c}};
    };
    const QColor page = pageBackground();
    if (kind == u"desktop")
        return {stop(0.0, withOpacity(page, 0.3)), stop(0.3, withOpacity(page, 0.6)),
                stop(0.6, withOpacity(page, 0.85)), stop(1.0, page)};
    // Ends in the opaque page colour, so the picture runs into the page below it without an edge.
    if (kind == u"backdrop")
        return {stop(0.0, withOpacity(Qt::black, 0.3)), stop(0.3, withOpacity(Qt::black, 0.0)),
                stop(0.7, withOpacity(Qt::black, 0.5)), stop(1.0, page)};
    // A default-constructed QColor is invalid, so a call without a colour fades into the page
    // background instead.
    const QColor base = color.isValid() ? color : page;
    return {stop(0.0, withOpacity(base, 0.0)), stop(0.25, withOpacity(base, 0.2)),
            stop(0.5, withOpacity(base, 0.5)), stop(0.75, withOpacity(base, 0.8)),
            stop(1.0, withOpacity(base, 1.0))};
}

// Six sizes depend on `compact`, the capsule height for example being 40 instead of 44; the last
// four are the same in both layouts. QML looks the values up by key, and a misspelt key there
// yields undefined rather than an error.
QVariantMap DetailStyle::selectorMetrics(bool compact) const {
    return {
        {QStringLiteral("capsuleHeight"), compact ? 40 : 44},
        {QStringLiteral("captionSize"), compact ? 12 : 13},
        {QStringLiteral("choiceSize"), compact ? 13 : 14},
        {QStringLiteral("arrowSize"), compact ? 20 : 22},
        {QStringLiteral("entrySize"), compact ? 14 : 15},
        {QStringLiteral("entryDetailSize"), compact ? 11 : 12},
        {QStringLiteral("menuOffset"), 40},
        {QStringLiteral("entryHeight"), 48},
        {QStringLiteral("checkSlot"), 32},
        {QStringLiteral("checkSize"), 20},
    };
}

// An empty list gives an empty string, and a single tagline stands without a separator.
QString DetailStyle::joinTaglines(const QStringList& taglines) {
    return taglines.join(QStringLiteral(" · "));
}

#include "moc_detail_style.cpp"
