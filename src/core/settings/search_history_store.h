#pragma once

#include <QStringList>

// The recent search terms, kept as an array value under "search_history".
class SearchHistoryStore {
public:
    // Empty when nothing is stored or the value is not an array.
    static QStringList get();
    static void save(const QStringList& terms);
};
