/*
 * Decides what the home tab shows from the state of several providers. setUp() binds the model to
 * a scope and connects their change signals to update(), which works out the view and error text
 * anew each time. Hero failures take a separate path through checkHeroFailure(), which sends
 * toasts. The last failure handled is remembered on both paths, so repeated signals do not report
 * it twice. Refreshing and series play are coroutines that check through QPointer whether the
 * model and scope still exist after waiting.
 */
#include "home_content_view_model.h"

#include "core/api/api_exception.h"
#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "home_refresh.h"
#include "home_types.h"
#include "series_play.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

namespace {

// An exception_ptr can only be examined by rethrowing it. The match is copied into `holder` and
// the returned pointer points there, so it is valid only as long as the caller's `holder`. No
// error, another status code or another exception type all give null.
const ApiException* maintenanceFailure(const std::exception_ptr& error,
                                       std::optional<ApiException>& holder) {
    if (!error) {
        return nullptr;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        if (e.statusCode() == 503) {
            holder = e;
            return &*holder;
        }
    } catch (...) {
    }
    return nullptr;
}

}  // namespace

HomeContentViewModel::HomeContentViewModel(QObject* parent) : QObject(parent) {}

HomeContentViewModel::HomeContentViewModel(ProviderScope& scope, QObject* parent)
    : QObject(parent) {
    setUp(scope);
}

HomeContentViewModel::~HomeContentViewModel() {
    // An episode request in flight ends with a cancellation; nothing opens.
    _cancel.request_stop();
}

