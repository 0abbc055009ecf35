/*
 * Answers QML's image requests across three threads. requestImageResponse runs on the engine's
 * reader thread, makes a response and a job shared with it, and posts the address to the hub,
 * which lives on the thread that built the provider. The hub groups callers by cache key and runs
 * one coroutine per key to get the file's path. Each caller's callback then starts a decode on the
 * global thread pool, and finish() hands the picture or the error to the response. The job's mutex
 * lets cancelling, deletion and the worker meet in any order.
 */
#include "shared/widgets/zirv_image_provider.h"

#include <QHash>
#include <QImageReader>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlEngine>
#include <QThreadPool>
#include <atomic>
#include <functional>

#include "core/cache/app_image_cache_manager.h"
#include "core/cache/image_disk_cache.h"
#include "core/logging/app_logger.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"

namespace {

class ZirvImageResponse;

// One view's request. The response may go at any time (the view left, the
// engine closed); the job outlives it and finishes it at most once.
struct ImageJob {
    // Guards response and done; cancelled is atomic and read without the lock, and requested is
    // written before the job is shared with another thread.
    QMutex mutex;
    ZirvImageResponse* response = nullptr;
    bool done = false;
    std::atomic<bool> cancelled{false};
    QSize requested;
};

class ZirvImageResponse : public QQuickImageResponse {
public:
    explicit ZirvImageResponse(std::shared_ptr<ImageJob> job) : _job(std::move(job)) {
        _job->response = this;
    }
    ~ZirvImageResponse() override {
        // Waits for a finish() running on another thread, so the response is not destroyed while
        // its members are being written.
        QMutexLocker lock(&_job->mutex);
        _job->response = nullptr;
        _job->done = true;
    }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(_image);
    }
    QString errorString() const override { return _error; }
    // The engine deletes a response once it has finished, cancelled or not.
    void cancel() override {
        // Set before finish() so that a callback or worker not yet started skips its work.
        _job->cancelled = true;
        finish(_job, QImage(), QStringLiteral("cancelled"));
    }

    static void finish(const std::shared_ptr<ImageJob>& job, QImage image, QString error) {
        QMutexLocker lock(&job->mutex);
        // The first outcome wins: a decode that ends after cancel() finds done set and drops its
        // picture.
        if (job->done || !job->response)
            return;
        job->done = true;
        job->response->_image = std::move(image);
        job->response->_error = std::move(error);
        Q_EMIT job->response->finished();
    }

private:
    std::shared_ptr<ImageJob> _job;
    QImage _image;
    QString _error;
};

struct FetchOutcome {
    QString filePath;
    QString error;
};

}  // namespace

// The downloads of the views, on the thread of the image cache (the UI
// thread): one at a time per cache key, shared by every request for it.
class ImageFetchHub : public QObject {
public:
    using Callback = std::function<void(const FetchOutcome&)>;

    explicit ImageFetchHub(ProviderScope* scope) : _scope(scope) {}

    void fetch(const QString& address, Callback done) {
        const QString key = imageCacheKey(address);
        QList<Callback>& waiting = _inFlight[key];
        waiting.append(std::move(done));
        // Later callers for the key just join the list. The callback is appended before run()
        // starts, because a coroutine that fails before its first wait takes the list at once.
        if (waiting.size() == 1)
            fireAndForget(run(key), AppLogger::ui(), QStringLiteral("图片加载失败"));
    }

private:
    std::shared_ptr<AppImageCacheManager> holder() const {
        if (auto instance = AppImageCacheManager::instance())
            return instance;
        // Created on first use; the scope's provider makes it the instance.
        if (_scope)
            return _scope->readShared(imageCacheManagerProvider);
        return nullptr;
    }

