/*
 * Backs the episodes page by joining two sources: the shared season list of a series, held under a
 * lease, and a SeasonEpisodes object that keeps the series id, search text and chosen position.
 * Changes of the latter arrive in dataChanged(), which first brings the position into range and
 * then announces the season. The season getters hold no copy but look up the chosen season on each
 * call, and give empty values while there is none. Played and favourite toggles run as detached
 * coroutines tied to the view model's stop token.
 */
#include "features/detail/episodes_page_view_model.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/provider_scope.h"
#include "core/providers/user_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "features/detail/detail_types.h"
#include "features/detail/episode_mark.h"
#include "features/detail/season_rules.h"
#include "shared/ui/app_scope.h"

namespace episodes_page_rules {

// Tests whether a value is present, not its size, so a season with a known count of 0 still gets
// its chip.
QStringList headerChips(const domain::Season& season, const AppLocalizations& texts) {
    QStringList chips;
    if (season.productionYear)
        chips << texts.playerYear(*season.productionYear);
    if (season.childCount)
        chips << texts.detailTotalEpisodes(*season.childCount);
    return chips;
}

// A target of 5 is returned until the page has scrolled once; 0 or below asks for no scroll.
std::optional<int> pageScrollTarget(int target, bool didScroll) {
    if (target > 0 && !didScroll)
        return target;
    return std::nullopt;
}

// Falls back to the first position, not the nearest: index 4 of 3 seasons gives 0, not 2. A count
// of 0 also gives 0, so the caller must rule out an empty list itself.
int clampedSeasonIndex(int selected, int count) {
    return selected >= 0 && selected < count ? selected : 0;
}

}  // namespace episodes_page_rules

// Without an AppScope the object still works, but with a null scope: its getters return empty
// values and the toggles do nothing.
EpisodesPageViewModel::EpisodesPageViewModel(QObject* parent) : QObject(parent) {
    AppScope* app = AppScope::instance();
    useScope(app ? &app->scope() : nullptr);
}

EpisodesPageViewModel::EpisodesPageViewModel(ProviderScope& scope, QObject* parent)
    : QObject(parent) {
    useScope(&scope);
}

// A toggle still waiting for the server at this point also skips the cache patch and the list
// invalidation once its request returns.
EpisodesPageViewModel::~EpisodesPageViewModel() {
    // The running toggles end without a toast.
    _cancel.request_stop();
    if (_seasons)
        disconnect(_seasons.get(), nullptr, this, nullptr);
    _seasons.reset();
}

void EpisodesPageViewModel::useScope(ProviderScope* scope) {
    _scope = scope;
    if (scope)
        _api = scope->readShared(embyApiProvider);
    // Created even without a scope, because the setters and getters use `_data` without a null
    // check.
    _data = new SeasonEpisodes(scope, this);
    connect(_data, &SeasonEpisodes::changed, this, [this] { dataChanged(); });
}

void EpisodesPageViewModel::setSeriesId(const QString& id) {
    if (id == seriesId())
        return;
    if (_seasons)
        disconnect(_seasons.get(), nullptr, this, nullptr);
    // The old list goes before `_data` learns the new id, so a changed() sent from there can't
    // clamp the position against the previous series' seasons.
    _seasons.reset();
    _seasonsLease.release();
    _data->setSeriesId(id);
    if (_scope && !id.isEmpty()) {
        // The lease is taken before the entry is read, so the entry is already held when
        // `_seasons` points to it. An empty id leaves both unset.
        _seasonsLease = _scope->lease(seasonsProvider, id);
        _seasons = _scope->read(seasonsProvider).readShared(id);
    }
    Q_EMIT inputsChanged();
    // Called directly since the new season list may already have a value.
    dataChanged();
}

void EpisodesPageViewModel::setInitialSeasonNumber(int number) {
    if (number == initialSeasonNumber())
        return;
    _data->setInitialSeasonNumber(number);
    Q_EMIT inputsChanged();
}

void EpisodesPageViewModel::setQuery(const QString& query) {
    if (query == this->query())
        return;
    _data->setQuery(query);
    Q_EMIT inputsChanged();
}

// While the list is loading or empty the position is left alone, so a choice made early survives
// until the seasons arrive. The corrected position is 0, which is in range for a list with
// entries, so the repeated call passes the check and emits the signal once.
void EpisodesPageViewModel::dataChanged() {
    // A season list that shrank below the chosen position shows the first season.
    if (_seasons && _seasons->state().value && !_seasons->state().value->isEmpty()) {
        const int count = int(_seasons->state().value->size());
        const int clamped = episodes_page_rules::clampedSeasonIndex(_data->selectedIndex(), count);
        if (clamped != _data->selectedIndex()) {
            _data->setSelectedIndex(clamped);
            return;  // changed() comes again
        }
    }
    Q_EMIT seasonChanged();
}

// Returns a copy, so the caller's season stays valid if the list is replaced. A position outside
// the list gives none instead of a neighbour.
std::optional<domain::Season> EpisodesPageViewModel::chosenSeason() const {
    if (!_seasons || !_seasons->state().value)
        return std::nullopt;
    const QList<domain::Season>& seasons = *_seasons->state().value;
    const int index = _data->selectedIndex();
    if (index < 0 || index >= seasons.size())
        return std::nullopt;
    return seasons.at(index);
}

