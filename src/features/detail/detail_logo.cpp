/*
 * Finds the address of a title logo for a media item and the size to draw and decode it at. The
 * item and client setters run refresh, which picks the image through logoRequest and stores the
 * address; the layout setters only emit changed, because the address does not depend on them.
 */
#include "features/detail/detail_logo.h"

#include <cmath>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"

namespace {

bool present(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

// The item's own tags win, in the order listed, and the parent's logo is used only when it has
// both a tag and an item id. An own tag on an item without an id ends the search with nothing,
// even if the parent has a logo.
std::optional<DetailLogo::Request> DetailLogo::logoRequest(const domain::MediaItem& item) {
    for (const std::optional<QString>* tag :
         {&item.logoImageTag, &item.logoLightImageTag, &item.logoLightColorImageTag}) {
        if (present(*tag)) {
            if (item.id.isEmpty())
                return std::nullopt;
            return Request{item.id, **tag};
        }
    }
    if (present(item.parentLogoImageTag) && present(item.parentLogoItemId))
        return Request{*item.parentLogoItemId, *item.parentLogoImageTag};
    return std::nullopt;
}

DetailLogo::DetailLogo(QObject* parent) : QObject(parent) {}

void DetailLogo::setApi(EmbyApi* api) {
    // Set even for a null client, so passing null turns the app-wide client off instead of falling
    // back to it.
    _hasOwnApi = true;
    _api = api;
    refresh();
}

EmbyApi* DetailLogo::api() const {
    if (_hasOwnApi)
        return _api;
    AppScope* app = AppScope::instance();
    return app ? &app->scope().read(embyApiProvider) : nullptr;
}

QVariant DetailLogo::item() const {
    return _item ? QVariant::fromValue(*_item) : QVariant();
}

void DetailLogo::setItem(const QVariant& item) {
    if (item.canConvert<domain::MediaItem>())
        _item = item.value<domain::MediaItem>();
    else
        _item.reset();
    refresh();
}

void DetailLogo::setMediaItem(const domain::MediaItem& item) {
    _item = item;
    refresh();
}

void DetailLogo::setCompact(bool compact) {
    if (compact == _compact)
        return;
    _compact = compact;
    Q_EMIT changed();
}

void DetailLogo::setDesktop(bool desktop) {
    if (desktop == _desktop)
        return;
    _desktop = desktop;
    Q_EMIT changed();
}

void DetailLogo::setHeight(double height) {
    if (height == _height)
        return;
    _height = height;
    Q_EMIT changed();
}

void DetailLogo::setDevicePixelRatio(double ratio) {
    if (ratio <= 0 || ratio == _dpr)
        return;
    _dpr = ratio;
    Q_EMIT changed();
}

double DetailLogo::drawnHeight() const {
    if (_desktop)
        return 100;
    // A height of 200 becomes 125 when compact; the desktop size above ignores the height.
    return _compact ? _height * 0.625 : _height;
}

int DetailLogo::decodeWidth() const {
    if (_desktop)
        return int(std::ceil(500 * _dpr));
    // Allows for a logo five times as wide as high: 125 high at a ratio of 1.5 gives 937.5,
    // rounded up to 938. The desktop's 500 is the same proportion of its 100.
    return int(std::ceil(drawnHeight() * 5 * _dpr));
}

void DetailLogo::refresh() {
    QString url;
    if (_item) {
        const std::optional<Request> request = logoRequest(*_item);
        EmbyApi* client = api();
        if (request && client) {
            // The access token is taken out before the address is stored, so imageUrl readers
            // never receive it.
            url = ImageAddress::withoutAccessToken(client->getOptimizedImageUrl(
                request->itemId, request->tag, QStringLiteral("Logo")));
        }
    }
    // Also stored when empty, so a previous item's logo does not linger.
    _imageUrl = url;
    Q_EMIT changed();
}

#include "moc_detail_logo.cpp"
