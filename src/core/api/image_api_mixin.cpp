#include "core/api/image_api_mixin.h"

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/logging/app_logger.h"

namespace {

ApiRequest request(QByteArray method, QString path) {
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    return r;
}

ApiPath itemPath(const QString& itemId) {
    ApiPath path(u"/Items");
    path.id(itemId);
    return path;
}

}  // namespace

QCoro::Task<QList<api::ItemImageInfo>> ImageApiMixin::getItemImageInfo(QString itemId) {
    const ApiResponse response =
        co_await host().send(request("GET", itemPath(itemId).add(u"/Images")));
    co_return co_await host().readList(response, [](json::Array list) {
        return api_action::readObjects<api::ItemImageInfo>(list);
    });
}

QCoro::Task<QList<api::RemoteImageProviderInfo>> ImageApiMixin::getRemoteImageProviders(
    QString itemId) {
    const ApiResponse response =
        co_await host().send(request("GET", itemPath(itemId).add(u"/RemoteImages/Providers")));
    co_return co_await host().readList(response, [](json::Array list) {
        return api_action::readObjects<api::RemoteImageProviderInfo>(list);
    });
}

QCoro::Task<QList<api::RemoteImageInfo>> ImageApiMixin::getAvailableRemoteImages(
    QString itemId, QString imageType, bool includeAllLanguages,
    std::optional<QString> providerName) {
    ApiRequest r = request("GET", itemPath(itemId).add(u"/RemoteImages"));
    r.query.add(QStringLiteral("Type"), imageType)
        .add(QStringLiteral("ProviderName"), providerName)
        .add(QStringLiteral("IncludeAllLanguages"), includeAllLanguages);
    const ApiResponse response = co_await host().send(std::move(r));
    co_return co_await host()._safeMapData(response, [](json::Object o) {
        return api_action::readObjectsUnder<api::RemoteImageInfo>(o, "Images");
    });
}

QCoro::Task<> ImageApiMixin::downloadRemoteImage(QString itemId, QString imageType,
                                                 QString providerName, QString imageUrl) {
    ApiRequest r = request("POST", itemPath(itemId).add(u"/RemoteImages/Download"));
    r.query.add(QStringLiteral("Type"), imageType)
        .add(QStringLiteral("ProviderName"), providerName)
        .add(QStringLiteral("ImageUrl"), imageUrl);
    co_await api_action::send(host(), std::move(r));
    EmbyApiHost::log().info(QStringLiteral("远程图像已下载: ") + itemId + QStringLiteral(" (") +
                            providerName + QLatin1Char('/') + imageType + QLatin1Char(')'));
}

QCoro::Task<> ImageApiMixin::uploadItemImage(QString itemId, QString imageType,
                                             QByteArray picture) {
    ApiRequest r = request("POST", itemPath(itemId).add(u"/Images").id(imageType));
    r.body = picture.toBase64();
    r.contentType = "image/jpeg";
    co_await api_action::send(host(), std::move(r));
    EmbyApiHost::log().info(QStringLiteral("项目图像已上传: ") + itemId + QStringLiteral(" (") +
                            imageType + QLatin1Char(')'));
}

QCoro::Task<> ImageApiMixin::uploadItemImageFromUrl(QString itemId, QString imageType,
                                                    QString pictureUrl, std::optional<int> index) {
    // The server takes an address only for an image at an index.
    ApiRequest r = request(
        "POST", itemPath(itemId).add(u"/Images").id(imageType).id(index.value_or(0)).add(u"/Url"));
    r.query.add(QStringLiteral("Url"), pictureUrl);
    co_await api_action::send(host(), std::move(r));
    EmbyApiHost::log().info(QStringLiteral("项目图像已通过 URL 设置: ") + itemId +
                            QStringLiteral(" (") + imageType + QLatin1Char(')'));
}

QCoro::Task<> ImageApiMixin::deleteItemImage(QString itemId, QString imageType, int imageIndex) {
    co_await api_action::send(
        host(), request("DELETE", itemPath(itemId).add(u"/Images").id(imageType).id(imageIndex)));
    EmbyApiHost::log().info(QStringLiteral("项目图像已删除: ") + itemId + QStringLiteral(" (") +
                            imageType + QLatin1Char('/') + QString::number(imageIndex) +
                            QLatin1Char(')'));
}
