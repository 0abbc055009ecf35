#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "fake_emby_server.h"

// One playable item of a fake Emby server, for the player's tests: its
// playback information (one media source whose streams the test lists), its
// external subtitle streams served from the fixture files, the remote
// subtitle search and download, and the three playback reports.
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

    QString itemId;
    QString sourceId;
    QString container = QStringLiteral("mkv");
    std::optional<QString> playSessionId = QStringLiteral("play-session-1");
    QList<Stream> streams;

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
    static QString fixtureFile(const QString& name);
    // The clip's own streams: video 0, audio 1 "eng" (default) and 2 "jpn",
    // embedded SubRip 3 "eng" and 4 "jpn".
    static QList<Stream> clipStreams();

private:
    FakeEmbyServer& _server;
};
