/*
 * Drives the detail page: it picks the item to show, derives what the view displays from it and
 * turns taps into playback, navigation signals and cache updates. start() leases the item's
 * provider once the page is complete and has an id. Changes of provider, settings, width or opener
 * run through rebuild(), which chooses the shown item, then brings the episode lease, the similar
 * lease and the subtitle choice in line with it and emits the change signal. Most getters compute
 * from that state at each read. Awaiting work runs in free coroutines that hold guarded pointers,
 * so it can outlast the page.
 */
#include "features/detail/detail_page_view_model.h"

#include <QTimer>
#include <cmath>

#include "core/api/emby_api.h"
#include "core/domain/media_library.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/cancellation.h"
#include "core/providers/core_providers.h"
#include "core/providers/detail_user_data.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/external_player_stream_source.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/layout_mode.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/display_settings_store.h"
#include "core/settings/external_player_list_notifier.h"
#include "core/settings/subtitle_settings_store.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/formatters.h"
#include "core/utils/zirv_config.h"
#include "features/detail/detail_play_controller.h"
#include "features/detail/detail_sections.h"
#include "features/detail/episode_mark.h"
#include "features/detail/library_resolver.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"
#include "shared/ui/route_depth_tracker.h"
#include "shared/widgets/image_address.h"
#include "shared/widgets/toast_queue.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

// Opaque, as 0xAARRGGBB. It is compared with rgba(), so the alpha byte has to match as well.
constexpr QRgb kPageBackground = 0xFF151515;

// Without a scope the getters built on this still answer, with the default settings.
DisplaySettingsState displaySettings(ProviderScope* scope) {
    if (!scope)
        return DisplaySettingsState{};
    return scope->read(displaySettingsProvider).valueOrDefault();
}

// The play operations outlive the page's call: the frame keeps the
// controller alive; the page's pointer tells whether it is still there.
// The page hears when the busy flag drops again, however the launch ended. A
// cancellation (the page closed while the episodes loaded) ends silently;
// any other failure reaches the fire-and-forget helper's one error line.
QCoro::Task<> announcingEnd(QPointer<DetailPageViewModel> page, QCoro::Task<> playing,
                            std::stop_token cancel) {
    // The failure is kept and rethrown at the end, so that the page gets its signal on the failing
    // path too.
    std::exception_ptr failure;
    try {
        co_await std::move(playing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested after the await, because the page can be destroyed while this coroutine is suspended.
    if (page)
        Q_EMIT page->changed();
    if (failure && !isCancellation(failure, cancel))
        std::rethrow_exception(failure);
}

// The arguments are taken by value because the coroutine frame must own them: a reference to the
// caller's objects could dangle after the first suspension.
QCoro::Task<> playMediaWith(std::shared_ptr<DetailPlayController> controller,
                            QPointer<DetailPageViewModel> page, domain::MediaItem item,
                            std::stop_token cancel, std::optional<QString> sourceId,
                            std::optional<qint64> subtitle) {
    // A QCoro task starts when it is called, so playMedia() has already run to its first
    // suspension before the watching task is made.
    QCoro::Task<> playing = controller->playMedia(QPointer<QObject>(page.data()), std::move(item),
                                                  cancel, std::move(sourceId), subtitle);
    QCoro::Task<> watched = announcingEnd(page, std::move(playing), cancel);
    co_await std::move(watched);
}

// The same arrangement as playMediaWith(), but the token goes to the watcher alone, where it tells
// a cancellation from a failure.
QCoro::Task<> playChapterWith(std::shared_ptr<DetailPlayController> controller,
                              QPointer<DetailPageViewModel> page, domain::MediaItem item,
                              qint64 ticks, std::stop_token cancel) {
    QCoro::Task<> playing =
        controller->playFromChapter(QPointer<QObject>(page.data()), std::move(item), ticks);
    QCoro::Task<> watched = announcingEnd(page, std::move(playing), cancel);
    co_await std::move(watched);
}

// Loads the episode and hands it to `done`, unless the page went away meanwhile. The frame's
// shared pointer keeps the server alive during the request. A standard exception ends here as a
// warning with the episode id, so the page goes on showing what it showed.
QCoro::Task<> showInPlace(QPointer<DetailPageViewModel> page, std::shared_ptr<MediaServer> server,
                          QString episodeId, std::function<void(domain::MediaItem)> done) {
    try {
        QCoro::Task<domain::MediaItem> asking = server->getItem(episodeId);
        domain::MediaItem item = co_await std::move(asking);
        if (!page)
            co_return;
        done(std::move(item));
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("获取剧集详情失败: ") + episodeId, e);
    }
}

// The cached rows take an accepted change of the item's own buttons before
// the page reloads what it shows.
QCoro::Task<> patchThen(QPointer<DetailPageViewModel> page, QPointer<ProviderScope> within,
                        QString itemId, UserDataChange change,
                        std::function<void(DetailPageViewModel&)> after) {
    // The scope alone is required for the patch. The page is not tested until afterwards, so a
    // page closed in between does not stop the cached rows from being updated; only the follow-up
    // is dropped.
    if (!within)
        co_return;
    QCoro::Task<> patching = applyUserDataChange(*within, itemId, change);
    co_await std::move(patching);
    if (!page || !within)
        co_return;
    after(*page);
}

}  // namespace

DetailPageViewModel::DetailPageViewModel(QObject* parent) : QObject(parent) {
    // Without an application scope the page stays inert: start() returns early and the getters
    // give their empty or default values.
    if (AppScope* app = AppScope::instance())
        useScope(app->scope());
}

