/*
 * Fetches a picture from the app's asynchronous image provider and paints it clipped to an ellipse
 * or a rounded rectangle. The first load starts when the QML component is complete, later ones
 * when the address changes. Each load drops the pending response and the current image, and the
 * finished handler stores the new image for paint to use. Whether the item is ready follows from
 * the image alone.
 */
#include "features/frame/round_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <cmath>

#include "shared/widgets/image_address.h"

RoundPicture::RoundPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &RoundPicture::cornerRadiusChanged, this, [this] { update(); });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

RoundPicture::~RoundPicture() {
    dropResponse();
}

void RoundPicture::setImageUrl(const QString& url) {
    if (url == _imageUrl) {
        return;
    }
    _imageUrl = url;
    Q_EMIT imageUrlChanged();
    // Before completion other properties, such as the width, may not be set yet, so the first load
    // is left to componentComplete.
    if (isComponentComplete()) {
        load();
    }
}

void RoundPicture::componentComplete() {
    QQuickPaintedItem::componentComplete();
    load();
}

// The pointer is cleared and the signals are cut before cancel, so a finished signal sent during
// cancelling cannot reach the handler.
void RoundPicture::dropResponse() {
    if (_response) {
        QQuickImageResponse* response = _response.data();
        _response = nullptr;
        disconnect(response, nullptr, this, nullptr);
        response->cancel();
        response->deleteLater();
    }
}

void RoundPicture::load() {
    dropResponse();
    // Read before the image is cleared, because ready() looks at the image. The signal then goes
    // out only on a real change from true to false.
    const bool wasReady = ready();
    _image = QImage();
    update();
    if (wasReady) {
        Q_EMIT readyChanged();
    }
    QQmlEngine* engine = qmlEngine(this);
    if (_imageUrl.isEmpty() || !engine) {
        return;
    }
    auto* provider = dynamic_cast<QQuickAsyncImageProvider*>(
        engine->imageProvider(QString::fromLatin1(ImageAddress::kProviderName)));
    if (!provider) {
        return;
    }
    const QString source = ImageAddress::imageSource(_imageUrl);
    const QString prefix =
        QStringLiteral("image://%1/").arg(QLatin1String(ImageAddress::kProviderName));
    const QString id = source.mid(prefix.size());
    // Without a set width, two pixels are asked for per unit of item width, rounded up: 33.3 gives
    // 67.
    const int width = _decodeWidth > 0 ? _decodeWidth : int(std::ceil(this->width() * 2));
    QQuickImageResponse* response = provider->requestImageResponse(id, QSize(width, 0));
    if (!response) {
        return;
    }
    _response = response;
    connect(response, &QQuickImageResponse::finished, this, [this, response] {
        // A response that is no longer the current one must not replace the picture.
        if (_response != response) {
            return;
        }
        _response = nullptr;
        QImage image;
        if (response->errorString().isEmpty()) {
            if (QQuickTextureFactory* factory = response->textureFactory()) {
                image = factory->image();
                // The caller owns the texture factory, so it is deleted once the image is taken.
                delete factory;
            }
        }
        response->deleteLater();
        _image = image;
        update();
        // On failure the image stays null and ready was already false since load, so there is no
        // change to announce.
        if (!_image.isNull()) {
            Q_EMIT readyChanged();
        }
    });
}

void RoundPicture::paint(QPainter* painter) {
    if (_image.isNull()) {
        return;
    }
    const QRectF box = boundingRect();
    QPainterPath shape;
    if (_cornerRadius < 0) {
        shape.addEllipse(box);
    } else {
        shape.addRoundedRect(box, _cornerRadius, _cornerRadius);
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setClipPath(shape);
    // Cover: the picture fills the box, centred, its overflow cut away.
    const QSizeF scaled = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter->drawImage(target, _image);
}

#include "moc_round_picture.cpp"
