/*
 * Shows a home layout from the settings cache first, then replaces it when the server's lists
 * differ. An edit is published before it is written: it takes a ticket, joins the queue, and
 * syncEdit() sends the writes in ticket order. The layout the server last confirmed is kept apart
 * from the shown one, and a failed edit is taken back from it. A generation counter drops replies
 * of overtaken builds, and the layout key stored with each edit ties it to one user and server.
 */
#include "core/providers/homescreen_config_notifier.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_logger.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/signal_wait.h"
#include "core/utils/zirv_config.h"

namespace {

const QString kOrderedViews = QStringLiteral("OrderedViews");

// Order counts: [a, b] against [b, a] already differs at index 0. Lists of different lengths skip
// the loop, so at(i) stays in range for both.
bool sameList(const QStringList& a, const QStringList& b, const char* name) {
    if (a.size() == b.size()) {
        bool same = true;
        for (qsizetype i = 0; i < a.size() && same; ++i) {
            same = a.at(i) == b.at(i);
        }
        if (same) {
            return true;
        }
    }
    AppLogger::ui().info(QStringLiteral("[home][config] ") + QString::fromLatin1(name) +
                         QStringLiteral(" 变化"));
    return false;
}

}  // namespace

// The length matters: setSection() checks an index against kSlots, not against the list, before it
// writes to that position.
QStringList HomescreenConfigState::defaultSections() {
    return {QStringLiteral("smalllibrarytiles"),
            QStringLiteral("resume"),
            QStringLiteral("resumeaudio"),
            QStringLiteral("livetv"),
            QStringLiteral("none"),
            QStringLiteral("latestmedia"),
            QStringLiteral("none")};
}

// An argument of nullopt keeps the current list, while an empty list given as a value replaces it
// with an empty one.
HomescreenConfigState HomescreenConfigState::copyWith(std::optional<QStringList> newSections,
                                                      std::optional<QStringList> newViews) const {
    HomescreenConfigState next = *this;
    if (newSections) {
        next.sections = std::move(*newSections);
    }
    if (newViews) {
        next.orderedViews = std::move(*newViews);
    }
    return next;
}

HomescreenConfigNotifier::HomescreenConfigNotifier(Services services, QObject* parent)
    : Notifier(parent), _s(std::move(services)) {
    // QCoro tasks run at once up to their first suspension, so with nobody signed in the default
    // layout is published before the constructor returns.
    rebuild();
}

// Worked out anew at each call, so comparing it with a stored key shows whether the user or server
// changed. Server "s1" and user "u1" give "homescreen_config_s1_u1"; no client, no user id or a
// client that throws gives "homescreen_config_s1_".
QString HomescreenConfigNotifier::cacheKey() const {
    QString userId;
    if (_s.client) {
        try {
            if (std::shared_ptr<HomescreenServerClient> client = _s.client()) {
                userId = client->userId().value_or(QString());
            }
        } catch (...) {
        }
    }
    return QStringLiteral("homescreen_config_") + _s.sourceContext.effectiveServerId() + u'_' +
           userId;
}

bool HomescreenConfigNotifier::configsEqual(const std::optional<HomescreenConfigState>& cached,
                                            const HomescreenConfigState& server) {
    if (!cached) {
        return false;
    }
    // The && chain stops at the first list that differs, so a comparison logs at most one line.
    return sameList(cached->sections, server.sections, "sections") &&
           sameList(cached->orderedViews, server.orderedViews, "orderedViews") &&
           sameList(cached->latestItemsExcludes, server.latestItemsExcludes,
                    "latestItemsExcludes") &&
           sameList(cached->myMediaExcludes, server.myMediaExcludes, "myMediaExcludes");
}

void HomescreenConfigNotifier::saveToCache(const QString& key,
                                           const HomescreenConfigState& config) const {
    // A standard exception from encoding or saving ends here as a warning, so runBuild() still
    // goes on to publish the server's layout.
    try {
        _s.config.setString(key, QString::fromStdString(encode(config)));
    } catch (const std::exception& error) {
        AppLogger::general().warning(QStringLiteral("保存首页配置缓存失败: ") +
                                     QString::fromUtf8(error.what()));
    }
}

