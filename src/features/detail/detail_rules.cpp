/*
 * Answers the detail page's questions about layout, versions, titles, pictures, chapters and
 * libraries as free functions that turn a media item and a few page values into plain results.
 * Nothing is kept between calls, so they can be called in any order and as often as the page is
 * rebuilt. Whether an episode counts as part of its series is settled in one place, isEpisodeView,
 * and titles, traits, the logo, the episode line and the owner id follow it. The version functions
 * build on sourcesOf in the same way.
 */
#include "features/detail/detail_rules.h"

#include "core/domain/episode_choice.h"

namespace detail_rules {

namespace {

// Treats a missing text and an empty one alike. A true result also means the optional holds a
// value, which the callers that dereference right after it rely on.
bool present(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

LayoutChoice chooseLayout(const QString& layoutMode, double windowWidth, bool tvMode) {
    LayoutChoice choice;
    // The comparison is exact and case-sensitive, so "Desktop" would end up in the mobile layout
    // like any unknown mode. In "auto" a width of exactly 1024 is already desktop, 1023.5 is not.
    if (layoutMode == u"desktop" || layoutMode == u"tv")
        choice.desktop = true;
    else if (layoutMode == u"auto")
        choice.desktop = tvMode || windowWidth >= 1024;
    // Decided apart from the layout mode: with "desktop" in a 500-pixel window outside TV mode,
    // both desktop and phoneFrame are true.
    choice.phoneFrame = isNarrow(windowWidth) && !tvMode;
    return choice;
}

bool isNarrow(double width) {
    return width < 600;
}

std::optional<domain::MediaItem> shownItem(const std::optional<domain::MediaItem>& inPlace,
                                           const std::optional<domain::MediaItem>& providerValue,
                                           const std::optional<domain::MediaItem>& lastItem,
                                           const std::optional<domain::MediaItem>& opener) {
    if (inPlace)
        return inPlace;
    if (providerValue)
        return providerValue;
    if (lastItem)
        return lastItem;
    return opener;
}

bool isEpisodeView(const domain::MediaItem& item) {
    // An episode whose series id is missing or empty is handled as a plain item everywhere, with
    // its own id, name and poster shape.
    return item.type == domain::MediaType::episode && present(item.seriesId);
}

bool isSeriesContext(const domain::MediaItem& item) {
    return item.type == domain::MediaType::series || isEpisodeView(item);
}

QString ownerId(const domain::MediaItem& item) {
    // The dereference needs the check before it: isEpisodeView is true only with a non-empty
    // series id.
    return isEpisodeView(item) ? *item.seriesId : item.id;
}

QString mediaSourceKey(const QString& itemId) {
    return QStringLiteral("media_source_") + itemId;
}

QList<domain::MediaSource> sourcesOf(const domain::MediaItem& item) {
    return item.mediaSources.value_or(QList<domain::MediaSource>());
}

bool versionSelectorApplies(const domain::MediaItem& item) {
    const bool playable = item.type == domain::MediaType::movie ||
                          item.type == domain::MediaType::video ||
                          item.type == domain::MediaType::episode;
    return playable && sourcesOf(item).size() >= 2;
}

std::optional<QString> effectiveSourceId(const std::optional<QString>& selected,
                                         const QList<domain::MediaSource>& sources) {
    // The chosen id is returned without looking it up in `sources`. With "x" chosen and sources
    // "a" and "b" this gives "x", while chosenSource gives source "a".
    if (selected)
        return selected;
    if (!sources.isEmpty())
        return sources.first().id;
    return std::nullopt;
}

std::optional<domain::MediaSource> chosenSource(const std::optional<QString>& selected,
                                                const QList<domain::MediaSource>& sources) {
    if (sources.isEmpty())
        return std::nullopt;
    if (selected) {
        // A chosen id that no source carries any more falls out of the loop and ends at the first
        // source, so a non-empty list always yields a source.
        for (const domain::MediaSource& source : sources) {
            if (source.id == *selected)
                return source;
        }
    }
    return sources.first();
}

std::optional<QString> firstFrameChoice(const std::optional<QString>& selected,
                                        const domain::MediaItem& item) {
    // Besides deciding whether a choice is wanted, this check guarantees at least two sources,
    // without which first() below would be called on an empty list.
    if (selected || !versionSelectorApplies(item))
        return std::nullopt;
    return sourcesOf(item).first().id;
}

KindTraits traitsFor(const domain::MediaItem& item) {
    KindTraits traits;
    const bool episodeView = isEpisodeView(item);
    // Episode view swaps the upright 320 × 480 poster for a 16:9 picture of 480 × 270. Other items
    // keep the defaults of KindTraits.
    if (episodeView) {
        traits.posterWidth = 480;
        traits.posterHeight = 270;
        traits.title = TitleKind::seriesAndEpisodeLine;
        traits.metaRow = MetaRowKind::runtimeOnly;
    }
    traits.versionSelector = versionSelectorApplies(item);
    traits.seasonsSection = isSeriesContext(item);
    traits.similarOf = ownerId(item);
    return traits;
}

QString titleText(const domain::MediaItem& item) {
    if (isEpisodeView(item))
        return present(item.seriesName) ? *item.seriesName : item.name;
    return item.name;
}

bool showsLogo(const domain::MediaItem& item, bool showLogoAsTitle) {
    if (!showLogoAsTitle || isEpisodeView(item))
        return false;
    return present(item.logoImageTag) || present(item.logoLightImageTag) ||
           present(item.logoLightColorImageTag) || present(item.parentLogoImageTag);
}

std::optional<QString> episodeLine(const domain::MediaItem& item) {
    // The index number is tested here because it is dereferenced below. Season 2, index 5 and the
    // name "Pilot" build up as "S2", "S2E5", "S2E5 · Pilot".
    if (!isEpisodeView(item) || !item.indexNumber)
        return std::nullopt;
    QString line;
    // Tests presence, not value: a season number of 0 still gives "S0E1".
    if (item.parentIndexNumber)
        line = QStringLiteral("S") + QString::number(*item.parentIndexNumber);
    line += QStringLiteral("E") + QString::number(*item.indexNumber);
    if (!item.name.isEmpty())
        line += QStringLiteral(" · ") + item.name;
    return line;
}

QString fallbackIcon(domain::MediaType type) {
    switch (type) {
        case domain::MediaType::movie:
            return QStringLiteral("movie");
        case domain::MediaType::series:
            return QStringLiteral("tv");
        case domain::MediaType::episode:
            return QStringLiteral("playCircle");
        default:
            return QStringLiteral("videoCollection");
    }
}

std::optional<ImageRequest> backdropRequest(const domain::MediaItem& item) {
    if (present(item.backdropImageTag))
        return ImageRequest{item.id, *item.backdropImageTag};
    // Tag and id have to name the same owner, so the series' tag travels with the series' id and
    // the item's own tag with the item's id.
    if (present(item.seriesBackdropImageTag))
        return ImageRequest{present(item.seriesId) ? *item.seriesId : item.id,
                            *item.seriesBackdropImageTag};
    return std::nullopt;
}

std::optional<ImageRequest> primaryRequest(const domain::MediaItem& item) {
    if (!present(item.imageTag) || item.id.isEmpty())
        return std::nullopt;
    return ImageRequest{item.id, *item.imageTag};
}

bool playResumes(const domain::MediaItem& item,
                 const std::optional<QList<domain::Episode>>& episodes) {
    if (item.type == domain::MediaType::series) {
        // Until the episodes have arrived a series does not count as resumable, so the answer can
        // change from false to true once they are passed in.
        if (!episodes)
            return false;
        for (const domain::Episode& episode : *episodes) {
            if (domain::isEpisodeInProgress(episode))
                return true;
        }
        return false;
    }
    return item.playedPercentage && domain::isInProgress(*item.playedPercentage);
}

QList<ChapterChip> chapterChips(const domain::MediaItem& item) {
    QList<ChapterChip> chips;
    if (!item.chapters)
        return chips;
    for (const domain::MediaChapter& chapter : *item.chapters) {
        // Chapters without a name count towards the eight here, unlike in
        // detail_sections::chapterCards, which skips them.
        if (chips.size() == 8)
            break;
        chips.append(ChapterChip{chapter.name, chapter.startPositionTicks.value_or(0),
                                 chapter.formattedStartTime()});
    }
    return chips;
}

api::MediaLibrary fallbackLibrary(const domain::MediaItem& item) {
    api::MediaLibrary library;
    library.id = item.parentId.value_or(QString());
    library.name = item.collectionName.value_or(QString());
    switch (item.type) {
        case domain::MediaType::movie:
            library.collectionType = QStringLiteral("movies");
            break;
        case domain::MediaType::series:
        case domain::MediaType::episode:
            library.collectionType = QStringLiteral("tvshows");
            break;
        default:
            library.collectionType = QString();
            break;
    }
    return library;
}

std::optional<api::MediaLibrary> matchLibraryByIdentity(
    const domain::MediaItem& item, const QList<domain::MediaLibrary>& libraries) {
    for (const domain::MediaLibrary& library : libraries) {
        // Each comparison first requires the item's own value, so an item without a parent id
        // never matches a library by an empty id. List order decides between the two kinds of
        // match: a library matching by name in first place wins over one matching by id in second
        // place.
        const bool byId = item.parentId && library.id == *item.parentId;
        const bool byName = item.collectionName && library.name == *item.collectionName;
        if (byId || byName)
            return api::MediaLibrary::fromDomain(library);
    }
    return std::nullopt;
}

QString filteredLibraryTitle(const QStringList& genres, const QStringList& studios) {
    // With both lists empty the result is an empty title, so first() is never called on an empty
    // list.
    if (!genres.isEmpty())
        return genres.first();
    return studios.isEmpty() ? QString() : studios.first();
}

}  // namespace detail_rules
