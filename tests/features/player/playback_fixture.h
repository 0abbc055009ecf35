#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/domain/playback_info.h"
#include "features/player/subtitle/subtitle_service.h"
#include "support/fake_emby_server.h"
#include "support/fake_playback_routes.h"
#include "support/scope_fixture.h"

class AppDatabase;
class EmbyApi;
class PlaybackStateNotifier;
class PlayerSessionNotifier;
class PlayerTrackNotifier;
class ProviderScope;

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
    // real engine), the scope on `scopeClock` instead when one is given;
    // otherwise both on the fixture's TestClock. The server listens on
    // `host` ("127.0.0.2": its streams count as network ones).
    explicit PlaybackFixture(bool systemClock = false,
                             const QString& host = QStringLiteral("127.0.0.1"),
                             Clock* scopeClock = nullptr);
    ~PlaybackFixture();

    SubtitleCredentials credentials() const;

    // A subtitle service of the item on `engine` over this scope: the
    // client's credentials, a media area 1,000 px high, no video view;
    // `more` sets the rest.
    std::unique_ptr<SubtitleService> subtitleService(
        PlayerEngine& engine, const std::function<void(SubtitleService::Options&)>& more = {});

    // The item's playback information as the client reads it.
    domain::PlaybackInfo playbackInfo();
    domain::MediaSource source();

    PlayerTrackNotifier& tracks();
    PlayerSessionNotifier& session();
    PlaybackStateNotifier& playback();

    // Makes `source` the one playing, as the open does.
    void play(const domain::MediaSource& source);
};
