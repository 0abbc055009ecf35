/*
 * Runs the resume-history page: the notifier's list state becomes rows for the grid, and the
 * page's actions go back to the notifier or the playback launcher. Each state change passes
 * through stateArrived, which updates the cells, tells QML and then checks whether the next page
 * is due. Width, pixel ratio and locale also go through updateCells, because texts and image
 * addresses depend on them. Refresh and play are coroutines that may outlive the page, so they
 * check guarded pointers after a wait. Without a scope there is no notifier, and the page stays
 * empty.
 */
#include "features/resume/resume_history_view_model.h"

#include <QPointer>
#include <algorithm>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/domain/episode_choice.h"
#include "core/logging/app_logger.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/media_server.h"
#include "core/providers/cancellation.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_scope.h"
#include "core/providers/resume_history_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/widget_texts.h"

namespace {

ProviderScope* appScope() {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

constexpr std::chrono::milliseconds kHighlightTime{600};

}  // namespace

ResumeHistoryCells::ResumeHistoryCells(ProviderScope* scope, QObject* parent)
    : QAbstractListModel(parent), _scope(scope) {}

int ResumeHistoryCells::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return resume_history::cellCount(int(_facts.items.size()), _facts.hasMore);
}

QHash<int, QByteArray> ResumeHistoryCells::roleNames() const {
    return {{IsLoaderRole, "isLoader"}, {ItemIdRole, "itemId"},
            {TitleRole, "title"},       {SubtitleRole, "subtitle"},
            {ImageUrlRole, "imageUrl"}, {ProgressRole, "progress"},
            {IsPlayedRole, "isPlayed"}, {IsFavoriteRole, "isFavorite"},
            {ItemTypeRole, "itemType"}, {SeriesIdRole, "seriesId"},
            {ItemRole, "item"},         {HighlightedRole, "highlighted"}};
}

QString ResumeHistoryCells::imageUrlOf(const api::MediaItem& item) const {
    const std::optional<resume_history::Picture> picture = resume_history::pictureOf(item);
    // An item without a picture, or a model without a scope, gives an empty address.
    if (!picture || !_scope)
        return QString();
    return _scope->read(embyApiProvider)
        .getOptimizedImageUrl(
            picture->itemId, picture->tag, picture->type, std::nullopt,
            resume_history::requestWidthOf(*picture, _facts.cellWidth, _facts.pixelRatio));
}

QVariant ResumeHistoryCells::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    // The row after the last item is the loading cell; it has no item behind it, so the other
    // roles get an empty value.
    if (index.row() >= _facts.items.size())
        return role == IsLoaderRole ? QVariant(true) : QVariant();
    const api::MediaItem& item = _facts.items.at(index.row());
    switch (role) {
        case IsLoaderRole:
            return false;
        case ItemIdRole:
            return item.id;
        case TitleRole:
            return resume_history::textsOf(widgetTexts(_facts.localeName), item).title;
        case SubtitleRole:
            return resume_history::textsOf(widgetTexts(_facts.localeName), item).subtitle;
        case ImageUrlRole:
            return imageUrlOf(item);
        case ProgressRole:
            return resume_history::progressOf(item);
        case IsPlayedRole:
            return item.userData && item.userData->played.value_or(false);
        case IsFavoriteRole:
            return item.userData && item.userData->isFavorite.value_or(false);
        case ItemTypeRole:
            return item.type;
        case SeriesIdRole:
            return item.seriesId.value_or(QString());
        case ItemRole:
            return QVariant::fromValue(EmbyItemMapper::toDomain(item));
        case HighlightedRole:
            return _facts.highlighted.contains(item.id);
        default:
            return QVariant();
    }
}

