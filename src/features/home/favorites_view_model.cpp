/*
 * Feeds the favourites tab from the provider scope and sends its play taps on. Becoming visible
 * and getting a scope can come in either order: setShown and setUp both try hold, which takes the
 * lists once both have happened. From then on refresh invalidates the providers while the row
 * objects stay the same. The layout values are worked out on each read from the settings and the
 * last width, and layoutChanged tells the view to read them again.
 */
#include "favorites_view_model.h"

#include "core/logging/app_logger.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"
#include "home_types.h"
#include "series_play.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

namespace {
// hold dereferences what favoriteItemsProvider answers for each name, so a name it does not know
// must not be added. A getter's string has to appear here, or row gives null.
const char* const kKinds[] = {"series", "episodes", "boxSets", "movies", "music", "persons"};
}

FavoritesViewModel::FavoritesViewModel(QObject* parent) : QObject(parent) {}

FavoritesViewModel::FavoritesViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    setUp(scope);
}

// The stop goes out first, so a series play still under way has its token stopped before the lists
// are let go.
FavoritesViewModel::~FavoritesViewModel() {
    _cancel.request_stop();
    _lists.clear();
}

// A view model built with a scope is already set up; a second setUp would connect the settings
// signal twice.
void FavoritesViewModel::componentComplete() {
    if (!_scope) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void FavoritesViewModel::setUp(ProviderScope& scope) {
    _scope = &scope;
    // The layout follows the settings; the lists do not.
    connect(&scope.read(displaySettingsProvider), &DisplaySettingsNotifier::stateChanged, this,
            &FavoritesViewModel::layoutChanged);
    // setShown(true) may have come before there was a scope and fetched nothing; that fetch is
    // made up for here.
    if (_shown) {
        hold();
    }
}

double FavoritesViewModel::topSpaceFor(bool heroOn, double width) {
    return heroOn && ResponsiveUtils::isDesktop(width) ? 100 : 12;
}

bool FavoritesViewModel::fillsBackgroundFor(bool heroOn, double width, const QString& theme) {
    static const QStringList ownBackground{QStringLiteral("appletv"),
                                           QStringLiteral("blueradiance"),
                                           QStringLiteral("superman"), QStringLiteral("wmc")};
    return heroOn && ResponsiveUtils::isDesktop(width) && !ownBackground.contains(theme);
}

bool FavoritesViewModel::heroOn() const {
    if (!_scope) {
        return false;
    }
    const auto& state = _scope->read(displaySettingsProvider).state();
    // Without a settings value the hero counts as off, so topSpace gives 12 even on a desktop
    // width.
    return state.value && state.value->enableHomeHero;
}

void FavoritesViewModel::setWidth(double width) {
    if (width == _width) {
        return;
    }
    _width = width;
    Q_EMIT layoutChanged();
}

double FavoritesViewModel::topSpace() const {
    return topSpaceFor(heroOn(), _width);
}

bool FavoritesViewModel::fillsBackground() const {
    if (!_scope) {
        return false;
    }
    const auto& state = _scope->read(displaySettingsProvider).state();
    return fillsBackgroundFor(heroOn(), _width,
                              state.value ? state.value->theme : DisplaySettingsState{}.theme);
}

void FavoritesViewModel::setShown(bool shown) {
    if (shown == _shown) {
        return;
    }
    _shown = shown;
    Q_EMIT shownChanged();
    if (!shown || !_scope) {
        return;
    }
    // The first showing fetches by taking the lists; each later one fetches again.
    if (!_held) {
        hold();
    } else {
        refresh();
    }
}

void FavoritesViewModel::hold() {
    if (_held || !_scope) {
        return;
    }
    _held = true;
    for (const char* kind : kKinds) {
        const QString name = QString::fromLatin1(kind);
        const FavoriteItemsFamily* family = favoriteItemsProvider(name);
        Held held;
        held.kind = name;
        held.lease = _scope->lease(*family, {});
        held.row = makeFutureItemsRow(*_scope, _scope->read(*family).readShared({}));
        _lists.push_back(std::move(held));
    }
    Q_EMIT rowsChanged();
}

FutureItemsRow* FavoritesViewModel::row(const char* kind) const {
    for (const Held& held : _lists) {
        if (held.kind == QLatin1String(kind)) {
            return held.row.get();
        }
    }
    return nullptr;
}

void FavoritesViewModel::refresh() {
    if (!_scope) {
        return;
    }
    // A pull before the first showing takes the lists instead of invalidating them.
    if (!_held) {
        hold();
        return;
    }
    for (const FavoriteItemsFamily* family : favoriteItemsProviders()) {
        _scope->invalidate(*family);
    }
}

void FavoritesViewModel::handlePlay(const QVariant& value) {
    const auto item = mediaItemOf(value);
    if (!item) {
        return;
    }
    if (item->type != domain::MediaType::series) {
        Q_EMIT playTap(value);
        return;
    }
    fireAndForget(playSeries(item->id), AppLogger::ui(),
                  QStringLiteral("Navigate to episode player failed"), LogLevel::Error);
}

// The id is taken by value because handlePlay's item is gone once the coroutine suspends. The
// QPointer lets a late message find the view model destroyed and drop it.
QCoro::Task<> FavoritesViewModel::playSeries(QString seriesId) {
    QPointer<FavoritesViewModel> self(this);
    SeriesPlay play{_scope, this, [self](const QString& message) {
                        if (self)
                            Q_EMIT self->errorToast(message);
                    }};
    QCoro::Task<bool> running = play.run(seriesId, _cancel.get_token());
    co_await std::move(running);
}

QVariant FavoritesViewModel::itemAt(QObject* model, int row) const {
    auto* list = qobject_cast<MediaItemListModel*>(model);
    // An object of another type casts to null and gives an invalid QVariant, as does a row outside
    // 0 to count - 1.
    if (!list || row < 0 || row >= list->count()) {
        return {};
    }
    return QVariant::fromValue(list->items().at(row));
}

#include "moc_favorites_view_model.cpp"