DetailPageViewModel::DetailPageViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    useScope(scope);
}

// The stop request comes first, so that work holding the token learns that the page is closing.
// The connections are cut by hand because QObject's own clean-up runs after this class's members
// are destroyed, and a signal arriving in between would reach a half-destroyed page.
DetailPageViewModel::~DetailPageViewModel() {
    _cancel.request_stop();
    for (const QMetaObject::Connection& c : std::as_const(_connections))
        disconnect(c);
    disconnect(_episodesConnection);
    disconnect(_similarConnection);
}

void DetailPageViewModel::useScope(ProviderScope& scope) {
    _scope = &scope;
    _api = scope.readShared(embyApiProvider);
    DetailPlayController::Services services;
    services.launcher = scope.readShared(playbackLauncherProvider);
    services.server = scope.readShared(mediaServerProvider);
    services.prefetcher = scope.readShared(playbackInfoPrefetchServiceProvider);
    // The controller is shared with running play operations and can outlive the page, so the
    // callback captures a guarded pointer to the scope and not `this`.
    QPointer<ProviderScope> within(&scope);
    // The locale is read when the message is shown, so it follows a language changed since the
    // page was opened. With the scope gone an empty locale code is passed.
    services.showNoEpisodes = [within] {
        const QString locale =
            within ? within->read(localeProvider).interfaceLocaleCode() : QString();
        ToastQueue::instance().showError(AppLocalizations(locale).errorCannotGetEpisodes());
    };
    _play = std::make_shared<DetailPlayController>(std::move(services));
}

// QML calls this after the initial properties are set. Starting earlier could begin without the
// item id; an id that comes later starts the page from setItemId().
void DetailPageViewModel::componentComplete() {
    _completed = true;
    start();
}

// Runs to its end once. The early return leaves _started false, so a call made before the id or
// the scope is there can be repeated later.
void DetailPageViewModel::start() {
    if (_started || _itemId.isEmpty() || !_scope)
        return;
    _started = true;
    log().info(QStringLiteral("打开详情页: itemId=") + _itemId);
    ProviderScope& scope = *_scope;
    // The remembered version, and the layout mode read once.
    if (const std::optional<QString> stored =
            scope.read(zirvConfigProvider).getString(detail_rules::mediaSourceKey(_itemId)))
        _selectedSourceId = *stored;
    _layoutMode = scope.read(displaySettingsStoreProvider).getLayoutMode();

    // The lease is bound to the id held now, which is why setItemId() refuses a new id once the
    // page has started.
    _lease = scope.lease(itemDetailProvider, _itemId);
    _connections << connect(&_lease.get(), &NotifierBase::stateChanged, this,
                            &DetailPageViewModel::onProviderState);
    // The signal reports removals of other items too, hence the comparison with the id the page
    // was opened with.
    _connections << connect(&scope.read(itemRemovedProvider), &ItemRemovedNotifier::removed, this,
                            [this](const QString& id) {
                                if (id == _itemId && _scope)
                                    _scope->read(itemDetailProvider).invalidate(_itemId);
                            });
    _connections << connect(&scope.read(displaySettingsProvider), &NotifierBase::stateChanged, this,
                            &DetailPageViewModel::rebuild);
    // The external players have no part in choosing the shown item, so this change needs the
    // signal but no rebuild.
    _connections << connect(&scope.read(externalPlayerSettingsProvider),
                            &ExternalPlayerListNotifier::stateChanged, this,
                            &DetailPageViewModel::changed);
    _connections << connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this,
                            &DetailPageViewModel::rebuild);
    // The connections above report later changes only. This call takes in the state the provider
    // already has, such as a value loaded earlier.
    onProviderState();
}

void DetailPageViewModel::setItemId(const QString& id) {
    if (_started || id == _itemId)
        return;
    _itemId = id;
    Q_EMIT changed();
    // Before completion the id is just stored, and componentComplete() starts the page with it.
    if (_completed)
        start();
}

QVariant DetailPageViewModel::openerItem() const {
    return _opener ? QVariant::fromValue(*_opener) : QVariant();
}

// A variant of another type is ignored and the former opener stays, unlike a setter that would
// clear it.
void DetailPageViewModel::setOpenerItem(const QVariant& item) {
    if (!item.canConvert<domain::MediaItem>())
        return;
    setOpener(item.value<domain::MediaItem>());
}

void DetailPageViewModel::setOpener(const domain::MediaItem& item) {
    _opener = item;
    // The opener supplies the id only when none was set; an explicit id wins. setItemId() can
    // start the page at once, and by then _opener is already stored, so the first rebuild can use
    // it.
    if (_itemId.isEmpty())
        setItemId(item.id);
    rebuild();
}

void DetailPageViewModel::setWindowWidth(double width) {
    if (width == _width)
        return;
    _width = width;
    rebuild();
}

void DetailPageViewModel::setDevicePixelRatio(double ratio) {
    // The ratio multiplies the requested picture widths, so zero or a negative number is refused
    // and the former ratio stays.
    if (ratio <= 0 || ratio == _dpr)
        return;
    _dpr = ratio;
    Q_EMIT changed();
}

void DetailPageViewModel::setWindowHeight(double height) {
    if (height == _height)
        return;
    _height = height;
    Q_EMIT changed();
}

// Worked out at each call from the mode read in start() and the present width, so a resized window
// gets its new layout without a stored copy to keep in step.
detail_rules::LayoutChoice DetailPageViewModel::layout() const {
    return detail_rules::chooseLayout(_layoutMode, _width, tvMode());
}