QString EpisodesPageViewModel::seasonId() const {
    const std::optional<domain::Season> season = chosenSeason();
    return season ? season->id : QString();
}

QString EpisodesPageViewModel::seasonName() const {
    const std::optional<domain::Season> season = chosenSeason();
    return season ? season->name : QString();
}

QString EpisodesPageViewModel::seriesName() const {
    const std::optional<domain::Season> season = chosenSeason();
    return season ? season->seriesName.value_or(QString()) : QString();
}

QString EpisodesPageViewModel::yearText() const {
    const std::optional<domain::Season> season = chosenSeason();
    if (!season || !season->productionYear || !_scope)
        return QString();
    // The texts are built anew on each call, so the result follows the interface language of that
    // moment.
    return AppLocalizations(_scope->read(localeProvider).interfaceLocaleCode())
        .playerYear(*season->productionYear);
}

QStringList EpisodesPageViewModel::headerChips() const {
    const std::optional<domain::Season> season = chosenSeason();
    if (!season || !_scope)
        return {};
    return episodes_page_rules::headerChips(
        *season, AppLocalizations(_scope->read(localeProvider).interfaceLocaleCode()));
}

// An overview of blanks only comes out empty, the same as a missing one.
QString EpisodesPageViewModel::overview() const {
    const std::optional<domain::Season> season = chosenSeason();
    return season ? season->overview.value_or(QString()).trimmed() : QString();
}

// An empty tag counts as no poster, just like an absent one; posterUrl() relies on this check
// before it uses the tag.
bool EpisodesPageViewModel::hasPoster() const {
    const std::optional<domain::Season> season = chosenSeason();
    return season && season->primaryImageTag && !season->primaryImageTag->isEmpty();
}

bool EpisodesPageViewModel::isAdmin() const {
    if (!_scope)
        return false;
    // No user state yet (the account store not open): not an administrator.
    try {
        return _scope->read(userProvider).state().isAdmin;
    } catch (const std::exception&) {
        return false;
    }
}

QString EpisodesPageViewModel::posterUrl(int maxWidth) const {
    const std::optional<domain::Season> season = chosenSeason();
    if (!season || !hasPoster() || !_api)
        return QString();
    return _api->getOptimizedImageUrl(season->id, season->primaryImageTag,
                                      QStringLiteral("Primary"), std::nullopt, maxWidth);
}

bool EpisodesPageViewModel::headerCollapsed(bool isMobile, bool collapsedNow, double maxExtent,
                                            double offset) const {
    return season_rules::headerCollapsed(isMobile, collapsedNow, maxExtent, offset);
}

// Turns "no scroll" into -1 for QML. While a search text is set the answer is -1 whatever the
// target.
int EpisodesPageViewModel::pageScrollTarget(bool didScroll) const {
    if (!query().isEmpty())
        return -1;
    return episodes_page_rules::pageScrollTarget(_data->scrollTarget(), didScroll).value_or(-1);
}

void EpisodesPageViewModel::togglePlayed(const QVariant& episode) {
    toggle(episode, false);
}

void EpisodesPageViewModel::toggleFavorite(const QVariant& episode) {
    toggle(episode, true);
}

// Shared by both toggles. The value must hold a domain::Episode with an id, otherwise nothing is
// sent.
void EpisodesPageViewModel::toggle(const QVariant& value, bool favorite) {
    if (!_scope || !_api || !value.canConvert<domain::Episode>())
        return;
    const domain::Episode episode = value.value<domain::Episode>();
    if (episode.id.isEmpty())
        return;
    EpisodeMarkRequest request;
    request.episodeId = episode.id;
    request.favorite = favorite;
    // The wanted mark is the opposite of the one in the episode passed in: a played episode is
    // sent as unplayed. The page must therefore pass its current episode, or the toggle repeats
    // the old mark.
    request.target = !(favorite ? episode.isFavorite : episode.played);
    request.listKey = seriesId();
    request.localeName = _scope->read(localeProvider).interfaceLocaleCode();
    // Only the series' episode list is asked again, none of the favourites lists.
    request.refreshFavorites = false;
    // The coroutine may outlive this object, so it takes the request by value and the page as a
    // QPointer, and the token lets the destructor stop it.
    fireAndForget(sendEpisodeMark(this, _scope, _api, std::move(request), _cancel.get_token()),
                  AppLogger::ui(), QStringLiteral("剧集标记失败"));
}

// Gives an invalid QVariant for anything that is not an episode, so QML should test the result
// before using it.
QVariant EpisodesPageViewModel::episodeItem(const QVariant& episode) const {
    if (!episode.canConvert<domain::Episode>())
        return QVariant();
    return QVariant::fromValue(episode.value<domain::Episode>().toMediaItem());
}

void EpisodesPageViewModel::prefetch(const QString& episodeId) {
    if (!_scope || episodeId.isEmpty())
        return;
    _scope->read(playbackInfoPrefetchServiceProvider).prefetch(episodeId);
}

// Invalidates the provider's entry for the series and keeps the lease and the chosen position;
// without a series id there is no entry to ask for.
void EpisodesPageViewModel::reloadSeasons() {
    if (_scope && !seriesId().isEmpty())
        _scope->read(seasonsProvider).invalidate(seriesId());
}

#include "moc_episodes_page_view_model.cpp"
