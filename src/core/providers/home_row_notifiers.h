#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/cache/app_database_queries.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/providers/future_slot.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/home_row_models.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AppDatabase;
class MediaServer;
class NetworkErrorNotifier;
class ProviderScope;
class RandomSource;

// A home row with an explicit refresh (the libraries, the hero carousel and
// continue watching). Its build publishes the stored entry at once, then asks
// the server; so does every refresh. A reply replaces the list shown only when
// it differs by the row's comparison and is not empty while a list is shown;
// a failure keeps a shown list and is posted to the network-error channel, and
// with nothing shown it is the row's error (a build) or the caller's (a
// refresh). Nothing is read or asked while nobody is signed in.
//
// Each build and each refresh is a load with a number; only the newest load
// writes, publishes or posts, so a reply that comes back after a newer load
// began never wins, and a load that ends cancelled does nothing. A change of
// user or server empties the row before its next load: one user's list is
// never kept for another.
template <typename T>
class CacheFirstRow : public Notifier<AsyncValue<QList<T>>>, public Rebuildable {
public:
    using List = QList<T>;

    struct Services {
        // Read at each use: the active server and the database may change.
        std::function<std::shared_ptr<MediaServer>()> server;
        std::function<std::shared_ptr<AppDatabase>()> database;
        std::shared_ptr<NetworkErrorNotifier> errors;
    };

    explicit CacheFirstRow(Services services, QObject* parent = nullptr);

    // The build again: the stored entry, then the server's list.
    void rebuild() override;
    // Asks the server and publishes a changed list; skipped while the build's
    // own request runs and while nobody is signed in. Throws a failure only
    // when the row has no list to keep.
    QCoro::Task<> refresh();

    bool buildInFlight() const { return _buildInFlight; }
    // The list shown, or none while the row loads or failed.
    std::optional<List> currentList() const;
    // Whether what the row holds (a list, or nothing yet) is for the user and
    // server the client is signed in to now.
    bool holdsCurrentOwner() const;
    // The client's sign-in changed: a list shown, or a load running, for
    // another owner goes at once, and a build for the owner of now (an empty
    // list while nobody is signed in) takes over. Nothing happens while the
    // row is the current owner's.
    void followSession();

protected:
    // "libraries", "heroItems", "resumeItems": the start of the info lines.
    virtual QString rowName() const = 0;
    // "[home][libraries]", "[home][hero]", "[home][resume]".
    virtual QString tag() const = 0;
    // The row's own part of its entry's key, read at the start of each load.
    virtual QString baseKey(const RowOwner& owner) const = 0;
    virtual QCoro::Task<List> fetch(std::shared_ptr<MediaServer> server) = 0;
    virtual bool unchanged(const List& current, const List& next) const = 0;
    virtual QCoro::Task<std::optional<DecodedApiCache<T>>> readEntry(
        std::shared_ptr<AppDatabase> database, QString key) = 0;
    // Logs what the stored entry gave; the list to publish, if any.
    virtual std::optional<List> takeStored(const RowOwner& owner,
                                           std::optional<DecodedApiCache<T>> stored) = 0;
    // Writes the new list; a row whose write is awaited fails the load with it.
    virtual QCoro::Task<> store(std::shared_ptr<AppDatabase> database, RowKey key, RowOwner owner,
                                List list) = 0;
    // The line of a failure with nothing to keep, logged with its level.
    virtual void logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) = 0;
    // The debug line that starts a fetch.
    virtual void logStart(const QString& path) const;

    const Services& services() const { return _s; }

private:
    QCoro::Task<> runBuild(quint64 load);
    // Fetch and compare: the list that stays shown (or the new one); none
    // when the load was superseded or cancelled.
    QCoro::Task<std::optional<List>> fetchAndSet(quint64 load, std::shared_ptr<MediaServer> server,
                                                 std::shared_ptr<AppDatabase> database,
                                                 RowOwner owner, RowKey key, QString path);
    bool isCurrent(quint64 load) const { return load == _load; }
    std::optional<RowOwner> currentOwner() const;
    void publish(const List& list, const RowOwner& owner);
    // Empties the row when it shows another owner's list.
    void forgetOtherOwner(const RowOwner& owner, bool building);

    Services _s;
    quint64 _load = 0;
    bool _buildInFlight = false;
    // Whose list is shown (none before anything was and after a signed-out build).
    std::optional<RowOwner> _shownFor;
    // Whom the newest load reads for (none for a signed-out build).
    std::optional<RowOwner> _loadFor;
};

