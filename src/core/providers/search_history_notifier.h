#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class ProviderScope;
class SearchHistoryStore;

// searchHistoryProvider: the recent search terms, newest first, at most ten,
// each once (terms compare exactly as typed, letter case and spaces
// included). Read from the store when made, so an add always lands on the
// stored list; every change is stored at once. Lives as long as the scope.
class SearchHistoryNotifier : public Notifier<QStringList> {
    Q_OBJECT
    Q_PROPERTY(QStringList terms READ state NOTIFY stateChanged)
public:
    static constexpr int kMaxTerms = 10;

    explicit SearchHistoryNotifier(std::shared_ptr<SearchHistoryStore> store,
                                   QObject* parent = nullptr);

    // A new term goes first (the oldest beyond ten drops out); a term already
    // listed keeps its place, and one of nothing but spaces is not kept.
    Q_INVOKABLE void add(const QString& term);
    // Every entry equal to the term goes.
    Q_INVOKABLE void remove(const QString& term);
    Q_INVOKABLE void clear();

private:
    void store(QStringList terms);

    std::shared_ptr<SearchHistoryStore> _store;
};

std::shared_ptr<SearchHistoryNotifier> createSearchHistoryNotifier(ProviderScope& scope);
inline const Provider<SearchHistoryNotifier> searchHistoryProvider{"searchHistoryProvider",
                                                                   &createSearchHistoryNotifier};