bool DetailPageViewModel::tvMode() const {
    return ResponsiveUtils::isTVMode();
}

void DetailPageViewModel::setLibrariesExpanded(bool expanded) {
    if (expanded == _librariesExpanded)
        return;
    _librariesExpanded = expanded;
    Q_EMIT changed();
}

void DetailPageViewModel::onProviderState() {
    if (_lease.isHeld()) {
        const AsyncValue<domain::MediaItem>& state = _lease->state();
        // A state without a value, as during loading or after a failure, leaves _lastItem alone.
        // rebuild() can then still offer the last loaded item to shownItem().
        if (state.value)
            _lastItem = state.value;
    }
    rebuild();
}

// The one place where _shown is assigned. Code that changes one of its sources, such as _inPlace
// or _opener, has to call this afterwards, or the getters go on describing the former item.
void DetailPageViewModel::rebuild() {
    std::optional<domain::MediaItem> providerValue;
    if (_lease.isHeld())
        providerValue = _lease->state().value;
    _shown = detail_rules::shownItem(_inPlace, providerValue, _lastItem, _opener);
    // Both leases take their key from _shown, so they must follow the assignment above. Calling
    // them at each rebuild is cheap, since they return early while the key is unchanged.
    followEpisodes();
    followSimilar();

    // Corrections to the background colour and to the chosen version are not made here but in
    // afterFrame(), so the signal below first goes out with the state as it stands.
    bool scheduleFrame = false;
    if (!usePosterAsDetailBackground() && _backgroundColor.rgba() != kPageBackground)
        scheduleFrame = true;
    if (_shown) {
        if (detail_rules::firstFrameChoice(_selectedSourceId, *_shown))
            scheduleFrame = true;
        const QList<domain::MediaSource> sources = detail_rules::sourcesOf(*_shown);
        const QString language =
            _scope ? _scope->read(subtitleSettingsStoreProvider).getSubtitleLanguageSync()
                   : QStringLiteral("auto");
        // The subtitle is tied to the item and its effective version, so it is brought up to date
        // at each rebuild with an item. Without one the former choice stays untouched.
        _subtitle.update(_shown->id, detail_rules::effectiveSourceId(_selectedSourceId, sources),
                         detail_rules::chosenSource(_selectedSourceId, sources), language);
    }
    // The flag folds several rebuilds in one turn of the event loop into a single call. The timer
    // has the page as its context, so it does not fire once the page is destroyed.
    if (scheduleFrame && !_frameScheduled) {
        _frameScheduled = true;
        QTimer::singleShot(0, this, &DetailPageViewModel::afterFrame);
    }
    Q_EMIT changed();
}

void DetailPageViewModel::afterFrame() {
    // Cleared before the work, because the rebuild at the end may need to schedule another call.
    _frameScheduled = false;
    bool again = false;
    // Tested again, since the setting or the colour can have changed after the call was scheduled.
    // Once the colour is set, the following rebuild finds it equal and asks for no further call on
    // its account.
    if (!usePosterAsDetailBackground() && _backgroundColor.rgba() != kPageBackground) {
        _backgroundColor = QColor::fromRgba(kPageBackground);
        again = true;
    }
    if (_shown) {
        // Shown as chosen from now on, not stored.
        if (const std::optional<QString> first =
                detail_rules::firstFrameChoice(_selectedSourceId, *_shown)) {
            _selectedSourceId = first;
            again = true;
        }
    }
    // Without a correction nothing is announced, so the pass ends here and does not feed itself.
    if (again)
        rebuild();
}

QVariant DetailPageViewModel::shownItemVariant() const {
    return _shown ? QVariant::fromValue(*_shown) : QVariant();
}

QString DetailPageViewModel::itemType() const {
    return _shown ? domain::mediaTypeServerName(_shown->type) : QString();
}

bool DetailPageViewModel::episodeView() const {
    return _shown && detail_rules::isEpisodeView(*_shown);
}

bool DetailPageViewModel::seriesContext() const {
    return _shown && detail_rules::isSeriesContext(*_shown);
}

QString DetailPageViewModel::ownerId() const {
    return _shown ? detail_rules::ownerId(*_shown) : QString();
}

bool DetailPageViewModel::showPoster() const {
    return displaySettings(_scope).showPoster;
}

bool DetailPageViewModel::showLogoAsTitle() const {
    return displaySettings(_scope).showLogoAsTitle;
}

bool DetailPageViewModel::usePosterAsDetailBackground() const {
    return displaySettings(_scope).usePosterAsDetailBackground;
}

// The common path for the backdrop and the poster. No request or no client gives an empty address.
// The access token is taken out before the address reaches the view. The fourth argument of the
// client call is the image index, which neither picture uses.
QString DetailPageViewModel::imageUrl(const std::optional<detail_rules::ImageRequest>& request,
                                      const QString& type, std::optional<int> maxWidth) const {
    if (!request || !_api)
        return QString();
    return ImageAddress::withoutAccessToken(
        _api->getOptimizedImageUrl(request->itemId, request->tag, type, std::nullopt, maxWidth));
}

QString DetailPageViewModel::backdropUrl() const {
    if (!_shown)
        return QString();
    // The window's width in physical pixels.
    const int width = int(std::ceil(_width * _dpr));
    // The width is rounded up, so the picture is not asked for a pixel too narrow: 853.5 x 1.5 =
    // 1280.25 becomes 1281.
    return imageUrl(detail_rules::backdropRequest(*_shown), QStringLiteral("Backdrop"), width);
}