void HomescreenConfigNotifier::publish(HomescreenConfigState config) {
    setState(AsyncValue<HomescreenConfigState>{AsyncStatus::data, std::move(config), nullptr});
}

void HomescreenConfigNotifier::rebuild() {
    // A build still waiting for the server holds the older number and gives up when it resumes.
    const quint64 generation = ++_generation;
    const QString key = cacheKey();
    // Another user's or server's layout is not shown while this one loads,
    // nor is it what this one's failed edits go back to.
    if (key != _loadedKey) {
        _confirmed.reset();
        setState(AsyncValue<HomescreenConfigState>{});
    }
    fireAndForget(runBuild(generation, key), AppLogger::general(),
                  QStringLiteral("Failed to load homescreen config: "), LogLevel::Warning);
}

QCoro::Task<> HomescreenConfigNotifier::runBuild(quint64 generation, QString key) {
    auto guard = guardOf(this);
    Logger& ui = AppLogger::ui();
    std::shared_ptr<HomescreenServerClient> client = _s.client ? _s.client() : nullptr;
    if (!client || !client->userId()) {
        // Nobody is signed in: the default layout, and nothing read or written.
        _loadedKey = key;
        publish(HomescreenConfigState{});
        // A pending edit that fails is restored from _confirmed, so the confirmed layout is not
        // replaced while one is waiting.
        if (!editPendingFor(key)) {
            _confirmed = HomescreenConfigState{};
        }
        Q_EMIT buildFinished();
        co_return;
    }
    const std::optional<HomescreenConfigState> cached = loadFromCache(key);
    // Set before publishing: an edit made in answer to the new state queues itself under
    // _loadedKey, which must already name this layout's user and server.
    _loadedKey = key;
    if (cached) {
        ui.debug(QStringLiteral("[home][config] 缓存命中"));
        publish(*cached);
    } else {
        ui.debug(QStringLiteral("[home][config] 缓存未命中"));
    }

    std::optional<HomescreenConfigState> server;
    // A failed read only leaves `server` empty. The handler touches no member, because the
    // notifier may be gone by now; the outcome is dealt with after the check below.
    try {
        QCoro::Task<HomescreenConfigState> loading = loadFromServer();
        server = co_await std::move(loading);
    } catch (...) {
        AppLogger::general().error(
            QStringLiteral("Failed to load homescreen config from server: ") +
            ProviderLogger::describe(std::current_exception()));
    }
    // The guard is tested first, since reading _generation needs a living notifier. If a rebuild
    // raised the counter from 1 to 2 meanwhile, build 1 leaves here without publishing or emitting
    // buildFinished().
    if (!guard || generation != _generation) {
        co_return;  // a newer build took over
    }
    if (!server) {
        // Nothing is written: the cached layout stays, else the default one is shown.
        if (!cached) {
            publish(HomescreenConfigState{});
        }
        // The shown state can contain an edit the server has not accepted. Taking it as confirmed
        // while that edit is pending would make a failure restore the very value it has to take
        // back.
        if (!editPendingFor(key)) {
            _confirmed = valueOrDefault();
        }
        Q_EMIT buildFinished();
        co_return;
    }
    // On a match the cached copy is already published, and not publishing it again leaves an edit
    // made during the read on screen.
    if (configsEqual(cached, *server)) {
        ui.debug(QStringLiteral("[home][config] 服务器配置未变化，跳过更新"));
    } else {
        ui.info(QStringLiteral("[home][config] 服务器配置变化，更新缓存和 UI"));
        saveToCache(key, *server);
        publish(*server);
    }
    if (!editPendingFor(key)) {
        _confirmed = *server;
    }
    Q_EMIT buildFinished();
}

