/*
 * Turns a media item into the contents of the meta row and hands them to QML. The functions in
 * detail_meta keep no state: an item and a genre count go in, and chips, rating, genres and dot
 * flags come out. The setters of the QML object store their value and go through refresh(), which
 * rebuilds the stored groups and emits the one change signal. The chips are read from those stored
 * groups, while the sizes are looked up from the family name at each read.
 */
#include "features/detail/detail_meta_info.h"

#include "core/utils/formatters.h"

namespace detail_meta {

Family familyFromName(const QString& name) {
    if (name == u"compact")
        return Family::compact;
    if (name == u"desktop")
        return Family::desktop;
    return Family::wide;
}

// The values are positional and follow the field order of Metrics, so a field added or moved there
// shifts the numbers here. In the compact row the last two, 3 and 11, are the genre count and the
// genre text size.
Metrics metricsFor(Family family) {
    switch (family) {
        case Family::compact:
            return {10, 6, 6, 4, 6, 2, 4, 10, 3, 14, 2, 12, 3, 11};
        case Family::wide:
            return {12, 12, 8, 8, 8, 3, 4, 12, 4, 16, 2, 13, 4, 12};
        case Family::desktop:
            return {16, 12, 8, 8, 12, 5, 6, 14, 4, 18, 4, 15, 4, 14};
    }
    return {};
}

namespace {

// A run time of zero or less counts as absent, so no chip is made for it.
std::optional<Chip> runtimeChip(const domain::MediaItem& item) {
    if (!item.runtime || *item.runtime <= 0)
        return std::nullopt;
    return Chip{formatRuntime(*item.runtime), false};
}

}  // namespace

Groups groupsFor(const domain::MediaItem& item, int genreCount) {
    Groups g;
    if (item.productionYear)
        g.basic << Chip{QString::number(*item.productionYear), false};
    if (const auto runtime = runtimeChip(item))
        g.basic << *runtime;
    if (item.officialRating && !item.officialRating->isEmpty())
        g.basic << Chip{*item.officialRating, true};
    if (item.communityRating)
        g.rating = toFixed(*item.communityRating, 1);
    // mid() clips to what is there: with a count of 3, five genres give the first three and two
    // genres give both.
    if (item.genres)
        g.genres = item.genres->mid(0, genreCount);
    // The dots need all groups filled first. A year and genres without a rating give just the
    // first dot; a rating and genres without chips give just the second.
    g.dotAfterBasic = !g.basic.isEmpty() && (g.rating || !g.genres.isEmpty());
    g.dotBeforeGenres = g.rating && !g.genres.isEmpty();
    return g;
}

QList<Chip> episodeChips(const domain::MediaItem& item) {
    if (const auto runtime = runtimeChip(item))
        return {*runtime};
    return {};
}

}  // namespace detail_meta

DetailMetaInfo::DetailMetaInfo(QObject* parent) : QObject(parent) {}

QVariant DetailMetaInfo::item() const {
    return _item ? QVariant::fromValue(*_item) : QVariant();
}

// A variant that holds no media item clears the row instead of leaving the former item in place.
void DetailMetaInfo::setItem(const QVariant& item) {
    if (item.canConvert<domain::MediaItem>())
        _item = item.value<domain::MediaItem>();
    else
        _item.reset();
    refresh();
}

void DetailMetaInfo::setMediaItem(const domain::MediaItem& item) {
    _item = item;
    refresh();
}

void DetailMetaInfo::setFamily(const QString& family) {
    if (family == _family)
        return;
    _family = family;
    refresh();
}

void DetailMetaInfo::setEpisode(bool episode) {
    if (episode == _episode)
        return;
    _episode = episode;
    refresh();
}

void DetailMetaInfo::refresh() {
    detail_meta::Groups groups;
    if (_item) {
        // The episode row fills the chips alone, so rating, genres and both dots keep their empty
        // defaults.
        if (_episode) {
            groups.basic = detail_meta::episodeChips(*_item);
        } else {
            const auto metrics = detail_meta::metricsFor(detail_meta::familyFromName(_family));
            groups = detail_meta::groupsFor(*_item, metrics.genreCount);
        }
    }
    _groups = groups;
    Q_EMIT changed();
}

QVariantList DetailMetaInfo::chips() const {
    QVariantList out;
    for (const detail_meta::Chip& chip : _groups.basic)
        out << QVariantMap{{QStringLiteral("text"), chip.text},
                           {QStringLiteral("outlined"), chip.outlined}};
    return out;
}

QVariantMap DetailMetaInfo::metrics() const {
    const auto m = detail_meta::metricsFor(detail_meta::familyFromName(_family));
    return {
        {QStringLiteral("rowSpacing"), m.rowSpacing},
        {QStringLiteral("rowLineSpacing"), m.rowLineSpacing},
        {QStringLiteral("chipSpacing"), m.chipSpacing},
        {QStringLiteral("chipLineSpacing"), m.chipLineSpacing},
        {QStringLiteral("chipPaddingH"), m.chipPaddingH},
        {QStringLiteral("chipPaddingV"), m.chipPaddingV},
        {QStringLiteral("chipRadius"), m.chipRadius},
        {QStringLiteral("chipTextSize"), m.chipTextSize},
        {QStringLiteral("dotSize"), m.dotSize},
        {QStringLiteral("starSize"), m.starSize},
        {QStringLiteral("starGap"), m.starGap},
        {QStringLiteral("ratingTextSize"), m.ratingTextSize},
        {QStringLiteral("genreCount"), m.genreCount},
        {QStringLiteral("genreTextSize"), m.genreTextSize},
    };
}

#include "moc_detail_meta_info.cpp"