    QCoro::Task<> run(QString key) {
        // Taken before the wait, during which the hub can be destroyed with its provider.
        auto guard = guardOf(this);
        FetchOutcome outcome;
        try {
            const std::shared_ptr<AppImageCacheManager> images = holder();
            if (!images)
                throw ImageDownloadError("no image cache");
            const std::shared_ptr<SizeLimitedCacheManager> manager = images->manager();
            auto getting = manager->getFile(key);
            const ImageFileResult file = co_await std::move(getting);
            outcome.filePath = file.filePath;
        } catch (const std::exception& e) {
            // Failures become text, so that the waiting callers below are answered too instead of
            // the key staying in _inFlight.
            outcome.error = QString::fromUtf8(e.what());
        }
        if (!guard)
            co_return;
        // Removed before the callbacks run, so a callback that asks for the same key starts a
        // fresh download instead of joining a finished one.
        const QList<Callback> waiting = _inFlight.take(key);
        for (const Callback& done : waiting)
            done(outcome);
    }

    QPointer<ProviderScope> _scope;
    QHash<QString, QList<Callback>> _inFlight;
};

ZirvImageProvider::ZirvImageProvider(ProviderScope* scope)
    : _hub(std::make_unique<ImageFetchHub>(scope)) {}

ZirvImageProvider::~ZirvImageProvider() = default;

void ZirvImageProvider::install(QQmlEngine& engine, ProviderScope* scope) {
    if (!scope && AppScope::instance())
        scope = &AppScope::instance()->scope();
    // The engine takes ownership of the provider, so nothing here deletes it.
    engine.addImageProvider(QLatin1String(ImageAddress::kProviderName),
                            new ZirvImageProvider(scope));
}

QQuickImageResponse* ZirvImageProvider::requestImageResponse(const QString& id,
                                                             const QSize& requestedSize) {
    auto job = std::make_shared<ImageJob>();
    job->requested = requestedSize;
    auto* response = new ZirvImageResponse(job);
    // An address given with a token loses it here too.
    const QString address = ImageAddress::withoutAccessToken(ImageAddress::addressOfImageId(id));
    if (address.isEmpty()) {
        ZirvImageResponse::finish(job, QImage(), QStringLiteral("no image address"));
        return response;
    }
    // Called on the engine's image reader thread; the cache lives on the hub's.
    ImageFetchHub* hub = _hub.get();
    // The hub is the context, so Qt drops the posted call if the hub is destroyed before it runs;
    // the lambda keeps the job alive.
    QMetaObject::invokeMethod(
        hub,
        [hub, job, address] {
            hub->fetch(address, [job, address](const FetchOutcome& outcome) {
                if (job->cancelled)
                    return;
                if (!outcome.error.isEmpty()) {
                    ZirvImageResponse::finish(job, QImage(),
                                              QStringLiteral("Error transferring ") + address +
                                                  QStringLiteral(" - ") + outcome.error);
                    return;
                }
                QThreadPool::globalInstance()->start([job, path = outcome.filePath] {
                    if (job->cancelled)
                        return;
                    QString error;
                    QImage image = decode(path, job->requested, &error);
                    ZirvImageResponse::finish(job, std::move(image), error);
                });
            });
        },
        Qt::QueuedConnection);
    return response;
}

QSize ZirvImageProvider::decodeSize(const QSize& original, const QSize& requested) {
    if (original.width() <= 0 || original.height() <= 0)
        return QSize();
    if (requested.width() > 0) {
        // A 1000x1500 picture asked for at width 300 becomes 300x450; at 1000x2 and width 100 the
        // height rounds to 0 and is raised to 1.
        const int height = std::max(
            1, int(std::lround(double(original.height()) * requested.width() / original.width())));
        return QSize(requested.width(), height);
    }
    if (requested.height() > 0) {
        const int width = std::max(
            1, int(std::lround(double(original.width()) * requested.height() / original.height())));
        return QSize(width, requested.height());
    }
    return QSize();
}

QImage ZirvImageProvider::decode(const QString& path, const QSize& requested, QString* error) {
    QImageReader reader(path);
    // The reader gives an invalid size when the format cannot tell it before decoding; decodeSize
    // then returns an invalid one and the picture is read unscaled.
    const QSize size = decodeSize(reader.size(), requested);
    if (size.isValid())
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = QStringLiteral("the picture cannot be decoded: ") + reader.errorString();
    return image;
}
