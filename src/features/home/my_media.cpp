/*
 * Backs the my-media page by turning the libraries provider's state and the home configuration
 * into a view name, a count and a list of tiles. update() recomputes these after each change of
 * either provider. A pull-to-refresh compares the ids held before and after the load, and a timer
 * later clears the highlight from the new ones. The free functions and the grid arithmetic hold no
 * state.
 */
#include "my_media.h"

#include <cmath>

#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "home_sections.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

QList<domain::MediaLibrary> myMediaLibraryList(const QList<domain::MediaLibrary>& libraries,
                                               const HomescreenConfigState& config) {
    const QSet<QString> out(config.myMediaExcludes.cbegin(), config.myMediaExcludes.cend());
    QList<domain::MediaLibrary> shown;
    for (const domain::MediaLibrary& library : sortLibraries(libraries, config.orderedViews)) {
        if (!out.contains(library.id)) {
            shown.append(library);
        }
    }
    return shown;
}

// An id repeated in `after` is listed once: with A held before, the list B, A, B, C gives B, C.
QStringList newLibraryIds(const QSet<QString>& before, const QList<domain::MediaLibrary>& after) {
    QStringList added;
    for (const domain::MediaLibrary& library : after) {
        if (!before.contains(library.id) && !added.contains(library.id)) {
            added << library.id;
        }
    }
    return added;
}

// n cells need n widths and n - 1 gaps, so one gap added to the available width makes this a plain
// division. With cells up to 190 and gaps of 10, a width of 390 gives 400 / 200 = 2 columns, and
// 400 gives 2.05, rounded up to 3 narrower ones. The small subtraction keeps a rounding error from
// adding a column at an exact fit.
int MyMediaGrid::columns(double availableWidth) const {
    if (availableWidth <= 0 || maxCellWidth <= 0) {
        return 1;
    }
    return std::max(
        1,
        int(std::ceil((availableWidth + columnSpacing) / (maxCellWidth + columnSpacing) - 1e-9)));
}

// columns() is at least 1, so the division is defined; a negative width gives 0.
double MyMediaGrid::cellWidth(double availableWidth) const {
    const int n = columns(availableWidth);
    return std::max(0.0, (availableWidth - (n - 1) * columnSpacing) / n);
}

// The values are positional, in the order of the struct's fields: largest cell, row gap, column
// gap, ratio, side margin. On desktop only the first three scale with the window.
MyMediaGrid myMediaGrid(double windowWidth) {
    if (ResponsiveUtils::isMobile(windowWidth)) {
        return {190, 14, 10, 1.3, 16};
    }
    const double s = ResponsiveUtils::getDesktopScaleFactor(windowWidth);
    return {245 * s, 22 * s, 16 * s, 1.38, 48};
}

MyMediaViewModel::MyMediaViewModel(QObject* parent) : QObject(parent) {}

MyMediaViewModel::MyMediaViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    setUp(scope);
}

// Timer is complete only in this source file, and deleting the unique_ptr needs that.
MyMediaViewModel::~MyMediaViewModel() = default;

