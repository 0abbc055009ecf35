#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

// The small glyphs of the detail pieces, drawn in one colour: "star" (a
// rounded star), "arrowDropDown" (a downward triangle), "check", "play",
// "playCircle", "movie" (film), "tv", "videoCollection", "server", "back",
// "menu" and "copy" (two sheets).
class DetailIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    explicit DetailIcon(QQuickItem* parent = nullptr);

    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    QColor color() const { return _color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString _kind = QStringLiteral("star");
    QColor _color = Qt::white;
};
