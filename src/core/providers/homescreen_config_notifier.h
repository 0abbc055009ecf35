#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <nlohmann/json_fwd.hpp>

#include "core/providers/future_slot.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AppLocalizations;
class EmbyApi;
class ProviderScope;
class ZirvConfig;
namespace cache {
class SourceContext;
}

// The signed-in user's home layout: seven section slots (the display
// preferences' "homesection0" to "homesection6") and three lists of library
// ids from the user's configuration.
struct HomescreenConfigState {
    Q_GADGET
    Q_PROPERTY(QStringList sections MEMBER sections)
    Q_PROPERTY(QStringList orderedViews MEMBER orderedViews)
    Q_PROPERTY(QStringList latestItemsExcludes MEMBER latestItemsExcludes)
    Q_PROPERTY(QStringList myMediaExcludes MEMBER myMediaExcludes)
public:
    static constexpr int kSlots = 7;

    QStringList sections = defaultSections();
    QStringList orderedViews;
    QStringList latestItemsExcludes;
    QStringList myMediaExcludes;

    static QStringList defaultSections();
    // The two exclude lists are always carried over.
    HomescreenConfigState copyWith(std::optional<QStringList> sections,
                                   std::optional<QStringList> orderedViews) const;
    bool operator==(const HomescreenConfigState&) const = default;
};

// What the layout is read from and written to: the user's display
// preferences (for the client "emby") and configuration on the server.
class HomescreenServerClient {
public:
    virtual ~HomescreenServerClient() = default;
    // The signed-in user's id; none without one.
    virtual std::optional<QString> userId() const = 0;
    virtual QCoro::Task<nlohmann::ordered_json> getDisplayPreferences(QString userId) = 0;
    virtual QCoro::Task<> updateDisplayPreferences(nlohmann::ordered_json preferences,
                                                   QString userId) = 0;
    virtual QCoro::Task<nlohmann::ordered_json> getUserConfiguration() = 0;
    virtual QCoro::Task<> updateUserConfiguration(nlohmann::ordered_json configuration) = 0;
};

