/*
 * Supplies what the item buttons and menus act through, together with the scripted dialogs that
 * the metadata provider hands out. The bundle mixes objects read once from the scope with
 * functions that go back to the scope when called, and those functions check first that it still
 * exists. Each dialog call becomes a record that goes through one coroutine, which looks up the
 * next scripted answer and may wait for the release signal.
 */
#include "shared/widgets/item_services.h"

#include <QCoro/QCoroSignal>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/external_player_stream_source.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/utils/signal_wait.h"

// Answers queue per dialog and are used up in the order they were scripted.
void ScriptedMetadataDialogs::script(const QString& dialog, std::optional<bool> answer, bool held) {
    _script[dialog].append(Answer{answer, held});
}

// Clears the flag on answers still queued, then wakes the calls already waiting. The flags go
// first, so a call made while the signal is being delivered finds its answer free and does not
// wait for a signal that has already passed.
void ScriptedMetadataDialogs::release() {
    for (auto& answers : _script) {
        for (Answer& a : answers)
            a.held = false;
    }
    Q_EMIT released();
}

// Records the call before looking for an answer, so unscripted calls are listed too. A QCoro task
// starts running at once, so the record is there when the caller gets its task back.
QCoro::Task<std::optional<bool>> ScriptedMetadataDialogs::answer(Call call) {
    QPointer<ScriptedMetadataDialogs> self(this);
    const QString dialog = call.dialog;
    _calls.append(std::move(call));
    QList<Answer>& answers = _script[dialog];
    if (answers.isEmpty())
        co_return std::nullopt;
    // Taken by value before any wait: the reference into the hash may no longer be valid after
    // resuming, because other calls can add entries meanwhile.
    const Answer first = answers.takeFirst();
    if (first.held) {
        auto released = waitForSignal(this, &ScriptedMetadataDialogs::released);
        co_await std::move(released);
        // The object may have been destroyed during the wait; the call then ends with none instead
        // of its scripted answer.
        if (!self)
            co_return std::nullopt;
    }
    co_return first.value;
}

QCoro::Task<std::optional<bool>> ScriptedMetadataDialogs::showRefresh(QPointer<QObject> context,
                                                                      QString itemId) {
    // Whether the context exists is noted at the moment of the call, not when the answer arrives.
    return answer(Call{QStringLiteral("refresh"), itemId, {}, {}, {}, !context.isNull()});
}

QCoro::Task<std::optional<bool>> ScriptedMetadataDialogs::showEdit(QPointer<QObject> context,
                                                                   api::MediaItem item) {
    return answer(Call{QStringLiteral("edit"), item.id, item.name, item.type, item.productionYear,
                       !context.isNull()});
}

QCoro::Task<std::optional<bool>> ScriptedMetadataDialogs::showImageEdit(QPointer<QObject> context,
                                                                        api::MediaItem item) {
    return answer(Call{QStringLiteral("imageEdit"), item.id, item.name, item.type,
                       item.productionYear, !context.isNull()});
}

QCoro::Task<std::optional<bool>> ScriptedMetadataDialogs::showIdentify(
    QPointer<QObject> context, QString itemId, QString name, std::optional<int64_t> year) {
    return answer(Call{QStringLiteral("identify"), itemId, name, {}, year, !context.isNull()});
}

std::shared_ptr<MetadataDialogs> createMetadataDialogs(ProviderScope&) {
    return std::make_shared<ScriptedMetadataDialogs>();
}

// The locale is not set here and stays "en" until the caller changes it. `toasts` is kept as a
// plain pointer, so the queue must outlive the result.
ItemActionServices ItemActionServices::fromScope(ProviderScope& scope, ToastQueue& toasts) {
    ItemActionServices s;
    // Lets the functions below outlive the scope: once it is gone, `api` gives null and
    // `keepChange` does nothing.
    QPointer<ProviderScope> guard(&scope);
    s.api = [guard]() -> std::shared_ptr<EmbyApi> {
        return guard ? guard->readShared(embyApiProvider) : nullptr;
    };
    s.errors = scope.readShared(networkErrorProvider);
    s.toasts = &toasts;
    s.players = scope.readShared(externalPlayerSettingsProvider);
    s.playback = scope.readShared(playbackLauncherProvider);
    s.dialogs = scope.readShared(metadataDialogsProvider);
    s.libraryInvalidation = scope.readShared(libraryCacheInvalidationProvider);
    std::shared_ptr<ExternalPlayerListNotifier> players = s.players;
    // Not a coroutine itself: the launch reads the list before it first waits.
    s.launchPlayer = [players](ExternalPlayer player, QString itemId,
                               std::shared_ptr<EmbyApi> api) {
        return ::launchPlayer(*players, std::move(player), std::move(itemId), std::move(api));
    };
    s.keepChange = [guard](QString itemId, UserDataChange change) -> QCoro::Task<> {
        // The outer lambda is not a coroutine, so an inner one that finishes at once provides the
        // completed task to return.
        if (!guard)
            return []() -> QCoro::Task<> { co_return; }();
        return applyUserDataChange(*guard, std::move(itemId), change);
    };
    return s;
}

#include "moc_item_services.cpp"
