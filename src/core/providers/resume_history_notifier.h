#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item.h"
#include "core/providers/api_item_list_model.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AppDatabase;
class EmbyApi;
class NetworkErrorNotifier;
class ProviderScope;

// What the resume history page shows: the server's continue-watching list,
// loaded page by page.
struct ResumeHistoryState {
    Q_GADGET
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(int currentPage MEMBER currentPage)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(bool hasError READ hasError)
    Q_PROPERTY(QString error READ errorText)
public:
    QList<api::MediaItem> items;
    bool isLoading = false;
    bool hasMore = true;
    int currentPage = 0;
    std::optional<QString> error;

    int count() const { return int(items.size()); }
    bool hasError() const { return error.has_value(); }
    QString errorText() const { return error.value_or(QString()); }

    // The error is always replaced: a change that names none clears it.
    ResumeHistoryState copyWith(bool loading,
                                std::optional<QList<api::MediaItem>> newItems = std::nullopt,
                                std::optional<bool> more = std::nullopt,
                                std::optional<int> page = std::nullopt,
                                std::optional<QString> newError = std::nullopt) const;

    bool operator==(const ResumeHistoryState&) const = default;
};

// The resume history, cache first: the stored first page at once, then the
// server's; further pages of 20 as the page scrolls. Every load (and every
// replaceItems, and the reset of an invalidation) is a new generation with a
// fresh cancel handle; only the newest one publishes, writes or posts, so a
// load that a newer one cancelled ends without a trace: it neither turns
// `isLoading` off under the newer load nor appends a page fetched for an
// older list.
class ResumeHistoryNotifier : public Notifier<ResumeHistoryState>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(ResumeHistoryState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ApiItemListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
public:
    static constexpr int kPageSize = 20;

    struct Services {
        std::shared_ptr<EmbyApi> api;
        // Read at each load: start-up may hand the scope another database.
        std::function<std::shared_ptr<AppDatabase>()> database;
        std::shared_ptr<NetworkErrorNotifier> errors;
    };

    explicit ResumeHistoryNotifier(Services services, QObject* parent = nullptr);
    ~ResumeHistoryNotifier() override;

    ApiItemListModel* items() { return &_model; }
    bool isLoading() const { return state().isLoading; }
    bool hasMore() const { return state().hasMore; }
    QString errorText() const { return state().errorText(); }

    // The first page: the stored one, then the server's.
    QCoro::Task<> loadInitial();
    // The next page, unless a load runs or the last page was short.
    QCoro::Task<> loadMore();
    // A first page the caller fetched (and stored) itself.
    void replaceItems(QList<api::MediaItem> items);
    // The pull-to-refresh: the first page fetched and stored as a load of
    // its own generation, so a loadMore in flight is cancelled and none
    // starts until it ends; then replaceItems. The fetched items, or none
    // when a newer load took over meanwhile; a failure of the request or of
    // the write is thrown and leaves the list as it was.
    QCoro::Task<std::optional<QList<api::MediaItem>>> refreshFirstPage();
    // The provider's invalidation: the running request is cancelled and the
    // state is the initial one again.
    void rebuild() override;

    // From a view: the loads, their failures logged.
    Q_INVOKABLE void requestInitial();
    Q_INVOKABLE void requestMore();

    // A page of 20 says that another may follow.
    static bool isFullPage(qsizetype count) { return count > kPageSize - 1; }
    // "resume_history_all".
    static QString baseKey();

private:
    // A new generation with a fresh cancel handle; the previous request is cancelled.
    quint64 nextGeneration();
    bool isCurrent(quint64 generation) const { return generation == _generation; }
    RowOwner ownerNow(const AppDatabase& database) const;
    // Empties the list when it shows another user's (or server's) history.
    void forgetOtherOwner(const RowOwner& owner);

    Services _s;
    ApiItemListModel _model;
    quint64 _generation = 0;
    std::stop_source _cancel;
    std::optional<RowOwner> _shownFor;
    // The generation of the pull-to-refresh running now; 0 for none.
    quint64 _refreshing = 0;
};

std::shared_ptr<ResumeHistoryNotifier> createResumeHistoryNotifier(ProviderScope& scope);
inline const Provider<ResumeHistoryNotifier> resumeHistoryProvider{"resumeHistoryProvider",
                                                                   &createResumeHistoryNotifier};
