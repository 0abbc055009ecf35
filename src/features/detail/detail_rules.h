#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/api/models/media_item_library.h"
#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"

// The decisions of the detail page: which layout in which frame, which item
// is shown, which version is played, what each kind of item shows, the
// episode line, the play label and the library a genre or studio tap opens.
namespace detail_rules {

// --- layout and frame ---

struct LayoutChoice {
    // The desktop layout (else the mobile one).
    bool desktop = false;
    // The phone frame with its own header and drawer (else the app frame).
    bool phoneFrame = false;

    bool operator==(const LayoutChoice&) const = default;
};

// The layout by the page's layout mode: "desktop" and "tv" always desktop;
// "auto" desktop in TV mode or from 1024 logical pixels on; any other mode
// mobile. The frame by the window: the phone frame below 600 pixels outside
// TV mode, the app frame otherwise.
LayoutChoice chooseLayout(const QString& layoutMode, double windowWidth, bool tvMode);

// Phone widths: below 600 logical pixels.
bool isNarrow(double width);

// --- the item shown ---

// The episode shown in place, else the provider's value, else the last value
// the provider delivered, else the item the page was opened with.
std::optional<domain::MediaItem> shownItem(const std::optional<domain::MediaItem>& inPlace,
                                           const std::optional<domain::MediaItem>& providerValue,
                                           const std::optional<domain::MediaItem>& lastItem,
                                           const std::optional<domain::MediaItem>& opener);

// An episode that has a series id.
bool isEpisodeView(const domain::MediaItem& item);
// A series, or an episode view.
bool isSeriesContext(const domain::MediaItem& item);
// The series id in episode view, else the item's id.
QString ownerId(const domain::MediaItem& item);

// --- versions ---

// The settings key of the version last chosen for an item.
QString mediaSourceKey(const QString& itemId);
QList<domain::MediaSource> sourcesOf(const domain::MediaItem& item);
// A movie, a video or an episode with at least two media sources.
bool versionSelectorApplies(const domain::MediaItem& item);
// The chosen id, else the first source's id, else none.
std::optional<QString> effectiveSourceId(const std::optional<QString>& selected,
                                         const QList<domain::MediaSource>& sources);
// The first source whose id is `selected`, else the first source; none
// without sources.
std::optional<domain::MediaSource> chosenSource(const std::optional<QString>& selected,
                                                const QList<domain::MediaSource>& sources);
// After the first frame, nothing chosen and the selector applies: the first
// source's id (shown as chosen, not stored); else none.
std::optional<QString> firstFrameChoice(const std::optional<QString>& selected,
                                        const domain::MediaItem& item);

// --- what each kind of item shows ---

enum class TitleKind { logoOrName, seriesAndEpisodeLine };
enum class MetaRowKind { full, runtimeOnly };

struct KindTraits {
    int posterWidth = 320;
    int posterHeight = 480;
    TitleKind title = TitleKind::logoOrName;
    MetaRowKind metaRow = MetaRowKind::full;
    bool versionSelector = false;
    bool seasonsSection = false;
    // The id whose similar items are listed.
    QString similarOf;

    bool operator==(const KindTraits&) const = default;
};

KindTraits traitsFor(const domain::MediaItem& item);

// The text title: the series name in episode view (the item's name when it
// has none), else the item's name.
QString titleText(const domain::MediaItem& item);
// The logo stands for the title: the setting is on, the item has a logo tag
// (logo, light logo, light-colour logo or parent logo) and it is no episode view.
bool showsLogo(const domain::MediaItem& item, bool showLogoAsTitle);
// "S2E5 · Name", "E5 · Name" without a season number, without " · " and the
// name when it is empty; none without an index number or outside episode view.
std::optional<QString> episodeLine(const domain::MediaItem& item);

// The fallback picture's icon: "movie", "tv", "playCircle" or "videoCollection".
QString fallbackIcon(domain::MediaType type);

struct ImageRequest {
    QString itemId;
    QString tag;
    bool operator==(const ImageRequest&) const = default;
};
// The backdrop: the item's own, else the series backdrop with the series id
// (the item's id without one); none without a tag.
std::optional<ImageRequest> backdropRequest(const domain::MediaItem& item);
// The primary picture with the item's id; none without a tag.
std::optional<ImageRequest> primaryRequest(const domain::MediaItem& item);

// --- play label ---

// Whether the play button resumes: for a series, an episode of `episodes`
// (none while they load) is in progress; for other items the server's
// played percentage is.
bool playResumes(const domain::MediaItem& item,
                 const std::optional<QList<domain::Episode>>& episodes = std::nullopt);

// --- chapters ---

struct ChapterChip {
    QString name;
    qint64 startTicks = 0;
    // The start as the chapters' clock text (05:07, 01:05:07).
    QString time;
    bool operator==(const ChapterChip&) const = default;
};
// The first 8 chapters, a missing start counting as 0.
QList<ChapterChip> chapterChips(const domain::MediaItem& item);

// --- genre and studio taps ---

// The library a tap opens at once without asking: the id the item's parent id,
// the name its collection name and the collection type "movies" for a movie,
// "tvshows" for a series or an episode, "" for any other type.
api::MediaLibrary fallbackLibrary(const domain::MediaItem& item);
// The first library whose id is the item's parent id or whose name is its
// collection name.
std::optional<api::MediaLibrary> matchLibraryByIdentity(
    const domain::MediaItem& item, const QList<domain::MediaLibrary>& libraries);
// The first genre, else the first studio.
QString filteredLibraryTitle(const QStringList& genres, const QStringList& studios);

}  // namespace detail_rules
