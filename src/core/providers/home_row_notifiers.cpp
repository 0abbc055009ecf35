/*
 * Fills the home rows cache first: a build shows the stored list, then asks the server, and stores
 * and shows an answer that differs. rebuild() starts runBuild(), which ends in fetchAndSet();
 * refresh() goes to fetchAndSet() directly and gives way to a running build. Each load takes a
 * number from a shared counter, and after a suspension only the newest load may publish. The row
 * also tracks the owner of the shown list, so one user's list does not stay for another. The
 * concrete rows supply key, request, comparison and storage, and mirror the state into a list
 * model.
 */
#include "core/providers/home_row_notifiers.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/cancellation.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

QString ms(qint64 elapsed) {
    return QString::number(elapsed) + QStringLiteral("ms");
}

// A tag that is present but empty counts as no tag.
bool hasText(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

// An item without a backdrop of its own passes on the strength of its series' one.
bool hasBackdropImage(const domain::MediaItem& item) {
    return hasText(item.backdropImageTag) || hasText(item.seriesBackdropImageTag);
}

// Joins the libraries' own JSON texts into one array: two texts a and b give "[a,b]", an empty
// list gives "[]".
QString librariesJsonText(const QList<domain::MediaLibrary>& libraries) {
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        if (i > 0) {
            text += u',';
        }
        text += libraries.at(i).toJsonText();
    }
    text += u']';
    return text;
}

}  // namespace

// --- the shape every such row shares -----------------------------------------------------

template <typename T>
CacheFirstRow<T>::CacheFirstRow(Services services, QObject* parent)
    : Notifier<AsyncValue<QList<T>>>(parent), _s(std::move(services)) {}

// Counts a list only in the data state. One kept through loading or after an error is not
// returned, so it neither blocks an empty answer nor hides a failure.
template <typename T>
std::optional<QList<T>> CacheFirstRow<T>::currentList() const {
    const AsyncValue<List>& s = this->state();
    if (s.hasData() && s.value) {
        return *s.value;
    }
    return std::nullopt;
}

template <typename T>
std::optional<RowOwner> CacheFirstRow<T>::currentOwner() const {
    // Asked anew at each call, so a change of server or user shows up at once.
    return rowOwner(*_s.server(), *_s.database()->sourceContext());
}

template <typename T>
bool CacheFirstRow<T>::holdsCurrentOwner() const {
    // True as well while no list is shown for anyone. After a sign-out the owner is none, which
    // differs from the recorded one.
    return !_shownFor || *_shownFor == currentOwner();
}

// Starts a new build when the shown list or the last load belongs to another owner. With the same
// user on the same server it does nothing, so it may be called freely.
template <typename T>
void CacheFirstRow<T>::followSession() {
    const std::optional<RowOwner> owner = currentOwner();
    const bool otherShown = _shownFor && *_shownFor != owner;
    // Covers a load still on its way for the former owner, when nothing may be shown yet.
    const bool otherLoading = _loadFor && *_loadFor != owner;
    if (otherShown || otherLoading) {
        rebuild();
    }
}

template <typename T>
void CacheFirstRow<T>::publish(const List& list, const RowOwner& owner) {
    // The owner is recorded before the state is set, so whoever reacts to the new state already
    // finds the matching owner.
    _shownFor = owner;
    this->setState(AsyncValue<List>{AsyncStatus::data, list, nullptr});
}

// Takes another owner's list off the row. A build falls back to loading without a value. A refresh
// shows an empty list as data instead, so that fetchAndSet() has a current list and a failed
// request does not throw.
template <typename T>
void CacheFirstRow<T>::forgetOtherOwner(const RowOwner& owner, bool building) {
    if (!_shownFor || *_shownFor == owner) {
        return;
    }
    // Another user's (or server's) list: gone before this owner's load.
    if (building) {
        _shownFor.reset();
        this->setState(AsyncValue<List>{AsyncStatus::loading, std::nullopt, nullptr});
    } else {
        publish(List(), owner);
    }
}

template <typename T>
void CacheFirstRow<T>::logStart(const QString&) const {}

