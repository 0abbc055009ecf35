/*
 * Turns the saved servers into the cards of a picker. rebuild filters them by the query, marks the
 * current one, adds picture address and counts, and hands the whole list to
 * ServerCardModel::setCards, which decides how much of the model to announce. No cards are built
 * until setUp has bound a ProviderScope, either from the constructor or from componentComplete;
 * setters called earlier store and announce their values. After that the server list, the followed
 * counts slots and the setters for current id and query all lead back to rebuild. Edits and
 * deletions go to the providers as tasks and leave the cards alone.
 */
#include "features/auth/quick_server_select_view_model.h"

#include "core/logging/app_logger.h"
#include "core/providers/layout_mode.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"
#include "core/providers/server_count_service.h"
#include "core/providers/server_edit.h"
#include "core/utils/fire_and_forget.h"
#include "shared/ui/app_scope.h"

// --- the cards -------------------------------------------------------------------

int ServerCardModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(_cards.size());
}

QVariant ServerCardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _cards.size()) {
        return {};
    }
    const Card& card = _cards.at(index.row());
    switch (role) {
        case IdRole:
            return card.config.id;
        case Qt::DisplayRole:
        case DisplayNameRole:
            return card.config.displayName();
        case UrlRole:
            return card.config.url;
        case AddressRole:
            return server_picker::addressWithoutScheme(card.config.url);
        case NameHintRole:
            // Falls back to the configured name only when serverName holds no value; a serverName
            // that is present but empty is returned as it is.
            return card.config.serverName.value_or(card.config.name);
        case IsCurrentRole:
            return card.isCurrent;
        case AvatarUrlRole:
            return card.avatarUrl;
        case CountEntriesRole: {
            QVariantList entries;
            // Each entry becomes a plain map, so a delegate can read kind, key and count by name
            // without CountEntry being a registered type.
            for (const server_picker::CountEntry& entry : card.counts) {
                entries.append(QVariantMap{{QStringLiteral("kind"), entry.kind},
                                           {QStringLiteral("key"), entry.key},
                                           {QStringLiteral("count"), entry.count}});
            }
            return entries;
        }
        default:
            return {};
    }
}

// Delegates bind to these strings, so renaming one breaks the QML that uses it. The map replaces
// the base class's, so Qt::DisplayRole has no name here and serves C++ callers of data.
QHash<int, QByteArray> ServerCardModel::roleNames() const {
    return {{IdRole, "serverId"},
            {DisplayNameRole, "displayName"},
            {UrlRole, "url"},
            {AddressRole, "address"},
            {NameHintRole, "nameHint"},
            {IsCurrentRole, "isCurrent"},
            {AvatarUrlRole, "avatarUrl"},
            {CountEntriesRole, "countEntries"}};
}

// Keeps delegates and the scroll position alive where it can. With rows a, b, c and new counts for
// b alone, one dataChanged for row 1 goes out; adding, removing or reordering a server takes the
// reset path.
void ServerCardModel::setCards(QList<Card> cards) {
    if (cards == _cards) {
        return;
    }
    bool sameRows = cards.size() == _cards.size();
    // Testing sameRows in the loop condition stops at the first differing id and also keeps
    // _cards.at(i) in range, since lists of different length never enter the loop.
    for (qsizetype i = 0; sameRows && i < cards.size(); ++i) {
        sameRows = cards.at(i).config.id == _cards.at(i).config.id;
    }
    if (sameRows) {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards.at(i) != _cards.at(i)) {
                _cards[i] = cards.at(i);
                // No roles are listed, which tells views that every role of the row may have
                // changed.
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        }
        return;
    }
    // Taken before the move, because a reset can also leave the number of rows unchanged, as after
    // a reorder; countChanged then stays silent.
    const int before = count();
    beginResetModel();
    _cards = std::move(cards);
    endResetModel();
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

// --- the dialog's state --------------------------------------------------------------

