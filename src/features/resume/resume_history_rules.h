#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/api/models/media_item.h"

class AppLocalizations;

// The resume-history page's rules: when the next page is asked for, how many
// cells the grid has, the grid's measures, and what a history card shows.
namespace resume_history {

// Within this many pixels of the end the next page is asked for.
inline constexpr double kTriggerDistance = 400;

// The next page is asked for when the offset is at least the largest offset
// less 400 px, nothing loads and another page may follow. Checked on every
// scroll and after every load and layout, so a first page that fits the
// viewport (largest offset 0) still asks for the next one.
bool shouldLoadMore(double offset, double maxExtent, bool isLoading, bool hasMore);
// One cell per item, and one more (the loading cell) while another page may follow.
int cellCount(int items, bool hasMore);

// What the page shows in its body, first match wins.
enum class Body { spinner, error, empty, grid };
Body bodyOf(bool isLoading, bool hasError, int items);

// The grid's measures for a content width (padding taken off).
struct Grid {
    double sidePadding = 0;
    double maxCellWidth = 0;
    double rowSpacing = 0;
    double columnSpacing = 0;
    double ratio = 1;  // width over height
    int columns = 1;
    double cellWidth = 0;
    double cellHeight = 0;
    bool operator==(const Grid&) const = default;
};
// `scale` is the desktop scale factor (window width / 1400 within 1.0 .. 1.3).
Grid gridOf(double windowWidth, bool narrow, double scale);

// The card's picture: the item (or series) id, the tag and the image type.
struct Picture {
    QString itemId;
    QString tag;
    QString type;  // "Primary" or "Backdrop"
    bool operator==(const Picture&) const = default;
};
std::optional<Picture> pictureOf(const api::MediaItem& item);
// The width asked of the server: for "Backdrop" ceil(dpr × (w − 12)); the
// default request width (none) for "Primary".
std::optional<int> requestWidthOf(const Picture& picture, double cellWidth, double pixelRatio);

struct Texts {
    QString title;
    QString subtitle;  // "" for none
    bool operator==(const Texts&) const = default;
};
Texts textsOf(const AppLocalizations& texts, const api::MediaItem& item);
// Position over run time, in percent, when the user data, the position and a
// run time of at least 1 tick exist; else 0.
double progressOf(const api::MediaItem& item);

// The ids of `fetched` that were not among `shownBefore`, in the fetched order.
QStringList newIds(const QStringList& shownBefore, const QList<api::MediaItem>& fetched);

}  // namespace resume_history
