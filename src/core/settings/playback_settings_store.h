#pragma once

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

// Media-engine option names and values, in the order the player applies them.
using BufferConfig = std::vector<std::pair<QString, QString>>;

// Typed face of the playback settings in ZirvConfig. Every function takes
// ZirvConfig::instance() first, so all of them throw StateError before start-up
// has loaded the settings. Settings older builds kept under other keys are moved
// to their current keys by the first getter that finds them.
class PlaybackSettingsStore {
public:
    static SkipMode getSkipIntroMode();
    static SkipMode getSkipCreditsMode();
    static domain::PlaybackOrientationMode getOrientationMode();
    static bool getLoopPlayback();
    static bool getPromptStillWatching();
    static bool getNextEpisodePrompt();
    static bool getRememberPlaybackSpeed();
    static double getSavedPlaybackSpeed();
    static double getLongPressSpeed();
    static double getLastVolume();
    static double getLastBrightness();
    static qint64 getVolumeStep();
    static QString getSkipBackLength();
    static QString getSkipForwardLength();
    static bool getRememberAudioTracks();
    static bool getPlayDefaultAudioTrack();
    static QString getAudioLanguage();
    static std::optional<QString> getLastScreenshotDirectory();
    static BufferMode getBufferMode();

    static void setSkipIntroMode(SkipMode mode);
    static void setSkipCreditsMode(SkipMode mode);
    static void setLoopPlayback(bool value);
    static void setPromptStillWatching(bool value);
    static void setNextEpisodePrompt(bool value);
    static void setRememberPlaybackSpeed(bool value);
    static void setSavedPlaybackSpeed(double value);
    static void setLongPressSpeed(double value);
    static void setLastVolume(double value);
    static void setLastBrightness(double value);
    static void setVolumeStep(qint64 value);
    static void setSkipBackLength(const QString& seconds);
    static void setSkipForwardLength(const QString& seconds);
    static void setRememberAudioTracks(bool value);
    static void setPlayDefaultAudioTrack(bool value);
    static void setAudioLanguage(const QString& language);
    static void setLastScreenshotDirectory(const QString& directory);
    static void setBufferMode(BufferMode mode);

    static BufferConfig getBufferConfig(BufferMode mode);
    static BufferModeParams getBufferModeParams(BufferMode mode);

    // The options the settings page offers for the two skip lengths.
    static const QStringList& skipBackOptions();
    static const QStringList& skipForwardOptions();
    // The first whole-number option nearest to value (ties go to the earlier one).
    static std::optional<QString> nearestOption(qint64 value, const QStringList& options);

    static constexpr qint64 kMinVolumeStep = 1;
    static constexpr qint64 kMaxVolumeStep = 20;
};