template <typename T>
void CacheFirstRow<T>::rebuild() {
    // Taking a new number makes each earlier load stale at once; those stop at their next check.
    const quint64 load = ++_load;
    // Stays set until this build has its server answer, and refresh() returns early meanwhile.
    _buildInFlight = true;
    // Another owner's list is not carried into the load, not even while it runs.
    std::optional<List> kept = this->state().value;
    // A list of the same owner stays visible during the load; one of another owner, or one left
    // after a sign-out, is dropped.
    if (_shownFor && *_shownFor != currentOwner()) {
        kept.reset();
        _shownFor.reset();
    }
    this->setState(AsyncValue<List>{AsyncStatus::loading, std::move(kept), nullptr});
    // A QCoro task runs at once up to its first real suspension, so the counter, the flag and the
    // loading state must be set before this call.
    fireAndForget(runBuild(load), log(), rowName() + QStringLiteral(": build 失败"),
                  LogLevel::Warning);
}

template <typename T>
QCoro::Task<> CacheFirstRow<T>::runBuild(quint64 load) {
    // The row may be destroyed while the build waits, so `self` is tested after each suspension
    // before a member is touched. Server and database are held by the frame itself.
    QPointer<CacheFirstRow> self(this);
    const std::shared_ptr<MediaServer> server = _s.server();
    const std::shared_ptr<AppDatabase> database = _s.database();
    // The owner is fixed for the whole load. A change of user in between cannot file this answer
    // under the new user's key.
    const std::optional<RowOwner> owner = rowOwner(*server, *database->sourceContext());
    _loadFor = owner;
    // Nobody is signed in: the row shows an empty list as data, and neither the cache nor the
    // server is asked. The build ends here, so the flag is cleared as well.
    if (!owner) {
        _buildInFlight = false;
        _shownFor.reset();
        this->setState(AsyncValue<List>{AsyncStatus::data, List(), nullptr});
        co_return;
    }
    // Repeats the check against the very owner this load works for; it does nothing when rebuild()
    // has already dropped the list.
    forgetOtherOwner(*owner, true);
    const RowKey key = rowKey(baseKey(*owner), *owner);

    std::optional<DecodedApiCache<T>> stored;
    try {
        QCoro::Task<std::optional<DecodedApiCache<T>>> reading = readEntry(database, key.cacheKey);
        stored = co_await std::move(reading);
    } catch (const std::exception& error) {
        if (self) {
            log().warning(rowName() + QStringLiteral("缓存读取失败"), error);
        }
        // A failed read counts as a missing entry, and the build goes on to the server.
        stored.reset();
    }
    if (!self || !isCurrent(load)) {
        co_return;  // a newer load took over; it owns the in-flight flag
    }
    // A stored list is shown before the server is asked. From then on it is the current list,
    // against which the answer is compared and which survives a failed request.
    if (std::optional<List> shown = takeStored(*owner, std::move(stored))) {
        publish(*shown, *owner);
    }

    std::optional<List> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<List>> fetching =
            fetchAndSet(load, server, database, *owner, key, QStringLiteral("build"));
        result = co_await std::move(fetching);
    } catch (...) {
        // The error is carried out of the handler so that the row's existence and the load number
        // are checked before it is used.
        failure = std::current_exception();
    }
    if (!self || !isCurrent(load)) {
        co_return;
    }
    // Reached by the newest load alone. An overtaken build leaves the flag to the one that
    // replaced it.
    _buildInFlight = false;
    if (!failure) {
        // No result at this point means the request was cancelled, and the state stays as it is.
        if (result) {
            publish(*result, *owner);
        }
    } else if (!isCancellation(failure)) {
        // fetchAndSet() throws only when there is no current list. A value kept from before the
        // load stays beside the error, so a view can go on showing it.
        this->setState(AsyncValue<List>{AsyncStatus::error, this->state().value, failure});
    }
}

template <typename T>
QCoro::Task<> CacheFirstRow<T>::refresh() {
    // The running build is already asking the server. Going on would take a new load number and
    // make that build drop its answer.
    if (_buildInFlight) {
        log().info(rowName() + QStringLiteral(": build API 尚未完成，跳过本次 refresh"));
        co_return;
    }
    const std::shared_ptr<MediaServer> server = _s.server();
    const std::shared_ptr<AppDatabase> database = _s.database();
    const std::optional<RowOwner> owner = rowOwner(*server, *database->sourceContext());
    if (!owner) {
        co_return;
    }
    forgetOtherOwner(*owner, false);
    // The number is taken after the early returns, so a skipped refresh does not make another load
    // stale. The state is not set to loading: the shown list stays until a different one arrives.
    const quint64 load = ++_load;
    _loadFor = owner;
    const RowKey key = rowKey(baseKey(*owner), *owner);
    QCoro::Task<std::optional<List>> fetching =
        fetchAndSet(load, server, database, *owner, key, QStringLiteral("refresh"));
    // The result can be ignored because fetchAndSet() publishes a changed list itself. An error
    // without a current list passes on to the caller.
    co_await std::move(fetching);
}

