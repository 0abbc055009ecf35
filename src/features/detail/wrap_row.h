#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QQuickItem>

// A row of its visible children that wraps onto further lines: `spacing`
// between the children of a line, `lineSpacing` between lines, each child
// centred on its line's height. It wraps at its width when one is set, and
// otherwise takes one line (its implicit size is what it lays out).
class WrapRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
    // The width of all visible children on one line, whatever the width.
    Q_PROPERTY(double naturalWidth READ naturalWidth NOTIFY naturalWidthChanged)
public:
    explicit WrapRow(QQuickItem* parent = nullptr);

    double spacing() const { return _spacing; }
    void setSpacing(double spacing);
    double lineSpacing() const { return _lineSpacing; }
    void setLineSpacing(double spacing);
    int lineCount() const { return _lineCount; }
    double naturalWidth() const { return _naturalWidth; }

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();
    void lineCountChanged();
    void naturalWidthChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
    void unwatch(QQuickItem* child);

    double _spacing = 0;
    double _lineSpacing = 0;
    int _lineCount = 0;
    double _naturalWidth = 0;
    QHash<QQuickItem*, QList<QMetaObject::Connection>> _watched;
};