void ResumeHistoryCells::setFacts(Facts facts) {
    const bool sameRows =
        facts.items.size() == _facts.items.size() && facts.hasMore == _facts.hasMore;
    bool same = sameRows && facts.cellWidth == _facts.cellWidth &&
                facts.pixelRatio == _facts.pixelRatio && facts.localeName == _facts.localeName &&
                facts.highlighted == _facts.highlighted && facts.items == _facts.items;
    if (same)
        return;
    const int itemsBefore = int(_facts.items.size());
    // Rows can be added in place only when nothing else that feeds a cell has changed and the old
    // items open the new list unchanged. Anything else, a changed highlight included, resets the
    // model. The size test comes first, since std::equal reads as many new items as there are old
    // ones.
    const bool appendOnly =
        facts.items.size() > _facts.items.size() && facts.cellWidth == _facts.cellWidth &&
        facts.pixelRatio == _facts.pixelRatio && facts.highlighted == _facts.highlighted &&
        facts.localeName == _facts.localeName &&
        std::equal(_facts.items.begin(), _facts.items.end(), facts.items.begin());
    if (!appendOnly) {
        beginResetModel();
        _facts = std::move(facts);
        endResetModel();
        return;
    }
    // A further page: the rows grow at the end, the cells above stay.
    const bool hadLoader = _facts.hasMore;
    // The loading cell sits where the first new item goes, so it is removed first. Going from 20
    // items and a loader to 40 and a loader, row 20 is removed and rows 20 to 40 are inserted.
    if (hadLoader) {
        beginRemoveRows(QModelIndex(), itemsBefore, itemsBefore);
        // rowCount() reads hasMore, so clearing it between begin and end makes the count fall by
        // one as announced.
        _facts.hasMore = false;
        endRemoveRows();
    }
    const int after = resume_history::cellCount(int(facts.items.size()), facts.hasMore);
    beginInsertRows(QModelIndex(), itemsBefore, after - 1);
    _facts = std::move(facts);
    endInsertRows();
}

ResumeHistoryViewModel::ResumeHistoryViewModel(QObject* parent)
    : ResumeHistoryViewModel(appScope(), parent) {}

ResumeHistoryViewModel::ResumeHistoryViewModel(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope), _cells(scope, this) {
    if (!scope)
        return;
    _notifier = &scope->read(resumeHistoryProvider);
    connect(_notifier, &NotifierBase::stateChanged, this, [this] { stateArrived(); });
    _highlightTimer = scope->read(clockProvider).createTimer();
    connect(_highlightTimer.get(), &Timer::timeout, this, [this] {
        _highlighted.clear();
        updateCells();
    });
    // Shows whatever the notifier already holds, without waiting for its next change.
    updateCells();
}

// Defined here because the header only forward-declares Timer, and the unique_ptr needs the full
// type to delete it.
ResumeHistoryViewModel::~ResumeHistoryViewModel() = default;

void ResumeHistoryViewModel::setWindowWidth(double width) {
    if (width == _windowWidth)
        return;
    _windowWidth = width;
    updateCells();
    Q_EMIT layoutChanged();
    recheck();
}

// The ratio changes the image addresses but no measure of the grid, so no recheck follows.
void ResumeHistoryViewModel::setDevicePixelRatio(double ratio) {
    if (ratio == _dpr)
        return;
    _dpr = ratio;
    updateCells();
    Q_EMIT layoutChanged();
}

void ResumeHistoryViewModel::setLocaleName(const QString& name) {
    if (name == _localeName)
        return;
    _localeName = name;
    updateCells();
    Q_EMIT layoutChanged();
}

resume_history::Grid ResumeHistoryViewModel::grid() const {
    // A 1280 px window is raised to 1.0, 1680 px gives 1.2, and from 1820 px on the scale stays at
    // 1.3.
    const double scale = std::clamp(_windowWidth / 1400.0, 1.0, 1.3);
    return resume_history::gridOf(_windowWidth, narrow(), scale);
}

int ResumeHistoryViewModel::itemCount() const {
    return _notifier ? _notifier->state().count() : 0;
}

bool ResumeHistoryViewModel::isLoading() const {
    return _notifier && _notifier->state().isLoading;
}

bool ResumeHistoryViewModel::hasMore() const {
    return _notifier && _notifier->state().hasMore;
}

QString ResumeHistoryViewModel::errorText() const {
    return _notifier ? _notifier->state().errorText() : QString();
}

QString ResumeHistoryViewModel::body() const {
    const bool hasError = _notifier && _notifier->state().hasError();
    switch (resume_history::bodyOf(isLoading(), hasError, itemCount())) {
        case resume_history::Body::spinner:
            return QStringLiteral("spinner");
        case resume_history::Body::error:
            return QStringLiteral("error");
        case resume_history::Body::empty:
            return QStringLiteral("empty");
        case resume_history::Body::grid:
            break;
    }
    return QStringLiteral("grid");
}

