/*
 * Writes a payload through the applier, invalidates the providers that read what was written, then
 * optionally lets the UserNotifier sign in. The order matters: restoreAuth() looks up its token in
 * the same store the applier has just filled. Services are fetched from the scope before the first
 * suspension, because the scope may be gone afterwards.
 */
#include "core/providers/sync_import.h"

#include <QPointer>
#include <initializer_list>
#include <optional>

#include "core/cache/auth_storage.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/providers/user_notifier.h"
#include "core/settings/danmaku_settings.h"
#include "core/sync/sync_payload_applier.h"
#include "core/utils/zirv_config.h"

QCoro::Task<SyncImportOutcome> applySyncPayload(ProviderScope& scope, SyncPayload payload,
                                                bool restoreSignIn) {
    // Turns null if the scope is destroyed while the coroutine is suspended; the plain reference
    // would dangle then.
    QPointer<ProviderScope> owner(&scope);
    // Held across the suspensions.
    std::shared_ptr<AuthStorage> storage = scope.readShared(authStorageProvider);
    std::shared_ptr<ZirvConfig> config = scope.readShared(zirvConfigProvider);
    std::shared_ptr<DanmakuSettings> danmaku = scope.readShared(danmakuSettingsProvider);
    std::shared_ptr<UserNotifier> user = scope.readShared(userProvider);

    // The id and its address are copied out here because the payload is moved into the applier
    // below.
    const std::optional<QString> activeId = payload.activeServerId;
    std::optional<QString> activeUrl;
    if (activeId) {
        for (const domain::ServerConfig& entry : payload.serverConfigs) {
            if (entry.id == *activeId) {
                activeUrl = entry.url;
                break;
            }
        }
    }

    QCoro::Task<> applying =
        SyncPayloadApplier::apply(*storage, *config, std::move(payload), danmaku.get());
    // An exception from the applier leaves through this line, so nothing is invalidated and no
    // sign-in is tried.
    co_await std::move(applying);
    if (!owner) {
        co_return SyncImportOutcome::applied;
    }
    for (const ProviderBase* provider : std::initializer_list<const ProviderBase*>{
             &serverConfigsProvider, &activeServerProvider, &displaySettingsProvider,
             &localeProvider, &subtitleSettingsProvider}) {
        owner->invalidate(*provider);
    }
    if (!restoreSignIn || !activeId || activeId->isEmpty()) {
        co_return SyncImportOutcome::applied;
    }
    QCoro::Task<bool> restoring = user->restoreAuth(*activeId, activeUrl);
    const bool signedIn = co_await std::move(restoring);
    co_return signedIn ? SyncImportOutcome::signedIn : SyncImportOutcome::applied;
}
