#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// The background of a theme, drawn behind every page: the frosted theme's
// sky gradient, the picture wallpaper (scaled to cover, aligned to the top
// centre, not repeated), the red-blue and the deep-blue wallpapers, or
// nothing. `kind` takes the names of Theme.background.
class ThemeBackground : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
public:
    explicit ThemeBackground(QQuickItem* parent = nullptr);

    QString kind() const { return _kind; }
    void setKind(const QString& kind);

    void paint(QPainter* painter) override;
    // The same drawing into an image of the given size (for tests and tools).
    static QImage render(const QString& kind, const QSize& size);

Q_SIGNALS:
    void kindChanged();

private:
    static void draw(QPainter& painter, const QString& kind, const QRectF& area);

    QString _kind = QStringLiteral("none");
};