QString DetailPageViewModel::posterUrl() const {
    if (!_shown)
        return QString();
    // No maximum width is passed for the poster, unlike the backdrop, so this address does not
    // change with the window.
    return imageUrl(detail_rules::primaryRequest(*_shown), QStringLiteral("Primary"), std::nullopt);
}

// Until an item is there, the 320 here and the 480 of posterHeight() reserve a 2:3 frame.
int DetailPageViewModel::posterWidth() const {
    return _shown ? detail_rules::traitsFor(*_shown).posterWidth : 320;
}

int DetailPageViewModel::posterHeight() const {
    return _shown ? detail_rules::traitsFor(*_shown).posterHeight : 480;
}

QString DetailPageViewModel::fallbackIcon() const {
    // Before an item is known the icon is the one for the type `others`, so the view has a symbol
    // to draw from the start.
    return detail_rules::fallbackIcon(_shown ? _shown->type : domain::MediaType::others);
}

QString DetailPageViewModel::titleText() const {
    return _shown ? detail_rules::titleText(*_shown) : QString();
}

bool DetailPageViewModel::showsLogo() const {
    return _shown && detail_rules::showsLogo(*_shown, showLogoAsTitle());
}

QString DetailPageViewModel::episodeLine() const {
    return _shown ? detail_rules::episodeLine(*_shown).value_or(QString()) : QString();
}

bool DetailPageViewModel::runtimeOnlyMeta() const {
    return _shown &&
           detail_rules::traitsFor(*_shown).metaRow == detail_rules::MetaRowKind::runtimeOnly;
}

QStringList DetailPageViewModel::taglines() const {
    return _shown ? _shown->taglines.value_or(QStringList()) : QStringList();
}

QString DetailPageViewModel::overview() const {
    return _shown ? _shown->overview.value_or(QString()) : QString();
}

// With an item shown, the choice is resolved against that item's sources, so the result can differ
// from the raw _selectedSourceId. rebuild() resolves it the same way for the subtitle.
QString DetailPageViewModel::selectedMediaSourceId() const {
    if (!_shown)
        return chosenMediaSourceId();
    return detail_rules::effectiveSourceId(_selectedSourceId, detail_rules::sourcesOf(*_shown))
        .value_or(QString());
}

QVariant DetailPageViewModel::mediaSources() const {
    // The list travels inside a MediaSourceList, so a reader of the variant has to unwrap that
    // type. With no item the wrapper is still there, holding an empty list.
    return QVariant::fromValue(
        MediaSourceList{_shown ? detail_rules::sourcesOf(*_shown) : QList<domain::MediaSource>()});
}

QVariant DetailPageViewModel::selectedSource() const {
    if (!_shown)
        return QVariant();
    const std::optional<domain::MediaSource> source =
        detail_rules::chosenSource(_selectedSourceId, detail_rules::sourcesOf(*_shown));
    return source ? QVariant::fromValue(*source) : QVariant();
}

bool DetailPageViewModel::showVersionSelector() const {
    return _shown && detail_rules::versionSelectorApplies(*_shown);
}

// The version selector has precedence: where it applies, the server row stays hidden even if the
// server has a name.
bool DetailPageViewModel::showServerRow() const {
    return !showVersionSelector() && !serverName().isEmpty();
}

QString DetailPageViewModel::serverName() const {
    return _shown ? _shown->serverName.value_or(QString()) : QString();
}

// The streams come from the chosen version, so they change when another version is picked. No item
// or no source gives an empty list, which also hides the selector.
QVariant DetailPageViewModel::subtitleStreams() const {
    QList<domain::MediaStream> streams;
    if (_shown) {
        if (const std::optional<domain::MediaSource> source =
                detail_rules::chosenSource(_selectedSourceId, detail_rules::sourcesOf(*_shown)))
            streams = source->subtitleStreams;
    }
    return QVariant::fromValue(MediaStreamList{streams});
}

bool DetailPageViewModel::showSubtitleSelector() const {
    return !subtitleStreams().value<MediaStreamList>().items.isEmpty();
}

QVariantList DetailPageViewModel::chapterChips() const {
    QVariantList chips;
    if (!_shown)
        return chips;
    for (const detail_rules::ChapterChip& chip : detail_rules::chapterChips(*_shown)) {
        chips.append(QVariantMap{{QStringLiteral("name"), chip.name},
                                 {QStringLiteral("time"), chip.time},
                                 {QStringLiteral("ticks"), chip.startTicks}});
    }
    return chips;
}

bool DetailPageViewModel::hasChapters() const {
    return _shown && _shown->chapters && !_shown->chapters->isEmpty();
}

bool DetailPageViewModel::hasPeople() const {
    return _shown && _shown->people && !_shown->people->isEmpty();
}

// -1 stands for no item or no count, which keeps it apart from 0, a real count with nothing left
// to watch.
int DetailPageViewModel::unplayedCount() const {
    if (!_shown)
        return -1;
    const std::optional<int64_t> count = _shown->unplayedItemCount();
    return count ? int(*count) : -1;
}

// -1 stands for no season, so that a season numbered 0 can still be told apart.
int DetailPageViewModel::seasonNumber() const {
    return episodeView() && _shown->parentIndexNumber ? int(*_shown->parentIndexNumber) : -1;
}

QString DetailPageViewModel::shownEpisodeId() const {
    return episodeView() ? _shown->id : QString();
}

