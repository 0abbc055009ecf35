#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <memory>

class ImageFetchHub;
class ProviderScope;
class QQmlEngine;

// Serves the views' network pictures, "image://zirv/<address>" (see
// ImageAddress): the file comes from AppImageCacheManager's instance under
// the address's cache key, or is downloaded and stored there first; requests
// for one key while its file is on the way share that one download. The file
// is decoded on a worker at the width the view asks for (QML's sourceSize),
// never at full size, keeping the aspect. A failure answers with a text that
// holds the token-free address only, as every address here is.
class ZirvImageProvider : public QQuickAsyncImageProvider {
public:
    // Over the scope's image cache when AppImageCacheManager has no instance
    // yet; without a scope the instance must be set.
    explicit ZirvImageProvider(ProviderScope* scope = nullptr);
    ~ZirvImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    // Registers a provider on the engine under "zirv", over the given scope or
    // else AppScope's. Call on the engine's thread.
    static void install(QQmlEngine& engine, ProviderScope* scope = nullptr);

    // The size a picture of `original` is decoded at for a view that asks for
    // `requested`: the asked width (or, without one, the asked height) and the
    // other side in the picture's proportions; invalid for "as it is".
    static QSize decodeSize(const QSize& original, const QSize& requested);
    // Reads a file at that size; a null image and the reason on failure.
    static QImage decode(const QString& path, const QSize& requested, QString* error);

private:
    std::unique_ptr<ImageFetchHub> _hub;
};