void ResumeHistoryViewModel::updateCells() {
    ResumeHistoryCells::Facts facts;
    if (_notifier) {
        facts.items = _notifier->state().items;
        facts.hasMore = _notifier->state().hasMore;
    }
    facts.highlighted = _highlighted;
    facts.cellWidth = grid().cellWidth;
    facts.pixelRatio = _dpr;
    facts.localeName = _localeName;
    _cells.setFacts(std::move(facts));
}

void ResumeHistoryViewModel::stateArrived() {
    // The cells come first: recheck() works out the largest offset from their row count, so an old
    // count would give an old end.
    updateCells();
    Q_EMIT stateChanged();
    // A page that arrived may leave the end still in reach (a first page
    // that fits the viewport): the trigger is checked again, not only on
    // the next scroll.
    recheck();
}

void ResumeHistoryViewModel::recheck() {
    // The height is 0 until the view sets it, and a largest offset worked out from that would be
    // too large. While a page loads the check is left to the next stateArrived().
    if (_viewportHeight > 0 && !isLoading())
        checkTrigger(_lastOffset, maxExtent());
}

double ResumeHistoryViewModel::maxExtent() const {
    const resume_history::Grid g = grid();
    const int cells = _cells.rowCount();
    // Rounds up so that a part-filled last row counts: 21 cells in 5 columns make 5 rows. With 224
    // px wide cells, 22 px row spacing and an 800 px viewport the largest offset is about 231.
    const int rows = (cells + g.columns - 1) / g.columns;
    return std::max(0.0, rows * (g.cellHeight + g.rowSpacing) + 32 - _viewportHeight);
}

void ResumeHistoryViewModel::setViewportHeight(double height) {
    if (height == _viewportHeight)
        return;
    _viewportHeight = height;
    Q_EMIT layoutChanged();
    // A taller viewport brings the end nearer and may make the next page due; the cells don't
    // depend on the height, so they are left alone.
    recheck();
}

void ResumeHistoryViewModel::open() {
    if (_notifier)
        _notifier->requestInitial();
}

void ResumeHistoryViewModel::retry() {
    open();
}

void ResumeHistoryViewModel::reload() {
    open();
}

void ResumeHistoryViewModel::checkTrigger(double offset, double maxExtent) {
    // Kept even when the check stops below, since recheck() repeats it at this offset.
    _lastOffset = offset;
    // An empty list is filled through open(), not by asking for a further page.
    if (!_notifier || itemCount() == 0)
        return;
    if (resume_history::shouldLoadMore(offset, maxExtent, isLoading(), hasMore()))
        _notifier->requestMore();
}

void ResumeHistoryViewModel::refresh() {
    fireAndForget(refreshTask(), AppLogger::resume(), QStringLiteral("增量刷新失败"),
                  LogLevel::Warning);
}

QCoro::Task<> ResumeHistoryViewModel::refreshTask() {
    // Both may be destroyed during the wait, and a QPointer then turns null; after it, members are
    // reached only through self.
    QPointer<ResumeHistoryViewModel> self(this);
    QPointer<ProviderScope> scope = _scope;
    if (!_notifier || !scope)
        co_return;
    // Collected before the wait, so new ids are told against what the page showed when the refresh
    // began.
    QStringList shownBefore;
    for (const api::MediaItem& item : _notifier->state().items)
        shownBefore << item.id;
    _refreshing = true;
    Q_EMIT stateChanged();
    std::optional<QList<api::MediaItem>> fetched;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QList<api::MediaItem>>> pulling = _notifier->refreshFirstPage();
        fetched = co_await std::move(pulling);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before any of the returns below, so a failed or overtaken refresh doesn't leave the
    // flag set.
    if (self) {
        self->_refreshing = false;
        Q_EMIT self->stateChanged();
    }
    if (failure) {
        AppLogger::resume().warning(QStringLiteral("增量刷新失败"), home_rows::describe(failure));
        co_return;
    }
    if (!fetched)
        co_return;  // a newer load took over
    // Done even when the page has gone: the fetch succeeded, and only the highlights need the view
    // model.
    if (scope)
        scope->invalidate(resumeItemsProvider);
    if (!self)
        co_return;
    const QStringList added = resume_history::newIds(shownBefore, *fetched);
    if (added.isEmpty())
        co_return;
    // Replaces any earlier set; the timeout handler from the constructor empties it again. The
    // timer exists here because the constructor sets it up together with the notifier, which was
    // checked at the start.
    self->_highlighted = QSet<QString>(added.begin(), added.end());
    self->updateCells();
    self->_highlightTimer->start(kHighlightTime);
}

