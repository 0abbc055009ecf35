/*
 * Puts together a provider scope whose client is signed in to the fake server and whose database
 * lies in the temporary folder. The helpers read the notifiers and the playback information from
 * that one scope, so a test and the code it runs see the same state. `systemClock` decides whether
 * the client and scope are tied to the base fixture's clock; subtitleService() hands over that
 * clock in both cases.
 */
#include "playback_fixture.h"

#include <vector>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "support/pending_task.h"

PlaybackFixture::PlaybackFixture(bool systemClock, const QString& host, Clock* scopeClock)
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
        // This scope is built without base.makeScope, so the base's settings have to be put in by
        // hand.
        std::vector<ProviderOverride> overrides{
            embyApiProvider.overrideWith(api), databaseProvider.overrideWith(database),
            zirvConfigProvider.overrideWith(base.settings.shared())};
        // `scopeClock` is looked at only together with `systemClock`, and must outlive the scope
        // that refers to it.
        if (scopeClock)
            overrides.push_back(clockProvider.overrideWith(unowned<Clock>(*scopeClock)));
        scope = std::make_unique<ProviderScope>(std::move(overrides));
    } else {
        scope = base.makeScope(std::move(more));
    }
}

// Members go in reverse order of declaration: the scope before the client and database it was
// given, and the folder after the database whose file it holds. The destructor is defined here
// because unique_ptr needs the complete ProviderScope type to delete it.
PlaybackFixture::~PlaybackFixture() = default;

SubtitleCredentials PlaybackFixture::credentials() const {
    return {server.origin(), api->accessToken};
}

std::unique_ptr<SubtitleService> PlaybackFixture::subtitleService(
    PlayerEngine& engine, const std::function<void(SubtitleService::Options&)>& more) {
    SubtitleService::Options options;
    options.itemId = item.itemId;
    // Asked for through a callback, so a token changed later is picked up; it captures the
    // fixture, which must outlive the service.
    options.credentials = [this] { return credentials(); };
    options.mediaHeight = [] { return std::optional<double>(1000); };
    options.setVideoPadding = [](domain::SubtitlePadding) {};
    // Runs after the defaults, so a test can replace any of them.
    if (more)
        more(options);
    return std::make_unique<SubtitleService>(engine, *scope, base.clock, std::move(options));
}

domain::PlaybackInfo PlaybackFixture::playbackInfo() {
    return resultOf(scope->read(mediaServerProvider).getPlaybackInfo(item.itemId));
}

domain::MediaSource PlaybackFixture::source() {
    // An item without sources gives a default MediaSource. Each call requests the information
    // anew.
    return playbackInfo().mediaSources.value(0);
}

PlayerTrackNotifier& PlaybackFixture::tracks() {
    return scope->read(playerTrackProvider);
}
PlayerSessionNotifier& PlaybackFixture::session() {
    return scope->read(playerSessionProvider);
}
PlaybackStateNotifier& PlaybackFixture::playback() {
    return scope->read(playbackStateProvider);
}

void PlaybackFixture::play(const domain::MediaSource& source) {
    // The list becomes just this source, replacing what was there, before it is made the current
    // one.
    tracks().setMediaSources({source});
    tracks().setCurrentMediaSource(source);
}