void DetailPageViewModel::followEpisodes() {
    // A series' play label looks at its episodes; nothing else needs them.
    const QString seriesId =
        _started && _shown && _shown->type == domain::MediaType::series ? _shown->id : QString();
    // Rebuilds are frequent, so an unchanged series keeps its lease instead of giving it up and
    // taking it again.
    if (_episodes.isHeld() && _episodes.key() == seriesId)
        return;
    // The connection belongs to the old lease and is cut before that lease is released. A page
    // that moves from a series to an item of another type stops here without a new one.
    disconnect(_episodesConnection);
    _episodes.release();
    if (seriesId.isEmpty() || !_scope)
        return;
    _episodes = _scope->lease(episodesProvider, seriesId);
    // The episodes do not affect which item is shown, so the signal is enough and a rebuild is not
    // needed.
    _episodesConnection =
        connect(&_episodes.get(), &NotifierBase::stateChanged, this, [this] { Q_EMIT changed(); });
}

// Empty when no series is followed as well as when its list has no value yet; an empty list means
// a value that holds no episodes.
std::optional<QList<domain::Episode>> DetailPageViewModel::seriesEpisodes() const {
    if (!_episodes.isHeld())
        return std::nullopt;
    return _episodes->state().value;
}

// Returns the id of a text, not the text itself. It can change after the item has been shown,
// because the episode list arrives later and is part of the decision.
QString DetailPageViewModel::playTextId() const {
    const bool resumes = _shown && detail_rules::playResumes(*_shown, seriesEpisodes());
    return resumes ? QStringLiteral("detailResume") : QStringLiteral("shortcutSpecialPlay");
}

bool DetailPageViewModel::isPlayBusy() const {
    return _play && _play->isBusy();
}

void DetailPageViewModel::play() {
    if (!_shown || !_play)
        return;
    // A negative index means that no subtitle is chosen and is passed on as no value, while 0 is a
    // real index and goes through.
    const int subtitle = _subtitle.index();
    // The item and the chosen version are copied into the coroutine, so a later change on the page
    // does not alter a launch under way.
    fireAndForget(playMediaWith(_play, this, *_shown, _cancel.get_token(), _selectedSourceId,
                                subtitle >= 0 ? std::optional<qint64>(subtitle) : std::nullopt),
                  log(), QStringLiteral("播放失败"));
    // The launch has already run to its first suspension, so the view can read the busy flag now.
    // announcingEnd() gives the matching signal at the end.
    Q_EMIT changed();
}

void DetailPageViewModel::chooseMediaSource(const QString& sourceId) {
    _selectedSourceId = sourceId;
    // The subtitle is decided again for that version on this rebuild.
    _subtitle.forget();
    // Without the forget() before it, this rebuild would meet the subtitle choice made for the
    // former version.
    rebuild();
    // Stored under the key that start() reads, so the version is chosen again when the same item
    // is next opened.
    if (_scope)
        _scope->read(zirvConfigProvider).setString(detail_rules::mediaSourceKey(_itemId), sourceId);
}

void DetailPageViewModel::chooseSubtitle(int index) {
    _subtitle.choose(index);
    Q_EMIT changed();
}

void DetailPageViewModel::toggleOverview() {
    _overviewExpanded = !_overviewExpanded;
    Q_EMIT changed();
}

void DetailPageViewModel::tapChapter(qint64 startTicks) {
    if (!_shown || !_play)
        return;
    // The tick position is handed on exactly as chapterChips() and chapterCards() gave it to the
    // view, with no conversion in between.
    fireAndForget(playChapterWith(_play, this, *_shown, startTicks, _cancel.get_token()), log(),
                  QStringLiteral("播放失败"));
}

void DetailPageViewModel::tapGenre(const QString& genre) {
    navigateToFilteredLibrary({genre}, {});
}

void DetailPageViewModel::tapStudio(const QString& studio) {
    navigateToFilteredLibrary({}, {studio});
}

// Opens a library filtered by genre or studio. If the known libraries identify the item's own, the
// request carries it and no resolver. Otherwise the request goes out at once with a fallback
// library and a resolver that continues the search.
void DetailPageViewModel::navigateToFilteredLibrary(const QStringList& genres,
                                                    const QStringList& studios) {
    if (!_shown || !_scope)
        return;
    const QString title = detail_rules::filteredLibraryTitle(genres, studios);
    // A library list that has not been loaded counts as empty, so the tap still works and can take
    // the fallback path.
    const QList<domain::MediaLibrary> libraries =
        _scope->read(librariesProvider).currentList().value_or(QList<domain::MediaLibrary>());
    if (const std::optional<api::MediaLibrary> match =
            detail_rules::matchLibraryByIdentity(*_shown, libraries)) {
        Q_EMIT filteredLibraryRequested(detail_library::toVariant(*match), title, genres, studios,
                                        nullptr);
        return;
    }
    // The page is the resolver's parent and deletes it at the latest when it is destroyed itself;
    // the token tells it of the page's closing.
    auto* resolver = new LibraryResolver(*_shown, libraries, _api, _cancel.get_token(), this);
    Q_EMIT filteredLibraryRequested(
        detail_library::toVariant(detail_rules::fallbackLibrary(*_shown)), title, genres, studios,
        resolver);
}

void DetailPageViewModel::invalidateFavoriteLists() {
    if (!_scope)
        return;
    // All six lists are dropped without looking at the item's type, so the callers need not know
    // which list holds it.
    for (const FavoriteItemsFamily* family :
         {&favoriteMoviesProvider, &favoriteSeriesProvider, &favoriteEpisodesProvider,
          &favoriteBoxSetsProvider, &favoriteMusicProvider, &favoritePersonsProvider})
        _scope->invalidate(*family);
}

