#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/domain/playback_info.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "features/player/subtitle/subtitle_loader.h"
#include "features/player/subtitle/subtitle_service.h"
#include "support/fake_emby_server.h"
#include "support/fake_playback_routes.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"

// What a player test runs on: a scope over its own settings and clock, whose
// client is signed in to the fake server ("user-1", "token-1"), and one
// playable item there ("item-1", source "source-1"), and a cache database
// of its own in a temporary folder.
struct PlaybackFixture {
    ScopeFixture base;
    FakeEmbyServer server;
    QTemporaryDir folder;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<EmbyApi> api;
    std::unique_ptr<ProviderScope> scope;
    FakePlaybackItem item{server, QStringLiteral("item-1"), QStringLiteral("source-1")};

    // `systemClock`: the client and the scope run on real time (for the
    // real engine); otherwise on the fixture's TestClock. The server listens
    // on `host` ("127.0.0.2": its streams count as network ones).
    explicit PlaybackFixture(bool systemClock = false,
                             const QString& host = QStringLiteral("127.0.0.1"))
        : server(host) {
        EmbyApiOptions options;
        if (!systemClock) {
            options.clock = &base.clock;
            options.random = &base.random;
        }
        api = std::make_shared<EmbyApi>(server.url(), options);
        api->accessToken = QStringLiteral("token-1");
        api->userId = QStringLiteral("user-1");
        database = std::make_shared<AppDatabase>(nullptr, folder.filePath("cache.db"));
        std::vector<ProviderOverride> more{embyApiProvider.overrideWith(api),
                                           databaseProvider.overrideWith(database)};
        if (systemClock) {
            scope = std::make_unique<ProviderScope>(std::vector<ProviderOverride>{
                embyApiProvider.overrideWith(api), databaseProvider.overrideWith(database),
                zirvConfigProvider.overrideWith(base.settings.shared())});
        } else {
            scope = base.makeScope(std::move(more));
        }
    }

    SubtitleCredentials credentials() const { return {server.origin(), api->accessToken}; }

    // A subtitle service of the item on `engine` over this scope: the
    // client's credentials, a media area 1,000 px high, no video view;
    // `more` sets the rest.
    std::unique_ptr<SubtitleService> subtitleService(
        PlayerEngine& engine, const std::function<void(SubtitleService::Options&)>& more = {}) {
        SubtitleService::Options options;
        options.itemId = item.itemId;
        options.credentials = [this] { return credentials(); };
        options.mediaHeight = [] { return std::optional<double>(1000); };
        options.setVideoPadding = [](domain::SubtitlePadding) {};
        if (more)
            more(options);
        return std::make_unique<SubtitleService>(engine, *scope, base.clock, std::move(options));
    }

    // The item's playback information as the client reads it.
    domain::PlaybackInfo playbackInfo() {
        return resultOf(scope->read(mediaServerProvider).getPlaybackInfo(item.itemId));
    }
    domain::MediaSource source() { return playbackInfo().mediaSources.value(0); }

    PlayerTrackNotifier& tracks() { return scope->read(playerTrackProvider); }
    PlayerSessionNotifier& session() { return scope->read(playerSessionProvider); }
    PlaybackStateNotifier& playback() { return scope->read(playbackStateProvider); }

    // Makes `source` the one playing, as the open does.
    void play(const domain::MediaSource& source) {
        tracks().setMediaSources({source});
        tracks().setCurrentMediaSource(source);
    }
};
