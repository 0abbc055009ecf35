#include "home_cards.h"

#include <QQmlEngine>
#include <cmath>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_models.h"
#include "core/providers/provider_scope.h"
#include "home_types.h"
#include "shared/ui/app_scope.h"

namespace {

bool has(const std::optional<QString>& tag) {
    return tag && !tag->isEmpty();
}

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
    if (has(item.seriesBackdropImageTag) && has(item.seriesId))
        return picture(backdrop, *item.seriesId, *item.seriesBackdropImageTag);
    return std::nullopt;
}

std::optional<CardPicture> posterCardPicture(const domain::MediaItem& item) {
    if (!has(item.imageTag))
        return std::nullopt;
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
    if (has(library.imageTag))
        return CardPicture{QStringLiteral("Primary"), library.id, *library.imageTag, false};
    return std::nullopt;
}

HomeCards::HomeCards(QObject* parent) : QObject(parent) {}

HomeCards* HomeCards::create(QQmlEngine*, QJSEngine*) {
    return new HomeCards;
}

QString HomeCards::addressOf(const EmbyApi& api, const std::optional<CardPicture>& picture,
                             double width, double pixelRatio) {
    if (!picture)
        return QString();
    std::optional<int> maxWidth;
    if (picture->sizedToCard && width > 0)
        maxWidth = int(std::ceil(width * (pixelRatio > 0 ? pixelRatio : 1.0)));
    return api.getOptimizedImageUrl(picture->itemId, picture->tag, picture->imageType, std::nullopt,
                                    maxWidth);
}

QString HomeCards::itemImage(const QVariant& value, const QString& card, double width,
                             double pixelRatio) const {
    const auto item = mediaItemOf(value);
    AppScope* app = AppScope::instance();
    if (!item || !app)
        return QString();
    std::optional<CardPicture> chosen;
    if (card == u"resume")
        chosen = resumeCardPicture(*item);
    else if (card == u"episode")
        chosen = episodeCardPicture(*item);
    else
        chosen = posterCardPicture(*item);
    return addressOf(app->scope().read(embyApiProvider), chosen, width, pixelRatio);
}

QString HomeCards::libraryImage(const QVariant& value) const {
    const auto library = mediaLibraryOf(value);
    AppScope* app = AppScope::instance();
    if (!library || !app)
        return QString();
    return addressOf(app->scope().read(embyApiProvider), libraryCardPicture(*library), 0, 1);
}

QString HomeCards::name(const QVariant& value) const {
    if (const auto item = mediaItemOf(value))
        return item->name;
    if (const auto library = mediaLibraryOf(value))
        return library->name;
    return QString();
}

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
