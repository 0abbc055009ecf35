#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>

class QQuickImageResponse;

// A server picture drawn covering its box, centred, clipped to rounded
// corners (a plain Image cannot clip to them here): fetched through the
// "zirv" image provider, so through the disk image cache, and decoded
// `decodeWidth` physical pixels wide. `status` follows Image's: Null,
// Ready, Loading or Error; nothing is drawn until it is Ready, so the view
// shows its fallback beneath.
class RoundedPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // An address without its token.
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth WRITE setDecodeWidth NOTIFY decodeWidthChanged)
    // 0 Null, 1 Ready, 2 Loading, 3 Error (Image.Status).
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
public:
    explicit RoundedPicture(QQuickItem* parent = nullptr);
    ~RoundedPicture() override;

    QString imageUrl() const { return _url; }
    void setImageUrl(const QString& url);
    double radius() const { return _radius; }
    void setRadius(double radius);
    int decodeWidth() const { return _decodeWidth; }
    void setDecodeWidth(int width);
    int status() const { return _status; }

    void paint(QPainter* painter) override;
    // The part of a picture of `picture` size that covers `box`, centred.
    static QRectF coverSource(const QSizeF& picture, const QSizeF& box);

Q_SIGNALS:
    void imageUrlChanged();
    void radiusChanged();
    void decodeWidthChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void dropResponse();
    void setStatus(int status);

    QString _url;
    double _radius = 0;
    int _decodeWidth = 0;
    int _status = 0;
    QImage _image;
    QPointer<QQuickImageResponse> _response;
    bool _complete = false;
};
