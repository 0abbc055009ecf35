#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/providers/home_row_models.h"

// The cross-fade of a home row over its list: the row is keyed by its items'
// ids joined with ","; when the key changes from one shown list to another
// (other ids, or the same in another order), the list as it was stays in
// `previous` for the old row to fade out while the new one fades in. A change
// of other item data under the same ids redraws in place; a row appearing or
// going does not fade.
class RowCrossFade : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString key READ key NOTIFY keyChanged)
    Q_PROPERTY(MediaItemListModel* previous READ previous CONSTANT)
public:
    explicit RowCrossFade(QObject* parent = nullptr);

    static QString keyOf(const QList<domain::MediaItem>& items);
    // Whether going from the row keyed `before` to `after` fades.
    static bool fades(const QString& before, const QString& after);

    QObject* model() const { return _model; }
    void setModel(QObject* model);
    QString key() const { return _key; }
    MediaItemListModel* previous() { return &_previous; }

Q_SIGNALS:
    void modelChanged();
    void keyChanged();
    // The old row (in `previous`) fades out, the new one in.
    void switched();

private:
    void follow();

    QPointer<MediaItemListModel> _model;
    QString _key;
    QList<domain::MediaItem> _shown;
    MediaItemListModel _previous;
};
