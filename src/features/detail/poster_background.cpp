/*
 * Finds the dominant colour of an item's poster and publishes it through signals. Setting an item
 * with a new id or primary tag starts an attempt, which answers from the colours kept in the
 * config or launches a coroutine that fetches the file, computes the colour on a worker and stores
 * it. A generation counter, raised at each start and compared after each wait, keeps a late result
 * from replacing a newer one.
 */
#include "features/detail/poster_background.h"

#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

#include <QCoro/QCoroFuture>

#include "core/api/emby_api.h"
#include "core/cache/app_image_cache_manager.h"
#include "core/cache/image_disk_cache.h"
#include "core/cache/size_limited_cache_manager.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"
#include "features/detail/dominant_color.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"

PosterBackgroundState::PosterBackgroundState(QObject* parent) : QObject(parent) {
    if (AppScope* app = AppScope::instance())
        useScope(app->scope());
}

PosterBackgroundState::PosterBackgroundState(ProviderScope& scope, QObject* parent)
    : QObject(parent) {
    useScope(scope);
}

PosterBackgroundState::PosterBackgroundState(ZirvConfig& config, std::shared_ptr<EmbyApi> api,
                                             FetchFile fetch, QObject* parent)
    : QObject(parent), _config(&config), _api(std::move(api)), _fetch(std::move(fetch)) {}

void PosterBackgroundState::useScope(ProviderScope& scope) {
    _config = &scope.read(zirvConfigProvider);
    _api = scope.readShared(embyApiProvider);
    _fetch = fetchFromImageCache(scope);
}

PosterBackgroundState::FetchFile PosterBackgroundState::fetchFromImageCache(ProviderScope& scope) {
    // The returned function can outlive the scope, so it holds the scope weakly and checks it
    // before use.
    QPointer<ProviderScope> within(&scope);
    return [within](QString address) -> QCoro::Task<QString> {
        std::shared_ptr<AppImageCacheManager> images = AppImageCacheManager::instance();
        if (!images && within)
            images = within->readShared(imageCacheManagerProvider);
        if (!images)
            throw std::runtime_error("no image cache");
        // This copy lives in the coroutine's frame and keeps the manager alive while the file is
        // awaited.
        const std::shared_ptr<SizeLimitedCacheManager> manager = images->manager();
        QCoro::Task<ImageFileResult> getting = manager->getFile(imageCacheKey(address));
        const ImageFileResult file = co_await std::move(getting);
        co_return file.filePath;
    };
}

QVariant PosterBackgroundState::item() const {
    return _item ? QVariant::fromValue(*_item) : QVariant();
}

void PosterBackgroundState::setItem(const QVariant& item) {
    if (item.canConvert<domain::MediaItem>())
        setMediaItem(item.value<domain::MediaItem>());
}

void PosterBackgroundState::setMediaItem(const domain::MediaItem& item) {
    // The id and tag are those of the last attempt started, so an item that differs in other data
    // replaces the old one without disturbing a running attempt.
    const bool restart = !_item || item.id != _itemId || item.imageTag != _primaryTag;
    _item = item;
    Q_EMIT itemChanged();
    if (restart) {
        _itemId = item.id;
        _primaryTag = item.imageTag;
        start();
    }
}

void PosterBackgroundState::start() {
    // The counter rises before the early returns, so an item without a tag also retires the
    // attempt in flight: attempt 1 resumes, finds 2 and applies nothing.
    const quint64 generation = ++_generation;
    if (!_primaryTag || _primaryTag->isEmpty() || !_config)
        return;
    const QString key = dominant_color::cacheKey(_itemId, *_primaryTag);
    if (const std::optional<QColor> cached = dominant_color::cachedColor(*_config, key)) {
        apply(*cached);
        // Counted before the signal, so a listener that reads finishedAttempts sees the new
        // number.
        ++_finished;
        Q_EMIT attemptFinished();
        return;
    }
    if (!_api || !_fetch)
        return;
    const QString address =
        ImageAddress::withoutAccessToken(_api->getOptimizedImageUrl(_itemId, _primaryTag));
    fireAndForget(extract(this, generation, address, key), AppLogger::ui(),
                  QStringLiteral("海报取色失败"), LogLevel::Debug);
}

void PosterBackgroundState::apply(const QColor& color) {
    if (color != _color) {
        _color = color;
        Q_EMIT backgroundColorChanged();
    }
    // Reported even when the colour is the same as before, unlike the change signal above.
    Q_EMIT colorReported(color);
}

QCoro::Task<> PosterBackgroundState::extract(QPointer<PosterBackgroundState> self,
                                             quint64 generation, QString address, QString key) {
    // The object may be destroyed during a wait; the weak pointer is then null and there is
    // nothing left to count on.
    const auto finish = [&self] {
        if (self) {
            ++self->_finished;
            Q_EMIT self->attemptFinished();
        }
    };
    QString path;
    try {
        QCoro::Task<QString> fetching = self->_fetch(address);
        path = co_await std::move(fetching);
    } catch (const std::exception& e) {
        AppLogger::ui().debug(QStringLiteral("海报加载失败: ") + address, e);
        finish();
        co_return;
    }
    // A stale attempt stops here and spares the decoding, yet still counts as finished.
    if (!self || self->_generation != generation) {
        finish();
        co_return;
    }
    // Decoding and the palette run on a worker; the UI thread only waits.
    QFuture<std::optional<QColor>> computing = QtConcurrent::run(
        [path] { return dominant_color::posterColor(dominant_color::decodePoster(path)); });
    const std::optional<QColor> color = co_await computing;
    // Time has passed again on the worker, so the same test is repeated before the object is
    // touched. A poster that yields no colour leaves the earlier one in place.
    if (!self || self->_generation != generation || !color) {
        finish();
        co_return;
    }
    dominant_color::storeColor(*self->_config, key, *color);
    self->apply(*color);
    finish();
}

#include "moc_poster_background.cpp"
