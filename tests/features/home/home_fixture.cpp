/*
 * Stands in for the player by recording what it is asked to do, and scripts the fake server so
 * that a test starts with three libraries and empty home rows.
 */
#include "features/home/home_fixture.h"

#include <QTest>
#include <stdexcept>

std::optional<QFuture<domain::PlaybackInfo>> RecordingLauncher::prefetch(const QString& itemId) {
    prefetched << itemId;
    return std::nullopt;
}

QCoro::Task<> RecordingLauncher::open(PlaybackOpenRequest request) {
    opened << request;
    // The request is recorded before the failure, so a test can still see what an unsuccessful
    // open was asked for.
    if (failOpen) {
        throw std::runtime_error("the player could not be started");
    }
    co_return;
}

HomeFixture::HomeFixture() {
    moreOverrides.push_back(playbackLauncherProvider.overrideWith(launcher));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
        .reply(viewsReply({"a", "b", "c"}));
    // The rows: empty items replies (an empty list of episodes is one).
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items")).reply(episodesReply({}));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Resume")).reply(episodesReply({}));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
        .reply(FakeReply::rawJson(200, "[]"));
    server.on("GET", QStringLiteral("/emby/Shows/NextUp")).reply(episodesReply({}));
}

QVariant HomeFixture::variantOf(const domain::MediaItem& item) {
    return QVariant::fromValue(item);
}

bool dropHomeFixture(std::optional<HomeFixture>& fixture, int timeoutMs) {
    if (!fixture) {
        return true;
    }
    // The weak pointer is taken while the fixture still exists and doesn't keep the database
    // alive, so it expires once the last owner lets go.
    std::weak_ptr<AppDatabase> database = fixture->database;
    fixture.reset();
    return QTest::qWaitFor([&] { return database.expired(); }, timeoutMs);
}