void DetailPageViewModel::toggleFavorite() {
    if (!_scope)
        return;
    // Captures nothing and gets the page as an argument, because it runs after an await:
    // patchThen() calls it only when the page and the scope still exist.
    const auto invalidate = [](DetailPageViewModel& page) {
        if (!page._scope)
            return;
        page._scope->read(itemDetailProvider).invalidate(page._itemId);
        page.invalidateFavoriteLists();
    };
    // With no item there is no mark to reverse and no id to patch, so invalidation is all that can
    // be done.
    if (!_shown) {
        invalidate(*this);
        return;
    }
    // The menu changed the shown item's mark: the cached row takes it first.
    UserDataChange change;
    // The new mark is the opposite of the one on the shown item, so it must be worked out before a
    // reload replaces that item.
    change.favorite = !_shown->isFavorite;
    fireAndForget(patchThen(this, _scope, _shown->id, change, invalidate), log(),
                  QStringLiteral("更新缓存失败"));
}

void DetailPageViewModel::togglePlayed() {
    if (_scope)
        _scope->read(itemDetailProvider).invalidate(_itemId);
}

// Goes back from an in-place episode to the opened item. The early return pairs each popLocal()
// with a pushLocal() made in tapEpisode(); without it the route depth would drop for a level that
// was not entered.
void DetailPageViewModel::clearInPlace() {
    if (!_inPlace)
        return;
    _inPlace.reset();
    RouteDepthTracker::instance().popLocal();
    rebuild();
}

void DetailPageViewModel::itemChanged() {
    if (!_scope)
        return;
    clearInPlace();
    refreshAfterChange();
}

// The three refreshes run side by side and are not awaited. Each has its own error line, so one
// that fails does not hold up the others or the invalidations below.
void DetailPageViewModel::refreshAfterChange() {
    if (!_scope)
        return;
    ProviderScope& scope = *_scope;
    scope.read(itemDetailProvider).invalidate(_itemId);
    fireAndForget(scope.read(librariesProvider).refresh(), log(), QStringLiteral("刷新媒体库失败"));
    fireAndForget(scope.read(resumeItemsProvider).refresh(), log(),
                  QStringLiteral("刷新继续观看失败"));
    fireAndForget(scope.read(heroItemsProvider).refresh(), log(), QStringLiteral("刷新推荐失败"));
    scope.invalidate(latestItemsProvider);
    scope.invalidate(nextUpProvider);
    invalidateFavoriteLists();
}

void DetailPageViewModel::itemFavoriteChanged() {
    markChanged(true);
}

void DetailPageViewModel::itemPlayedChanged() {
    markChanged(false);
}

void DetailPageViewModel::markChanged(bool favorite) {
    if (!_scope || !_shown)
        return;
    // A reference into _shown, valid only until the next rebuild replaces it.
    const domain::MediaItem& item = *_shown;
    UserDataChange change;
    if (favorite)
        change.favorite = !item.isFavorite;
    else
        change.played = !item.isPlayed;
    // The id is copied and the change worked out before clearInPlace(), whose rebuild assigns
    // _shown anew. Read afterwards, `item` would describe the opened item and not the episode that
    // was marked.
    const QString changedId = item.id;
    clearInPlace();
    // The cached rows are patched under the episode's id first, then itemChanged() reloads the
    // opened item and the lists.
    fireAndForget(patchThen(this, _scope, changedId, change,
                            [](DetailPageViewModel& page) { page.itemChanged(); }),
                  log(), QStringLiteral("更新缓存失败"));
}

// An episode that knows its series uses the series id, so a mark made from an episode page names
// the same list as one made from the series page. Anything else falls back to the id the page was
// opened with.
QString DetailPageViewModel::episodeListKey() const {
    if (_shown && _shown->type == domain::MediaType::episode && _shown->seriesId &&
        !_shown->seriesId->isEmpty())
        return *_shown->seriesId;
    return _itemId;
}

QString DetailPageViewModel::localeName() const {
    return _scope ? _scope->read(localeProvider).interfaceLocaleCode() : QString();
}

// The QML entry: a variant that holds no episode is dropped, and the typed overload does the work.
void DetailPageViewModel::toggleEpisodePlayed(const QVariant& episode) {
    if (episode.canConvert<domain::Episode>())
        toggleEpisodePlayed(episode.value<domain::Episode>());
}

void DetailPageViewModel::toggleEpisodeFavorite(const QVariant& episode) {
    if (episode.canConvert<domain::Episode>())
        toggleEpisodeFavorite(episode.value<domain::Episode>());
}

void DetailPageViewModel::toggleEpisodePlayed(const domain::Episode& episode) {
    toggleEpisodeMark(episode, false);
}

void DetailPageViewModel::toggleEpisodeFavorite(const domain::Episode& episode) {
    toggleEpisodeMark(episode, true);
}

void DetailPageViewModel::toggleEpisodeMark(const domain::Episode& episode, bool favorite) {
    if (!_scope || !_api || episode.id.isEmpty())
        return;
    EpisodeMarkRequest request;
    request.episodeId = episode.id;
    request.favorite = favorite;
    // The target is fixed from the episode as the caller saw it, so the request carries a definite
    // state and not an instruction to flip. An unplayed episode gives true.
    request.target = !(favorite ? episode.isFavorite : episode.played);
    request.listKey = episodeListKey();
    request.localeName = localeName();
    // List key and locale were copied into the request above, so the coroutine need not ask the
    // page for them after an await.
    fireAndForget(sendEpisodeMark(this, _scope, _api, std::move(request), _cancel.get_token()),
                  log(), QStringLiteral("剧集标记失败"));
}

