/*
 * Reads and edits the images of one item, with the item's id in the address. Reads send through
 * the host and hand the reply to a reader the host runs. Edits go through api_action::send, which
 * raises on a refusal, so the log line after that await is written only for an edit the server
 * accepted. Nothing is kept between calls.
 */
#include "core/api/image_api_mixin.h"

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/api/reply_read.h"
#include "core/logging/app_logger.h"

QCoro::Task<QList<api::ItemImageInfo>> ImageApiMixin::getItemImageInfo(QString itemId) {
    const ApiResponse response =
        co_await host().send(ApiRequest::get(ApiPath(u"/Items").id(itemId).add(u"/Images")));
    co_return co_await host().readList(response, &reply::records<api::ItemImageInfo>);
}

QCoro::Task<QList<api::RemoteImageProviderInfo>> ImageApiMixin::getRemoteImageProviders(
    QString itemId) {
    const ApiResponse response = co_await host().send(
        ApiRequest::get(ApiPath(u"/Items").id(itemId).add(u"/RemoteImages/Providers")));
    co_return co_await host().readList(response, &reply::records<api::RemoteImageProviderInfo>);
}

// The reply is read as one object through safeMapData, while the two listings above expect a bare
// list and use readList.
QCoro::Task<QList<api::RemoteImageInfo>> ImageApiMixin::getAvailableRemoteImages(
    QString itemId, QString imageType, bool includeAllLanguages,
    std::optional<QString> providerName) {
    ApiRequest r = ApiRequest::get(ApiPath(u"/Items").id(itemId).add(u"/RemoteImages"));
    r.query.add(QStringLiteral("Type"), imageType)
        .add(QStringLiteral("ProviderName"), providerName)
        .add(QStringLiteral("IncludeAllLanguages"), includeAllLanguages);
    const ApiResponse response = co_await host().send(std::move(r));
    co_return co_await host().safeMapData(response, &reply::images);
}

QCoro::Task<> ImageApiMixin::downloadRemoteImage(QString itemId, QString imageType,
                                                 QString providerName, QString imageUrl) {
    // The choice travels in the query and the POST carries no body: the server gets the picture's
    // address, not its bytes.
    ApiRequest r =
        ApiRequest::make("POST", ApiPath(u"/Items").id(itemId).add(u"/RemoteImages/Download"));
    r.query.add(QStringLiteral("Type"), imageType)
        .add(QStringLiteral("ProviderName"), providerName)
        .add(QStringLiteral("ImageUrl"), imageUrl);
    // The request is moved away here, so the log line below is built from the parameters, which
    // the coroutine holds by value.
    co_await api_action::send(host(), std::move(r));
    EmbyApiHost::log().info(QStringLiteral("远程图像已下载: ") + itemId + QStringLiteral(" (") +
                            providerName + QLatin1Char('/') + imageType + QLatin1Char(')'));
}

QCoro::Task<> ImageApiMixin::uploadItemImage(QString itemId, QString imageType,
                                             QByteArray picture) {
    // Base64 turns every 3 bytes into 4 characters, so a picture of 300,000 bytes is sent as
    // 400,000 and exists in both forms while the body is built.
    co_await api_action::send(
        host(),
        ApiRequest::withBody("POST", ApiPath(u"/Items").id(itemId).add(u"/Images").id(imageType),
                             picture.toBase64(), "image/jpeg"));
    EmbyApiHost::log().info(QStringLiteral("项目图像已上传: ") + itemId + QStringLiteral(" (") +
                            imageType + QLatin1Char(')'));
}

// Without an index the path ends in 0: item 42 and type Primary give
// /Items/42/Images/Primary/0/Url.
QCoro::Task<> ImageApiMixin::uploadItemImageFromUrl(QString itemId, QString imageType,
                                                    QString pictureUrl, std::optional<int> index) {
    // The server takes an address only for an image at an index.
    ApiRequest r = ApiRequest::make("POST", ApiPath(u"/Items")
                                                .id(itemId)
                                                .add(u"/Images")
                                                .id(imageType)
                                                .id(index.value_or(0))
                                                .add(u"/Url"));
    r.query.add(QStringLiteral("Url"), pictureUrl);
    co_await api_action::send(host(), std::move(r));
    EmbyApiHost::log().info(QStringLiteral("项目图像已通过 URL 设置: ") + itemId +
                            QStringLiteral(" (") + imageType + QLatin1Char(')'));
}

// The index has no default here, so the caller has to name the image: item 42, type Backdrop and
// index 2 give DELETE /Items/42/Images/Backdrop/2.
QCoro::Task<> ImageApiMixin::deleteItemImage(QString itemId, QString imageType, int imageIndex) {
    co_await api_action::send(
        host(),
        ApiRequest::make(
            "DELETE", ApiPath(u"/Items").id(itemId).add(u"/Images").id(imageType).id(imageIndex)));
    EmbyApiHost::log().info(QStringLiteral("项目图像已删除: ") + itemId + QStringLiteral(" (") +
                            imageType + QLatin1Char('/') + QString::number(imageIndex) +
                            QLatin1Char(')'));
}