// homescreenConfigProvider's notifier. Its build shows the copy cached in the
// settings file ("homescreen_config_" + server id or "default" + "_" + user
// id) at once, then reads the server's layout and, when it differs, shows it
// and caches it. A failed server read keeps what is shown (the cached copy,
// else the default layout) and writes nothing. While nobody is signed in the
// layout is the default one and nothing is read or written.
//
// setSection() and reorderViews() publish at once; their server writes run
// one at a time in call order, each a read-modify-write of the server's
// object as it stands when its turn comes. A write that fails takes its own
// edit back (unless a later edit of the same field is still to come), logs
// and asks for a toast; only a confirmed reorder reloads the libraries. An
// edit whose turn comes after the signed-in user or server changed is not
// written under the new sign-in (it is logged as failed, without a toast).
class HomescreenConfigNotifier : public Notifier<AsyncValue<HomescreenConfigState>>,
                                 public Rebuildable {
    Q_OBJECT
    // The layout, or the default one while there is none.
    Q_PROPERTY(HomescreenConfigState value READ valueOrDefault NOTIFY stateChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY stateChanged)
public:
    struct Services {
        // The server of the moment (read at each use).
        std::function<std::shared_ptr<HomescreenServerClient>()> client;
        ZirvConfig& config;
        cache::SourceContext& sourceContext;
        // After a confirmed reorder: the library rows come back in the new order.
        std::function<void()> invalidateLibraries;
        // The catalogue of the interface language, for the texts of failures.
        std::function<AppLocalizations()> localizations;
    };

    explicit HomescreenConfigNotifier(Services services, QObject* parent = nullptr);

    bool hasValue() const { return state().value.has_value(); }
    HomescreenConfigState valueOrDefault() const {
        return state().value.value_or(HomescreenConfigState{});
    }
    // The settings key of the cached copy for the active server and user now.
    QString cacheKey() const;
    // The key the shown layout was loaded for.
    const QString& loadedKey() const { return _loadedKey; }

    // Loads again (for another user or server, say), showing the cache first.
    void rebuild() override;

    // Completes after this call's server write (at once when it changes nothing).
    QCoro::Task<> setSection(int index, QString value);
    QCoro::Task<> reorderViews(QStringList ids);
    Q_INVOKABLE void requestSetSection(int index, const QString& value);
    Q_INVOKABLE void requestReorderViews(const QStringList& ids);

    // Compares in the order sections, orderedViews, latestItemsExcludes,
    // myMediaExcludes and logs the first list that differs; none never equals.
    static bool configsEqual(const std::optional<HomescreenConfigState>& cached,
                             const HomescreenConfigState& server);
    static std::string encode(const HomescreenConfigState& config);

Q_SIGNALS:
    // A failure the user is told about, in the interface language.
    void errorToastRequested(const QString& message);
    // A server write of an edit finished (either way).
    void editSynced();
    // A build has compared the server's layout with the cached one (or
    // failed to read it) and published what stays shown.
    void buildFinished();

private:
    struct Edit {
        quint64 ticket = 0;
        // "homesection<i>", or "OrderedViews".
        QString field;
        // The layout's key (its user and server) when the edit was made.
        QString key;
    };

    QCoro::Task<> runBuild(quint64 generation, QString key);
    // The server's layout; throws when it cannot be read.
    QCoro::Task<HomescreenConfigState> loadFromServer();
    std::optional<HomescreenConfigState> loadFromCache(const QString& key) const;
    void saveToCache(const QString& key, const HomescreenConfigState& config) const;
    // Waits for the writes issued before `ticket`, then runs `write`. Success
    // applies the edit to the confirmed layout (`confirm`) and runs
    // `onConfirmed`; a failure logs `failureLine` with the error, takes the
    // edit back (`restore`) and asks for a toast. An edit made for another
    // user or server than the one of its turn is not written: it is logged
    // as failed, and nothing of the layout shown now changes.
    QCoro::Task<> syncEdit(
        quint64 ticket, QString field, QString key, std::function<QCoro::Task<>()> write,
        std::function<void(HomescreenConfigState&)> confirm,
        std::function<void(HomescreenConfigState&, const HomescreenConfigState&)> restore,
        std::function<void()> onConfirmed, QString failureLine);
    static QCoro::Task<> writeSection(std::shared_ptr<HomescreenServerClient> client,
                                      QString userId, int index, QString value);
    static QCoro::Task<> writeOrderedViews(std::shared_ptr<HomescreenServerClient> client,
                                           QStringList ids);
    // Throws when the client is no longer signed in as `userId`.
    static void throwIfUserChanged(const HomescreenServerClient& client, const QString& userId);
    // "homesection<index>", the key of a section slot.
    static QString sectionKey(int index);
    void publish(HomescreenConfigState config);
    bool laterEditOf(const QString& field, quint64 ticket) const;
    // Whether an edit made under the layout key `key` still waits for its write.
    bool editPendingFor(const QString& key) const;

    Services _s;
    quint64 _generation = 0;
    QString _loadedKey;
    // Server writes: issued and finished tickets, the edits still to be
    // written, and the layout as the server last confirmed it.
    quint64 _issued = 0;
    quint64 _finished = 0;
    std::deque<Edit> _pending;
    std::optional<HomescreenConfigState> _confirmed;
};

// The app-wide client's side of the layout.
std::shared_ptr<HomescreenServerClient> makeEmbyHomescreenClient(std::shared_ptr<EmbyApi> api);

std::shared_ptr<HomescreenConfigNotifier> createHomescreenConfigNotifier(ProviderScope& scope);
inline const Provider<HomescreenConfigNotifier> homescreenConfigProvider{
    "homescreenConfigProvider", &createHomescreenConfigNotifier};
