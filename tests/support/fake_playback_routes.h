#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "fake_emby_server.h"

// One playable item of a fake Emby server, for the player's tests: its
// playback information (one media source whose streams the test lists, with
// or without a play session id, answered late or with an error status when
// the test says so), the item itself (a movie, or an episode of a series,
// with or without chapters), its external subtitle streams served from the
// fixture files, the remote subtitle search and download, and the three
// playback reports.
class FakePlaybackItem {
public:
    struct Stream {
        int index = 0;
        QString type;  // "Video", "Audio" or "Subtitle"
        QString codec;
        std::optional<QString> language;
        bool isDefault = false;
        bool isExternal = false;
        std::optional<QString> displayTitle;
        // An external stream's file: "sample.srt", "sample.ass", "sample.vtt"
        // or "sample.sup" of the fixture folder, or a path.
        QString file;
    };

    FakePlaybackItem(FakeEmbyServer& server, QString itemId, QString sourceId);
    ~FakePlaybackItem();

    QString itemId;
    QString sourceId;
    QString container = QStringLiteral("mkv");
    std::optional<QString> playSessionId = QStringLiteral("play-session-1");
    QList<Stream> streams;
    // The source as the server names it: "File" with a server path, or
    // "Http" with an address of its own (`path`).
    QString protocol = QStringLiteral("File");
    QString path = QStringLiteral("/media/movies/film.mkv");
    bool supportsDirectPlay = true;

    // What PlaybackInfo answers: its status (200 gives the information) and
    // how long it waits first. Read at each request, so a test may change them.
    int playbackInfoStatus = 200;
    int playbackInfoDelayMs = 0;
    // Set: each PlaybackInfo reply waits until the test releases it.
    std::shared_ptr<ReplyHold> playbackInfoHold;

    // The item of /Users/{userId}/Items/{itemId}: a movie, or an episode of
    // `seriesId` numbered `indexNumber` in season 1; "Chapters" only when it
    // has some and the request's "Fields" ask for them, as a server answers.
    QString name = QStringLiteral("Film");
    std::optional<QString> seriesId;
    int indexNumber = 1;
    bool hasChapters = false;
    // The user's resume position on it.
    qint64 resumeTicks = 0;

    // The remote search's hits, and what a download does: answers
    // `downloadAnswer` as "NewIndex" and, when set, adds `downloaded` to the
    // streams.
    QList<nlohmann::ordered_json> remoteHits;
    int downloadAnswer = -1;
    std::optional<Stream> downloaded;

    // The routes: PlaybackInfo, the subtitle streams, the remote search and
    // download, and 204 for the reports (a test scripts those again for
    // failures or delays).
    void install();

    nlohmann::ordered_json playbackInfo() const;
    nlohmann::ordered_json itemJson(bool withChapters) const;
    static QString fixtureFile(const QString& name);
    // The clip's own streams: video 0, audio 1 "eng" (default) and 2 "jpn",
    // embedded SubRip 3 "eng" and 4 "jpn".
    static QList<Stream> clipStreams();

private:
    FakeEmbyServer& _server;
};

// A series of a fake Emby server whose episodes are playable items: the
// episode list of /Shows/{seriesId}/Episodes (answered late or with an error
// status when the test says so) and each episode's routes. Episodes are
// "ep-1", "ep-2" ... with sources "ms-ep-1" ..., numbered 1, 2 ... in season 1.
class FakePlaybackSeries {
public:
    FakePlaybackSeries(FakeEmbyServer& server, int count = 3,
                       QString seriesId = QStringLiteral("series-1"));

    QString seriesId;
    int episodesStatus = 200;
    int episodesDelayMs = 0;

    // 1-based.
    FakePlaybackItem& episode(int number) { return *_episodes.at(number - 1); }
    int count() const { return int(_episodes.size()); }

    // The list route and every episode's routes.
    void install();
    nlohmann::ordered_json episodeList() const;

private:
    FakeEmbyServer& _server;
    std::vector<std::unique_ptr<FakePlaybackItem>> _episodes;
};