// The part that build and refresh share. It returns the list the row should show, or none when the
// load was cancelled or overtaken, and throws only when there is no current list to keep. The
// arguments are taken by value, so the frame still owns them after a suspension.
template <typename T>
QCoro::Task<std::optional<QList<T>>> CacheFirstRow<T>::fetchAndSet(
    quint64 load, std::shared_ptr<MediaServer> server, std::shared_ptr<AppDatabase> database,
    RowOwner owner, RowKey key, QString path) {
    QPointer<CacheFirstRow> self(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    logStart(path);
    const QString rowTag = tag();
    try {
        QCoro::Task<List> asking = fetch(server);
        List next = co_await std::move(asking);
        if (!self || !isCurrent(load)) {
            co_return std::nullopt;  // superseded: nothing written, nothing published
        }
        // Read after the answer has arrived, so the comparison is with what the row shows now,
        // including a list just taken from the cache.
        const std::optional<List> current = currentList();
        // An empty answer does not wipe a filled row: with 12 items shown and 0 returned, the 12
        // stay in the state and in the cache. A row that is empty or has no current list takes the
        // empty answer.
        if (next.isEmpty() && current && !current->isEmpty()) {
            log().warning(
                rowTag +
                QStringLiteral(" 不变量触发: API 返回空但当前 state 非空, 保留 state 和缓存 "
                               "elapsed=") +
                ms(stopwatch.elapsed()) + QStringLiteral(" current=") +
                QString::number(current->size()));
            co_return *current;
        }
        // Neither the entry nor the state is touched here. The held list is returned, not the new
        // one, so fields the row's comparison leaves out keep their held values.
        if (current && unchanged(*current, next)) {
            co_return *current;
        }
        // Stored before it is shown. An error that store() lets through lands in the handler below
        // and is treated like a failed request.
        QCoro::Task<> storing = store(database, key, owner, next);
        co_await std::move(storing);
        // Storing may suspend too. A load overtaken here has written its list under its own
        // owner's key, but does not publish it.
        if (!self || !isCurrent(load)) {
            co_return std::nullopt;
        }
        publish(next, owner);
        log().debug(rowTag + QStringLiteral(" _fetchAndSet 完成 elapsed=") +
                    ms(stopwatch.elapsed()) + QStringLiteral(" count=") +
                    QString::number(next.size()));
        co_return next;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !isCurrent(load) || isCancellation(error)) {
            // A cancelled or superseded load reports nothing.
            co_return std::nullopt;
        }
        const std::optional<List> current = currentList();
        // With no list to fall back on the error goes to the caller: a build turns it into the
        // error state, and a refresh leaves it to whoever awaits it.
        if (!current) {
            logFailureWithoutData(stopwatch.elapsed(), error);
            throw;
        }
        log().warning(
            rowTag + QStringLiteral(" API 失败保留 state elapsed=") + ms(stopwatch.elapsed()),
            home_rows::describe(error));
        // The row goes on showing its list, so the failure is announced on the shared channel
        // instead of in the row's state.
        _s.errors->emitError(error);
        co_return *current;
    }
}

// The template's bodies live in this source file, so each item type used elsewhere is instantiated
// here. A row over another type needs a line of its own.
template class CacheFirstRow<domain::MediaLibrary>;
template class CacheFirstRow<domain::MediaItem>;

// --- libraries ---------------------------------------------------------------------------------

LibrariesNotifier::LibrariesNotifier(Services services, QObject* parent)
    : CacheFirstRow(std::move(services), parent) {
    // The model follows the value and not the status: a list kept while loading or after an error
    // stays visible, and a state without a value empties the model.
    connect(this, &NotifierBase::stateChanged, this,
            [this] { _model.setItems(state().value.value_or(List())); });
    // Called here and not in the base constructor, because the build uses virtual functions that
    // this class supplies. The connection above comes first, so the model sees the first states.
    rebuild();
}

void LibrariesNotifier::requestRefresh() {
    // Returns without waiting for the answer; an error that leaves refresh() is logged as a
    // warning.
    fireAndForget(refresh(), log(), QStringLiteral("libraries refresh 失败"), LogLevel::Warning);
}