QuickServerSelectViewModel::QuickServerSelectViewModel(QObject* parent) : QObject(parent) {}

QuickServerSelectViewModel::QuickServerSelectViewModel(ProviderScope& scope, QObject* parent)
    : QObject(parent) {
    setUp(scope);
}

// Cuts the connections while the members are still alive. QObject's own destructor would do so
// only after _cards and the rest are gone, and a signal arriving in between would run rebuild on
// destroyed members.
QuickServerSelectViewModel::~QuickServerSelectViewModel() {
    for (const QMetaObject::Connection& connection : std::as_const(_subscriptions)) {
        QObject::disconnect(connection);
    }
    for (const QMetaObject::Connection& connection : std::as_const(_countSubscriptions)) {
        QObject::disconnect(connection);
    }
}

void QuickServerSelectViewModel::componentComplete() {
    // A scope given to the constructor has already been set up; a second setUp would connect
    // everything twice.
    if (_scope) {
        return;
    }
    if (AppScope* app = AppScope::instance()) {
        setUp(app->scope());
    } else {
        // The object stays usable but empty: without a scope hasServers is false and rebuild
        // returns at once.
        AppLogger::ui().error(QStringLiteral("服务器选择没有可用的 AppScope"));
    }
}

// Must run once per object, as it adds connections without looking for earlier ones. The closing
// rebuild picks up a current id or query set before the scope was known.
void QuickServerSelectViewModel::setUp(ProviderScope& scope) {
    _scope = &scope;
    ServerConfigNotifier& configs = scope.read(serverConfigsProvider);
    _subscriptions << QObject::connect(&configs, &NotifierBase::stateChanged, this,
                                       [this] {
                                           // The cards come first, so a handler of serversChanged
                                           // that looks at them finds the new list.
                                           rebuild();
                                           Q_EMIT serversChanged();
                                       })
                   << QObject::connect(&ProcessLayoutMode::instance(),
                                       &ProcessLayoutMode::modeChanged, this,
                                       &QuickServerSelectViewModel::canEditChanged);
    rebuild();
    Q_EMIT serversChanged();
}

void QuickServerSelectViewModel::setCurrentServerId(const QString& id) {
    if (id == _currentServerId) {
        return;
    }
    _currentServerId = id;
    Q_EMIT currentServerIdChanged();
    // Runs after the signal, so handlers of currentServerIdChanged still see the previous
    // isCurrent flags; those follow through the model's own dataChanged.
    rebuild();
}

void QuickServerSelectViewModel::setShowSearch(bool show) {
    if (show == _showSearch) {
        return;
    }
    _showSearch = show;
    Q_EMIT showSearchChanged();
    if (!show) {
        // Going through the setter announces the cleared query and brings the filtered cards back;
        // when the query was already empty it does nothing.
        setSearchQuery(QString());
    }
}

void QuickServerSelectViewModel::setSearchQuery(const QString& query) {
    if (query == _searchQuery) {
        return;
    }
    _searchQuery = query;
    Q_EMIT searchQueryChanged();
    rebuild();
}

bool QuickServerSelectViewModel::hasServers() const {
    // Looks at the saved list and not at the cards, so a query that matches nothing still leaves
    // this true.
    return _scope && !_scope->read(serverConfigsProvider).servers().isEmpty();
}

bool QuickServerSelectViewModel::canEdit() const {
    return !ProcessLayoutMode::instance().isTVMode();
}

// Needs a bound scope, which rebuild checks before calling. A card may first appear without
// counts; when the slot's state changes, rebuild runs again and setCards announces just that row.
std::optional<domain::ItemCounts> QuickServerSelectViewModel::countsOf(const QString& id) {
    ServerItemCountsSlot& slot = _scope->read(serverItemCountsProvider, id);
    // Every rebuild comes through here. Without this check each pass would add one more
    // connection, and a single change of the slot would run rebuild several times.
    if (!_countSubscriptions.contains(id)) {
        _countSubscriptions.insert(id, QObject::connect(&slot, &NotifierBase::stateChanged, this,
                                                        &QuickServerSelectViewModel::rebuild));
    }
    // Shown while a reload runs, too; nothing while loading the first time,
    // after a failure or for none.
    const auto& value = slot.state().value;
    // There are two layers of optional: the outer one says whether the slot holds a value, the
    // inner one whether that value has counts. Both empty cases come out as nullopt.
    return value ? *value : std::nullopt;
}

