#include "core/providers/detail_user_data.h"

#include <QPointer>
#include <QStringList>

#include "core/cache/app_database.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/provider_scope.h"
#include "core/providers/series_detail_providers.h"

namespace {

QString patchOf(const UserDataChange& change) {
    nlohmann::ordered_json patch = nlohmann::ordered_json::object();
    if (change.played) {
        patch["Played"] = *change.played;
        // Marked either way, the server starts the item from its beginning.
        patch["PlaybackPositionTicks"] = nullptr;
        patch["PlayedPercentage"] = nullptr;
    }
    if (change.favorite)
        patch["IsFavorite"] = *change.favorite;
    if (change.stop) {
        const bool anywhere = change.stop->positionTicks > 0;
        patch["PlaybackPositionTicks"] =
            anywhere ? nlohmann::ordered_json(change.stop->positionTicks) : nullptr;
        patch["PlayedPercentage"] = anywhere && change.stop->playedPercentage
                                        ? nlohmann::ordered_json(*change.stop->playedPercentage)
                                        : nullptr;
    }
    return QString::fromStdString(patch.dump());
}

}  // namespace

QCoro::Task<> applyUserDataChange(ProviderScope& scope, QString itemId, UserDataChange change) {
    if (itemId.isEmpty() || (!change.played && !change.favorite && !change.stop))
        co_return;
    QPointer<ProviderScope> within(&scope);
    const std::shared_ptr<AppDatabase> database = scope.readShared(databaseProvider);
    const std::optional<RowOwner> owner = currentRowOwner(scope);
    const QString patch = patchOf(change);
    QCoro::Task<QStringList> patching = database->patchUserData(itemId, patch);
    QStringList seriesIds = co_await std::move(patching);
    if (owner) {
        QCoro::Task<int> listing = database->patchListedUserData(itemId, patch, owner->userId);
        co_await std::move(listing);
    }
    if (!within)
        co_return;
    within->read(itemDetailProvider).invalidate(itemId);
    seriesIds.append(itemId);
    seriesIds.removeDuplicates();
    FamilyMembers<QString, EpisodesSlot>& episodes = within->read(episodesProvider);
    for (const QString& seriesId : std::as_const(seriesIds))
        episodes.invalidate(seriesId);
}
