/*
 * Turns the first slot of the home screen configuration into a compact row, supplies the libraries
 * and item rows behind it to QML, and starts a random item of a library. HeroSectionModel rebuilds
 * its libraries and slot whenever the home plan changes and then emits one changed(). The item
 * rows stay with their providers; the model only hands out pointers to them. Shuffle play runs as
 * a coroutine of its own, which sends failures to the log and the network error notifier.
 */
#include "compact_rows.h"

#include <algorithm>
#include <cmath>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/future_items_row.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"
#include "home_sections.h"
#include "shared/ui/app_scope.h"

// The match is exact and case-sensitive: "resume" gives a row, while "Resume", an empty slot or an
// unlisted value gives none.
CompactRow compactRowFor(const QString& slotValue) {
    if (slotValue == u"smalllibrarytiles" || slotValue == u"librarybuttons") {
        return CompactRow::libraries;
    }
    if (slotValue == u"resume") {
        return CompactRow::resume;
    }
    if (slotValue == u"resumeaudio") {
        return CompactRow::resumeAudio;
    }
    if (slotValue == u"latestmedia") {
        return CompactRow::latest;
    }
    if (slotValue == u"nextup") {
        return CompactRow::nextUp;
    }
    return CompactRow::none;
}

QString compactRowName(CompactRow row) {
    switch (row) {
        case CompactRow::none:
            return QStringLiteral("none");
        case CompactRow::libraries:
            return QStringLiteral("libraries");
        case CompactRow::resume:
            return QStringLiteral("resume");
        case CompactRow::resumeAudio:
            return QStringLiteral("resumeAudio");
        case CompactRow::latest:
            return QStringLiteral("latest");
        case CompactRow::nextUp:
            return QStringLiteral("nextUp");
    }
    // Reached only by a value outside the cases above. With no default in the switch, the compiler
    // can warn when an enumerator is added without a name.
    return QStringLiteral("none");
}

// Libraries show even when there are none, while the other rows need items. The latest row needs a
// library as well: 5 items with 0 libraries keep it hidden.
bool compactItemRowShown(CompactRow row, int itemCount, int libraryCount) {
    switch (row) {
        case CompactRow::none:
            return false;
        case CompactRow::libraries:
            return true;
        case CompactRow::latest:
            return libraryCount > 0 && itemCount > 0;
        default:
            return itemCount > 0;
    }
}

// Each card starts 120 ms after the one before, up to 85% of kLibraryCardEntryMs, so late cards
// share one delay. Index 2 gives 240 ms while that is below the limit; if the entry time were 600,
// index 5 would give 510 instead of 600. A negative index counts as 0.
int libraryCardEntryDelayMs(int index) {
    const double fraction = std::min(std::max(index, 0) * 120.0 / kLibraryCardEntryMs, 0.85);
    return int(std::lround(fraction * kLibraryCardEntryMs));
}

// The TV margin is added after scaling and does not grow with it: a scale of 1.5 gives 240, or 250
// in TV mode.
double heroBottomRowHeight(double scale, bool tvMode) {
    return 160 * scale + (tvMode ? 10 : 0);
}

ItemsFilter libraryShuffleQuery(const QString& libraryId) {
    ItemsFilter filter;
    filter.parentId = libraryId;
    filter.sortBy = QStringLiteral("Random");
    // The direct children alone can be series or folders, which do not play.
    filter.recursive = true;
    // The recursive search would also return the series and folders themselves; these types keep
    // them out.
    filter.includeItemTypes =
        QStringList{QStringLiteral("Movie"), QStringLiteral("Episode"), QStringLiteral("Video")};
    return filter;
}

QCoro::Task<> LibraryShufflePlay::run(QString libraryId) const {
    // run() works on a copy in the coroutine frame, because the object it is called on can be a
    // local of the caller, as in shufflePlay(), and is gone after the first suspension.
    const LibraryShufflePlay self = *this;
    if (!self.scope) {
        co_return;
    }
    // Fetched before the wait, so a failure can still be reported when the scope has gone by then.
    std::shared_ptr<NetworkErrorNotifier> errors = self.scope->readShared(networkErrorProvider);
    try {
        std::shared_ptr<EmbyApi> api = self.scope->readShared(embyApiProvider);
        QCoro::Task<api::ItemsResult> asking =
            api->getItems(kLibraryShuffleLimit, libraryShuffleQuery(libraryId));
        const api::ItemsResult result = co_await std::move(asking);
        // An empty library ends the run quietly, and so does a card or scope that is null by now:
        // playback should not start for a view that was left during the request.
        if (result.items.isEmpty() || !self.card || !self.scope) {
            co_return;
        }
        const api::MediaItem& first = result.items.first();
        std::shared_ptr<PlaybackLauncher> launcher =
            self.scope->readShared(playbackLauncherProvider);
        PlaybackOpenRequest request;
        request.itemId = first.id;
        request.mediaItem = EmbyItemMapper::toDomain(first);
        // An item with user data resumes at its saved position; otherwise the request keeps its
        // default start.
        if (first.userData) {
            request.startPositionTicks = first.userData->playbackPositionTicks;
        }
        QCoro::Task<> opening = launcher->open(std::move(request));
        co_await std::move(opening);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        AppLogger::player().warning(QStringLiteral("随机播放失败"), home_rows::describe(failure));
        if (errors) {
            errors->emitError(failure);
        }
    }
}