QString LibrariesNotifier::baseKey(const RowOwner& owner) const {
    // With the owner's part added, the key reads "user_views_server-a#user-1".
    return QStringLiteral("user_views_") + owner.serverId;
}

QCoro::Task<QList<domain::MediaLibrary>> LibrariesNotifier::fetch(
    std::shared_ptr<MediaServer> server) {
    QCoro::Task<List> asking = server->getLibraries();
    co_return co_await std::move(asking);
}

// Compares id, name and collection type at each position, so two libraries that swap places count
// as a change. A different image tag or item count alone does not. The first difference found is
// logged.
bool LibrariesNotifier::librariesUnchanged(const List& current, const List& next) {
    if (current.size() != next.size()) {
        log().debug(QStringLiteral("[home][libraries] 数量变化: ") +
                    QString::number(current.size()) + QStringLiteral(" -> ") +
                    QString::number(next.size()));
        return false;
    }
    for (qsizetype i = 0; i < current.size(); ++i) {
        const domain::MediaLibrary& a = current.at(i);
        const domain::MediaLibrary& b = next.at(i);
        const QString at = QString::number(i) + QStringLiteral(": ");
        if (a.id != b.id) {
            log().debug(QStringLiteral("[home][libraries] id 变化 at ") + at + a.id +
                        QStringLiteral(" -> ") + b.id);
            return false;
        }
        if (a.name != b.name) {
            log().debug(QStringLiteral("[home][libraries] name 变化 at ") + at + a.name +
                        QStringLiteral(" -> ") + b.name);
            return false;
        }
        if (a.collectionType != b.collectionType) {
            log().debug(QStringLiteral("[home][libraries] collectionType 变化 at ") + at +
                        a.collectionType + QStringLiteral(" -> ") + b.collectionType);
            return false;
        }
    }
    return true;
}

bool LibrariesNotifier::unchanged(const List& current, const List& next) const {
    if (librariesUnchanged(current, next)) {
        log().debug(QStringLiteral("[home][libraries] 数据未变化，跳过 UI 重建"));
        return true;
    }
    return false;
}

QCoro::Task<std::optional<DecodedApiCache<domain::MediaLibrary>>> LibrariesNotifier::readEntry(
    std::shared_ptr<AppDatabase> database, QString key) {
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaLibrary>>> reading =
        database->getApiCacheLibraries(key);
    co_return co_await std::move(reading);
}

std::optional<QList<domain::MediaLibrary>> LibrariesNotifier::takeStored(
    const RowOwner& owner, std::optional<DecodedApiCache<domain::MediaLibrary>> stored) {
    // _loadFromCache: a missing or unreadable entry is an empty list, which is a miss.
    List libraries;
    // An entry can exist without values when it could not be decoded; its error then says why.
    if (stored && stored->values) {
        libraries = *stored->values;
    } else if (stored) {
        log().warning(QStringLiteral("libraries完整缓存读取失败: ") +
                      home_rows::describe(stored->error));
    }
    // A stored empty list is a miss here, so the row keeps loading until the server answers. The
    // two item rows below show such a list.
    if (libraries.isEmpty()) {
        log().warning(QStringLiteral("libraries缓存未命中: serverId=") + owner.serverId);
        return std::nullopt;
    }
    log().info(QStringLiteral("libraries缓存命中: serverId=") + owner.serverId +
               QStringLiteral(", count=") + QString::number(libraries.size()));
    return libraries;
}

QCoro::Task<> LibrariesNotifier::store(std::shared_ptr<AppDatabase> database, RowKey key,
                                       RowOwner owner, List list) {
    // The whole list is one entry, kept for a week, and its write is awaited. A failure here is
    // not caught and so reaches fetchAndSet().
    QCoro::Task<> writing =
        database->cacheApiResponse(librariesJsonText(list), key.cacheKey, home_rows::kWeek);
    co_await std::move(writing);
    for (const domain::MediaLibrary& library : list) {
        // Each library is also stored as a record of its own. A failed one is logged and the loop
        // goes on with the next.
        try {
            QCoro::Task<> row =
                database->cacheLibrary(library.id, library.toJsonText(), library.name,
                                       owner.serverId, library.collectionType);
            co_await std::move(row);
        } catch (const std::exception& error) {
            log().warning(QStringLiteral("媒体库缓存写入失败: ") + library.id +
                          QStringLiteral(" - ") + QString::fromUtf8(error.what()));
        }
    }
}

