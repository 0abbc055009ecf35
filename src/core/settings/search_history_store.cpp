/*
 * Keeps the search terms as one list in ZirvConfig, with no copy here, so get reflects the latest
 * stored value.
 */
#include "core/settings/search_history_store.h"

#include "core/utils/zirv_config.h"

namespace {
const QString kSearchHistory = QStringLiteral("search_history");
}

SearchHistoryStore::SearchHistoryStore(ZirvConfig& config, QObject* parent)
    : QObject(parent), _config(config) {
    // save emits nothing itself; termsChanged is raised from here when the config reports this
    // key.
    QObject::connect(&_config, &ZirvConfig::changed, this, [this](const QString& key) {
        if (key == kSearchHistory) {
            Q_EMIT termsChanged();
        }
    });
}

QStringList SearchHistoryStore::get() const {
    return _config.getStringList(kSearchHistory).value_or(QStringList());
}

void SearchHistoryStore::save(const QStringList& terms) {
    _config.setStringList(kSearchHistory, terms);
}

#include "moc_search_history_store.cpp"
