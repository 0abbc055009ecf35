/*
 * Turns a domain item or library into what a home card shows, and a change made on a card into
 * provider reloads. The picture choosers read tags only and return a CardPicture or nothing.
 * HomeCards::addressOf() then makes the address, so the choice needs no API client. The HomeCards
 * methods open an opaque QVariant by trying it as an item or a library, and answer with an empty
 * value when it fits neither.
 */
#include "home_cards.h"

#include <QQmlEngine>
#include <cmath>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_models.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "home_types.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/episode_labels.h"

namespace {

// An empty tag counts as missing, so the choosers move on to the next picture. A true result also
// guarantees that dereferencing the optional is valid.
bool has(const std::optional<QString>& tag) {
    return tag && !tag->isEmpty();
}

// Ties the sizing to the image type: a backdrop is sized to the card, while a primary picture is
// not and so gets no width limit in addressOf().
CardPicture picture(const QString& type, const QString& id, const QString& tag) {
    return CardPicture{type, id, tag, type == u"Backdrop"};
}

}  // namespace

std::optional<CardPicture> resumeCardPicture(const domain::MediaItem& item) {
    const QString primary = QStringLiteral("Primary");
    const QString backdrop = QStringLiteral("Backdrop");
    if (item.type == domain::MediaType::movie) {
        if (has(item.backdropImageTag))
            return picture(backdrop, item.id, *item.backdropImageTag);
        if (has(item.imageTag))
            return picture(primary, item.id, *item.imageTag);
        return std::nullopt;
    }
    if (has(item.imageTag))
        return picture(primary, item.id, *item.imageTag);
    if (has(item.backdropImageTag))
        return picture(backdrop, item.id, *item.backdropImageTag);
    // The series' backdrop is addressed by the series' id, not the episode's, so the tag is of no
    // use without that id and both are required.
    if (has(item.seriesBackdropImageTag) && has(item.seriesId))
        return picture(backdrop, *item.seriesId, *item.seriesBackdropImageTag);
    return std::nullopt;
}

std::optional<CardPicture> posterCardPicture(const domain::MediaItem& item) {
    if (!has(item.imageTag))
        return std::nullopt;
    // Built directly because picture() would leave a "Primary" image unsized, and a poster's has
    // to follow the card's width.
    return CardPicture{QStringLiteral("Primary"), item.id, *item.imageTag, true};
}

std::optional<CardPicture> episodeCardPicture(const domain::MediaItem& item) {
    if (has(item.imageTag))
        return picture(QStringLiteral("Primary"), item.id, *item.imageTag);
    if (has(item.backdropImageTag))
        return picture(QStringLiteral("Backdrop"), item.id, *item.backdropImageTag);
    if (has(item.seriesBackdropImageTag) && has(item.seriesId))
        return picture(QStringLiteral("Backdrop"), *item.seriesId, *item.seriesBackdropImageTag);
    return std::nullopt;
}

std::optional<CardPicture> libraryCardPicture(const domain::MediaLibrary& library) {
    if (has(library.primaryImageTag))
        return CardPicture{QStringLiteral("Primary"), library.id, *library.primaryImageTag, false};
    // The second tag is still requested as "Primary"; only the tag changes, not the image type.
    if (has(library.imageTag))
        return CardPicture{QStringLiteral("Primary"), library.id, *library.imageTag, false};
    return std::nullopt;
}

CardTexts resumeCardTexts(const domain::MediaItem& item, const AppLocalizations& texts) {
    if (item.type != domain::MediaType::episode) {
        return CardTexts{item.name,
                         item.productionYear ? QString::number(*item.productionYear) : QString()};
    }
    CardTexts t;
    // Without a series name the item's own name becomes the title, and it is handed to the
    // subtitle as well.
    t.title = item.seriesName && !item.seriesName->isEmpty() ? *item.seriesName : item.name;
    t.subtitle = episode_labels::seasonEpisodeName(texts, item.parentIndexNumber, item.indexNumber,
                                                   item.name);
    return t;
}