void LibrariesNotifier::logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) {
    // Reached when the request fails and the row has no current list; the error itself is thrown
    // on afterwards.
    log().warning(
        QStringLiteral("[home][libraries] API 失败且无缓存可保留 elapsed=") + ms(elapsedMs),
        home_rows::describe(error));
}

void LibrariesNotifier::logStart(const QString& path) const {
    log().debug(QStringLiteral("[home][libraries] _fetchAndSet 开始 (path=") + path +
                QStringLiteral(")"));
}

// --- hero ----------------------------------------------------------------------------------------

HeroItemsNotifier::HeroItemsNotifier(Services services, std::function<QString()> algorithm,
                                     RandomSource& random, QObject* parent)
    : CacheFirstRow(std::move(services), parent),
      _algorithm(std::move(algorithm)),
      _random(random) {
    connect(this, &NotifierBase::stateChanged, this,
            [this] { _model.setItems(state().value.value_or(List())); });
    // The algorithm and the random source are already set by the initialiser list, and the build
    // started here needs both.
    rebuild();
}

void HeroItemsNotifier::requestRefresh() {
    fireAndForget(refresh(), log(), QStringLiteral("heroItems refresh 失败"), LogLevel::Warning);
}

QString HeroItemsNotifier::baseKey(const RowOwner&) const {
    // The algorithm is part of the key, so each choice has an entry of its own, such as
    // "hero_items_random#user-1". Without a function to ask, "latest" is used.
    const QString algorithm = _algorithm ? _algorithm() : QStringLiteral("latest");
    return QStringLiteral("hero_items_") + algorithm;
}

// The random choice asks for 50 items in random order; another algorithm asks for 10, newest
// production year first. Items without a backdrop are dropped, and at most 10 remain.
QCoro::Task<QList<domain::MediaItem>> HeroItemsNotifier::fetchHeroItems(
    std::shared_ptr<MediaServer> server, QString algorithm, RandomSource& random) {
    const bool randomChoice = algorithm == QLatin1String("random");
    domain::ItemsQuery query;
    query.startIndex = 0;
    query.itemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series")};
    query.imageTypes = QStringList{QStringLiteral("Primary"), QStringLiteral("Backdrop")};
    query.fields = QStringList{QStringLiteral("BackdropImageTags"), QStringLiteral("ImageTags"),
                               QStringLiteral("Overview"), QStringLiteral("ProductionYear"),
                               QStringLiteral("CommunityRating")};
    query.recursive = true;
    query.enableTotalRecordCount = true;
    if (randomChoice) {
        query.limit = 50;
        query.sortBy = QStringLiteral("Random");
    } else {
        query.limit = 10;
        query.sortBy = QStringLiteral("ProductionYear,PremiereDate,SortName");
        query.sortOrder = QStringLiteral("Descending");
    }
    QCoro::Task<domain::ItemsResult> asking = server->getItems(std::move(query));
    const domain::ItemsResult result = co_await std::move(asking);
    List kept;
    for (const domain::MediaItem& item : result.items) {
        // Filtering comes before the cut. Of 50 random items with 30 backdrops 10 are kept, while
        // 10 latest items with 7 backdrops leave 7.
        if (hasBackdropImage(item)) {
            kept.append(item);
        }
    }
    if (randomChoice) {
        // Fisher-Yates over the injected random numbers.
        for (qsizetype i = kept.size() - 1; i > 0; --i) {
            // Picks a position from 0 to i: with i = 4, a draw of 0.5 gives floor(2.5) = 2. The
            // min() keeps the index in range even for a draw of 1.0, where floor(5) would lie past
            // i.
            const auto j =
                std::min<qsizetype>(i, qsizetype(std::floor(random.nextDouble() * (i + 1))));
            kept.swapItemsAt(i, j);
        }
    }
    // A shorter list comes back whole.
    co_return kept.mid(0, 10);
}

QCoro::Task<QList<domain::MediaItem>> HeroItemsNotifier::fetch(
    std::shared_ptr<MediaServer> server) {
    // Read at each request, so a changed setting takes effect with the next load.
    const QString algorithm = _algorithm ? _algorithm() : QStringLiteral("latest");
    QCoro::Task<List> asking = fetchHeroItems(std::move(server), algorithm, _random);
    co_return co_await std::move(asking);
}

