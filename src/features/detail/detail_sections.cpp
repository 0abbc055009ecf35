/*
 * Computes what the continue-watching line, the chapter cards and the similar-items row display,
 * and how large their cards are. The content functions read the item and, for a series, its
 * episodes, and leave both unchanged. The size functions work only from the kind of window and its
 * scale, deriving slots and scroll steps from the card width so that these stay in proportion.
 */
#include "features/detail/detail_sections.h"

#include <algorithm>
#include <cmath>

#include "core/domain/episode_choice.h"
#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"
#include "shared/ui/episode_labels.h"

namespace detail_sections {

std::optional<ContinueWatching> continueWatching(
    const AppLocalizations& texts, const domain::MediaItem& item,
    const std::optional<QList<domain::Episode>>& episodes) {
    if (item.type == domain::MediaType::series) {
        if (!episodes || episodes->isEmpty())
            return std::nullopt;
        // Sorting happens in place, so it works on a copy and the caller's list keeps its order.
        QList<domain::Episode> ordered = *episodes;
        // Season first: the 3rd episode of season 2 comes after the 10th of season 1.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const domain::Episode& a, const domain::Episode& b) {
                             const int64_t sa = a.parentIndexNumber.value_or(0);
                             const int64_t sb = b.parentIndexNumber.value_or(0);
                             if (sa != sb)
                                 return sa < sb;
                             return a.indexNumber < b.indexNumber;
                         });
        // Walks from the end so that the first hit is the furthest episode: with S1E10 and S2E3
        // both in progress, S2E3 is shown. Of two episodes with equal season and number, the one
        // later in the given list wins, because the sort is stable.
        for (auto it = ordered.crbegin(); it != ordered.crend(); ++it) {
            if (!domain::isEpisodeInProgress(*it))
                continue;
            ContinueWatching line;
            line.title = episode_labels::seasonEpisodeName(texts, it->parentIndexNumber,
                                                           it->indexNumber, it->name);
            // Keeps the line from having a blank title when the label helper returns nothing.
            if (line.title.isEmpty())
                line.title = it->name;
            line.percentage = domain::episodePlayedPercentage(*it);
            line.remaining = formatRemainingTimeFromEpisode(texts, *it);
            return line;
        }
        return std::nullopt;
    }
    if (!item.playedPercentage || !domain::isInProgress(*item.playedPercentage))
        return std::nullopt;
    ContinueWatching line;
    line.title = item.name;
    line.percentage = *item.playedPercentage;
    line.remaining = formatRemainingTimeFromItem(texts, item);
    return line;
}

QList<ChapterCard> chapterCards(const domain::MediaItem& item) {
    QList<ChapterCard> cards;
    if (!item.chapters)
        return cards;
    const QList<domain::MediaChapter>& chapters = *item.chapters;
    // The limit counts cards while `i` counts all chapters. For the names "", "Intro", "", "End"
    // the cards get the indices 1 and 3, which must not be renumbered, since the index picks the
    // chapter's picture.
    for (int i = 0; i < chapters.size() && cards.size() < 5; ++i) {
        const domain::MediaChapter& chapter = chapters.at(i);
        if (chapter.name.isEmpty())
            continue;
        ChapterCard card;
        card.name = chapter.name;
        card.startTicks = chapter.startPositionTicks.value_or(0);
        card.time = chapter.formattedStartTime();
        // An empty tag is left as none, so whoever draws the card only has to test for presence.
        if (chapter.imageTag && !chapter.imageTag->isEmpty())
            card.imageTag = chapter.imageTag;
        card.index = i;
        cards.append(card);
    }
    return cards;
}

int namedChapterCount(const domain::MediaItem& item) {
    if (!item.chapters)
        return 0;
    return int(std::count_if(item.chapters->cbegin(), item.chapters->cend(),
                             [](const domain::MediaChapter& c) { return !c.name.isEmpty(); }));
}

ChapterSizes chapterSizes(bool phone, double desktopScale, bool tvMode) {
    ChapterSizes sizes;
    const double scale = phone ? 1.0 : desktopScale;
    sizes.cardWidth = phone ? 160 : 200 * scale;
    sizes.imageHeight = phone ? 65 : 80;
    // On a phone this is 52 + 65 = 117. On a desktop at scale 1.5 it is (52 + 80) × 1.5 = 198,
    // with cards 300 wide.
    sizes.rowHeight = (52 + sizes.imageHeight) * scale;
    sizes.slotWidth = sizes.cardWidth + 12;
    sizes.placeholderIcon = tvMode ? 28 * 1.25 : 28;
    return sizes;
}

SimilarSizes similarSizes(bool phone, double desktopScale) {
    SimilarSizes sizes;
    sizes.cardWidth = phone ? 110 : 150 * desktopScale;
    sizes.rowHeight = phone ? 240 : 290 * desktopScale;
    // The gap is added after scaling and stays 12 at every scale: at scale 2 a card is 300 wide
    // and its extent 312.
    sizes.itemExtent = sizes.cardWidth + 12;
    sizes.scrollStep = sizes.cardWidth * 3;
    return sizes;
}

int pictureWidth(double cardWidth, double devicePixelRatio) {
    // Rounds up before the conversion to int, which would cut the fraction off: 150 × 1.25 = 187.5
    // asks for 188 pixels, not 187.
    return int(std::ceil(cardWidth * devicePixelRatio));
}

}  // namespace detail_sections
