#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>

class QQuickImageResponse;

// A server picture drawn inside a circle (or a rounded square): loaded
// through the app's "zirv" image provider at `decodeWidth` pixels, painted
// clipped to the item's shape. `ready` turns true once it is drawn, so that
// the initial letter behind it can hide; a failure leaves it false.
class RoundPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // An address without its token ("" draws nothing).
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(int decodeWidth MEMBER _decodeWidth NOTIFY imageUrlChanged)
    // Corner radius; a negative one draws a circle.
    Q_PROPERTY(qreal cornerRadius MEMBER _cornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    explicit RoundPicture(QQuickItem* parent = nullptr);
    ~RoundPicture() override;

    QString imageUrl() const { return _imageUrl; }
    void setImageUrl(const QString& url);
    bool ready() const { return !_image.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageUrlChanged();
    void cornerRadiusChanged();
    void readyChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void dropResponse();

    QString _imageUrl;
    int _decodeWidth = 0;
    qreal _cornerRadius = -1;
    QImage _image;
    QPointer<QQuickImageResponse> _response;
};
