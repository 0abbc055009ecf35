/*
 * Holds the recent search terms in memory and writes them back to their store on every change. The
 * stored list is tidied once, at construction; each later change builds a whole new list from the
 * state and passes it through one private method that publishes it and then saves it.
 */
#include "core/providers/search_history_notifier.h"

#include <QSet>
#include <utility>

#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/search_history_store.h"

namespace {

// The first ten distinct terms, in their order: a list written by hand or by
// an older version may hold more, or a term twice.
QStringList tidied(const QStringList& terms) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& term : terms) {
        if (kept.size() == SearchHistoryNotifier::kMaxTerms) {
            break;
        }
        if (!seen.contains(term)) {
            seen.insert(term);
            kept.append(term);
        }
    }
    return kept;
}

}  // namespace

// The base class is initialised before the member, so store is still set when its list is read and
// is moved from only afterwards. It must not be null.
SearchHistoryNotifier::SearchHistoryNotifier(std::shared_ptr<SearchHistoryStore> store,
                                             QObject* parent)
    : Notifier<QStringList>(tidied(store->get()), parent), _store(std::move(store)) {}

void SearchHistoryNotifier::add(const QString& term) {
    // Nothing to search for again.
    if (term.trimmed().isEmpty() || state().contains(term)) {
        return;
    }
    // Room is made first: of ten terms the first nine stay, of four all four, so the prepend never
    // exceeds kMaxTerms.
    QStringList terms = state().first(std::min<qsizetype>(state().size(), kMaxTerms - 1));
    terms.prepend(term);
    store(std::move(terms));
}

void SearchHistoryNotifier::remove(const QString& term) {
    if (!state().contains(term)) {
        return;
    }
    QStringList terms = state();
    terms.removeAll(term);
    store(std::move(terms));
}

void SearchHistoryNotifier::clear() {
    store(QStringList());
}

void SearchHistoryNotifier::store(QStringList terms) {
    setState(terms);
    // Saves what the state now holds, so list and store agree.
    _store->save(state());
}

std::shared_ptr<SearchHistoryNotifier> createSearchHistoryNotifier(ProviderScope& scope) {
    return std::make_shared<SearchHistoryNotifier>(scope.readShared(searchHistoryStoreProvider));
}

#include "moc_search_history_notifier.cpp"
