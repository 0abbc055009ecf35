/*
 * Fills the list of backdrop pictures and moves through it on a timer. A load looks at the
 * settings switch first, then at the user's own picture paths, and asks the server only when there
 * are none. Both sources end in startRotation(), whose timer calls nextImage(). The server, client
 * and user id come from functions that are called during each load, so a load works with whatever
 * is active at that moment. A second, separate notifier mirrors the display settings' backdrop
 * switch.
 */
#include "core/providers/backdrop_notifier.h"

#include "core/api/emby_api.h"
#include "core/domain/items_query.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/user_notifier.h"
#include "core/settings/display_settings_store.h"
#include "core/utils/clock.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

}  // namespace

// An argument of nullopt keeps the field; an empty list, by contrast, replaces the images with
// none. The index is taken as given, without a range check against the images.
BackdropState BackdropState::copyWith(std::optional<QList<BackdropImage>> nextImages,
                                      std::optional<int> nextIndex,
                                      std::optional<bool> loading) const {
    BackdropState next = *this;
    if (nextImages) {
        next.images = std::move(*nextImages);
    }
    if (nextIndex) {
        next.currentIndex = *nextIndex;
    }
    if (loading) {
        next.isLoading = *loading;
    }
    return next;
}

QStringList BackdropState::addresses() const {
    QStringList out;
    out.reserve(images.size());
    for (const BackdropImage& image : images) {
        out << image.address;
    }
    return out;
}

QString BackdropState::currentImageUrl() const {
    // Besides the empty list, this covers an index that no longer fits the images.
    if (currentIndex < 0 || currentIndex >= images.size()) {
        return QString();
    }
    return images.at(currentIndex).address;
}

BackdropNotifier::BackdropNotifier(Services services, QObject* parent)
    : Notifier(parent), _s(std::move(services)) {}

BackdropNotifier::~BackdropNotifier() {
    // Loads waiting for the server see the notifier gone; the timer goes with it.
    _lifetime.end();
    // The timer is null until the first startRotation(), so a notifier that never showed pictures
    // has nothing to stop.
    if (_rotation) {
        _rotation->stop();
    }
}

bool BackdropNotifier::isRotating() const {
    return _rotation && _rotation->isActive();
}

QList<BackdropImage> BackdropNotifier::imagesOf(const QStringList& paths) {
    QList<BackdropImage> images;
    images.reserve(paths.size());
    for (const QString& path : paths) {
        images.append(BackdropImage{path});
    }
    return images;
}

QCoro::Task<> BackdropNotifier::loadBackdrops(QStringList itemTypes) {
    // Taken before the first suspension, so it can tell after the wait whether this notifier still
    // exists. Once it turns false, no member may be touched.
    const LifetimeGuard mounted = guardOf(_lifetime);
    log().debug(QStringLiteral("[Backdrop] Starting loadBackdrops..."));
    const bool enabled = _s.settings.getEnableBackdrops();
    log().debug(QStringLiteral("[Backdrop] enableBackdrops: %1")
                    .arg(enabled ? QStringLiteral("true") : QStringLiteral("false")));
    if (!enabled) {
        // A running rotation is left alone: with no images it changes nothing.
        setState(BackdropState{});
        co_return;
    }
    const QStringList custom = _s.settings.getCustomBackdropPaths();
    if (!custom.isEmpty()) {
        log().debug(QStringLiteral("[Backdrop] Using %1 custom images").arg(custom.size()));
        setState(BackdropState{imagesOf(custom), 0, false});
        startRotation();
        co_return;
    }
    // Only isLoading changes, so earlier pictures stay visible during the request. The endings
    // below set it back to false while the notifier lives.
    setState(state().copyWith(std::nullopt, std::nullopt, true));
    try {
        // Held in a local across the co_await, because the image addresses are built afterwards
        // and must come from the server that returned the items.
        std::shared_ptr<MediaServer> server = _s.server();
        std::shared_ptr<EmbyApi> api = _s.api();
        const QString address = api ? api->baseUrl() : QString();
        const bool hasToken = api && api->accessToken.has_value() && !api->accessToken->isEmpty();
        log().debug(QStringLiteral("[Backdrop] serverUrl: %1, token: %2")
                        .arg(address, hasToken ? QStringLiteral("true") : QStringLiteral("false")));
        if (!server || address.isEmpty() || !hasToken) {
            log().debug(QStringLiteral("[Backdrop] Missing auth info, aborting"));
            setState(state().copyWith(std::nullopt, std::nullopt, false));
            co_return;
        }
        const QString userId = _s.userId();
        if (userId.isEmpty()) {
            log().debug(QStringLiteral("[Backdrop] No user, aborting"));
            setState(state().copyWith(std::nullopt, std::nullopt, false));
            co_return;
        }
        log().debug(QStringLiteral("[Backdrop] Fetching items from API..."));
        domain::ItemsQuery query;
        query.startIndex = 0;
        query.limit = 10;
        query.sortBy = QStringLiteral("Random");
        query.itemTypes = itemTypes.isEmpty()
                              ? QStringList{QStringLiteral("Movie"), QStringLiteral("Series")}
                              : itemTypes;
        query.imageTypes = QStringList{QStringLiteral("Backdrop")};
        query.fields = QStringList{QStringLiteral("BackdropImageTags"), QStringLiteral("ImageTags"),
                                   QStringLiteral("PrimaryImageAspectRatio")};
        query.userId = userId;
        query.recursive = true;
        query.enableTotalRecordCount = true;
        auto request = server->getItems(std::move(query));
        const domain::ItemsResult result = co_await std::move(request);
        if (!mounted) {
            co_return;
        }
        log().debug(QStringLiteral("[Backdrop] Got %1 items").arg(result.items.size()));
        QList<BackdropImage> images;
        // Items without a tag of their own are skipped: 10 results of which 7 have a tag give 7
        // pictures.
        for (const domain::MediaItem& item : result.items) {
            // A series backdrop of an episode is not the item's own.
            if (item.backdropImageTag && !item.backdropImageTag->isEmpty()) {
                images.append(BackdropImage{server->getImageUrl(item.id, item.backdropImageTag,
                                                                QStringLiteral("Backdrop"))});
                log().debug(QStringLiteral("[Backdrop] Image loaded: %1").arg(item.id));
            }
        }
        log().debug(QStringLiteral("[Backdrop] %1 items have backdrop images").arg(images.size()));
        // Without a usable picture, the earlier images and a running rotation stay as they are.
        if (images.isEmpty()) {
            setState(state().copyWith(std::nullopt, std::nullopt, false));
            co_return;
        }
        // Read before the next line moves the list away; the log line after it needs the number.
        const qsizetype count = images.size();
        setState(BackdropState{std::move(images), 0, false});
        log().debug(QStringLiteral("[Backdrop] Loaded %1 backdrop images").arg(count));
        startRotation();
    } catch (const std::exception& error) {
        // A request can also fail after the notifier is gone, so the guard is checked here before
        // setState() as well.
        if (!mounted) {
            co_return;
        }
        log().warning(QStringLiteral("[Backdrop] Error loading backdrops: %1")
                          .arg(QString::fromUtf8(error.what())));
        log().debug(QStringLiteral("[Backdrop] Stack: ") + QString::fromUtf8(error.what()));
        setState(state().copyWith(std::nullopt, std::nullopt, false));
    }
}

