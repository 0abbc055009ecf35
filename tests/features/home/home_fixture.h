#pragma once

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/providers/home_rows_fixture.h"
#include "core/providers/playback_launcher.h"

// The player as the home screens see it, recorded: every prefetch and open,
// in order; an open fails when told to.
struct RecordingLauncher : PlaybackLauncher {
    QStringList prefetched;
    QList<PlaybackOpenRequest> opened;
    bool failOpen = false;

    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString& itemId) override;
    QCoro::Task<> open(PlaybackOpenRequest request) override;
};

// The home rows' world with the recorded launcher, and the server's home
// routes answering empty lists unless a test scripts them.
class HomeFixture : public HomeRowsFixture {
public:
    using Json = HomeRowsFixture::Json;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();

    HomeFixture();

    // A home screen's episode on the server, in the builders' terms: an
    // episode of 40 minutes of "series-1" with `percent` of it watched.
    struct Episode {
        QString id;
        int season = 1;
        int number = 1;
        double percent = 0;
        bool played = false;
    };

    // The libraries `ids` as the server's views reply (status 200).
    static FakeReply viewsReply(std::initializer_list<const char*> ids);
    // The episodes as an items reply (status 200).
    static FakeReply episodesReply(const QList<Episode>& episodes);
    // The server's items `ids` (as serverItem gives them) of type `type`, as
    // an items reply (status 200).
    static FakeReply itemsOfTypeReply(const QStringList& ids, const QString& type);
    static domain::MediaItem seriesItem(const QString& id = QStringLiteral("series-1"));
    // The item as a view hands it over (its meta-type's code is compiled
    // here once, not in every test).
    static QVariant variantOf(const domain::MediaItem& item);
};

// Drops the fixture and waits until its database's work in flight has come
// back and let the database go, so no worker is left running when the test
// program ends. False when the database is still held after `timeoutMs`.
bool dropHomeFixture(std::optional<HomeFixture>& fixture, int timeoutMs = 5000);