// An edit stays in the queue while its write runs and leaves once that has ended, so the one under
// way counts as pending too.
bool HomescreenConfigNotifier::editPendingFor(const QString& key) const {
    for (const Edit& edit : _pending) {
        if (edit.key == key) {
            return true;
        }
    }
    return false;
}

// With tickets 3 and 5 both for "homesection2", a failure of 3 finds 5 and leaves the screen
// alone, while a failure of 5 finds nothing later and is taken back.
bool HomescreenConfigNotifier::laterEditOf(const QString& field, quint64 ticket) const {
    for (const Edit& edit : _pending) {
        if (edit.ticket > ticket && edit.field == field) {
            return true;
        }
    }
    return false;
}

QCoro::Task<> HomescreenConfigNotifier::setSection(int index, QString value) {
    // Returns before a ticket is issued, so a rejected call leaves no gap in the numbering.
    if (!hasValue() || index < 0 || index >= HomescreenConfigState::kSlots) {
        co_return;
    }
    QStringList sections = state().value->sections;
    sections[index] = value;
    publish(state().value->copyWith(sections, std::nullopt));

    // An issued ticket has to reach the end of syncEdit(), because the edits after it wait for its
    // number.
    const quint64 ticket = ++_issued;
    const QString field = sectionKey(index);
    _pending.push_back(Edit{ticket, field, _loadedKey});
    // Runs only when the edit's turn comes, so it uses the client of that moment. The lambda is no
    // coroutine itself: its throw leaves the call directly, inside syncEdit()'s try.
    auto write = [this, index, value]() -> QCoro::Task<> {
        std::shared_ptr<HomescreenServerClient> client = _s.client ? _s.client() : nullptr;
        if (!client || !client->userId()) {
            throw std::runtime_error("User not authenticated");
        }
        return writeSection(client, *client->userId(), index, value);
    };
    QCoro::Task<> syncing = syncEdit(
        ticket, field, _loadedKey, std::move(write),
        [index, value](HomescreenConfigState& confirmed) { confirmed.sections[index] = value; },
        [index](HomescreenConfigState& shown, const HomescreenConfigState& confirmed) {
            // Only this slot is put back, so undoing slot 2 leaves an unconfirmed change of slot 4
            // on screen.
            shown.sections[index] = confirmed.sections.at(index);
        },
        {},
        QStringLiteral("Failed to sync homesection") + QString::number(index) +
            QStringLiteral(" to server: "));
    co_await std::move(syncing);
}

QCoro::Task<> HomescreenConfigNotifier::reorderViews(QStringList ids) {
    if (!hasValue()) {
        co_return;
    }
    publish(state().value->copyWith(std::nullopt, ids));

    const quint64 ticket = ++_issued;
    _pending.push_back(Edit{ticket, kOrderedViews, _loadedKey});
    auto write = [this, ids]() -> QCoro::Task<> {
        std::shared_ptr<HomescreenServerClient> client = _s.client ? _s.client() : nullptr;
        if (!client || !client->userId()) {
            throw std::runtime_error("User not authenticated");
        }
        return writeOrderedViews(client, ids);
    };
    // The whole list is one field: if a reorder fails while a second one waits, the second one's
    // order stays on screen.
    QCoro::Task<> syncing = syncEdit(
        ticket, kOrderedViews, _loadedKey, std::move(write),
        [ids](HomescreenConfigState& confirmed) { confirmed.orderedViews = ids; },
        [](HomescreenConfigState& shown, const HomescreenConfigState& confirmed) {
            shown.orderedViews = confirmed.orderedViews;
        },
        _s.invalidateLibraries, QStringLiteral("Failed to sync OrderedViews to server: "));
    co_await std::move(syncing);
}