void MyMediaViewModel::componentComplete() {
    if (!_scope) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void MyMediaViewModel::setUp(ProviderScope& scope) {
    _scope = &scope;
    _clearHighlight = scope.read(clockProvider).createTimer();
    _clearHighlight->setSingleShot(true);
    connect(_clearHighlight.get(), &Timer::timeout, this, [this] { setHighlighted({}); });
    followHomePlan(scope, this, [this] { update(); });
    update();
}

void MyMediaViewModel::update() {
    if (!_scope) {
        return;
    }
    LibrariesNotifier& notifier = _scope->read(librariesProvider);
    const auto& state = notifier.state();
    const HomescreenConfigState config = _scope->read(homescreenConfigProvider).valueOrDefault();
    const std::optional<QList<domain::MediaLibrary>> held = notifier.currentList();
    QString view;
    QString errorText;
    int count = 0;
    // A held list wins over an error, so a refresh that fails while a list is still held leaves
    // the grid on screen. The error view needs both an error and no list.
    if (held) {
        const QList<domain::MediaLibrary> shown = myMediaLibraryList(*held, config);
        _libraries.setItems(shown);
        count = int(shown.size());
        view = shown.isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
    } else if (state.hasError()) {
        const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
        errorText = texts.commonLoadFailedError(localizeError(texts, state.error));
        view = QStringLiteral("error");
        _libraries.setItems({});
    } else {
        view = QStringLiteral("loading");
        _libraries.setItems({});
    }
    // Covers only the three properties that changed() announces. The library model was already
    // updated above, so swapping one library for another at the same count emits nothing here.
    if (view == _view && errorText == _errorText && count == _count) {
        return;
    }
    _view = view;
    _errorText = errorText;
    _count = count;
    Q_EMIT changed();
}

QSet<QString> MyMediaViewModel::heldIds() const {
    QSet<QString> ids;
    if (_scope) {
        for (const domain::MediaLibrary& library : _scope->read(librariesProvider)
                                                       .currentList()
                                                       .value_or(QList<domain::MediaLibrary>())) {
            ids.insert(library.id);
        }
    }
    return ids;
}

void MyMediaViewModel::setHighlighted(QStringList ids) {
    if (ids == _highlighted) {
        return;
    }
    _highlighted = std::move(ids);
    Q_EMIT highlightedChanged();
}

QVariant MyMediaViewModel::libraryAt(int index) const {
    if (index < 0 || index >= _libraries.count()) {
        return {};
    }
    return QVariant::fromValue(_libraries.items().at(index));
}

void MyMediaViewModel::refresh() {
    fireAndForget(runRefresh(), AppLogger::ui(), QStringLiteral("我的媒体刷新失败"),
                  LogLevel::Warning);
}

QCoro::Task<> MyMediaViewModel::runRefresh() {
    QPointer<MyMediaViewModel> self(this);
    // A scope also means that setUp() has created the highlight timer used at the end.
    if (!_scope) {
        co_return;
    }
    // Must be read before the load replaces the list. If no list was held yet, this is empty and
    // every library loaded counts as new.
    const QSet<QString> before = heldIds();
    _refreshing = true;
    Q_EMIT refreshingChanged();
    // Clears the flag on every way out, including an exception from the load, unless the page is
    // gone. On a normal end this runs after the highlight is set.
    struct Done {
        QPointer<MyMediaViewModel> page;
        ~Done() {
            if (page) {
                page->_refreshing = false;
                Q_EMIT page->refreshingChanged();
            }
        }
    } done{self};
    QCoro::Task<> refreshing = _scope->read(librariesProvider).refresh();
    co_await std::move(refreshing);
    // The page or its scope may be destroyed during the wait, so from here on members are reached
    // only through `self`.
    if (!self || !self->_scope) {
        co_return;
    }
    const QStringList added = newLibraryIds(before, self->_scope->read(librariesProvider)
                                                        .currentList()
                                                        .value_or(QList<domain::MediaLibrary>()));
    // Leaves an earlier highlight and its running timer alone.
    if (added.isEmpty()) {
        co_return;
    }
    self->setHighlighted(added);
    self->_clearHighlight->start(kHighlight);
}

// Unlike refresh(), this neither sets the refreshing flag nor highlights anything; the outcome
// shows through update() when the provider signals a change.
void MyMediaViewModel::retry() {
    if (_scope) {
        _scope->read(librariesProvider).requestRefresh();
    }
}

QString MyMediaViewModel::backAction(bool drawerOpen) {
    return drawerOpen ? QStringLiteral("closeDrawer") : QStringLiteral("pop");
}

// In the mobile layout an available width of 390 gives 2 columns, cells 190 wide and, at the ratio
// 1.3, about 146 high.
QVariantMap MyMediaViewModel::grid(double windowWidth, double availableWidth) {
    const MyMediaGrid g = myMediaGrid(windowWidth);
    const double cell = g.cellWidth(availableWidth);
    return {{QStringLiteral("maxCellWidth"), g.maxCellWidth},
            {QStringLiteral("rowSpacing"), g.rowSpacing},
            {QStringLiteral("columnSpacing"), g.columnSpacing},
            {QStringLiteral("aspectRatio"), g.aspectRatio},
            {QStringLiteral("sideMargin"), g.sideMargin},
            {QStringLiteral("columns"), g.columns(availableWidth)},
            {QStringLiteral("cellWidth"), cell},
            {QStringLiteral("cellHeight"), g.aspectRatio > 0 ? cell / g.aspectRatio : 0}};
}

#include "moc_my_media.cpp"
