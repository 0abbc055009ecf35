#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A picture of one colour as PNG bytes, what a fake image route answers
// (header only: the support library itself links no QtGui).
inline QByteArray pngOf(QSize size, const QColor& fill) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
