/*
 * Backs the item menu, the library menu and the mark button for QML: properties hold the facts,
 * and a press turns them into a call to item_actions. The two menu models compute their rows from
 * those facts and recompute them when a fact or a watched provider changes; activate() then takes
 * an index into the current rows. Each press builds its services anew through servicesOf() and
 * hands copies to a task that nobody waits for, so later property changes don't reach work already
 * started. Callbacks from QML pass through jsAction(), which ties them to the page that owns them.
 */
#include "shared/widgets/item_menu_models.h"

#include "core/logging/app_logger.h"
#include "core/providers/layout_mode.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/user_notifier.h"
#include "core/utils/fire_and_forget.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/toast_queue.h"

namespace {

// Null when no AppScope exists. The models accept that: they then connect to no provider, treat
// the user as no administrator and rely on setServices() for their services.
ProviderScope* appScope() {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

ItemActionServices servicesOf(ProviderScope* scope,
                              const std::function<ItemActionServices()>& custom,
                              const QString& localeName) {
    // A custom factory wins over the scope, and with neither the services stay at their defaults.
    // The locale is written last, so it replaces whatever locale the factory or the scope
    // supplied.
    ItemActionServices s;
    if (custom) {
        s = custom();
    } else if (scope) {
        s = ItemActionServices::fromScope(*scope, ToastQueue::instance());
    }
    s.localeName = localeName;
    return s;
}

// Tells whether the value really changed. The setters notify and rebuild only on true, which keeps
// a QML binding that writes the same value again from starting another round of signals.
template <typename T>
bool assign(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// The same for script values, compared as by ===. Functions are equal only when they are the same
// object, so a new closure with identical text counts as a change.
bool assignJs(QJSValue& field, const QJSValue& value) {
    if (field.strictlyEquals(value))
        return false;
    field = value;
    return true;
}

// Whether the user of the scope is an administrator: the last state of
// userProvider (false without one).
bool adminIn(ProviderScope* scope) {
    if (!scope)
        return false;
    return scope->read(userProvider).state().isAdmin;
}

}  // namespace

// Wraps a script function so that it can run long after the press. Anything not callable gives an
// empty action, which callers test or pass to run(). With an owner, the call is dropped once that
// object is destroyed; with a null owner it is made unconditionally.
item_actions::Action jsAction(const QJSValue& function, QObject* owner) {
    if (!function.isCallable())
        return {};
    QPointer<QObject> guard(owner);
    // Remembered separately, because a null guard alone can't tell an owner that has died from one
    // that was never given.
    const bool hasOwner = owner != nullptr;
    return [function, guard, hasOwner]() {
        if (hasOwner && !guard)
            return;
        QJSValue callable = function;
        const QJSValue result = callable.call();
        // A script exception comes back as an error value and isn't thrown in C++, so without this
        // check it would pass unnoticed. It is logged, and the action that made the call carries
        // on.
        if (result.isError())
            AppLogger::ui().warning(QStringLiteral("回调执行失败"), result.toString());
    };
}

std::optional<domain::MediaItem> mediaItemFromVariant(const QVariant& value) {
    // Demands the exact type and converts nothing: an undefined value or a plain script object
    // from QML gives no item, and the callers then work from the id, name and type.
    if (value.metaType() == QMetaType::fromType<domain::MediaItem>())
        return value.value<domain::MediaItem>();
    return std::nullopt;
}

// --- MediaContextMenuModel -----------------------------------------------------------------------

MediaContextMenuModel::MediaContextMenuModel(QObject* parent)
    : MediaContextMenuModel(appScope(), parent) {}

MediaContextMenuModel::MediaContextMenuModel(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {
    // The user decides the administrator rows and the settings supply the external players, so a
    // change in either must rebuild the rows.
    if (scope) {
        connect(&scope->read(userProvider), &NotifierBase::stateChanged, this,
                &MediaContextMenuModel::rebuild);
        connect(&scope->read(externalPlayerSettingsProvider),
                &ExternalPlayerListNotifier::stateChanged, this, &MediaContextMenuModel::rebuild);
    }
    // The layout mode belongs to the process and not to the scope, so it is followed even without
    // one.
    connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this,
            &MediaContextMenuModel::rebuild);
    // Fills the rows at once, so the menu has content before any property is set or signal
    // arrives.
    rebuild();
}

// The id and the name don't shape the rows, so these setters skip the rebuild; activate() reads
// the values at the moment of the press.
void MediaContextMenuModel::setItemId(const QString& v) {
    if (assign(_itemId, v))
        Q_EMIT factsChanged();
}
void MediaContextMenuModel::setItemName(const QString& v) {
    if (assign(_itemName, v))
        Q_EMIT factsChanged();
}
void MediaContextMenuModel::setItemType(const QString& v) {
    // The type, the series id and the favourite state are inputs of mediaMenuRows(), so each of
    // their setters must rebuild, or the menu would keep rows for the earlier item.
    if (assign(_itemType, v)) {
        Q_EMIT factsChanged();
        rebuild();
    }
}
void MediaContextMenuModel::setSeriesId(const QString& v) {
    if (assign(_seriesId, v)) {
        Q_EMIT factsChanged();
        rebuild();
    }
}
void MediaContextMenuModel::setIsFavorite(bool v) {
    if (assign(_isFavorite, v)) {
        Q_EMIT factsChanged();
        rebuild();
    }
}
// Stored without a comparison, so every assignment notifies, even one with the same item.
void MediaContextMenuModel::setItem(const QVariant& v) {
    _item = v;
    Q_EMIT factsChanged();
}
void MediaContextMenuModel::setContext(QObject* v) {
    if (_context != v) {
        _context = v;
        Q_EMIT factsChanged();
    }
}
// The callback doesn't take part in building the rows: a play row can exist without one, and
// activate() then returns false.
void MediaContextMenuModel::setPlayAction(const QJSValue& v) {
    if (assignJs(_play, v))
        Q_EMIT factsChanged();
}
void MediaContextMenuModel::setFavoriteChangedAction(const QJSValue& v) {
    if (assignJs(_favoriteChanged, v))
        Q_EMIT factsChanged();
}
void MediaContextMenuModel::setMetadataChangedAction(const QJSValue& v) {
    if (assignJs(_metadataChanged, v))
        Q_EMIT factsChanged();
}
void MediaContextMenuModel::setLocaleName(const QString& v) {
    if (assign(_localeName, v))
        Q_EMIT factsChanged();
}

bool MediaContextMenuModel::isAdmin() const {
    return adminIn(_scope.data());
}

// Takes effect from the next press, since the factory is called anew each time; tasks already
// running keep the services they were given.
void MediaContextMenuModel::setServices(std::function<ItemActionServices()> services) {
    _services = std::move(services);
}

ItemActionServices MediaContextMenuModel::services() const {
    return servicesOf(_scope.data(), _services, _localeName);
}

void MediaContextMenuModel::rebuild() {
    item_menu::MediaMenuFacts facts;
    facts.itemType = _itemType;
    facts.hasSeriesId = !_seriesId.isEmpty();
    facts.isFavorite = _isFavorite;
    if (_scope) {
        // Kept beside the rows because a player row carries only a position, which activate()
        // looks up in this list. Both must come from the same rebuild, or a press could start a
        // different player.
        _players = _scope->read(externalPlayerSettingsProvider).state();
        facts.players = _players;
    }
    facts.isAdmin = isAdmin();
    facts.tvMode = ProcessLayoutMode::instance().isTVMode();
    QList<item_menu::MenuRow> rows = item_menu::mediaMenuRows(facts);
    // Equal rows are not announced, so a provider change that doesn't affect this menu leaves its
    // view alone.
    if (rows != _rows) {
        _rows = std::move(rows);
        Q_EMIT rowsChanged();
    }
}

// Returns whether the press led to anything, not whether it succeeded: rows that start a task
// answer true at once, while a bad index, a play row without a callback or an unknown kind answers
// false.
bool MediaContextMenuModel::activate(int index) {
    if (index < 0 || index >= _rows.size())
        return false;
    // Copied, because a callback may change a property and so rebuild the rows while this press is
    // still being handled.
    const item_menu::MenuRow row = _rows.at(index);
    using item_menu::RowKind;
    // The callbacks run while the page of the component that opened the menu
    // is there (the component itself may be a row's delegate that a reload
    // replaces); the follow-up work reports while that page is shown.
    const PageGuard page(_context.data());
    QObject* owner = page.page();
    switch (row.kind) {
        case RowKind::play: {
            const item_actions::Action play = jsAction(_play, owner);
            if (play)
                play();
            return bool(play);
        }
        case RowKind::nextEpisode: {
            const std::optional<domain::MediaItem> item = mediaItemFromVariant(_item);
            // Used for the failure log alone; the search itself goes by the series id and the item
            // id. Without a full item the log shows "null".
            std::optional<QString> ownId;
            if (item)
                ownId = item->id;
            fireAndForget(
                item_actions::playNextEpisode(services(), page, _seriesId, _itemId, ownId),
                AppLogger::ui(), QStringLiteral("播放下一集失败"));
            return true;
        }
        case RowKind::player: {
            // The index must fit the stored list; a row with no player position, such as -1, is
            // refused here.
            if (row.playerIndex < 0 || row.playerIndex >= _players.size())
                return false;
            item_actions::playWith(services(), _players.at(row.playerIndex), _itemId);
            return true;
        }
        case RowKind::favorite:
            fireAndForget(
                item_actions::toggleFavoriteFromMenu(services(), page, _itemId, _isFavorite,
                                                     jsAction(_favoriteChanged, owner)),
                AppLogger::ui(), QStringLiteral("菜单收藏操作失败"));
            return true;
        case RowKind::refreshMetadata:
        case RowKind::editMetadata:
        case RowKind::editImages:
        case RowKind::identify: {
            // The four kinds differ only in the dialog, so they share one call. The last branch
            // needs no test, as the case labels let only identify reach it.
            const item_actions::MetadataDialog dialog =
                row.kind == RowKind::refreshMetadata ? item_actions::MetadataDialog::refresh
                : row.kind == RowKind::editMetadata  ? item_actions::MetadataDialog::edit
                : row.kind == RowKind::editImages    ? item_actions::MetadataDialog::imageEdit
                                                     : item_actions::MetadataDialog::identify;
            fireAndForget(item_actions::openMetadataDialog(
                              services(), page, dialog, _itemId, _itemName, _itemType,
                              mediaItemFromVariant(_item), jsAction(_metadataChanged, owner)),
                          AppLogger::ui(), QStringLiteral("元数据对话框失败"));
            return true;
        }
        default:
            return false;
    }
}

// --- LibraryContextMenuModel ---------------------------------------------------------------------

LibraryContextMenuModel::LibraryContextMenuModel(QObject* parent)
    : LibraryContextMenuModel(appScope(), parent) {}

LibraryContextMenuModel::LibraryContextMenuModel(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {
    // The user is the one provider these rows depend on; players and the layout mode play no part
    // in the library menu.
    if (scope) {
        connect(&scope->read(userProvider), &NotifierBase::stateChanged, this,
                &LibraryContextMenuModel::rebuild);
    }
    rebuild();
}

void LibraryContextMenuModel::setLibraryId(const QString& v) {
    if (assign(_libraryId, v))
        Q_EMIT factsChanged();
}
void LibraryContextMenuModel::setLibraryName(const QString& v) {
    if (assign(_libraryName, v))
        Q_EMIT factsChanged();
}
void LibraryContextMenuModel::setOpenAction(const QJSValue& v) {
    if (assignJs(_open, v))
        Q_EMIT factsChanged();
}
void LibraryContextMenuModel::setShuffleAction(const QJSValue& v) {
    // Whether a callable is set decides about the shuffle row, so this setter rebuilds; rebuild()
    // also sends the notification.
    if (assignJs(_shuffle, v))
        rebuild();
}
void LibraryContextMenuModel::setAnchorContext(QObject* v) {
    if (_anchor != v) {
        _anchor = v;
        Q_EMIT factsChanged();
    }
}
void LibraryContextMenuModel::setLocaleName(const QString& v) {
    if (assign(_localeName, v))
        Q_EMIT factsChanged();
}

void LibraryContextMenuModel::setServices(std::function<ItemActionServices()> services) {
    _services = std::move(services);
}

ItemActionServices LibraryContextMenuModel::services() const {
    return servicesOf(_scope.data(), _services, _localeName);
}

void LibraryContextMenuModel::rebuild() {
    QList<item_menu::MenuRow> rows =
        item_menu::libraryMenuRows(_shuffle.isCallable(), adminIn(_scope.data()));
    if (rows != _rows) {
        _rows = std::move(rows);
    }
    // Sent even when the rows are equal: replacing one shuffle function by another leaves the rows
    // as they were, and this is the only signal that tells of it.
    Q_EMIT rowsChanged();
}

// Answers as the item menu's activate() does. Opening and shuffling run the view's callback
// directly, while the other rows start a task that reports on its own.
bool LibraryContextMenuModel::activate(int index) {
    if (index < 0 || index >= _rows.size())
        return false;
    using item_menu::RowKind;
    const PageGuard page(_anchor.data());
    QObject* anchor = page.page();
    switch (_rows.at(index).kind) {
        case RowKind::open:
        case RowKind::shuffle: {
            // The action holds its own copy of the function, so the callback may replace the
            // property or the rows without disturbing this call.
            const item_actions::Action action =
                jsAction(_rows.at(index).kind == RowKind::open ? _open : _shuffle, anchor);
            if (action)
                action();
            return bool(action);
        }
        case RowKind::refreshMetadata:
            fireAndForget(item_actions::refreshLibraryMetadata(services(), page, _libraryId),
                          AppLogger::ui(), QStringLiteral("元数据对话框失败"));
            return true;
        case RowKind::editImages:
            fireAndForget(item_actions::editLibraryImages(services(), page, _libraryId),
                          AppLogger::ui(), QStringLiteral("编辑媒体库图片失败"));
            return true;
        case RowKind::scanLibrary:
            fireAndForget(item_actions::scanLibraryFiles(services(), page), AppLogger::ui(),
                          QStringLiteral("扫描媒体库失败"));
            return true;
        default:
            return false;
    }
}

// --- MediaMarkToggle -----------------------------------------------------------------------------

MediaMarkToggle::MediaMarkToggle(QObject* parent) : MediaMarkToggle(appScope(), parent) {}

MediaMarkToggle::MediaMarkToggle(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {}

void MediaMarkToggle::setKind(const QString& v) {
    if (assign(_kind, v))
        Q_EMIT changed();
}
void MediaMarkToggle::setItemId(const QString& v) {
    if (assign(_itemId, v))
        Q_EMIT changed();
}
void MediaMarkToggle::setMark(bool v) {
    if (assign(_mark, v))
        Q_EMIT changed();
}
void MediaMarkToggle::setChangedAction(const QJSValue& v) {
    if (assignJs(_changedAction, v))
        Q_EMIT changed();
}
void MediaMarkToggle::setButton(QObject* v) {
    if (_button != v) {
        _button = v;
        Q_EMIT changed();
    }
}
void MediaMarkToggle::setLocaleName(const QString& v) {
    if (assign(_localeName, v))
        Q_EMIT changed();
}
void MediaMarkToggle::setServices(std::function<ItemActionServices()> services) {
    _services = std::move(services);
}

// Sends the opposite of the stored mark but leaves the stored one alone. Two presses before the
// view sets a new mark therefore send the same target: with the mark false, both ask for true.
void MediaMarkToggle::toggle() {
    // Anything but the exact text "played", an empty kind included, means the favourite mark.
    const item_actions::Mark mark = _kind == QLatin1String("played") ? item_actions::Mark::played
                                                                     : item_actions::Mark::favorite;
    // The change action runs while the button's page is there.
    QObject* owner = _button ? PageGuard(_button.data()).page() : nullptr;
    // The action gets the button for its toast and the button's page as the callback's owner, so a
    // reload that replaces the button doesn't cancel the callback.
    fireAndForget(item_actions::toggleMark(servicesOf(_scope.data(), _services, _localeName),
                                           QPointer<QObject>(_button.data()), mark, _itemId, _mark,
                                           jsAction(_changedAction, owner)),
                  AppLogger::ui(),
                  mark == item_actions::Mark::favorite ? QStringLiteral("收藏操作失败")
                                                       : QStringLiteral("标记已看操作失败"));
}

#include "moc_item_menu_models.cpp"
