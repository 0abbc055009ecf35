#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"
#include "core/api/models/image_models.h"

// The images of an item and the server's search of remote image providers.
// The edits raise ApiException when the server refuses them.
class ImageApiMixin : public EmbyApiMixin {
public:
    QCoro::Task<QList<api::ItemImageInfo>> getItemImageInfo(QString itemId);
    QCoro::Task<QList<api::RemoteImageProviderInfo>> getRemoteImageProviders(QString itemId);
    QCoro::Task<QList<api::RemoteImageInfo>> getAvailableRemoteImages(
        QString itemId, QString imageType, bool includeAllLanguages,
        std::optional<QString> providerName = std::nullopt);
    QCoro::Task<> downloadRemoteImage(QString itemId, QString imageType, QString providerName,
                                      QString imageUrl);
    // The picture travels as Base64 text declared "image/jpeg", whatever its format.
    QCoro::Task<> uploadItemImage(QString itemId, QString imageType, QByteArray picture);
    // The image at `index` (the first one unless given) becomes the picture at the address.
    QCoro::Task<> uploadItemImageFromUrl(QString itemId, QString imageType, QString pictureUrl,
                                         std::optional<int> index = std::nullopt);
    QCoro::Task<> deleteItemImage(QString itemId, QString imageType, int imageIndex);
};
