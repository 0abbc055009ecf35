#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The views' address helper: what a picture's address becomes before any view
// holds it. The access token ("api_key" and the other credential parameters)
// is dropped, so a QML property, a cache key or a log line never carries it;
// the downloader adds the token as a header for the signed-in server instead.
// QML shows the result through the "zirv" image provider:
//
//     Image { source: ImageAddress.source(address) }
class ImageAddress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr const char* kProviderName = "zirv";

    explicit ImageAddress(QObject* parent = nullptr);

    // The address without its access token ("" stays "").
    static QString withoutAccessToken(const QString& address);
    // "image://zirv/" and the token-free address, percent-encoded whole so that
    // the image URL keeps it exactly; "" for an empty address.
    static QString imageSource(const QString& address);
    // The address an image provider id stands for (the inverse of imageSource).
    static QString addressOfImageId(const QString& id);

    Q_INVOKABLE QString source(const QString& address) const { return imageSource(address); }
    // Whether an address is one of the web (HTTP or HTTPS), not a local file.
    static bool isWeb(const QString& address);
    Q_INVOKABLE bool isWebAddress(const QString& address) const { return isWeb(address); }
    // A local file path as a file URL for QML's Image.
    Q_INVOKABLE QString fileSource(const QString& path) const;
};