CardTexts posterCardTexts(const domain::MediaItem& item) {
    return CardTexts{item.name,
                     item.productionYear ? QString::number(*item.productionYear) : QString()};
}

// A position of 18,000,000,000 ticks in a run time of 120 minutes is 18e9 / (120 × 6e8) × 100 =
// 25. The run time is checked first because it is the divisor. The result has no upper limit, so a
// position past the run time gives more than 100.
double resumeCardProgress(const domain::MediaItem& item) {
    const std::optional<domain::DomainUserData> state = item.userData();
    const std::optional<int64_t> position = state ? state->playbackPositionTicks : std::nullopt;
    if (!position || !item.runtime || *item.runtime <= 0)
        return 0;
    return double(*position) / (double(*item.runtime) * 600'000'000.0) * 100.0;
}

// Unlike resumeCardProgress(), this keeps "no percentage" apart from 0: nullopt comes back both
// without a play state and when the state holds no percentage.
std::optional<double> posterCardProgress(const domain::MediaItem& item) {
    const std::optional<domain::DomainUserData> state = item.userData();
    return state ? state->playedPercentage : std::nullopt;
}

void resumeCardChanged(ProviderScope& scope, CardChange change) {
    scope.invalidate(resumeItemsProvider);
    // Favorite and played are not told apart; both go on to the two reloads below.
    if (change == CardChange::metadata)
        return;
    scope.invalidate(nextUpProvider);
    scope.invalidate(heroItemsProvider);
}

// The kind of change is ignored, as each one leads to the same delayed reload.
void posterCardChanged(ProviderScope& scope, CardChange) {
    scope.read(latestInvalidationProvider).schedule();
}

HomeCards::HomeCards(QObject* parent) : QObject(parent) {}

// The QML engine calls this for the singleton and takes ownership of the object, so nothing here
// deletes it.
HomeCards* HomeCards::create(QQmlEngine*, QJSEngine*) {
    return new HomeCards;
}

QString HomeCards::addressOf(const EmbyApi& api, const std::optional<CardPicture>& picture,
                             double width, double pixelRatio) {
    if (!picture)
        return QString();
    // Left empty, this sets no width limit. A card 235 wide at a ratio of 1.5 needs 352.5 pixels,
    // and rounding up gives 353, so the limit never falls below the pixels the card covers. A
    // ratio of 0 or less counts as 1.
    std::optional<int> maxWidth;
    if (picture->sizedToCard && width > 0)
        maxWidth = int(std::ceil(width * (pixelRatio > 0 ? pixelRatio : 1.0)));
    return api.getOptimizedImageUrl(picture->itemId, picture->tag, picture->imageType, std::nullopt,
                                    maxWidth);
}

QString HomeCards::name(const QVariant& value) const {
    if (const auto item = mediaItemOf(value))
        return item->name;
    if (const auto library = mediaLibraryOf(value))
        return library->name;
    return QString();
}

// A library has no media type, so it gives an empty string here although name() and itemId() do
// answer for it.
QString HomeCards::typeName(const QVariant& value) const {
    const auto item = mediaItemOf(value);
    return item ? domain::mediaTypeServerName(item->type) : QString();
}

QString HomeCards::itemId(const QVariant& value) const {
    if (const auto item = mediaItemOf(value))
        return item->id;
    if (const auto library = mediaLibraryOf(value))
        return library->id;
    return QString();
}

// A null model, a model of another class and a row out of range all end in an invalid QVariant.
QVariant HomeCards::entryAt(QObject* model, int row) const {
    if (auto* items = qobject_cast<MediaItemListModel*>(model)) {
        if (row >= 0 && row < items->count())
            return QVariant::fromValue(items->items().at(row));
    } else if (auto* libraries = qobject_cast<MediaLibraryListModel*>(model)) {
        if (row >= 0 && row < libraries->count())
            return QVariant::fromValue(libraries->items().at(row));
    }
    return {};
}

#include "moc_home_cards.cpp"