// Matches by id and ignores the order, so the same items reshuffled are no change: A,B against B,A
// with equal tags is unchanged. A tag missing on either side counts as a change, the opposite of
// the rule in home_rows.
bool HeroItemsNotifier::heroItemsUnchanged(const List& current, const List& next) {
    if (current.size() != next.size()) {
        return false;
    }
    for (const domain::MediaItem& item : next) {
        const auto match =
            std::find_if(current.begin(), current.end(),
                         [&](const domain::MediaItem& c) { return c.id == item.id; });
        if (match == current.end() || !match->etag || !item.etag || *match->etag != *item.etag) {
            return false;
        }
    }
    return true;
}

bool HeroItemsNotifier::unchanged(const List& current, const List& next) const {
    if (heroItemsUnchanged(current, next)) {
        log().debug(QStringLiteral("[home][hero] Etag 未变化，跳过 UI 重建"));
        return true;
    }
    return false;
}

QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> HeroItemsNotifier::readEntry(
    std::shared_ptr<AppDatabase> database, QString key) {
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> reading =
        database->getApiCacheItems(key);
    co_return co_await std::move(reading);
}

std::optional<QList<domain::MediaItem>> HeroItemsNotifier::takeStored(
    const RowOwner&, std::optional<DecodedApiCache<domain::MediaItem>> stored) {
    if (!stored) {
        return std::nullopt;
    }
    // An entry that could not be decoded is logged and treated as a miss, so the build waits for
    // the server.
    if (!stored->values) {
        log().warning(QStringLiteral("heroItems缓存损坏"), home_rows::describe(stored->error));
        return std::nullopt;
    }
    log().info(QStringLiteral("缓存命中: heroItems"));
    // A stored empty list is a hit and is shown as such.
    return stored->values;
}

QCoro::Task<> HeroItemsNotifier::store(std::shared_ptr<AppDatabase> database, RowKey key, RowOwner,
                                       List list) {
    // Not waited for; a failed write only costs the next start its stored list.
    fireAndForget(database->cacheApiResponse(domain::mediaItemsToJsonText(list), key.cacheKey,
                                             home_rows::kDay),
                  log(), QStringLiteral("heroItems缓存写入失败"), LogLevel::Warning);
    // The body awaits nothing, so the list is published without waiting for the write. This
    // statement makes the function a coroutine, which its Task return type needs.
    co_return;
}

void HeroItemsNotifier::logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) {
    // Logged as an error, where the other two rows log a warning.
    log().error(QStringLiteral("[home][hero] 加载失败且无缓存可保留 elapsed=") + ms(elapsedMs),
                home_rows::describe(error));
}

void HeroItemsNotifier::logStart(const QString&) const {
    log().debug(QStringLiteral("[home][hero] _fetchAndSet 开始 algorithm=") +
                (_algorithm ? _algorithm() : QStringLiteral("latest")));
}

// --- continue watching ---------------------------------------------------------------------------

ResumeItemsNotifier::ResumeItemsNotifier(Services services, QObject* parent)
    : CacheFirstRow(std::move(services), parent) {
    connect(this, &NotifierBase::stateChanged, this,
            [this] { _model.setItems(state().value.value_or(List())); });
    // As in the other rows, the first build starts after the model is connected.
    rebuild();
}

void ResumeItemsNotifier::requestRefresh() {
    fireAndForget(refresh(), log(), QStringLiteral("resumeItems refresh 失败"), LogLevel::Warning);
}

QString ResumeItemsNotifier::baseKey(const RowOwner&) const {
    // The 12 must match the limit that fetch() asks for; otherwise the entry's name would promise
    // another length than it holds.
    return QStringLiteral("resume_items_limit=12");
}

QCoro::Task<QList<domain::MediaItem>> ResumeItemsNotifier::fetch(
    std::shared_ptr<MediaServer> server) {
    QCoro::Task<List> asking = server->getResumeItems(12);
    co_return co_await std::move(asking);
}

bool ResumeItemsNotifier::itemsUnchanged(const List& current, const List& next) {
    // Order counts here: an item that moves to the front changes the row, even with the same ids
    // and tags in the list.
    return home_rows::idsAndTagsUnchanged(current, next);
}

bool ResumeItemsNotifier::unchanged(const List& current, const List& next) const {
    if (itemsUnchanged(current, next)) {
        log().debug(QStringLiteral("[home][resume] 数据未变化，跳过 UI 重建"));
        return true;
    }
    return false;
}

QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> ResumeItemsNotifier::readEntry(
    std::shared_ptr<AppDatabase> database, QString key) {
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> reading =
        database->getApiCacheItems(key);
    co_return co_await std::move(reading);
}

std::optional<QList<domain::MediaItem>> ResumeItemsNotifier::takeStored(
    const RowOwner&, std::optional<DecodedApiCache<domain::MediaItem>> stored) {
    if (!stored) {
        return std::nullopt;
    }
    // An undecodable entry is a miss, while a decoded one is shown even when empty.
    if (!stored->values) {
        log().warning(QStringLiteral("resumeItems缓存损坏"), home_rows::describe(stored->error));
        return std::nullopt;
    }
    log().info(QStringLiteral("缓存命中: resumeItems"));
    return stored->values;
}

QCoro::Task<> ResumeItemsNotifier::store(std::shared_ptr<AppDatabase> database, RowKey key,
                                         RowOwner, List list) {
    // Started and not awaited, like the hero row's write, but kept for a week instead of a day. A
    // failure is only logged.
    fireAndForget(database->cacheApiResponse(domain::mediaItemsToJsonText(list), key.cacheKey,
                                             home_rows::kWeek),
                  log(), QStringLiteral("resumeItems缓存写入失败"), LogLevel::Warning);
    co_return;
}

void ResumeItemsNotifier::logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) {
    log().warning(QStringLiteral("[home][resume] 加载失败且无缓存可保留 elapsed=") + ms(elapsedMs),
                  home_rows::describe(error));
}

void ResumeItemsNotifier::logStart(const QString&) const {
    log().debug(QStringLiteral("[home][resume] _fetchAndSet 开始"));
}

// --- providers
// -------------------------------------------------------------------------------------

namespace {

// What every row reads at each use, and the channel it posts to.
template <typename T>
typename CacheFirstRow<T>::Services rowServices(ProviderScope& scope) {
    // The getters look the server and database up at each use, so a load works with those the
    // scope holds at that moment. The QPointer lets them notice that the scope has gone.
    QPointer<ProviderScope> within(&scope);
    typename CacheFirstRow<T>::Services services;
    services.server = [within]() -> std::shared_ptr<MediaServer> {
        if (!within) {
            // Thrown instead of returning null, because the callers dereference the result without
            // a test.
            throw std::logic_error("a home row asked for its server after its scope");
        }
        return within->readShared(mediaServerProvider);
    };
    services.database = [within]() -> std::shared_ptr<AppDatabase> {
        if (!within) {
            throw std::logic_error("a home row asked for its database after its scope");
        }
        return within->readShared(databaseProvider);
    };
    // Taken once, unlike the other two: the row shares ownership of this channel for its whole
    // life.
    services.errors = scope.readShared(networkErrorProvider);
    return services;
}

}  // namespace

std::shared_ptr<LibrariesNotifier> createLibrariesNotifier(ProviderScope& scope) {
    return std::make_shared<LibrariesNotifier>(rowServices<domain::MediaLibrary>(scope));
}

std::shared_ptr<HeroItemsNotifier> createHeroItemsNotifier(ProviderScope& scope) {
    QPointer<ProviderScope> within(&scope);
    auto algorithm = [within]() -> QString {
        if (!within) {
            // The getter may be called after the scope has gone, and it answers with the default
            // name instead of throwing.
            return QStringLiteral("latest");
        }
        // The default display state (whose algorithm is "latest") until the settings are in.
        return within->read(displaySettingsProvider).valueOrDefault().heroCarouselAlgorithm;
    };
    // The row keeps a plain reference to the random source. The deleter below holds the shared
    // pointer, so the source lives until the row has been deleted. make_shared takes no deleter,
    // hence the plain new.
    auto random = scope.readShared(randomSourceProvider);
    return std::shared_ptr<HeroItemsNotifier>(
        new HeroItemsNotifier(rowServices<domain::MediaItem>(scope), algorithm, *random),
        [random](HeroItemsNotifier* n) { delete n; });
}

std::shared_ptr<ResumeItemsNotifier> createResumeItemsNotifier(ProviderScope& scope) {
    return std::make_shared<ResumeItemsNotifier>(rowServices<domain::MediaItem>(scope));
}

#include "moc_home_row_notifiers.cpp"
