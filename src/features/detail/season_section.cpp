/*
 * Supplies the season list, the shown episodes and the scroll positions of one series to its
 * views, and opens metadata dialogs for a season. A series id attaches the object to two shared
 * notifiers, whose changes are passed on as its own; the results are derived from their state, the
 * selected index, the query and the current episode. A view opens a row, reports its movement and
 * has its offset kept, while newly visible episodes go to the prefetcher in batches. The menu
 * model gathers a season's facts and uses them when a row is activated.
 */
#include "features/detail/season_section.h"

#include <utility>

#include "core/logging/app_logger.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"
#include "features/detail/season_rules.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/item_actions.h"
#include "shared/widgets/item_menu_models.h"
#include "shared/widgets/page_guard.h"
#include "shared/widgets/toast_queue.h"

namespace {

// Null before an AppScope exists; SeasonEpisodes then stays without seasons, episodes or a
// prefetcher.
ProviderScope* appScope() {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

QString errorTextOf(const std::exception_ptr& error) {
    // Rethrowing a null exception pointer is undefined, so no error has to be told apart first.
    if (!error)
        return QString();
    // An exception pointer shows its type only by being thrown again. Anything not derived from
    // std::exception yields an empty text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

}  // namespace

SeasonEpisodes::SeasonEpisodes(QObject* parent) : SeasonEpisodes(appScope(), parent) {}

SeasonEpisodes::SeasonEpisodes(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {
    // At most one hand-over to the prefetcher a frame.
    _prefetchFrame.setSingleShot(true);
    _prefetchFrame.setInterval(16);
    connect(&_prefetchFrame, &QTimer::timeout, this, [this] { flushPrefetch(); });
    if (scope) {
        // The function holds the scope as a plain pointer, so the scope has to outlive its last
        // call.
        _prefetch = [scope](QString id) {
            scope->read(playbackInfoPrefetchServiceProvider).prefetch(id);
        };
    }
}

SeasonEpisodes::~SeasonEpisodes() {
    // The views' slots go before the holds on their members.
    _seasons.reset();
    _episodes.reset();
}

void SeasonEpisodes::setSeriesId(const QString& id) {
    if (id == _seriesId)
        return;
    _seriesId = id;
    // The selection and its flag are reset before attach, because attach may choose the initial
    // season at once from a list already loaded.
    _selectedIndex = 0;
    _initialChosen = false;
    _rowOffsets.clear();
    _visibleIds.clear();
    // Ids still waiting for the timer belong to the old series and are no longer asked for.
    _pendingPrefetch.clear();
    closeRow();
    attach();
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void SeasonEpisodes::attach() {
    // The notifiers are shared and may live on elsewhere, so letting go of the pointer alone would
    // leave their signals connected here.
    if (_seasons)
        disconnect(_seasons.get(), nullptr, this, nullptr);
    if (_episodes)
        disconnect(_episodes.get(), nullptr, this, nullptr);
    _seasons.reset();
    _episodes.reset();
    // Released after the pointers, the same order as in the destructor.
    _seasonsLease.release();
    _episodesLease.release();
    if (!_scope || _seriesId.isEmpty())
        return;
    // The leases are taken before the notifiers are read, so both members are already held when
    // their pointers are stored.
    _seasonsLease = _scope->lease(seasonsProvider, _seriesId);
    _episodesLease = _scope->lease(episodesProvider, _seriesId);
    _seasons = _scope->read(seasonsProvider).readShared(_seriesId);
    _episodes = _scope->read(episodesProvider).readShared(_seriesId);
    connect(_seasons.get(), &NotifierBase::stateChanged, this, [this] { seasonsArrived(); });
    connect(_episodes.get(), &NotifierBase::stateChanged, this, [this] { Q_EMIT changed(); });
    // The seasons may have loaded before the connection was made, and then no signal would tell of
    // them.
    seasonsArrived();
}

void SeasonEpisodes::seasonsArrived() {
    const QList<domain::Season>* seasons = seasonList();
    // This runs on each change of the seasons, but the first list that is not empty settles the
    // choice. A later refresh therefore leaves the selection alone, and an empty list leaves the
    // choice open. When no season has the number, index 0 stays.
    if (!_initialChosen && seasons && !seasons->isEmpty()) {
        _initialChosen = true;
        // A negative number stands for no season asked for.
        const std::optional<qint64> number =
            _initialSeasonNumber >= 0 ? std::optional<qint64>(_initialSeasonNumber) : std::nullopt;
        if (const std::optional<int> index = season_rules::initialSeasonIndex(*seasons, number))
            _selectedIndex = *index;
    }
    Q_EMIT changed();
}

void SeasonEpisodes::setInitialSeasonNumber(int number) {
    if (number == _initialSeasonNumber)
        return;
    // Just recorded: it is read when the first season list of a series arrives, so setting it
    // after that moves nothing until the series changes.
    _initialSeasonNumber = number;
    Q_EMIT inputsChanged();
}

void SeasonEpisodes::setCurrentEpisodeId(const QString& id) {
    if (id == _currentEpisodeId)
        return;
    _currentEpisodeId = id;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void SeasonEpisodes::setQuery(const QString& query) {
    if (query == _query)
        return;
    _query = query;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void SeasonEpisodes::setSelectedIndex(int index) {
    // A choice made before the seasons arrive also counts, so the initial season number cannot
    // override it.
    _initialChosen = true;
    // Choosing a season (again) lets its row take its own starting offset.
    closeRow();
    // The row has just been closed, so views are told even though the index is the same.
    if (index == _selectedIndex) {
        Q_EMIT changed();
        return;
    }
    _selectedIndex = index;
    Q_EMIT changed();
}

void SeasonEpisodes::closeRow() {
    // The offsets kept per season stay; what is forgotten is which row is open and that the
    // initial scroll was used.
    _openKey.clear();
    _didInitialScroll = false;
}

QString SeasonEpisodes::rowKey() const {
    const QList<domain::Season>* seasons = seasonList();
    // The setter accepts any index and a refreshed list may be shorter, so the index is checked
    // against the current list.
    if (!seasons || _selectedIndex < 0 || _selectedIndex >= seasons->size())
        return QString();
    return season_rules::rowKey(_seriesId, seasons->at(_selectedIndex).indexNumber);
}

int SeasonEpisodes::selectedSeasonNumber() const {
    const QList<domain::Season>* seasons = seasonList();
    if (!seasons || _selectedIndex < 0 || _selectedIndex >= seasons->size())
        return -1;
    return int(seasons->at(_selectedIndex).indexNumber);
}

bool SeasonEpisodes::rowOpen() const {
    // The key is compared as well, so the row counts as closed once another season is selected or
    // the season at this index gets another number.
    return !_openKey.isEmpty() && _openKey == rowKey();
}

double SeasonEpisodes::openRow(double cardWidth, double tvFactor, double sidePadding) {
    const QString key = rowKey();
    if (key.isEmpty())
        return 0;
    double start = 0;
    const int target = scrollTarget();
    // No target (-1) and the first card (0) both leave the start at 0 and the initial scroll
    // unused.
    if (!_didInitialScroll && target > 0) {
        start = season_rules::rowStartOffset(target, cardWidth, tvFactor, sidePadding);
        _didInitialScroll = true;
    }
    // A row shown before keeps its own position.
    if (!_rowOffsets.contains(key))
        _rowOffsets.insert(key, start);
    // Read before the key is set, so the signal goes out on the opening alone; a view that calls
    // this again from its change handler does not set off another round.
    const bool wasOpen = rowOpen();
    _openKey = key;
    if (!wasOpen)
        Q_EMIT changed();
    // For series "a", season 2, target 3, width 200, factor 1 and padding 48, the first opening
    // stores 588 under "a_2". If keepRowOffset then stores 900, the next opening returns 900.
    return _rowOffsets.value(key);
}

void SeasonEpisodes::keepRowOffset(double offset) {
    // An offset reported after the row was closed or the season changed is dropped, or it would be
    // kept for a row it does not belong to.
    if (!rowOpen())
        return;
    _rowOffsets.insert(_openKey, offset);
}

void SeasonEpisodes::rowMoved(double offset, double viewport, double padding, double extent,
                              double cardWidth) {
    const QList<domain::Episode> shown = shownEpisodes();
    const season_rules::CardRange range =
        season_rules::visibleCards(offset, viewport, padding, extent, cardWidth, int(shown.size()));
    // In the row's order, so the leftmost card is asked for first.
    QSet<QString> nowVisible;
    for (int i = range.first; i <= range.last; ++i) {
        const QString& id = shown.at(i).id;
        nowVisible.insert(id);
        // Only cards that have just come into view are queued: when cards 1 to 3 become 2 to 4,
        // card 4 alone is added. A card that leaves and returns is queued again.
        if (!_visibleIds.contains(id) && !_pendingPrefetch.contains(id))
            _pendingPrefetch << id;
    }
    _visibleIds = nowVisible;
    // A running timer is not restarted, since steady scrolling would then push the hand-over back
    // with every move.
    if (!_pendingPrefetch.isEmpty() && !_prefetchFrame.isActive())
        _prefetchFrame.start();
}

void SeasonEpisodes::flushPrefetch() {
    // The list is emptied before the calls, so ids queued while they run go into a fresh batch. It
    // is emptied without a prefetcher too, and so cannot grow.
    const QStringList ids = std::exchange(_pendingPrefetch, {});
    if (!_prefetch)
        return;
    for (const QString& id : ids)
        _prefetch(id);
}

const QList<domain::Season>* SeasonEpisodes::seasonList() const {
    if (!_seasons || !_seasons->state().value)
        return nullptr;
    // Points into the notifier's state, so it is for immediate use and must not be kept across a
    // state change or attach.
    return &*_seasons->state().value;
}

bool SeasonEpisodes::seasonsLoading() const {
    // A reload with a value still present does not count as loading, so the list can stay on
    // screen meanwhile.
    return _seasons && _seasons->isLoading() && !_seasons->hasValue();
}

QString SeasonEpisodes::seasonsError() const {
    return _seasons && _seasons->hasError() ? errorTextOf(_seasons->state().error) : QString();
}

QStringList SeasonEpisodes::seasonNames() const {
    QStringList names;
    if (const QList<domain::Season>* seasons = seasonList()) {
        for (const domain::Season& season : *seasons)
            names << season.name;
    }
    return names;
}

bool SeasonEpisodes::episodesLoading() const {
    return _episodes && _episodes->isLoading() && !_episodes->hasValue();
}

QString SeasonEpisodes::episodesError() const {
    return _episodes && _episodes->hasError() ? errorTextOf(_episodes->state().error) : QString();
}

bool SeasonEpisodes::seasonHasEpisodes() const {
    const QList<domain::Season>* seasons = seasonList();
    if (!seasons || _selectedIndex < 0 || _selectedIndex >= seasons->size() || !_episodes ||
        !_episodes->state().value)
        return false;
    // Asked with an empty query, which lets a view tell a season without episodes from a search
    // without matches.
    return !season_rules::episodesOfSeason(*_episodes->state().value,
                                           seasons->at(_selectedIndex).indexNumber, QString())
                .isEmpty();
}

QList<domain::Episode> SeasonEpisodes::shownEpisodes() const {
    const QList<domain::Season>* seasons = seasonList();
    if (!seasons || _selectedIndex < 0 || _selectedIndex >= seasons->size() || !_episodes ||
        !_episodes->state().value)
        return {};
    // Row positions in scrollTarget and rowMoved refer to this filtered list, as does the order of
    // episodes(). A change to the filter has to reach all three alike.
    return season_rules::episodesOfSeason(*_episodes->state().value,
                                          seasons->at(_selectedIndex).indexNumber, _query);
}

QVariantList SeasonEpisodes::episodes() const {
    QVariantList out;
    for (const domain::Episode& episode : shownEpisodes())
        out << QVariant::fromValue(episode);
    return out;
}

int SeasonEpisodes::scrollTarget() const {
    // -1 stands for no target, as 0 is the first card.
    return season_rules::scrollTarget(shownEpisodes(), _query, _currentEpisodeId).value_or(-1);
}

void SeasonEpisodes::reloadEpisodes() {
    if (_episodes)
        _episodes->invalidate();
}

SeasonMenuModel::SeasonMenuModel(QObject* parent)
    : SeasonMenuModel(
          [] {
              // Runs on each activation and not at construction, so the scope and toast queue are
              // those present when the dialog is opened.
              ProviderScope* scope = appScope();
              return scope ? ItemActionServices::fromScope(*scope, ToastQueue::instance())
                           : ItemActionServices();
          },
          parent) {}

SeasonMenuModel::SeasonMenuModel(std::function<ItemActionServices()> services, QObject* parent)
    : QObject(parent), _services(std::move(services)) {}

void SeasonMenuModel::setSeasonId(const QString& id) {
    if (id == _seasonId)
        return;
    _seasonId = id;
    Q_EMIT factsChanged();
}

void SeasonMenuModel::setSeasonName(const QString& name) {
    if (name == _seasonName)
        return;
    _seasonName = name;
    Q_EMIT factsChanged();
}

void SeasonMenuModel::setContext(QObject* context) {
    if (context == _context)
        return;
    _context = context;
    Q_EMIT factsChanged();
}

void SeasonMenuModel::setChangedAction(const QJSValue& action) {
    // Stored without comparing, so each assignment signals, unlike in the setters above.
    _changedAction = action;
    Q_EMIT factsChanged();
}

void SeasonMenuModel::activate(const QString& row) {
    // Any row other than "images" opens the edit dialog.
    const item_actions::MetadataDialog dialog = row == QStringLiteral("images")
                                                    ? item_actions::MetadataDialog::imageEdit
                                                    : item_actions::MetadataDialog::edit;
    const item_actions::Action changed =
        _callback ? item_actions::Action(_callback) : jsAction(_changedAction, _context.data());
    // The call returns without waiting for the dialog, so a failure goes to the logger and not to
    // the caller.
    fireAndForget(item_actions::openMetadataDialog(_services(), PageGuard(_context.data()), dialog,
                                                   _seasonId, _seasonName, QStringLiteral("Season"),
                                                   std::nullopt, changed),
                  AppLogger::ui(), QStringLiteral("元数据对话框失败"));
}

#include "moc_season_section.cpp"
