#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "core/domain/playback_info.h"
#include "core/domain/subtitle_view_config.h"
#include "core/providers/notifier.h"

// Which version of the item plays and which of its audio and subtitle
// streams are chosen. Streams are named by the server's stream index, -1
// meaning none (for subtitles: off). A value: every change is a new record.
struct PlayerTrackState {
    Q_GADGET
    Q_PROPERTY(bool hasCurrentMediaSource READ hasCurrentMediaSource)
    Q_PROPERTY(QString currentMediaSourceId READ currentMediaSourceId)
    Q_PROPERTY(int mediaSourceCount READ mediaSourceCount)
    Q_PROPERTY(int selectedAudioIndex MEMBER selectedAudioIndex)
    Q_PROPERTY(int selectedSubtitleIndex MEMBER selectedSubtitleIndex)
    Q_PROPERTY(bool subtitleOverlayVisible READ subtitleOverlayVisible)
public:
    std::optional<domain::MediaSource> currentMediaSource;
    QList<domain::MediaSource> mediaSources;
    int selectedAudioIndex = -1;
    int selectedSubtitleIndex = -1;
    domain::SubtitleViewConfig subtitleViewConfig = domain::SubtitleViewConfig::hiddenDefault();

    struct Changes {
        std::optional<domain::MediaSource> currentMediaSource;
        std::optional<QList<domain::MediaSource>> mediaSources;
        std::optional<int> selectedAudioIndex;
        std::optional<int> selectedSubtitleIndex;
        std::optional<domain::SubtitleViewConfig> subtitleViewConfig;
    };
    PlayerTrackState copyWith(const Changes& changes = {}) const;

    bool hasCurrentMediaSource() const { return currentMediaSource.has_value(); }
    QString currentMediaSourceId() const {
        return currentMediaSource ? currentMediaSource->id : QString();
    }
    int mediaSourceCount() const { return int(mediaSources.size()); }
    bool subtitleOverlayVisible() const { return subtitleViewConfig.visible; }

    bool operator==(const PlayerTrackState&) const = default;
};

// Owns the PlayerTrackState of the open player; the page resets it when it
// opens a playback and when it closes.
class PlayerTrackNotifier : public Notifier<PlayerTrackState> {
    Q_OBJECT
    Q_PROPERTY(PlayerTrackState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    void setMediaSources(QList<domain::MediaSource> sources);
    void setCurrentMediaSource(domain::MediaSource source);
    void setSelectedAudioIndex(int index);
    void setSelectedSubtitleIndex(int index);
    void setSubtitleViewConfig(domain::SubtitleViewConfig config);
    Q_INVOKABLE void reset();
};