// A scope given to the constructor wins. Otherwise the app's scope is taken once QML has set the
// properties; if there is no AppScope the model stays unbound, which is why the other methods
// check _scope.
void HomeContentViewModel::componentComplete() {
    if (!_scope) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void HomeContentViewModel::setUp(ProviderScope& scope) {
    _scope = &scope;
    _refresh = std::make_unique<HomeRefreshSchedule>(scope);
    // Read so that they start loading with the tab.
    scope.read(resumeItemsProvider);
    scope.read(homescreenConfigProvider);
    scope.read(resumeMoviesProvider);
    scope.read(resumeEpisodesProvider);
    scope.read(resumeAudioProvider);
    scope.read(nextUpProvider);
    auto& libraries = scope.read(librariesProvider);
    auto& hero = scope.read(heroItemsProvider);
    connect(&libraries, &LibrariesNotifier::stateChanged, this, &HomeContentViewModel::update);
    connect(&hero, &HeroItemsNotifier::stateChanged, this, &HomeContentViewModel::update);
    connect(&hero, &HeroItemsNotifier::stateChanged, this, &HomeContentViewModel::checkHeroFailure);
    connect(&scope.read(maintenanceModeProvider), &MaintenanceModeNotifier::stateChanged, this,
            &HomeContentViewModel::update);
    connect(&scope.read(displaySettingsProvider), &DisplaySettingsNotifier::stateChanged, this,
            &HomeContentViewModel::update);
    // A provider that settled before the connections were made sends no signal for it, so both
    // checks run once by hand.
    update();
    checkHeroFailure();
}

// Until the display settings have a value the hero counts as switched off.
bool HomeContentViewModel::heroEnabled() const {
    if (!_scope) {
        return false;
    }
    const auto& state = _scope->read(displaySettingsProvider).state();
    return state.value && state.value->enableHomeHero;
}

double HomeContentViewModel::maintenanceTopSpaceFor(bool heroOn, double width) {
    return heroOn && ResponsiveUtils::isDesktop(width) ? 88 : 0;
}

void HomeContentViewModel::setWidth(double width) {
    if (width == _width) {
        return;
    }
    _width = width;
    // maintenanceTopSpace is computed from the width on each read, so it shares this signal.
    Q_EMIT layoutChanged();
}

// Worked out on each read rather than stored. A change of the maintenance state reaches QML
// through the viewChanged that update() sends.
QString HomeContentViewModel::maintenanceMessage() const {
    if (!_scope) {
        return QString();
    }
    const MaintenanceModeState& state = _scope->read(maintenanceModeProvider).state();
    if (state.message && !state.message->isEmpty()) {
        return *state.message;
    }
    return AppLocalizations(_scope->read(localeProvider).interfaceLocaleCode())
        .serverMaintenanceDefault();
}

// The order of the branches is their priority. Loading and failed libraries come before
// maintenance mode, so a failure shows "error" even while maintenance is active. Maintenance and
// the hero are only weighed once the libraries have a value.
void HomeContentViewModel::update() {
    if (!_scope) {
        return;
    }
    const auto& libraries = _scope->read(librariesProvider).state();
    MaintenanceModeNotifier& maintenance = _scope->read(maintenanceModeProvider);
    QString view;
    bool errorIsMaintenance = false;
    QString errorMessage;
    if (libraries.isLoading()) {
        view = QStringLiteral("shimmer");
        // Forgetting the error when a load starts lets the next failure be logged and reported
        // again, even if it is the same kind.
        _shownError = nullptr;
    } else if (libraries.hasError()) {
        view = QStringLiteral("error");
        std::optional<ApiException> holder;
        const ApiException* busy = maintenanceFailure(libraries.error, holder);
        errorIsMaintenance = busy != nullptr;
        const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
        if (busy) {
            errorMessage = busy->serverMessage() && !busy->serverMessage()->isEmpty()
                               ? *busy->serverMessage()
                               : texts.serverMaintenanceDefault();
        } else {
            errorMessage =
                texts.commonError() + QStringLiteral(": ") + localizeError(texts, libraries.error);
        }
        // Exception pointers are equal only when they refer to the same exception object. Hero,
        // settings and maintenance changes also run update() while the libraries' error stands,
        // and this test keeps them from logging it again.
        if (_shownError != libraries.error) {
            // Stored before report() below: a maintenance change signalled during that call runs
            // update() again, and the nested run must find this error already noted.
            _shownError = libraries.error;
            AppLogger::ui().error(QStringLiteral("librariesProvider 错误: ") +
                                  home_rows::describe(libraries.error));
            // A maintenance state that is already active is kept and not reported over.
            if (busy && !maintenance.state().active) {
                maintenance.report(busy->serverMessage());
            }
        }
    } else if (!libraries.value) {
        _shownError = nullptr;
        AppLogger::ui().warning(QStringLiteral("librariesProvider 返回 null，回退 PageShimmer"));
        view = QStringLiteral("shimmer");
    } else {
        _shownError = nullptr;
        const auto& hero = _scope->read(heroItemsProvider).state();
        const bool heroItems = hero.value && !hero.value->isEmpty();
        // The hero's first list still on its way: the placeholder stays, so
        // the standard rows are not built only to give way to the showcase.
        const bool heroComing = heroEnabled() && !hero.value && hero.isLoading();
        // With the hero on, a first list still loading gives "shimmer", a filled list "hero" and
        // an empty list "standard". A hero that failed without a value and is no longer loading
        // also gives "standard", so the rows stay usable.
        if (maintenance.state().active) {
            view = QStringLiteral("maintenance");
        } else if (heroComing) {
            view = QStringLiteral("shimmer");
        } else if (heroEnabled() && heroItems) {
            view = QStringLiteral("hero");
        } else {
            view = QStringLiteral("standard");
        }
    }
    _view = view;
    _errorIsMaintenance = errorIsMaintenance;
    _errorMessage = errorMessage;
    // Both signals go out without comparing old and new values, because heroEnabled,
    // maintenanceMessage and maintenanceTopSpace are read from the providers and may have changed
    // while `view` stayed the same.
    Q_EMIT viewChanged();
    Q_EMIT layoutChanged();
}

// Runs on each hero change, not only on failures. The stored exception_ptr keeps the old exception
// object alive, so a later failure is a different object and gets its own toast.
void HomeContentViewModel::checkHeroFailure() {
    if (!_scope) {
        return;
    }
    const auto& hero = _scope->read(heroItemsProvider).state();
    if (!hero.hasError()) {
        return;
    }
    // One toast per failure: a rebuild of the tab shows the same failure again.
    if (hero.error == _toldHeroError) {
        return;
    }
    // Noted before the kind is tested, so a refused token is also dealt with only once.
    _toldHeroError = hero.error;
    // A refused token is the session check's to tell: it ends the session
    // with a toast of its own.
    if (NetworkErrorNotifier::kindOf(hero.error) == u"invalidCredentials") {
        return;
    }
    const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
    Q_EMIT errorToast(texts.commonError() + QStringLiteral(": ") +
                      localizeError(texts, hero.error));
}

void HomeContentViewModel::retry() {
    if (!_scope) {
        return;
    }
    // Maintenance is left before the reload because update() reports a 503 only while maintenance
    // is inactive; a server that is still down can then be reported again. Until the reload
    // starts, _shownError keeps the old error from being reported a second time.
    if (_view == u"error" && _errorIsMaintenance) {
        leaveMaintenanceMode(*_scope);
    }
    _scope->invalidate(librariesProvider);
}

void HomeContentViewModel::refresh() {
    // handleHomeRefresh() rethrows its failure, which is how it reaches this call and the warning
    // text given here.
    fireAndForget(handleHomeRefresh(), AppLogger::ui(), QStringLiteral("首页刷新失败"),
                  LogLevel::Warning);
}

// Refreshes continue watching first and the hero after it, so a failure of the first skips the
// second. The latest rows and next up are invalidated either way. The model or the scope may be
// destroyed during a wait, so each is tested through its QPointer before use.
QCoro::Task<> HomeContentViewModel::handleHomeRefresh() {
    QPointer<HomeContentViewModel> self(this);
    QPointer<ProviderScope> scope = _scope;
    if (!scope) {
        co_return;
    }
    _refreshing = true;
    Q_EMIT refreshingChanged();
    if (scope->read(maintenanceModeProvider).state().active) {
        leaveMaintenanceMode(*scope);
    }
    // The failure is held back so that the steps after the try block run on both paths; otherwise
    // `refreshing` would stay true after an error. It is rethrown at the end.
    std::exception_ptr failure;
    try {
        QCoro::Task<> resume = scope->read(resumeItemsProvider).refresh();
        co_await std::move(resume);
        if (scope) {
            QCoro::Task<> hero = scope->read(heroItemsProvider).refresh();
            co_await std::move(hero);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (scope) {
        scope->invalidate(latestItemsProvider);
        scope->invalidate(nextUpProvider);
    }
    if (self) {
        // Touching members is allowed only under the `self` test, since `this` may be gone by now.
        _refreshing = false;
        Q_EMIT refreshingChanged();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// A value that holds no item is dropped without a log line or signal. Otherwise the same QVariant
// goes out unchanged, so the receiver opens it in its own way.
void HomeContentViewModel::handleMediaTap(const QVariant& value) {
    const auto item = mediaItemOf(value);
    if (!item) {
        return;
    }
    AppLogger::ui().info(QStringLiteral("首页: 进入详情 ") + item->name + QStringLiteral(" (") +
                         item->id + QStringLiteral(")"));
    Q_EMIT mediaTap(value);
}

void HomeContentViewModel::handleLibraryTap(const QVariant& value) {
    const auto library = mediaLibraryOf(value);
    if (!library) {
        return;
    }
    AppLogger::ui().info(QStringLiteral("首页: 进入媒体库 ") + library->name);
    Q_EMIT libraryTap(value);
}

void HomeContentViewModel::handlePlayTap(const QVariant& value) {
    const auto item = mediaItemOf(value);
    if (!item) {
        return;
    }
    AppLogger::ui().info(QStringLiteral("首页: 直接播放 ") + item->name + QStringLiteral(" (") +
                         item->id + QStringLiteral(")"));
    // Playing a series means finding an episode first, so only that type goes on to playSeries();
    // any other leaves through playTap at once.
    if (item->type != domain::MediaType::series) {
        Q_EMIT playTap(value);
        return;
    }
    fireAndForget(playSeries(item->id), AppLogger::ui(),
                  QStringLiteral("Navigate to episode player failed"), LogLevel::Error);
}

// The id is taken by value because the coroutine runs on after handlePlayTap() has returned and
// its `item` is gone; a reference would dangle after the first suspension.
QCoro::Task<> HomeContentViewModel::playSeries(QString seriesId) {
    QPointer<HomeContentViewModel> self(this);
    // The callback holds a QPointer instead of `this`, so a message arriving after the tab is
    // destroyed is dropped.
    SeriesPlay play{_scope, this, [self](const QString& message) {
                        if (self)
                            Q_EMIT self->errorToast(message);
                    }};
    // The token belongs to _cancel, on which the destructor requests a stop, tying the run to this
    // model's life.
    QCoro::Task<bool> running = play.run(seriesId, _cancel.get_token());
    const bool opened = co_await std::move(running);
    // From here on only `self` is used. If nothing opened there is no playback to account for, and
    // neither the invalidation nor the scheduled refresh takes place.
    if (opened && self && self->_scope) {
        HomeRefreshSchedule::invalidateAfterPlayback(*self->_scope);
        self->_refresh->schedule();
    }
}

// Accepts item lists only: a library model, a null model or a row out of range gives an invalid
// QVariant.
QVariant HomeContentViewModel::itemAt(QObject* model, int row) const {
    auto* list = qobject_cast<MediaItemListModel*>(model);
    if (!list || row < 0 || row >= list->count()) {
        return {};
    }
    return QVariant::fromValue(list->items().at(row));
}

#include "moc_home_content_view_model.cpp"
