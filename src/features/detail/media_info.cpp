/*
 * Turns an item's metadata into labelled rows and does the geometry around them: the label
 * column's width and the arrow steps of a horizontally scrolled row. The functions in the
 * namespace hold the rules and take all they need as arguments. MediaInfoRows is the QML side: it
 * keeps the item, locales, font and size factor, and recomputes rows and widths from them at each
 * read. Nothing is cached, so its one `changed` signal is what makes bindings read again after an
 * input changes.
 */
#include "features/detail/media_info.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"
#include "shared/widgets/widget_texts.h"

namespace media_info {

namespace {

bool filled(const std::optional<QStringList>& list) {
    return list && !list->isEmpty();
}

bool filled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// These chips have an empty address; only the link chips in `rowsOf` are given one.
QList<Chip> chipsOf(const QStringList& names) {
    QList<Chip> chips;
    for (const QString& name : names)
        chips << Chip{name, QString()};
    return chips;
}

}  // namespace

// An optional that is set but holds an empty list or text counts as missing. A media source counts
// by its presence alone, whatever it contains.
bool isShown(const domain::MediaItem& item) {
    return filled(item.studios) || filled(item.genres) ||
           (item.externalUrls && !item.externalUrls->isEmpty()) ||
           (item.mediaSources && !item.mediaSources->isEmpty()) || filled(item.path) ||
           item.dateCreated.has_value() || item.lastPlayedDate.has_value();
}

QString specText(const QString& container, std::optional<qint64> size) {
    QStringList parts;
    if (!container.isEmpty())
        parts << container.toUpper();
    // A size of zero or less is treated as unknown and left out.
    if (size && *size > 0)
        parts << formatFileSize(size);
    return parts.join(QStringLiteral("  "));
}

QList<Row> rowsOf(const AppLocalizations& texts, const domain::MediaItem& item,
                  const QString& dateLocale) {
    QList<Row> rows;
    if (!isShown(item))
        return rows;
    // Only the first media source feeds the address and spec rows. The pointer refers into `item`,
    // so it is valid for this call only.
    const domain::MediaSource* source =
        item.mediaSources && !item.mediaSources->isEmpty() ? &item.mediaSources->first() : nullptr;
    const QString path = item.path.value_or(QString());
    if (filled(item.studios))
        rows << Row{RowKind::studios, texts.detailStudio(), {}, chipsOf(*item.studios)};
    if (filled(item.genres))
        rows << Row{RowKind::genres, texts.libraryFilterGenres(), {}, chipsOf(*item.genres)};
    if (!path.isEmpty())
        rows << Row{RowKind::file, texts.detailFile(), path, {}};
    // A source that merely repeats the item's own path gets no second row.
    if (source && !source->path.isEmpty() && source->path != path)
        rows << Row{RowKind::address, QStringLiteral("URL"), source->path, {}};
    if (source) {
        const QString spec = specText(source->container, source->size);
        if (!spec.isEmpty())
            rows << Row{RowKind::spec, texts.detailSpec(), spec, {}};
    }
    if (item.dateCreated)
        rows << Row{RowKind::added,
                    texts.detailDateAdded(),
                    formatDateTime(item.dateCreated->toQDateTime(), dateLocale),
                    {}};
    if (item.lastPlayedDate)
        rows << Row{RowKind::played,
                    texts.detailDatePlayed(),
                    formatDateTime(item.lastPlayedDate->toQDateTime(), dateLocale),
                    {}};
    if (item.externalUrls && !item.externalUrls->isEmpty()) {
        QList<Chip> links;
        for (const domain::MediaExternalUrl& link : *item.externalUrls)
            links << Chip{link.name, link.url};
        rows << Row{RowKind::links, texts.commonExternalLinks(), {}, links};
    }
    return rows;
}

bool hasArrows(double windowWidth) {
    return ResponsiveUtils::isDesktop(windowWidth);
}

double scrollStep(std::optional<double> viewport, double scale) {
    const double lower = 260.0 * scale;
    // Without a viewport there is no upper bound to apply, so the scaled minimum is the whole
    // answer.
    if (!viewport)
        return lower;
    const double upper = 0.95 * *viewport;
    // std::clamp needs lower <= upper; on a narrow row the upper bound wins.
    if (upper < lower)
        return upper;
    // At scale 1 a viewport of 1000 gives 800; one of 300 gives 240, raised to 260; one of 200 has
    // an upper bound of 190, below 260, and returned 190 above.
    return std::clamp(0.8 * *viewport, lower, upper);
}

double scrollTarget(double offset, double maxOffset, double step, bool right) {
    const double target = right ? offset + step : offset - step;
    // The inner max keeps the clamp's bounds in order when the largest offset is negative. Going
    // left from 100 by 260 gives -160, which becomes 0.
    return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

double labelColumnWidth(const QStringList& labels, const QFont& font, double minimum, double gap,
                        double maximum) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // Rounding up keeps a fractional advance from wrapping its label: a widest label of 83.2 with
    // a gap of 10 gives 94. The maximum is raised to the minimum if it is smaller, since
    // std::clamp needs its bounds in order.
    return std::clamp(std::ceil(widest) + gap, minimum, std::max(minimum, maximum));
}

double infoLabelColumnWidth(const QStringList& labels, const QFont& font, double sizeFactor) {
    return labelColumnWidth(labels, font, 70 * sizeFactor, 10 * sizeFactor, 140 * sizeFactor);
}

}  // namespace media_info

