#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "core/domain/playback_orientation_mode.h"

// How an intro or credits segment is handled; stored by name.
enum class SkipMode { off, showButton, autoSkip };
// The size of the player's cache; stored by position 0..3.
enum class BufferMode { conservative, balanced, aggressive, cinema };

QString skipModeName(SkipMode mode);

struct BufferModeParams {
    qint64 cacheSecs = 0;
    qint64 maxBytes = 0;
    qint64 readaheadSecs = 0;
    bool operator==(const BufferModeParams&) const = default;
};

class ZirvConfig;

// Media-engine option names and values, in the order the player applies them.
using BufferConfig = std::vector<std::pair<QString, QString>>;

// Typed face of the playback settings in the settings it is given. Settings
// older builds kept under other keys are moved to their current keys by the
// first getter that finds them. The settings a screen binds are properties whose
// change signals follow their keys, whoever wrote them; the two skip modes and
// the orientation are given by their stored names, the buffer mode by position.
class PlaybackSettingsStore : public QObject {
    Q_OBJECT
    // "playback_skip_intro_mode", "playback_skip_credits_mode"
    Q_PROPERTY(QString skipIntroMode READ skipIntroModeName WRITE setSkipIntroModeName NOTIFY
                   skipIntroModeChanged)
    Q_PROPERTY(QString skipCreditsMode READ skipCreditsModeName WRITE setSkipCreditsModeName NOTIFY
                   skipCreditsModeChanged)
    // "playback_orientation_mode" (only its migration writes it)
    Q_PROPERTY(QString orientationMode READ orientationModeName NOTIFY orientationModeChanged)
    Q_PROPERTY(
        bool loopPlayback READ getLoopPlayback WRITE setLoopPlayback NOTIFY loopPlaybackChanged)
    Q_PROPERTY(bool promptStillWatching READ getPromptStillWatching WRITE setPromptStillWatching
                   NOTIFY promptStillWatchingChanged)
    Q_PROPERTY(bool nextEpisodePrompt READ getNextEpisodePrompt WRITE setNextEpisodePrompt NOTIFY
                   nextEpisodePromptChanged)
    Q_PROPERTY(bool rememberPlaybackSpeed READ getRememberPlaybackSpeed WRITE
                   setRememberPlaybackSpeed NOTIFY rememberPlaybackSpeedChanged)
    Q_PROPERTY(double savedPlaybackSpeed READ getSavedPlaybackSpeed WRITE setSavedPlaybackSpeed
                   NOTIFY savedPlaybackSpeedChanged)
    Q_PROPERTY(double longPressSpeed READ getLongPressSpeed WRITE setLongPressSpeed NOTIFY
                   longPressSpeedChanged)
    Q_PROPERTY(double lastVolume READ getLastVolume WRITE setLastVolume NOTIFY lastVolumeChanged)
    Q_PROPERTY(double lastBrightness READ getLastBrightness WRITE setLastBrightness NOTIFY
                   lastBrightnessChanged)
    Q_PROPERTY(qint64 volumeStep READ getVolumeStep WRITE setVolumeStep NOTIFY volumeStepChanged)
    Q_PROPERTY(QString skipBackLength READ getSkipBackLength WRITE setSkipBackLength NOTIFY
                   skipBackLengthChanged)
    Q_PROPERTY(QString skipForwardLength READ getSkipForwardLength WRITE setSkipForwardLength NOTIFY
                   skipForwardLengthChanged)
    Q_PROPERTY(bool rememberAudioTracks READ getRememberAudioTracks WRITE setRememberAudioTracks
                   NOTIFY rememberAudioTracksChanged)
    Q_PROPERTY(bool playDefaultAudioTrack READ getPlayDefaultAudioTrack WRITE
                   setPlayDefaultAudioTrack NOTIFY playDefaultAudioTrackChanged)
    Q_PROPERTY(QString audioLanguage READ getAudioLanguage WRITE setAudioLanguage NOTIFY
                   audioLanguageChanged)
    // "playback_buffer_mode": 0 conservative .. 3 cinema
    Q_PROPERTY(
        int bufferMode READ bufferModePosition WRITE setBufferModePosition NOTIFY bufferModeChanged)
public:
    explicit PlaybackSettingsStore(ZirvConfig& config, QObject* parent = nullptr);

