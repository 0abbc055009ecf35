#include "features/detail/detail_style.h"

#include "shared/ui/app_theme.h"

DetailStyle::DetailStyle(QObject* parent) : QObject(parent) {}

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

QString DetailStyle::joinTaglines(const QStringList& taglines) {
    return taglines.join(QStringLiteral(" · "));
}