void QuickServerSelectViewModel::rebuild() {
    if (!_scope) {
        return;
    }
    ServerConfigService& service = _scope->read(serverConfigServiceProvider);
    QList<ServerCardModel::Card> cards;
    bool currentShown = false;
    for (const domain::ServerConfig& config : _scope->read(serverConfigsProvider).servers()) {
        // Servers the query leaves out are skipped before countsOf, so their counts are not read
        // or followed until they match.
        if (!server_picker::matches(config, _searchQuery)) {
            continue;
        }
        ServerCardModel::Card card;
        card.config = config;
        // The empty check keeps "no current server" from matching a config whose id is empty.
        card.isCurrent = !_currentServerId.isEmpty() && config.id == _currentServerId;
        card.avatarUrl = server_picker::avatarUrl(config, service.getAuthInfo(config.id));
        card.counts = server_picker::countEntries(countsOf(config.id));
        currentShown = currentShown || card.isCurrent;
        cards.append(std::move(card));
    }
    _cards.setCards(std::move(cards));
    // Compared with the last result and announced after setCards, so a handler can already find
    // the current card in the model. Searching the current server away turns this false.
    if (currentShown != _currentShown) {
        _currentShown = currentShown;
        Q_EMIT currentShownChanged();
    }
}

// Searches all saved servers, so one whose card is filtered out by the query is still found.
QVariantMap QuickServerSelectViewModel::server(const QString& id) const {
    if (!_scope) {
        return {};
    }
    for (const domain::ServerConfig& config : _scope->read(serverConfigsProvider).servers()) {
        if (config.id == id) {
            return serverConfigMap(config);
        }
    }
    return {};
}

QString QuickServerSelectViewModel::saveEdit(const QString& id, const QString& displayName,
                                             const QString& url) {
    if (!_scope || !isAddressValid(url)) {
        return QString();
    }
    std::optional<domain::ServerConfig> config;
    for (const domain::ServerConfig& entry : _scope->read(serverConfigsProvider).servers()) {
        if (entry.id == id) {
            config = entry;
            break;
        }
    }
    if (!config) {
        return QString();
    }
    const QString name = displayName.trimmed();
    // A name of blanks only counts as no custom name.
    const std::optional<QString> customName =
        name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    const QString address = url.trimmed();
    // Made only to work out the name to return; the saving itself starts from the stored config.
    // The name therefore comes back whether or not the save succeeds.
    const domain::ServerConfig copy =
        config->copyWith(address, std::nullopt, std::nullopt, std::nullopt, customName);
    QCoro::Task<domain::ServerConfig> editing =
        editSavedServer(*_scope, *config, address, customName);
    // The wrapper turns a task with a result into one without. The task is passed as a parameter
    // because parameters live in the coroutine's frame, while captures would die with the
    // temporary lambda before the coroutine resumes.
    fireAndForget(
        [](QCoro::Task<domain::ServerConfig> work) -> QCoro::Task<> {
            co_await std::move(work);
        }(std::move(editing)),
        AppLogger::storage(), QStringLiteral("更新服务器失败"));
    return copy.displayName();
}

void QuickServerSelectViewModel::deleteServer(const QString& id) {
    if (!_scope) {
        return;
    }
    // The card is not removed here: it goes when the notifier reports its new list and rebuild
    // runs.
    fireAndForget(_scope->read(serverConfigsProvider).deleteServer(id), AppLogger::storage(),
                  QStringLiteral("删除服务器失败"));
}

#include "moc_quick_server_select_view_model.cpp"