QCoro::Task<> BackdropNotifier::reloadFromCustomImages() {
    // Own pictures are shown at once, without a suspension. When the list has become empty, the
    // full load runs instead, with its switch check and server request.
    const QStringList custom = _s.settings.getCustomBackdropPaths();
    if (!custom.isEmpty()) {
        setState(BackdropState{imagesOf(custom), 0, false});
        startRotation();
        co_return;
    }
    auto load = loadBackdrops();
    co_await std::move(load);
}

void BackdropNotifier::startRotation() {
    // Made and connected once, on first use. Connecting again on each call would make one timeout
    // advance several pictures.
    if (!_rotation) {
        _rotation = _s.clock.createTimer();
        _rotation->setSingleShot(false);
        connect(_rotation.get(), &Timer::timeout, this, &BackdropNotifier::nextImage);
    }
    // Restarting gives the first picture of a new list its full 24 s instead of the rest of the
    // old interval.
    _rotation->stop();
    _rotation->start(kRotation);
}

void BackdropNotifier::nextImage() {
    const BackdropState& current = state();
    if (current.images.isEmpty()) {
        return;
    }
    // Wraps at the end: with 3 images, index 2 gives 3 % 3 = 0. The empty check above also keeps
    // the modulo from dividing by zero.
    setState(current.copyWith(std::nullopt, int((current.currentIndex + 1) % current.images.size()),
                              std::nullopt));
}

std::shared_ptr<BackdropNotifier> createBackdropNotifier(ProviderScope& scope, const BackdropKey&) {
    // Becomes null when the scope is destroyed. The functions below then return null or "", which
    // loadBackdrops() treats as missing sign-in data and ends. The settings store and the clock
    // are plain references instead, so they must outlive the notifier.
    QPointer<ProviderScope> guarded(&scope);
    BackdropNotifier::Services services{
        scope.read(displaySettingsStoreProvider),
        [guarded]() -> std::shared_ptr<MediaServer> {
            return guarded ? guarded->readShared(mediaServerProvider) : nullptr;
        },
        [guarded]() -> std::shared_ptr<EmbyApi> {
            return guarded ? guarded->readShared(embyApiProvider) : nullptr;
        },
        [guarded]() -> QString {
            return guarded ? guarded->read(userProvider).state().userId() : QString();
        },
        scope.read(clockProvider)};
    return std::make_shared<BackdropNotifier>(std::move(services));
}

EnableBackdropsNotifier::EnableBackdropsNotifier(ProviderScope& scope, QObject* parent)
    : Notifier(parent), _scope(scope) {
    connect(&_scope.read(displaySettingsProvider), &NotifierBase::stateChanged, this,
            &EnableBackdropsNotifier::follow);
    // The signal reports later changes only, so the present value is fetched once here.
    follow();
}

void EnableBackdropsNotifier::follow() {
    const DisplaySettingsNotifier& display = _scope.read(displaySettingsProvider);
    // hasValue() is tested first, so a switch that is off counts only once the settings have a
    // value.
    setState(EnableBackdropsState{!display.hasValue() || display.valueOrDefault().enableBackdrops});
}

std::shared_ptr<EnableBackdropsNotifier> createEnableBackdrops(ProviderScope& scope) {
    return std::make_shared<EnableBackdropsNotifier>(scope);
}

#include "moc_backdrop_notifier.cpp"