QCoro::Task<> HomescreenConfigNotifier::syncEdit(
    quint64 ticket, QString field, QString key, std::function<QCoro::Task<>()> write,
    std::function<void(HomescreenConfigState&)> confirm,
    std::function<void(HomescreenConfigState&, const HomescreenConfigState&)> restore,
    std::function<void()> onConfirmed, QString failureLine) {
    auto guard = guardOf(this);
    // One write at a time, in call order: each reads the server's object as
    // the writes before it left it.
    while (_finished + 1 != ticket) {
        // The signal wakes the waiters of every ticket, so each checks its number again: once
        // _finished is 4, ticket 5 goes on and ticket 6 waits for another signal.
        co_await waitForSignal(this, &HomescreenConfigNotifier::editSynced);
        if (!guard) {
            co_return;
        }
    }
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a stale edit takes the normal failure path and still
        // finishes its ticket.
        if (key != cacheKey()) {
            throw std::runtime_error("the signed-in user changed");
        }
        QCoro::Task<> writing = write();
        co_await std::move(writing);
    } catch (...) {
        // Kept for later, since the failure steps use members and the guard must be checked first.
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    // Made for the previous user or server: what is shown now is not its.
    const bool sameOwner = key == cacheKey();
    // Tickets are queued and finished in rising order, so this edit is the front one.
    if (!_pending.empty() && _pending.front().ticket == ticket) {
        _pending.pop_front();
    }
    if (!failure) {
        // Until a build has set a confirmed layout there is nothing to apply the edit to.
        if (_confirmed && sameOwner) {
            confirm(*_confirmed);
        }
        // Section edits pass an empty function, and calling one would throw
        // std::bad_function_call.
        if (onConfirmed) {
            onConfirmed();
        }
    } else {
        AppLogger::general().error(failureLine + ProviderLogger::describe(failure));
        if (sameOwner) {
            // Starts from the shown layout, not the confirmed one, so unconfirmed edits of other
            // fields survive.
            if (!laterEditOf(field, ticket) && _confirmed && hasValue()) {
                HomescreenConfigState shown = *state().value;
                restore(shown, *_confirmed);
                publish(std::move(shown));
            }
            const AppLocalizations l10n =
                _s.localizations ? _s.localizations() : AppLocalizations::english();
            Q_EMIT errorToastRequested(localizeError(l10n, failure));
        }
    }
    // Must precede the signal: a waiter woken with the old number would go back to waiting. Both
    // outcomes come through here, so a failure does not block the queue.
    _finished = ticket;
    Q_EMIT editSynced();
}

void HomescreenConfigNotifier::requestSetSection(int index, const QString& value) {
    fireAndForget(setSection(index, value), AppLogger::general(),
                  QStringLiteral("Failed to sync homesection"));
}

void HomescreenConfigNotifier::requestReorderViews(const QStringList& ids) {
    fireAndForget(reorderViews(ids), AppLogger::general(),
                  QStringLiteral("Failed to sync OrderedViews"));
}

std::shared_ptr<HomescreenConfigNotifier> createHomescreenConfigNotifier(ProviderScope& scope) {
    auto config = scope.readShared(zirvConfigProvider);
    auto context = scope.readShared(serverIdContextProvider);
    // The lambdas below can be called after the scope is destroyed; the QPointer is null by then.
    QPointer<ProviderScope> within(&scope);
    // A client nobody has made yet holds no sign-in; the layout does not make
    // it (nor the device id it would store).
    auto client = [within]() -> std::shared_ptr<HomescreenServerClient> {
        if (!within || !within->has(embyApiProvider)) {
            return nullptr;
        }
        return makeEmbyHomescreenClient(within->readShared(embyApiProvider));
    };
    auto invalidateLibraries = [within] {
        if (within) {
            within->invalidate(librariesProvider);
        }
    };
    HomescreenConfigNotifier::Services services{client, *config, *context, invalidateLibraries,
                                                interfaceLocalizationsOf(scope)};
    // The notifier holds plain references to the config and the context. The deleter's captures
    // keep both alive until after `delete n`.
    return std::shared_ptr<HomescreenConfigNotifier>(
        new HomescreenConfigNotifier(std::move(services)),
        [config, context](HomescreenConfigNotifier* n) { delete n; });
}

#include "moc_homescreen_config_notifier.cpp"
