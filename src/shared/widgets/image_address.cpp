/*
 * Turns a picture's address into a credential-free image provider URL and back, and tells web
 * addresses from local files.
 */
#include "shared/widgets/image_address.h"

#include <QUrl>

#include "core/cache/image_disk_cache.h"

ImageAddress::ImageAddress(QObject* parent) : QObject(parent) {}

QString ImageAddress::withoutAccessToken(const QString& address) {
    if (address.isEmpty())
        return address;
    // The cache key is the address without its credentials; one rule for both.
    return imageCacheKey(address);
}

QString ImageAddress::imageSource(const QString& address) {
    const QString clean = withoutAccessToken(address.trimmed());
    if (clean.isEmpty())
        return QString();
    // Percent-encoding leaves no delimiters, so "/a?b=1" travels as "%2Fa%3Fb%3D1" and
    // addressOfImageId() can restore it.
    return QStringLiteral("image://") + QLatin1String(kProviderName) + u'/' +
           QString::fromLatin1(QUrl::toPercentEncoding(clean));
}

QString ImageAddress::addressOfImageId(const QString& id) {
    return QUrl::fromPercentEncoding(id.toUtf8());
}

bool ImageAddress::isWeb(const QString& address) {
    // A plain relative path has an empty scheme in QUrl, so it counts as not web.
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QString ImageAddress::fileSource(const QString& path) const {
    if (path.isEmpty())
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

#include "moc_image_address.cpp"