// The user's libraries (top-level views). Entry "user_views_" + server id, 7
// days; each library is also written into the libraries table.
class LibrariesNotifier : public CacheFirstRow<domain::MediaLibrary> {
    Q_OBJECT
    Q_PROPERTY(MediaLibraryListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
public:
    explicit LibrariesNotifier(Services services, QObject* parent = nullptr);

    MediaLibraryListModel* items() { return &_model; }
    bool isLoading() const { return state().isLoading(); }
    bool hasError() const { return state().hasError(); }
    // From a view: the refresh, its failure logged.
    Q_INVOKABLE void requestRefresh();

    // Same ids, names and collection types in the same order (image tags and
    // counts do not count).
    static bool librariesUnchanged(const List& current, const List& next);

protected:
    QString rowName() const override { return QStringLiteral("libraries"); }
    QString tag() const override { return QStringLiteral("[home][libraries]"); }
    QString baseKey(const RowOwner& owner) const override;
    QCoro::Task<List> fetch(std::shared_ptr<MediaServer> server) override;
    bool unchanged(const List& current, const List& next) const override;
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaLibrary>>> readEntry(
        std::shared_ptr<AppDatabase> database, QString key) override;
    std::optional<List> takeStored(
        const RowOwner& owner,
        std::optional<DecodedApiCache<domain::MediaLibrary>> stored) override;
    QCoro::Task<> store(std::shared_ptr<AppDatabase> database, RowKey key, RowOwner owner,
                        List list) override;
    void logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) override;
    void logStart(const QString& path) const override;

private:
    MediaLibraryListModel _model;
};

// The items of the hero carousel, by the display settings' algorithm. Entry
// "hero_items_" + algorithm, 1 day.
class HeroItemsNotifier : public CacheFirstRow<domain::MediaItem> {
    Q_OBJECT
    Q_PROPERTY(MediaItemListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
public:
    // The algorithm of the moment ("latest" or "random"), and the random
    // numbers that shuffle the "random" choice.
    HeroItemsNotifier(Services services, std::function<QString()> algorithm, RandomSource& random,
                      QObject* parent = nullptr);

    MediaItemListModel* items() { return &_model; }
    bool isLoading() const { return state().isLoading(); }
    bool hasError() const { return state().hasError(); }
    Q_INVOKABLE void requestRefresh();

    // Both ask for movies and series with their backdrops and keep those with
    // a backdrop (or a series backdrop): "random" 50 at random, shuffled, the
    // first 10; any other value the 10 newest by production year.
    static QCoro::Task<List> fetchHeroItems(std::shared_ptr<MediaServer> server, QString algorithm,
                                            RandomSource& random);
    // The same count, and every new item found among the current ones by id
    // with an equal entity tag on both (a missing tag is a change).
    static bool heroItemsUnchanged(const List& current, const List& next);

protected:
    QString rowName() const override { return QStringLiteral("heroItems"); }
    QString tag() const override { return QStringLiteral("[home][hero]"); }
    QString baseKey(const RowOwner& owner) const override;
    QCoro::Task<List> fetch(std::shared_ptr<MediaServer> server) override;
    bool unchanged(const List& current, const List& next) const override;
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> readEntry(
        std::shared_ptr<AppDatabase> database, QString key) override;
    std::optional<List> takeStored(
        const RowOwner& owner, std::optional<DecodedApiCache<domain::MediaItem>> stored) override;
    QCoro::Task<> store(std::shared_ptr<AppDatabase> database, RowKey key, RowOwner owner,
                        List list) override;
    void logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) override;
    void logStart(const QString& path) const override;

private:
    std::function<QString()> _algorithm;
    RandomSource& _random;
    MediaItemListModel _model;
};

// The continue-watching row: entry "resume_items_limit=12", 7 days.
class ResumeItemsNotifier : public CacheFirstRow<domain::MediaItem> {
    Q_OBJECT
    Q_PROPERTY(MediaItemListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
public:
    explicit ResumeItemsNotifier(Services services, QObject* parent = nullptr);

    MediaItemListModel* items() { return &_model; }
    bool isLoading() const { return state().isLoading(); }
    bool hasError() const { return state().hasError(); }
    Q_INVOKABLE void requestRefresh();

    // The same ids in the same order, with equal entity tags where both carry one.
    static bool itemsUnchanged(const List& current, const List& next);

protected:
    QString rowName() const override { return QStringLiteral("resumeItems"); }
    QString tag() const override { return QStringLiteral("[home][resume]"); }
    QString baseKey(const RowOwner& owner) const override;
    QCoro::Task<List> fetch(std::shared_ptr<MediaServer> server) override;
    bool unchanged(const List& current, const List& next) const override;
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> readEntry(
        std::shared_ptr<AppDatabase> database, QString key) override;
    std::optional<List> takeStored(
        const RowOwner& owner, std::optional<DecodedApiCache<domain::MediaItem>> stored) override;
    QCoro::Task<> store(std::shared_ptr<AppDatabase> database, RowKey key, RowOwner owner,
                        List list) override;
    void logFailureWithoutData(qint64 elapsedMs, const std::exception_ptr& error) override;
    void logStart(const QString& path) const override;

private:
    MediaItemListModel _model;
};

std::shared_ptr<LibrariesNotifier> createLibrariesNotifier(ProviderScope& scope);
std::shared_ptr<HeroItemsNotifier> createHeroItemsNotifier(ProviderScope& scope);
std::shared_ptr<ResumeItemsNotifier> createResumeItemsNotifier(ProviderScope& scope);
inline const Provider<LibrariesNotifier> librariesProvider{"librariesProvider",
                                                           &createLibrariesNotifier};
inline const Provider<HeroItemsNotifier> heroItemsProvider{"heroItemsProvider",
                                                           &createHeroItemsNotifier};
inline const Provider<ResumeItemsNotifier> resumeItemsProvider{"resumeItemsProvider",
                                                               &createResumeItemsNotifier};
