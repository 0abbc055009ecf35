#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

// The icon of a picture that could not be shown: a frame with a torn lower
// corner and a small hill, in one colour (white at 24 % unless told otherwise).
class BrokenImageIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit BrokenImageIcon(QQuickItem* parent = nullptr);

    static QColor defaultColor();

    QColor color() const { return _color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor _color = defaultColor();
};