namespace {

// These names are the `kind` values QML receives, so renaming one changes what the view has to
// compare with. The switch has no default, which lets the compiler warn about a new RowKind
// without a name; the empty text after it covers values outside the enum.
QString kindName(media_info::RowKind kind) {
    switch (kind) {
        case media_info::RowKind::studios:
            return QStringLiteral("studios");
        case media_info::RowKind::genres:
            return QStringLiteral("genres");
        case media_info::RowKind::file:
            return QStringLiteral("file");
        case media_info::RowKind::address:
            return QStringLiteral("address");
        case media_info::RowKind::spec:
            return QStringLiteral("spec");
        case media_info::RowKind::added:
            return QStringLiteral("added");
        case media_info::RowKind::played:
            return QStringLiteral("played");
        case media_info::RowKind::links:
            return QStringLiteral("links");
    }
    return {};
}

}  // namespace

MediaInfoRows::MediaInfoRows(QObject* parent) : QObject(parent) {
    if (AppScope* app = AppScope::instance()) {
        // Borrowed from the scope, not owned. It stays null without an AppScope, and `dateLocale`
        // then skips it. The connection has `this` as its context, so it ends with this object.
        _resolved = &app->scope().read(resolvedDateTimeLocaleProvider);
        connect(_resolved, &ResolvedDateTimeLocaleNotifier::stateChanged, this,
                [this] { Q_EMIT changed(); });
    }
}

void MediaInfoRows::setItem(const QVariant& item) {
    // Unlike the other setters this one does not compare, so setting the same item again still
    // makes bindings read the rows afresh.
    _item = item;
    Q_EMIT changed();
}

void MediaInfoRows::setLocaleName(const QString& name) {
    if (name == _localeName)
        return;
    _localeName = name;
    Q_EMIT changed();
}

QString MediaInfoRows::dateLocale() const {
    // The getter returns the locale in effect, not just the one that was set: setting an empty
    // text goes back to the resolved locale, and to the interface's when that has no code.
    if (!_dateLocale.isEmpty())
        return _dateLocale;
    if (_resolved && !_resolved->code().isEmpty())
        return _resolved->code();
    return _localeName;
}

void MediaInfoRows::setDateLocale(const QString& locale) {
    if (locale == _dateLocale)
        return;
    _dateLocale = locale;
    Q_EMIT changed();
}

void MediaInfoRows::setLabelFont(const QFont& font) {
    if (font == _labelFont)
        return;
    _labelFont = font;
    Q_EMIT changed();
}

void MediaInfoRows::setSizeFactor(double factor) {
    if (factor == _sizeFactor)
        return;
    _sizeFactor = factor;
    Q_EMIT changed();
}

double MediaInfoRows::labelColumnWidth() const {
    QStringList labels;
    // Only the rows the item really has are measured, so the column can change width with the
    // item. Without a usable item the list is empty and the result is the minimum, 70 times the
    // size factor.
    if (_item.canConvert<domain::MediaItem>()) {
        for (const media_info::Row& row : media_info::rowsOf(
                 widgetTexts(_localeName), _item.value<domain::MediaItem>(), dateLocale()))
            labels << row.label;
    }
    return media_info::infoLabelColumnWidth(labels, _labelFont, _sizeFactor);
}

bool MediaInfoRows::shown() const {
    return _item.canConvert<domain::MediaItem>() &&
           media_info::isShown(_item.value<domain::MediaItem>());
}

QVariantList MediaInfoRows::rows() const {
    QVariantList out;
    // A variant that holds no MediaItem, as before QML has set one, gives an empty list.
    if (!_item.canConvert<domain::MediaItem>())
        return out;
    const QList<media_info::Row> rows = media_info::rowsOf(
        widgetTexts(_localeName), _item.value<domain::MediaItem>(), dateLocale());
    for (const media_info::Row& row : rows) {
        QVariantList chips;
        for (const media_info::Chip& chip : row.chips)
            chips << QVariantMap{{QStringLiteral("label"), chip.label},
                                 {QStringLiteral("url"), chip.url}};
        out << QVariantMap{{QStringLiteral("kind"), kindName(row.kind)},
                           {QStringLiteral("label"), row.label},
                           {QStringLiteral("value"), row.value},
                           {QStringLiteral("chips"), chips}};
    }
    return out;
}

bool MediaInfoRows::hasArrows(double windowWidth) const {
    return media_info::hasArrows(windowWidth);
}

double MediaInfoRows::scrollStep(double viewport, double scale) const {
    // QML passes a plain number, so a negative one stands for the missing viewport. Zero is a real
    // viewport and yields a step of 0 at a positive scale.
    return media_info::scrollStep(viewport < 0 ? std::nullopt : std::optional<double>(viewport),
                                  scale);
}

double MediaInfoRows::scrollTarget(double offset, double maxOffset, double step, bool right) const {
    return media_info::scrollTarget(offset, maxOffset, step, right);
}

#include "moc_media_info.cpp"
