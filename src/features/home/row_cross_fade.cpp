/*
 * Follows a list model and decides whether a change of its items is a cross-fade. A reset of the
 * model runs follow, which compares the new key with the last one and, for a fade, fills the
 * outgoing list before it signals. Setting another model takes its list over without a fade.
 */
#include "row_cross_fade.h"

#include <QStringList>

RowCrossFade::RowCrossFade(QObject* parent) : QObject(parent) {}

QString RowCrossFade::keyOf(const QList<domain::MediaItem>& items) {
    QStringList ids;
    ids.reserve(items.size());
    for (const domain::MediaItem& item : items) {
        ids << item.id;
    }
    return ids.join(QLatin1Char(','));
}

bool RowCrossFade::fades(const QString& before, const QString& after) {
    return !before.isEmpty() && !after.isEmpty() && before != after;
}

void RowCrossFade::setModel(QObject* model) {
    auto* list = qobject_cast<MediaItemListModel*>(model);
    if (list == _model) {
        return;
    }
    if (_model) {
        // Without this, resets of the former list would still run follow against the new one.
        disconnect(_model, nullptr, this, nullptr);
    }
    _model = list;
    if (list) {
        connect(list, &QAbstractItemModel::modelReset, this, &RowCrossFade::follow);
    }
    // Another list is another row: nothing fades into it.
    _shown = list ? list->items() : QList<domain::MediaItem>();
    const QString key = keyOf(_shown);
    if (key != _key) {
        _key = key;
        Q_EMIT keyChanged();
    }
    Q_EMIT modelChanged();
}

void RowCrossFade::follow() {
    if (!_model) {
        return;
    }
    const QList<domain::MediaItem> before = _shown;
    // Taken even when the key stays the same, so that a later fade starts from the newest item
    // data, not from that of the last key change.
    _shown = _model->items();
    const QString key = keyOf(_shown);
    if (key == _key) {
        return;
    }
    const bool fade = fades(_key, key);
    _key = key;
    if (fade) {
        _previous.setItems(before);
    }
    Q_EMIT keyChanged();
    if (fade) {
        Q_EMIT switched();
    }
}

#include "moc_row_cross_fade.cpp"