void ResumeHistoryViewModel::openDetail(int row) {
    // itemCount() leaves out the loading cell, so its row is refused too.
    if (!_notifier || row < 0 || row >= itemCount())
        return;
    const api::MediaItem& item = _notifier->state().items.at(row);
    Q_EMIT detailRequested(item.id, QVariant::fromValue(EmbyItemMapper::toDomain(item)));
}

void ResumeHistoryViewModel::play(int row) {
    if (!_notifier || row < 0 || row >= itemCount())
        return;
    // Copied, since the list may change while the task waits.
    const api::MediaItem item = _notifier->state().items.at(row);
    const bool series = item.type == QStringLiteral("Series");
    fireAndForget(playTask(item), AppLogger::ui(),
                  series ? QStringLiteral("Navigate to episode player failed")
                         : QStringLiteral("Navigate to direct player failed"),
                  LogLevel::Error);
}

QCoro::Task<> ResumeHistoryViewModel::playTask(api::MediaItem item) {
    QPointer<ResumeHistoryViewModel> self(this);
    QPointer<ProviderScope> scope = _scope;
    if (!scope)
        co_return;
    const AppLocalizations& texts = widgetTexts(_localeName);
    // Shared ownership keeps the launcher alive through the waits, even if the scope goes.
    std::shared_ptr<PlaybackLauncher> launcher = scope->readShared(playbackLauncherProvider);
    PlaybackOpenRequest request;
    const bool series = item.type == QStringLiteral("Series");
    if (series) {
        std::shared_ptr<MediaServer> server = scope->readShared(mediaServerProvider);
        QList<domain::Episode> episodes;
        std::exception_ptr failure;
        try {
            QCoro::Task<QList<domain::Episode>> asking = server->getEpisodes(item.id, {});
            episodes = co_await std::move(asking);
        } catch (...) {
            // Kept and handled after the guard below, so that no message is emitted through a view
            // model that has gone.
            failure = std::current_exception();
        }
        if (!self || !scope)
            co_return;
        if (failure) {
            AppLogger::ui().error(QStringLiteral("获取剧集列表失败: ") + item.id,
                                  home_rows::describe(failure));
            Q_EMIT self->toastError(texts.commonLoadFailedError(localizeError(texts, failure)));
            co_return;
        }
        const std::optional<domain::Episode> chosen = domain::selectLikelyEpisode(episodes);
        if (!chosen) {
            Q_EMIT self->toastError(texts.errorCannotGetEpisodes());
            co_return;
        }
        // The request describes the chosen episode, not the series card, so the id, position,
        // season and number come from it. The prefetch is asked for before open() and handed over
        // inside the request.
        request.itemId = chosen->id;
        request.prefetchFuture = launcher->prefetch(chosen->id);
        request.startPositionTicks = chosen->playbackPositionTicks;
        request.mediaItem = chosen->toMediaItem();
        request.seriesId = chosen->seriesId;
        request.seasonNumber = chosen->parentIndexNumber;
        request.episodeNumber = chosen->indexNumber;
    } else {
        request.itemId = item.id;
        request.prefetchFuture = launcher->prefetch(item.id);
        if (item.userData)
            request.startPositionTicks = item.userData->playbackPositionTicks;
        request.mediaItem = EmbyItemMapper::toDomain(item);
    }
    if (!self)
        co_return;
    QCoro::Task<> opening = launcher->open(std::move(request));
    // An exception from open() ends the task here: neither the invalidation nor the reload runs,
    // and it passes to the fireAndForget in play().
    co_await std::move(opening);
    if (!series && scope)
        scope->invalidate(resumeItemsProvider);
    if (self)
        self->reload();
}

#include "moc_resume_history_view_model.cpp"