void DetailPageViewModel::playExternal(const QString& playerId) {
    if (!_scope || !_shown)
        return;
    ExternalPlayerListNotifier& players = _scope->read(externalPlayerSettingsProvider);
    // An id that matches no configured player ends the loop without an effect.
    for (const ExternalPlayer& player : players.state()) {
        if (player.id != playerId)
            continue;
        log().info(QStringLiteral("外部播放: ") + player.name + QStringLiteral(" - ") +
                   _shown->name + QStringLiteral(" (") + _shown->id + QStringLiteral(")"));
        fireAndForget(::launchPlayer(players, player, _shown->id,
                                     _scope->readShared(embyApiProvider), _selectedSourceId),
                      log(), QStringLiteral("外部播放器启动失败"));
        // Leaves the loop right after the launch, so the list is not walked further once the
        // notifier has been handed on.
        return;
    }
}

void DetailPageViewModel::tapExternalLink(const QString& url, const QString& name) {
    Q_EMIT externalLinkRequested(url, name);
}

void DetailPageViewModel::tapEpisode(const QString& episodeId) {
    if (!_scope || episodeId.isEmpty())
        return;
    // The former episode is left at once, so the opened item is shown while the new one loads, and
    // also if loading fails.
    clearInPlace();
    // Gives each tap a number so that the last one wins: after two quick taps, numbered 1 and 2,
    // the answer to the first finds 2 in the counter and is dropped, whichever arrives first.
    const quint64 request = ++_inPlaceRequest;
    QPointer<DetailPageViewModel> self(this);
    fireAndForget(showInPlace(self, _scope->readShared(mediaServerProvider), episodeId,
                              [self, request](domain::MediaItem item) {
                                  if (!self || request != self->_inPlaceRequest)
                                      return;
                                  self->_inPlace = std::move(item);
                                  // The depth grows when the episode is in place, not at the tap,
                                  // so a failed load leaves no level behind for clearInPlace() to
                                  // take off.
                                  RouteDepthTracker::instance().pushLocal();
                                  self->rebuild();
                                  // Comes after the rebuild, so the view scrolls with the new
                                  // episode already shown.
                                  Q_EMIT self->scrollToTopRequested();
                              }),
                  log(), QStringLiteral("获取剧集详情失败"));
}

void DetailPageViewModel::tapItem(const QVariant& item) {
    if (!item.canConvert<domain::MediaItem>())
        return;
    // The item is unpacked for its id alone; the signal passes the variant on whole.
    const domain::MediaItem tapped = item.value<domain::MediaItem>();
    Q_EMIT detailRequested(tapped.id, item);
}

void DetailPageViewModel::playItem(const QVariant& item) {
    if (!item.canConvert<domain::MediaItem>() || !_play)
        return;
    // The version and subtitle chosen on this page belong to the shown item, so another item is
    // played without either.
    fireAndForget(playMediaWith(_play, this, item.value<domain::MediaItem>(), _cancel.get_token(),
                                std::nullopt, std::nullopt),
                  log(), QStringLiteral("播放失败"));
}

void DetailPageViewModel::reportBackdropColor(const QColor& color) {
    // The colour counts only while the poster serves as the background; otherwise afterFrame()
    // keeps the fixed page colour. An equal colour is dropped to spare the view a needless update.
    if (!usePosterAsDetailBackground() || color == _backgroundColor)
        return;
    _backgroundColor = color;
    Q_EMIT changed();
}

void DetailPageViewModel::back() {
    // An in-place episode takes up one step back: the first call returns to the opened item, the
    // next asks for the page to be closed.
    if (_inPlace) {
        clearInPlace();
        return;
    }
    Q_EMIT closeRequested();
}

void DetailPageViewModel::openPerson(const QString& personId) {
    if (!personId.isEmpty())
        Q_EMIT personRequested(personId);
}

// An empty series id sends no request. The season number goes through unchecked, so the -1 of
// seasonNumber() can reach the receiver.
void DetailPageViewModel::openEpisodes(const QString& seriesId, int seasonNumber) {
    if (!seriesId.isEmpty())
        Q_EMIT episodesRequested(seriesId, seasonNumber);
}

void DetailPageViewModel::personFavoriteChanged() {
    // This provider has no real key, so std::monostate fills the place. The shown item is not
    // reloaded, since the mark belongs to the person.
    if (_scope)
        _scope->read(favoritePersonsProvider).invalidate(std::monostate{});
}

void DetailPageViewModel::followSimilar() {
    const QString id = _started && _shown ? detail_rules::ownerId(*_shown) : QString();
    // The key is the owner's id, not the shown item's, so moving between items with the same owner
    // keeps the lease and the list already loaded.
    if (_similar.isHeld() && _similar.key() == id)
        return;
    disconnect(_similarConnection);
    _similar.release();
    if (id.isEmpty() || !_scope)
        return;
    _similar = _scope->lease(similarProvider, id);
    _similarConnection =
        connect(&_similar.get(), &NotifierBase::stateChanged, this, [this] { Q_EMIT changed(); });
}

void DetailPageViewModel::similarChanged() {
    // The key comes from the lease, so the list invalidated is the one on view even if an in-place
    // episode has changed the owner.
    if (_scope && _similar.isHeld())
        _scope->read(similarProvider).invalidate(_similar.key());
}

