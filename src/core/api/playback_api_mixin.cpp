/*
 * Prepares playback in two ways: getPlaybackInfo sends a request and turns an error code in the
 * reply into an exception, while the address builders only put text together and send nothing. Ids
 * go into paths through ApiPath, and texts go into queries through component(), so each is encoded
 * for its place. The base address and token are read from the host at the time of the call, so an
 * address already built does not follow a later sign-in.
 */
#include "core/api/playback_api_mixin.h"

#include <QUrl>
#include <stdexcept>

#include "core/api/api_path.h"
#include "core/api/device_profile.h"
#include "core/api/reply_read.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/clock.h"

namespace {

// A URI component: everything but letters, digits and - _ . ! ~ * ' ( ) as %XX.
QString component(const QString& text) {
    // The second argument lists characters to leave as they are. Everything else outside the
    // unreserved set is encoded, so "a b&c" becomes "a%20b%26c"; the output is plain ASCII, which
    // fromLatin1 converts without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

// The comparison is exact and case-sensitive: "Logo" gives 500, while "logo" falls through to 600.
int defaultImageWidth(const QString& imageType) {
    if (imageType == u"Backdrop")
        return 1920;
    if (imageType == u"Logo" || imageType == u"LogoLight" || imageType == u"LogoLightColor")
        return 500;
    return 600;
}

}  // namespace

nlohmann::ordered_json PlaybackApiMixin::deviceProfile() {
    return buildDeviceProfile();
}

nlohmann::ordered_json PlaybackApiMixin::playbackInfoBody() const {
    const EmbyApiHost& h = host();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // The key is present in both cases, as null when no user is set.
    if (h.userId)
        body["UserId"] = h.userId->toStdString();
    else
        body["UserId"] = nullptr;
    body["EnableDirectPlay"] = true;
    body["EnableDirectStream"] = true;
    // Matches getStreamUrl, which asks for the static file.
    body["EnableTranscoding"] = false;
    body["DeviceId"] = h.deviceId().toStdString();
    body["DeviceProfile"] = deviceProfile();
    // Microseconds since the epoch, so two requests for the same item never look alike.
    body["_req"] = std::to_string(h.clock().microsecondsSinceEpoch());
    return body;
}

// The order matters: the base class is initialised first and still reads errorCode, and only then
// does the member move the text out of it.
PlaybackInfoError::PlaybackInfoError(QString errorCode)
    : std::runtime_error(PlaybackApiMixin::handlePlaybackError(errorCode).toStdString()),
      _errorCode(std::move(errorCode)) {}

// A code not listed here is not lost: it is appended to the general message.
QString PlaybackApiMixin::handlePlaybackError(const QString& errorCode) {
    if (errorCode == u"NotAllowed")
        return QStringLiteral("没有播放权限");
    if (errorCode == u"NoCompatibleStream")
        return QStringLiteral("服务器没有兼容的流媒体格式，请检查视频文件或转码设置");
    if (errorCode == u"RateLimitExceeded")
        return QStringLiteral("请求过于频繁，请稍后重试");
    return QStringLiteral("播放信息获取失败: ") + errorCode;
}

QCoro::Task<api::PlaybackInfo> PlaybackApiMixin::getPlaybackInfo(QString itemId,
                                                                 CancelToken cancel) {
    EmbyApiHost& h = host();
    ApiRequest request = ApiRequest::withJson(
        "POST", ApiPath(u"/Items").id(itemId).add(u"/PlaybackInfo"), playbackInfoBody());
    request.cancel = cancel;
    const ApiResponse response = co_await h.send(std::move(request));
    api::PlaybackInfo info = co_await h.safeMapData(response, &reply::record<api::PlaybackInfo>);
    // A reply that was received and parsed can still be a refusal, so the code is checked before
    // the info reaches the caller.
    if (info.errorCode)
        throw PlaybackInfoError(*info.errorCode);
    co_return info;
}

QString PlaybackApiMixin::getStreamUrl(const QString& itemId,
                                       const std::optional<QString>& container,
                                       const QString& mediaSourceId,
                                       const std::optional<QString>& playSessionId,
                                       std::optional<int64_t> startPositionTicks,
                                       std::optional<int> audioStreamIndex) const {
    const EmbyApiHost& h = host();
    QList<std::pair<QString, QString>> pairs;
    pairs.append({QStringLiteral("Static"), QStringLiteral("true")});
    pairs.append({QStringLiteral("MediaSourceId"), mediaSourceId});
    pairs.append({QStringLiteral("DeviceId"), h.deviceId()});
    // An empty text is treated like a missing one, here and for the container, so the address
    // carries no key without a value.
    if (playSessionId && !playSessionId->isEmpty())
        pairs.append({QStringLiteral("PlaySessionId"), *playSessionId});
    if (container && !container->isEmpty())
        pairs.append({QStringLiteral("Container"), *container});
    // Index 0 is a real stream and is kept; a negative one is left out.
    if (audioStreamIndex && *audioStreamIndex >= 0)
        pairs.append({QStringLiteral("AudioStreamIndex"), QString::number(*audioStreamIndex)});
    // A start of 0 or less is left out, so the address then names no start position.
    if (startPositionTicks && *startPositionTicks > 0)
        pairs.append({QStringLiteral("StartTimeTicks"), QString::number(*startPositionTicks)});

    QStringList query;
    // Each part is encoded before joining, so a "&" or "=" inside a value cannot split the query.
    for (const auto& [key, value] : pairs)
        query.append(component(key) + u'=' + component(value));
    QString url = h.baseUrl() + ApiPath(u"/Videos").id(itemId).add(u"/stream").toString() + u'?' +
                  query.join(u'&');
    // Without a token the key is left out altogether, unlike in getOptimizedImageUrl, which writes
    // it with an empty value.
    if (h.accessToken)
        url += QStringLiteral("&api_key=") + component(*h.accessToken);
    return url;
}

QString PlaybackApiMixin::getOptimizedImageUrl(const QString& itemId,
                                               const std::optional<QString>& tag,
                                               const QString& imageType, std::optional<int> index,
                                               std::optional<int> maxWidth) const {
    const EmbyApiHost& h = host();
    // With no width given, a "Backdrop" gets maxWidth=1920 with quality 80 and a "Logo" gets 500
    // with quality 90.
    const int width = maxWidth.value_or(defaultImageWidth(imageType));
    const int quality = imageType == u"Backdrop" ? 80 : 90;
    QString query = QStringLiteral("quality=") + QString::number(quality) +
                    QStringLiteral("&maxWidth=") + QString::number(width);
    // Tags and tokens are hex from the server; encoding keeps an odd one from
    // reshaping the query and leaves the usual ones unchanged.
    if (tag)
        query += QStringLiteral("&tag=") + component(*tag);
    query += QStringLiteral("&api_key=") + component(h.accessToken.value_or(QString()));
    ApiPath path(u"/Items");
    // These calls extend path in place, giving /Items/<id>/Images/<type>; an index, when given,
    // becomes one more segment and so has to come last.
    path.id(itemId).add(u"/Images").id(imageType);
    if (index)
        path.id(*index);
    return h.baseUrl() + path.toString() + u'?' + query;
}

QString PlaybackApiMixin::getSubtitleStreamUrl(const QString& itemId, const QString& mediaSourceId,
                                               int streamIndex, const QString& format) const {
    const EmbyApiHost& h = host();
    // For the format "srt" the path ends in /Subtitles/<index>/Stream.srt. The format is added
    // with encoded() and not id(), because it has to follow the dot without a slash.
    QString url = h.baseUrl() + ApiPath(u"/Videos")
                                    .id(itemId)
                                    .id(mediaSourceId)
                                    .add(u"/Subtitles")
                                    .id(streamIndex)
                                    .add(u"/Stream.")
                                    .encoded(format)
                                    .toString();
    // The token is the only parameter, so it brings the "?" with it; without a token the address
    // has no query.
    if (h.accessToken)
        url += QStringLiteral("?api_key=") + component(*h.accessToken);
    return url;
}
