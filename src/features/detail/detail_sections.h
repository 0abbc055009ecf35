#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/domain/episode.h"
#include "core/domain/media_item.h"

class AppLocalizations;

// The decisions of the detail page's action row and of its continue-watching
// line, chapter cards and similar-items row: which line shows with which
// percentage and remaining time, which chapters become cards, and the sizes
// of the cards on each kind of window.
namespace detail_sections {

// --- continue watching ---

struct ContinueWatching {
    QString title;
    double percentage = 0;
    // "45 min remaining" ...; none when nothing is known or less than a minute is left.
    std::optional<QString> remaining;
    bool operator==(const ContinueWatching&) const = default;
};

// A series: of its episodes (none while they load or when they failed),
// ordered by season and then episode number (a missing season counting as
// 0), the last one in progress by its own position, titled "S1:E3 - Name".
// Any other item: the item itself when the server's played percentage is in
// progress. None otherwise.
std::optional<ContinueWatching> continueWatching(
    const AppLocalizations& texts, const domain::MediaItem& item,
    const std::optional<QList<domain::Episode>>& episodes);

// --- chapters ---

struct ChapterCard {
    QString name;
    qint64 startTicks = 0;
    // "mm:ss", or "hh:mm:ss" from an hour on.
    QString time;
    // The chapter's picture tag; none: the placeholder.
    std::optional<QString> imageTag;
    // The chapter's position among all of the item's chapters (the picture's index).
    int index = 0;
    bool operator==(const ChapterCard&) const = default;
};

// The chapters with a name, in their order, at most five.
QList<ChapterCard> chapterCards(const domain::MediaItem& item);
// How many chapters with a name the item has: the number beside the
// section's heading, also when the row shows only the first five.
int namedChapterCount(const domain::MediaItem& item);

// --- sizes ---

struct ChapterSizes {
    double cardWidth = 0;
    double imageHeight = 0;
    // The scrolling row's height.
    double rowHeight = 0;
    // The slot of one card: the card and a 12-pixel gap.
    double slotWidth = 0;
    double placeholderIcon = 0;
    bool operator==(const ChapterSizes&) const = default;
};

// Phone widths: 160-wide cards with 65-high pictures and a row 52 + 65 high;
// otherwise 200 × the desktop scale with 80-high pictures, the row
// (52 + 80) × the scale. The placeholder icon is 28, 1.25 times that in TV mode.
ChapterSizes chapterSizes(bool phone, double desktopScale, bool tvMode);

struct SimilarSizes {
    double cardWidth = 0;
    double rowHeight = 0;
    // One card and its 12-pixel gap.
    double itemExtent = 0;
    // The arrows' step: three card widths.
    double scrollStep = 0;
    bool operator==(const SimilarSizes&) const = default;
};

// Phone widths: 110-wide cards in a row 240 high; otherwise 150 × the
// desktop scale in a row 290 × the scale.
SimilarSizes similarSizes(bool phone, double desktopScale);

// The picture width asked of the server: the card width in physical pixels, rounded up.
int pictureWidth(double cardWidth, double devicePixelRatio);

}  // namespace detail_sections
