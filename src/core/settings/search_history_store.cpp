#include "core/settings/search_history_store.h"

#include "core/utils/zirv_config.h"

namespace {
const QString kSearchHistory = QStringLiteral("search_history");
}

QStringList SearchHistoryStore::get() {
    return ZirvConfig::instance().getStringList(kSearchHistory).value_or(QStringList());
}

void SearchHistoryStore::save(const QStringList& terms) {
    ZirvConfig::instance().setStringList(kSearchHistory, terms);
}
