/*
 * Loads a picture through an asynchronous image provider and paints it covering the item's box
 * with rounded corners. Completion of the component, a new address or a new decode width leads to
 * a load, which drops the pending request, clears the image and asks again. The finished handler
 * then stores the image, sets the status and schedules a repaint. The pending response is the
 * shared mark that tells a current answer from an old one.
 */
#include "features/detail/rounded_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include "shared/widgets/image_address.h"

namespace {
enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
}

RoundedPicture::RoundedPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setOpaquePainting(false);
}

RoundedPicture::~RoundedPicture() {
    dropResponse();
}

// The response is ours: a request given up is cancelled and then deleted,
// or every reload would leave one behind.
void RoundedPicture::dropResponse() {
    if (!_response)
        return;
    QQuickImageResponse* response = _response.data();
    _response = nullptr;
    // Disconnected before the cancel, so a response that reports itself finished on being
    // cancelled does not reach the handler.
    response->disconnect(this);
    response->cancel();
    response->deleteLater();
}

void RoundedPicture::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // QML assigns the initial properties before this point; until the flag is set their setters
    // start no request, so a new item loads once with all of them in place.
    _complete = true;
    load();
}

void RoundedPicture::setImageUrl(const QString& url) {
    if (url == _url)
        return;
    _url = url;
    Q_EMIT imageUrlChanged();
    load();
}

void RoundedPicture::setRadius(double radius) {
    if (radius == _radius)
        return;
    _radius = radius;
    Q_EMIT radiusChanged();
    // The radius affects only the clip, so a repaint is enough and the decoded picture is kept.
    update();
}

void RoundedPicture::setDecodeWidth(int width) {
    if (width == _decodeWidth)
        return;
    _decodeWidth = width;
    Q_EMIT decodeWidthChanged();
    load();
}

void RoundedPicture::setStatus(int status) {
    if (status == _status)
        return;
    _status = status;
    Q_EMIT statusChanged();
}

void RoundedPicture::load() {
    if (!_complete)
        return;
    dropResponse();
    // Cleared at once, so the old picture is not painted under the new address.
    _image = QImage();
    update();
    if (_url.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (_decodeWidth <= 0)
        return;  // no request before the width is known
    QQmlEngine* engine = qmlEngine(this);
    // The cast gives null both for an unregistered provider and for one that is not asynchronous;
    // either ends in Error.
    auto* provider = engine ? dynamic_cast<QQuickAsyncImageProvider*>(
                                  engine->imageProvider(QLatin1String(ImageAddress::kProviderName)))
                            : nullptr;
    if (!provider) {
        setStatus(Error);
        return;
    }
    // The provider's id is the address after "image://zirv/".
    const QString source = ImageAddress::imageSource(_url);
    const QString prefix =
        QStringLiteral("image://") + QLatin1String(ImageAddress::kProviderName) + QLatin1Char('/');
    const QString id = source.startsWith(prefix) ? source.mid(prefix.size()) : source;
    setStatus(Loading);
    QQuickImageResponse* response = provider->requestImageResponse(id, QSize(_decodeWidth, 0));
    _response = response;
    connect(
        response, &QQuickImageResponse::finished, this,
        [this, response] {
            // A queued call already posted still arrives after a disconnect. Such a response was
            // handed to deleteLater by dropResponse, so it is compared here and not used.
            if (_response != response)
                return;
            _response = nullptr;
            QQuickTextureFactory* factory =
                response->errorString().isEmpty() ? response->textureFactory() : nullptr;
            _image = factory ? factory->image() : QImage();
            // textureFactory hands its object to the caller, so it is deleted once the image has
            // been taken from it.
            delete factory;
            response->deleteLater();
            setStatus(_image.isNull() ? Error : Ready);
            update();
        },
        Qt::QueuedConnection);
}

QRectF RoundedPicture::coverSource(const QSizeF& picture, const QSizeF& box) {
    if (picture.isEmpty() || box.isEmpty())
        return QRectF();
    // The larger ratio fills both sides. A 200 by 300 picture in a 100 by 100 box gives 0.5 and
    // 0.33; at 0.5 the part is 200 by 200, starting 50 down.
    const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF part(box.width() / scale, box.height() / scale);
    return QRectF(
        QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2),
        part);
}

void RoundedPicture::paint(QPainter* painter) {
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), _radius, _radius);
    painter->setClipPath(clip);
    painter->drawImage(QRectF(0, 0, width(), height()), _image,
                       coverSource(QSizeF(_image.size()), QSizeF(width(), height())));
}

#include "moc_rounded_picture.cpp"