double DetailPageViewModel::desktopScale() const {
    return ResponsiveUtils::getDesktopScaleFactor(_width);
}

// An empty map tells the view that there is no line to draw. A missing remaining time becomes an
// empty text, so the three keys are present whenever the map is not empty.
QVariantMap DetailPageViewModel::continueWatching() const {
    if (!_shown)
        return {};
    const std::optional<detail_sections::ContinueWatching> line = detail_sections::continueWatching(
        AppLocalizations(localeName()), *_shown, seriesEpisodes());
    if (!line)
        return {};
    return {{QStringLiteral("title"), line->title},
            {QStringLiteral("percentage"), line->percentage},
            {QStringLiteral("remaining"), line->remaining.value_or(QString())}};
}

QVariantList DetailPageViewModel::chapterCards() const {
    QVariantList cards;
    if (!_shown)
        return cards;
    const detail_sections::ChapterSizes sizes =
        detail_sections::chapterSizes(narrow(), desktopScale(), tvMode());
    // The picture width is derived from the same card width that chapterSizes() gives the view,
    // together with the pixel ratio, so both follow the window.
    const int width = detail_sections::pictureWidth(sizes.cardWidth, _dpr);
    for (const detail_sections::ChapterCard& card : detail_sections::chapterCards(*_shown)) {
        QString url;
        // Chapter pictures are requested with the item's own id, and the index picks the chapter.
        // Without a tag the address stays empty and the card carries just its text.
        if (card.imageTag && _api)
            url = ImageAddress::withoutAccessToken(_api->getOptimizedImageUrl(
                _shown->id, card.imageTag, QStringLiteral("Chapter"), card.index, width));
        cards.append(QVariantMap{{QStringLiteral("name"), card.name},
                                 {QStringLiteral("time"), card.time},
                                 {QStringLiteral("ticks"), card.startTicks},
                                 {QStringLiteral("imageUrl"), url}});
    }
    return cards;
}

QString DetailPageViewModel::chapterCountText() const {
    // Counts named chapters, so the number can be lower than the number of chapters in the item.
    // Without an item the text is made for 0.
    return AppLocalizations(localeName())
        .detailChapterCount(_shown ? detail_sections::namedChapterCount(*_shown) : 0);
}

QVariantMap DetailPageViewModel::chapterSizes() const {
    const detail_sections::ChapterSizes s =
        detail_sections::chapterSizes(narrow(), desktopScale(), tvMode());
    return {{QStringLiteral("cardWidth"), s.cardWidth},
            {QStringLiteral("imageHeight"), s.imageHeight},
            {QStringLiteral("rowHeight"), s.rowHeight},
            {QStringLiteral("slotWidth"), s.slotWidth},
            {QStringLiteral("placeholderIcon"), s.placeholderIcon}};
}

QVariantMap DetailPageViewModel::similarSizes() const {
    const detail_sections::SimilarSizes s = detail_sections::similarSizes(narrow(), desktopScale());
    return {{QStringLiteral("cardWidth"), s.cardWidth},
            {QStringLiteral("rowHeight"), s.rowHeight},
            {QStringLiteral("itemExtent"), s.itemExtent},
            {QStringLiteral("scrollStep"), s.scrollStep}};
}

QVariantList DetailPageViewModel::similarItems() const {
    QVariantList cards;
    // Not yet followed and not yet loaded look the same to the view: no cards. The lease's signal
    // makes it read again when the list arrives.
    if (!_similar.isHeld() || !_similar->state().value)
        return cards;
    const double cardWidth = detail_sections::similarSizes(narrow(), desktopScale()).cardWidth;
    const int width = detail_sections::pictureWidth(cardWidth, _dpr);
    for (const domain::MediaItem& item : *_similar->state().value) {
        QString url;
        if (item.imageTag && !item.imageTag->isEmpty() && _api)
            url = ImageAddress::withoutAccessToken(_api->getOptimizedImageUrl(
                item.id, item.imageTag, QStringLiteral("Primary"), std::nullopt, width));
        // Numbers that are missing go out as invalid variants, so the view can tell an absent
        // count, progress or rating from a real 0.
        const std::optional<int64_t> unplayed = item.unplayedItemCount();
        cards.append(QVariantMap{
            {QStringLiteral("itemId"), item.id},
            {QStringLiteral("title"), item.name},
            {QStringLiteral("subtitle"),
             item.productionYear ? QString::number(*item.productionYear) : QString()},
            {QStringLiteral("imageUrl"), url},
            {QStringLiteral("progress"),
             item.playedPercentage ? QVariant(*item.playedPercentage) : QVariant()},
            {QStringLiteral("unplayedCount"), unplayed ? QVariant(qint64(*unplayed)) : QVariant()},
            {QStringLiteral("communityRating"),
             item.communityRating ? QVariant(*item.communityRating) : QVariant()},
            {QStringLiteral("isPlayed"), item.isPlayed},
            {QStringLiteral("isFavorite"), item.isFavorite},
            // The card shows the tick only for a played item without a percentage.
            {QStringLiteral("showPlayedIndicator"), true},
            {QStringLiteral("itemType"), domain::mediaTypeServerName(item.type)},
            {QStringLiteral("seriesId"), item.seriesId.value_or(QString())},
            {QStringLiteral("item"), QVariant::fromValue(item)}});
    }
    return cards;
}

#include "moc_detail_page_view_model.cpp"