    SkipMode getSkipIntroMode() const;
    SkipMode getSkipCreditsMode() const;
    domain::PlaybackOrientationMode getOrientationMode() const;
    bool getLoopPlayback() const;
    bool getPromptStillWatching() const;
    bool getNextEpisodePrompt() const;
    bool getRememberPlaybackSpeed() const;
    double getSavedPlaybackSpeed() const;
    double getLongPressSpeed() const;
    double getLastVolume() const;
    double getLastBrightness() const;
    qint64 getVolumeStep() const;
    QString getSkipBackLength() const;
    QString getSkipForwardLength() const;
    bool getRememberAudioTracks() const;
    bool getPlayDefaultAudioTrack() const;
    QString getAudioLanguage() const;
    std::optional<QString> getLastScreenshotDirectory() const;
    BufferMode getBufferMode() const;

    void setSkipIntroMode(SkipMode mode);
    void setSkipCreditsMode(SkipMode mode);
    void setLoopPlayback(bool value);
    void setPromptStillWatching(bool value);
    void setNextEpisodePrompt(bool value);
    void setRememberPlaybackSpeed(bool value);
    void setSavedPlaybackSpeed(double value);
    void setLongPressSpeed(double value);
    void setLastVolume(double value);
    void setLastBrightness(double value);
    void setVolumeStep(qint64 value);
    void setSkipBackLength(const QString& seconds);
    void setSkipForwardLength(const QString& seconds);
    void setRememberAudioTracks(bool value);
    void setPlayDefaultAudioTrack(bool value);
    void setAudioLanguage(const QString& language);
    void setLastScreenshotDirectory(const QString& directory);
    void setBufferMode(BufferMode mode);

    // The properties' forms of the enumerated settings. A name that is no
    // mode stores showButton; a position outside 0..3 is clamped.
    QString skipIntroModeName() const { return skipModeName(getSkipIntroMode()); }
    QString skipCreditsModeName() const { return skipModeName(getSkipCreditsMode()); }
    void setSkipIntroModeName(const QString& name);
    void setSkipCreditsModeName(const QString& name);
    QString orientationModeName() const;
    int bufferModePosition() const { return static_cast<int>(getBufferMode()); }
    void setBufferModePosition(int position);

    static BufferConfig getBufferConfig(BufferMode mode);
    static BufferModeParams getBufferModeParams(BufferMode mode);

    // The options the settings page offers for the two skip lengths.
    static const QStringList& skipBackOptions();
    static const QStringList& skipForwardOptions();
    // The first whole-number option nearest to value (ties go to the earlier one).
    static std::optional<QString> nearestOption(qint64 value, const QStringList& options);

    static constexpr qint64 kMinVolumeStep = 1;
    static constexpr qint64 kMaxVolumeStep = 20;

Q_SIGNALS:
    void skipIntroModeChanged();
    void skipCreditsModeChanged();
    void orientationModeChanged();
    void loopPlaybackChanged();
    void promptStillWatchingChanged();
    void nextEpisodePromptChanged();
    void rememberPlaybackSpeedChanged();
    void savedPlaybackSpeedChanged();
    void longPressSpeedChanged();
    void lastVolumeChanged();
    void lastBrightnessChanged();
    void volumeStepChanged();
    void skipBackLengthChanged();
    void skipForwardLengthChanged();
    void rememberAudioTracksChanged();
    void playDefaultAudioTrackChanged();
    void audioLanguageChanged();
    void bufferModeChanged();

private:
    void settingChanged(const QString& key);
    QString skipLength(const QString& key, const QStringList& options,
                       const QString& fallback) const;

    ZirvConfig& _config;
};
