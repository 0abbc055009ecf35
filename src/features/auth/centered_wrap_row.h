#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QQuickItem>

// A row of its visible children that wraps onto further lines within its
// width, each line centred: `spacing` between the children of a line and
// between lines. Its implicit height is what it lays out.
class CenteredWrapRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
public:
    explicit CenteredWrapRow(QQuickItem* parent = nullptr);

    double spacing() const { return _spacing; }
    void setSpacing(double spacing);
    int lineCount() const { return _lineCount; }

Q_SIGNALS:
    void spacingChanged();
    void lineCountChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
    void unwatch(QQuickItem* child);

    double _spacing = 0;
    int _lineCount = 0;
    QHash<QQuickItem*, QList<QMetaObject::Connection>> _watched;
};
