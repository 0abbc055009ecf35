/*
 * Turns the server's item counts into one line of text and keeps it current for a view. The object
 * subscribes to the counts provider when constructed, copies each new result into its own field,
 * and signals only when that copy differs. The text is not stored but built on each read from the
 * counts and the locale.
 */
#include "shared/widgets/library_stats.h"

#include "core/providers/app_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/widget_texts.h"

namespace library_stats {

// With 12 movies, 3 series and 40 episodes the parts carry 12, 3, 40 and 15. With 40 episodes
// alone there is one part and no total.
QString statsLine(const AppLocalizations& texts, const domain::ItemCounts& counts) {
    QStringList parts;
    if (counts.movieCount > 0)
        parts << texts.libraryStatsMovies(counts.movieCount);
    if (counts.seriesCount > 0)
        parts << texts.libraryStatsSeries(counts.seriesCount);
    if (counts.episodeCount > 0)
        parts << texts.libraryStatsEpisodes(counts.episodeCount);
    const qint64 total = counts.movieCount + counts.seriesCount;
    if (total > 0)
        parts << texts.libraryStatsTotal(total);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace library_stats

// Without a running AppScope the scope stays null, nothing is subscribed and the line is never
// shown.
LibraryStatsLine::LibraryStatsLine(QObject* parent) : QObject(parent) {
    if (AppScope* app = AppScope::instance())
        _scope = &app->scope();
    attach();
}

LibraryStatsLine::LibraryStatsLine(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {
    attach();
}

LibraryStatsLine::~LibraryStatsLine() = default;

void LibraryStatsLine::attach() {
    if (!_scope)
        return;
    auto& slot = _scope->read(itemCountsProvider);
    connect(&slot, &NotifierBase::stateChanged, this, [this] { takeCounts(); });
    // The signal reports only later changes, so the state already present is taken once here.
    takeCounts();
}

void LibraryStatsLine::takeCounts() {
    const auto& state = _scope->read(itemCountsProvider).state();
    std::optional<domain::ItemCounts> next = _counts;
    // Data is tested before the error, so a state that has both shows its data.
    if (state.hasData())
        next = state.value ? *state.value : std::nullopt;
    else if (state.hasError())
        next.reset();
    // Loading: the previous line stays until the new counts arrive.
    if (next == _counts)
        return;
    _counts = next;
    Q_EMIT lineChanged();
}

void LibraryStatsLine::setLocaleName(const QString& name) {
    if (name == _localeName)
        return;
    _localeName = name;
    Q_EMIT localeNameChanged();
    // The text depends on the locale, so its readers must be told even though the counts are
    // unchanged.
    Q_EMIT lineChanged();
}

QString LibraryStatsLine::text() const {
    return _counts ? library_stats::statsLine(widgetTexts(_localeName), *_counts) : QString();
}

#include "moc_library_stats.cpp"