HeroSectionModel::HeroSectionModel(QObject* parent) : QObject(parent) {}

HeroSectionModel::HeroSectionModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    setUp(scope);
}

// Does nothing when the constructor was given a scope, so the home plan is not followed twice.
void HeroSectionModel::componentComplete() {
    if (!_scope) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void HeroSectionModel::setUp(ProviderScope& scope) {
    // Has to be set before rebuild(), which returns at once without a scope.
    _scope = &scope;
    followHomePlan(scope, this, [this] { rebuild(); });
    rebuild();
}

void HeroSectionModel::rebuild() {
    if (!_scope) {
        return;
    }
    const HomeSectionsPlan plan = currentHomePlan(*_scope);
    _libraries.setItems(plan.myMediaLibraries);
    // value(0) gives a default value when the configuration has no sections, where at(0) would
    // assert. changed() follows only when libraries and slot are both new, so QML does not see a
    // mix.
    _slot = _scope->read(homescreenConfigProvider).valueOrDefault().sections.value(0);
    Q_EMIT changed();
}

QString HeroSectionModel::firstLibraryId() const {
    return _libraries.items().isEmpty() ? QString() : _libraries.items().first().id;
}

QString HeroSectionModel::firstLibraryName() const {
    return _libraries.items().isEmpty() ? QString() : _libraries.items().first().name;
}

// The pointer refers to an object held by its provider, so the caller must not delete it. Rows
// without a single item list here, such as libraries and latest, give null.
FutureItemsRow* HeroSectionModel::itemRow() const {
    if (!_scope) {
        return nullptr;
    }
    switch (compactRow()) {
        case CompactRow::resume:
            return &_scope->read(resumeEpisodesRowProvider);
        case CompactRow::resumeAudio:
            return &_scope->read(resumeAudioRowProvider);
        case CompactRow::nextUp:
            return &_scope->read(nextUpRowProvider);
        default:
            return nullptr;
    }
}

QVariant HeroSectionModel::libraryAt(int index) const {
    if (index < 0 || index >= _libraries.count()) {
        return {};
    }
    return QVariant::fromValue(_libraries.items().at(index));
}

// Accepts any QObject from QML: null, another model type or a row out of range gives an invalid
// QVariant, which QML sees as undefined.
QVariant HeroSectionModel::itemOf(QObject* model, int row) const {
    auto* list = qobject_cast<MediaItemListModel*>(model);
    if (!list || row < 0 || row >= list->count()) {
        return {};
    }
    return QVariant::fromValue(list->items().at(row));
}

void HeroSectionModel::shufflePlay(const QString& libraryId, QObject* card) {
    // Without a card this model takes its place, since run() gives up when its card is null after
    // the request.
    LibraryShufflePlay play{_scope, card ? card : this};
    fireAndForget(play.run(libraryId), AppLogger::player(), QStringLiteral("随机播放失败"),
                  LogLevel::Warning);
}

// The backdrop wins when both tags are set, and no tag at all gives "". Only the backdrop is asked
// for at a width.
QString HeroSectionModel::compactPictureUrl(const QString& itemId, const QString& backdropTag,
                                            const QString& primaryTag, double pixelRatio) const {
    if (!_scope || (backdropTag.isEmpty() && primaryTag.isEmpty())) {
        return QString();
    }
    const std::shared_ptr<EmbyApi> api = _scope->readShared(embyApiProvider);
    if (!api) {
        return QString();
    }
    if (!backdropTag.isEmpty()) {
        // Rounded up so the picture is not narrower than its device pixels: a ratio of 1.25 gives
        // 175, and 1.33 gives 187 from 186.2. A ratio of 0 or below counts as 1 and gives 140.
        const int width = int(std::ceil(140 * (pixelRatio > 0 ? pixelRatio : 1.0)));
        return api->getOptimizedImageUrl(itemId, backdropTag, QStringLiteral("Backdrop"),
                                         std::nullopt, width);
    }
    return api->getOptimizedImageUrl(itemId, primaryTag, QStringLiteral("Primary"));
}

#include "moc_compact_rows.cpp"
