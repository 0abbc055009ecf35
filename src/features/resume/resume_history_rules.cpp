/*
 * Works out what the resume-history page shows from plain values and keeps no state. The view
 * model feeds in the list state and the window size to decide on paging and lay out the grid, and
 * the cell model asks for each card's picture, texts and progress. The steps build on each other:
 * requestWidthOf takes the picture that pictureOf chose and the cell width that gridOf worked out.
 */
#include "features/resume/resume_history_rules.h"

#include <algorithm>
#include <cmath>

#include "core/utils/app_localizations.h"
#include "shared/ui/episode_labels.h"

namespace resume_history {

bool shouldLoadMore(double offset, double maxExtent, bool isLoading, bool hasMore) {
    return offset >= maxExtent - kTriggerDistance && !isLoading && hasMore;
}

int cellCount(int items, bool hasMore) {
    return items + (hasMore ? 1 : 0);
}

// Items win over loading and error, so a list already shown stays up while another page loads or
// after one fails.
Body bodyOf(bool isLoading, bool hasError, int items) {
    if (items > 0)
        return Body::grid;
    if (isLoading)
        return Body::spinner;
    if (hasError)
        return Body::error;
    return Body::empty;
}

Grid gridOf(double windowWidth, bool narrow, double scale) {
    Grid g;
    g.sidePadding = narrow ? 16 : 48;
    g.maxCellWidth = narrow ? 190 : 245 * scale;
    g.rowSpacing = narrow ? 14 : 22 * scale;
    g.columnSpacing = narrow ? 10 : 16 * scale;
    g.ratio = narrow ? 1.18 : 1.26;
    const double usable = std::max(0.0, windowWidth - 2 * g.sidePadding);
    // As many columns as it takes for none to be wider than the maximum.
    g.columns = std::max(1, int(std::ceil(usable / (g.maxCellWidth + g.columnSpacing))));
    // A 1280 px window at scale 1 leaves 1184 px; 1184 / 261 rounds up to 5 columns, each (1184 -
    // 4 × 16) / 5 = 224 px wide.
    g.cellWidth = std::max(0.0, (usable - g.columnSpacing * (g.columns - 1)) / g.columns);
    g.cellHeight = g.cellWidth / g.ratio;
    return g;
}

namespace {

bool hasTag(const std::optional<QString>& tag) {
    return tag && !tag->isEmpty();
}

}  // namespace

std::optional<Picture> pictureOf(const api::MediaItem& item) {
    if (item.type == QStringLiteral("Movie")) {
        if (hasTag(item.backdropImageTag))
            return Picture{item.id, *item.backdropImageTag, QStringLiteral("Backdrop")};
        if (hasTag(item.primaryImageTag))
            return Picture{item.id, *item.primaryImageTag, QStringLiteral("Primary")};
        return std::nullopt;
    }
    if (hasTag(item.primaryImageTag))
        return Picture{item.id, *item.primaryImageTag, QStringLiteral("Primary")};
    if (hasTag(item.backdropImageTag))
        return Picture{item.id, *item.backdropImageTag, QStringLiteral("Backdrop")};
    // This tag belongs to the series, so the picture goes under the series id, and without that id
    // there is no picture.
    if (hasTag(item.seriesBackdropImageTag) && item.seriesId && !item.seriesId->isEmpty())
        return Picture{*item.seriesId, *item.seriesBackdropImageTag, QStringLiteral("Backdrop")};
    return std::nullopt;
}

std::optional<int> requestWidthOf(const Picture& picture, double cellWidth, double pixelRatio) {
    if (picture.type != QStringLiteral("Backdrop"))
        return std::nullopt;
    return int(std::ceil(pixelRatio * (cellWidth - 12)));
}

Texts textsOf(const AppLocalizations& texts, const api::MediaItem& item) {
    Texts out;
    if (item.type == QStringLiteral("Episode")) {
        out.title = item.seriesName && !item.seriesName->isEmpty() ? *item.seriesName : item.name;
        out.subtitle = episode_labels::seasonEpisodeName(texts, item.parentIndexNumber,
                                                         item.indexNumber, item.name);
        return out;
    }
    out.title = item.name;
    if (item.productionYear)
        out.subtitle = QString::number(*item.productionYear);
    return out;
}

double progressOf(const api::MediaItem& item) {
    // The run time is the divisor, so a value below 1 tick ends here; 300 of 1200 ticks gives 25.
    if (!item.userData || !item.userData->playbackPositionTicks || !item.runTimeTicks ||
        *item.runTimeTicks < 1)
        return 0;
    return double(*item.userData->playbackPositionTicks) / double(*item.runTimeTicks) * 100.0;
}

QStringList newIds(const QStringList& shownBefore, const QList<api::MediaItem>& fetched) {
    // A set keeps each lookup cheap; with a, b shown and c, a, b fetched the result is c.
    const QSet<QString> before(shownBefore.begin(), shownBefore.end());
    QStringList out;
    for (const api::MediaItem& item : fetched) {
        if (!before.contains(item.id))
            out << item.id;
    }
    return out;
}

}  // namespace resume_history
