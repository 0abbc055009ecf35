/*
 * Reads and writes the playback preferences through a shared ZirvConfig, which holds the values;
 * nothing is cached here. Getters supply a default for a missing value, and those for orientation,
 * volume step and skip lengths also move a value found under an older key to its current one.
 * Setters only write to the config. Change signals come back through ZirvConfig::changed into
 * settingChanged, which looks up the signal for the key. The buffer functions are separate from
 * this path and derive engine options from a fixed table.
 */
#include "core/settings/playback_settings_store.h"

#include <algorithm>
#include <array>

#include "core/utils/zirv_config.h"

namespace {

const QString kSkipIntroMode = QStringLiteral("playback_skip_intro_mode");
const QString kSkipCreditsMode = QStringLiteral("playback_skip_credits_mode");
const QString kOrientationMode = QStringLiteral("playback_orientation_mode");
const QString kLoopPlayback = QStringLiteral("playback_loop_playback");
const QString kPromptStillWatching = QStringLiteral("playback_prompt_still_watching");
const QString kNextEpisodePrompt = QStringLiteral("playback_next_episode_prompt");
const QString kRememberPlaybackSpeed = QStringLiteral("playback_remember_playback_speed");
const QString kSavedPlaybackSpeed = QStringLiteral("playback_saved_playback_speed");
const QString kLongPressSpeed = QStringLiteral("playback_long_press_speed");
const QString kLastVolume = QStringLiteral("playback_last_volume");
const QString kLastBrightness = QStringLiteral("playback_last_brightness");
const QString kVolumeStep = QStringLiteral("playback_volume_step");
const QString kSkipBackLength = QStringLiteral("playback_skip_back_length");
const QString kSkipForwardLength = QStringLiteral("playback_skip_forward_length");
const QString kRememberAudioTracks = QStringLiteral("playback_remember_audio_tracks");
const QString kPlayDefaultAudioTrack = QStringLiteral("playback_play_default_audio_track");
const QString kAudioLanguage = QStringLiteral("playback_audio_language");
const QString kBufferMode = QStringLiteral("playback_buffer_mode");
const QString kLastScreenshotDirectory = QStringLiteral("playback_last_screenshot_directory");

// Keys that are only migrated from: a getter writes the value under the current key first and then
// removes the old one.
const QString kLegacyDefaultLandscape = QStringLiteral("playback_default_landscape");
const QString kLegacyVolumeStep = QStringLiteral("shortcut_volume_step");
const QString kLegacySeekDuration = QStringLiteral("shortcut_seek_duration");

// Kept as text because skip lengths are stored and returned as strings; both values also appear in
// the option lists.
const QString kDefaultSkipBack = QStringLiteral("10");
const QString kDefaultSkipForward = QStringLiteral("30");

// Inverts skipModeName by trying each mode, so a new mode must be added to this list as well as to
// that switch. A missing or unknown name gives showButton.
SkipMode skipModeFromName(const std::optional<QString>& name) {
    for (auto mode : {SkipMode::off, SkipMode::showButton, SkipMode::autoSkip}) {
        if (name && skipModeName(mode) == *name) {
            return mode;
        }
    }
    return SkipMode::showButton;
}

// Limits a step to 1..20 for both the setter and the legacy migration: 0 becomes 1 and 50 becomes
// 20.
qint64 clampVolumeStep(qint64 value) {
    return std::clamp(value, PlaybackSettingsStore::kMinVolumeStep,
                      PlaybackSettingsStore::kMaxVolumeStep);
}

// Moves the legacy seek duration to both skip lengths; a length already stored
// wins over the legacy value.
void migrateSeekDuration(ZirvConfig& config, qint64 legacySeconds) {
    // The two lengths have different options, so one legacy value can map to two results: 400
    // gives "300" for forward (distance 100 against 200 for "600") but "60" for back, its largest
    // option.
    const QString forward = PlaybackSettingsStore::nearestOption(
                                legacySeconds, PlaybackSettingsStore::skipForwardOptions())
                                .value_or(kDefaultSkipForward);
    const QString back = PlaybackSettingsStore::nearestOption(
                             legacySeconds, PlaybackSettingsStore::skipBackOptions())
                             .value_or(kDefaultSkipBack);
    if (!config.containsKey(kSkipForwardLength)) {
        config.setString(kSkipForwardLength, forward);
    }
    if (!config.containsKey(kSkipBackLength)) {
        config.setString(kSkipBackLength, back);
    }
    // Removed last, when both current keys exist, so the old value is not lost before it has been
    // carried over.
    config.remove(kLegacySeekDuration);
}

// The limits of one buffer mode; getBufferConfig also derives the back-buffer size from maxBytes.
struct BufferColumn {
    qint64 cacheSecs;
    qint64 maxBytes;
    qint64 readaheadSecs;
};

// Indexed by the numeric value of BufferMode, so the rows must stay in the order of its
// enumerators, conservative first and cinema last.
constexpr std::array<BufferColumn, 4> kBufferTable = {{
    {60, 64LL * 1024 * 1024, 10},
    {120, 96LL * 1024 * 1024, 15},
    {180, 160LL * 1024 * 1024, 30},
    {240, 256LL * 1024 * 1024, 60},
}};

using Signal = void (PlaybackSettingsStore::*)();

// Pairs a config key with the signal to emit for it. The key is a reference, so it must be bound
// to one of the constants above and not to a temporary.
struct Announced {
    const QString& key;
    Signal signal;
};

// A legacy key is announced as the setting it migrates to.
const Announced kAnnounced[] = {
    {kSkipIntroMode, &PlaybackSettingsStore::skipIntroModeChanged},
    {kSkipCreditsMode, &PlaybackSettingsStore::skipCreditsModeChanged},
    {kOrientationMode, &PlaybackSettingsStore::orientationModeChanged},
    {kLegacyDefaultLandscape, &PlaybackSettingsStore::orientationModeChanged},
    {kLoopPlayback, &PlaybackSettingsStore::loopPlaybackChanged},
    {kPromptStillWatching, &PlaybackSettingsStore::promptStillWatchingChanged},
    {kNextEpisodePrompt, &PlaybackSettingsStore::nextEpisodePromptChanged},
    {kRememberPlaybackSpeed, &PlaybackSettingsStore::rememberPlaybackSpeedChanged},
    {kSavedPlaybackSpeed, &PlaybackSettingsStore::savedPlaybackSpeedChanged},
    {kLongPressSpeed, &PlaybackSettingsStore::longPressSpeedChanged},
    {kLastVolume, &PlaybackSettingsStore::lastVolumeChanged},
    {kLastBrightness, &PlaybackSettingsStore::lastBrightnessChanged},
    {kVolumeStep, &PlaybackSettingsStore::volumeStepChanged},
    {kLegacyVolumeStep, &PlaybackSettingsStore::volumeStepChanged},
    {kSkipBackLength, &PlaybackSettingsStore::skipBackLengthChanged},
    {kSkipForwardLength, &PlaybackSettingsStore::skipForwardLengthChanged},
    {kRememberAudioTracks, &PlaybackSettingsStore::rememberAudioTracksChanged},
    {kPlayDefaultAudioTrack, &PlaybackSettingsStore::playDefaultAudioTrackChanged},
    {kAudioLanguage, &PlaybackSettingsStore::audioLanguageChanged},
    {kBufferMode, &PlaybackSettingsStore::bufferModeChanged},
};

}  // namespace

// The config is held by reference and must outlive the store. Passing this as the receiver lets Qt
// drop the connection when the store is destroyed.
PlaybackSettingsStore::PlaybackSettingsStore(ZirvConfig& config, QObject* parent)
    : QObject(parent), _config(config) {
    QObject::connect(&_config, &ZirvConfig::changed, this, &PlaybackSettingsStore::settingChanged);
}

// The one place that emits the property signals, so a write through a setter and a write made
// elsewhere to the same config are announced alike. A key without a table row, such as the
// screenshot directory's, is ignored.
void PlaybackSettingsStore::settingChanged(const QString& key) {
    // This legacy value feeds both skip lengths, while a table row carries one signal and the
    // search below stops at the first match, so it is handled apart.
    if (key == kLegacySeekDuration) {
        Q_EMIT skipBackLengthChanged();
        Q_EMIT skipForwardLengthChanged();
        return;
    }
    for (const Announced& announced : kAnnounced) {
        if (announced.key == key) {
            Q_EMIT(this->*announced.signal)();
            return;
        }
    }
}

// Shared lookup for the two skip lengths: the current key wins and is returned as stored, then the
// legacy duration, then the fallback, which is not written back. Although const, it can write to
// the config, because migration happens on read.
QString PlaybackSettingsStore::skipLength(const QString& key, const QStringList& options,
                                          const QString& fallback) const {
    if (auto stored = _config.getString(key)) {
        return *stored;
    }
    if (auto legacy = _config.getInt(kLegacySeekDuration)) {
        // A legacy value of 45 with the back options is 15 away from both "30" and "60"; the
        // earlier one, "30", is returned.
        const QString result = nearestOption(*legacy, options).value_or(fallback);
        // Migrates both lengths, not just the requested one, because the shared legacy key is
        // removed; the other length would otherwise drop to its default.
        migrateSeekDuration(_config, *legacy);
        return result;
    }
    return fallback;
}

// The text goes through the enum, so what reaches the config is one of the three known names.
void PlaybackSettingsStore::setSkipIntroModeName(const QString& name) {
    setSkipIntroMode(skipModeFromName(name));
}

void PlaybackSettingsStore::setSkipCreditsModeName(const QString& name) {
    setSkipCreditsMode(skipModeFromName(name));
}

QString PlaybackSettingsStore::orientationModeName() const {
    return playbackOrientationModeName(getOrientationMode());
}

// Clamped before the cast because the enum value later indexes the buffer table: 7 becomes 3 and
// -1 becomes 0.
void PlaybackSettingsStore::setBufferModePosition(int position) {
    setBufferMode(static_cast<BufferMode>(std::clamp(position, 0, 3)));
}

// These texts are the stored format; changing one would make values already saved under it read as
// showButton.
QString skipModeName(SkipMode mode) {
    switch (mode) {
        case SkipMode::off:
            return QStringLiteral("off");
        case SkipMode::showButton:
            return QStringLiteral("showButton");
        case SkipMode::autoSkip:
            return QStringLiteral("autoSkip");
    }
    // Reached only for a value outside the enumerators; it matches the default of
    // skipModeFromName.
    return QStringLiteral("showButton");
}

SkipMode PlaybackSettingsStore::getSkipIntroMode() const {
    return skipModeFromName(_config.getString(kSkipIntroMode));
}

SkipMode PlaybackSettingsStore::getSkipCreditsMode() const {
    return skipModeFromName(_config.getString(kSkipCreditsMode));
}

// Resolves the current key first, then the legacy flag, then landscape. The legacy branch writes
// to the config even though the method is const.
domain::PlaybackOrientationMode PlaybackSettingsStore::getOrientationMode() const {
    ZirvConfig& config = _config;
    // Tests for the key rather than for a readable value: once it exists, an unknown name gives
    // landscape and the legacy flag is not consulted.
    if (config.containsKey(kOrientationMode)) {
        const auto name = config.getString(kOrientationMode);
        return name ? domain::playbackOrientationModeFromName(*name).value_or(
                          domain::PlaybackOrientationMode::landscape)
                    : domain::PlaybackOrientationMode::landscape;
    }
    // The old flag had two states: true maps to landscape and false to system, so adaptive never
    // results from a migration.
    if (auto legacy = config.getBool(kLegacyDefaultLandscape)) {
        const auto mode = *legacy ? domain::PlaybackOrientationMode::landscape
                                  : domain::PlaybackOrientationMode::system;
        config.setString(kOrientationMode, domain::playbackOrientationModeName(mode));
        config.remove(kLegacyDefaultLandscape);
        return mode;
    }
    return domain::PlaybackOrientationMode::landscape;
}

bool PlaybackSettingsStore::getLoopPlayback() const {
    return _config.getBool(kLoopPlayback).value_or(false);
}

bool PlaybackSettingsStore::getPromptStillWatching() const {
    return _config.getBool(kPromptStillWatching).value_or(true);
}

bool PlaybackSettingsStore::getNextEpisodePrompt() const {
    return _config.getBool(kNextEpisodePrompt).value_or(true);
}

bool PlaybackSettingsStore::getRememberPlaybackSpeed() const {
    return _config.getBool(kRememberPlaybackSpeed).value_or(false);
}

double PlaybackSettingsStore::getSavedPlaybackSpeed() const {
    return _config.getDouble(kSavedPlaybackSpeed).value_or(1.0);
}

double PlaybackSettingsStore::getLongPressSpeed() const {
    return _config.getDouble(kLongPressSpeed).value_or(2.0);
}

double PlaybackSettingsStore::getLastVolume() const {
    return _config.getDouble(kLastVolume).value_or(1.0);
}

// Callers must be ready for a negative result: -1.0 is returned when nothing is stored, which
// keeps that case distinct from a stored 0.0.
double PlaybackSettingsStore::getLastBrightness() const {
    return _config.getDouble(kLastBrightness).value_or(-1.0);
}

// A legacy step is clamped, stored under the current key and then removed, so an old value of 50
// is returned and kept as 20. With neither key present the default 5 is returned without being
// written.
qint64 PlaybackSettingsStore::getVolumeStep() const {
    ZirvConfig& config = _config;
    if (auto stored = config.getInt(kVolumeStep)) {
        return *stored;
    }
    if (auto legacy = config.getInt(kLegacyVolumeStep)) {
        const qint64 step = clampVolumeStep(*legacy);
        config.setInt(kVolumeStep, step);
        config.remove(kLegacyVolumeStep);
        return step;
    }
    return 5;
}

// May migrate the legacy seek duration, which then stores the forward length too.
QString PlaybackSettingsStore::getSkipBackLength() const {
    return skipLength(kSkipBackLength, skipBackOptions(), kDefaultSkipBack);
}

QString PlaybackSettingsStore::getSkipForwardLength() const {
    return skipLength(kSkipForwardLength, skipForwardOptions(), kDefaultSkipForward);
}

bool PlaybackSettingsStore::getRememberAudioTracks() const {
    return _config.getBool(kRememberAudioTracks).value_or(false);
}

bool PlaybackSettingsStore::getPlayDefaultAudioTrack() const {
    return _config.getBool(kPlayDefaultAudioTrack).value_or(true);
}

QString PlaybackSettingsStore::getAudioLanguage() const {
    return _config.getString(kAudioLanguage).value_or(QStringLiteral("auto"));
}

// Returns nullopt when no directory is stored, leaving the choice of a default to the caller.
std::optional<QString> PlaybackSettingsStore::getLastScreenshotDirectory() const {
    return _config.getString(kLastScreenshotDirectory);
}

// Defaults to position 1, balanced. The clamp runs on the 64-bit value before the cast, so a
// stored 9 reads as cinema and the result is a valid index for getBufferConfig.
BufferMode PlaybackSettingsStore::getBufferMode() const {
    const qint64 stored = _config.getInt(kBufferMode).value_or(1);
    return static_cast<BufferMode>(std::clamp<qint64>(stored, 0, 3));
}

// Like the other setters it emits nothing itself; the signal follows when the config reports the
// key to settingChanged.
void PlaybackSettingsStore::setSkipIntroMode(SkipMode mode) {
    _config.setString(kSkipIntroMode, skipModeName(mode));
}

void PlaybackSettingsStore::setSkipCreditsMode(SkipMode mode) {
    _config.setString(kSkipCreditsMode, skipModeName(mode));
}

void PlaybackSettingsStore::setLoopPlayback(bool value) {
    _config.setBool(kLoopPlayback, value);
}

void PlaybackSettingsStore::setPromptStillWatching(bool value) {
    _config.setBool(kPromptStillWatching, value);
}

void PlaybackSettingsStore::setNextEpisodePrompt(bool value) {
    _config.setBool(kNextEpisodePrompt, value);
}

void PlaybackSettingsStore::setRememberPlaybackSpeed(bool value) {
    _config.setBool(kRememberPlaybackSpeed, value);
}

void PlaybackSettingsStore::setSavedPlaybackSpeed(double value) {
    _config.setDouble(kSavedPlaybackSpeed, value);
}

void PlaybackSettingsStore::setLongPressSpeed(double value) {
    _config.setDouble(kLongPressSpeed, value);
}

void PlaybackSettingsStore::setLastVolume(double value) {
    _config.setDouble(kLastVolume, value);
}

void PlaybackSettingsStore::setLastBrightness(double value) {
    _config.setDouble(kLastBrightness, value);
}

// Clamping before the write keeps an out-of-range step from being stored through this setter.
void PlaybackSettingsStore::setVolumeStep(qint64 value) {
    _config.setInt(kVolumeStep, clampVolumeStep(value));
}

// The text is stored as given, without a check against skipBackOptions, and skipLength returns it
// unchanged. Once it is set, a later migration of the legacy duration leaves it alone.
void PlaybackSettingsStore::setSkipBackLength(const QString& seconds) {
    _config.setString(kSkipBackLength, seconds);
}

void PlaybackSettingsStore::setSkipForwardLength(const QString& seconds) {
    _config.setString(kSkipForwardLength, seconds);
}

void PlaybackSettingsStore::setRememberAudioTracks(bool value) {
    _config.setBool(kRememberAudioTracks, value);
}

void PlaybackSettingsStore::setPlayDefaultAudioTrack(bool value) {
    _config.setBool(kPlayDefaultAudioTrack, value);
}

void PlaybackSettingsStore::setAudioLanguage(const QString& language) {
    _config.setString(kAudioLanguage, language);
}

void PlaybackSettingsStore::setLastScreenshotDirectory(const QString& directory) {
    _config.setString(kLastScreenshotDirectory, directory);
}

// Stores the enumerator's number, so reordering BufferMode would change the meaning of values
// already saved.
void PlaybackSettingsStore::setBufferMode(BufferMode mode) {
    _config.setInt(kBufferMode, static_cast<qint64>(mode));
}

// Builds the option list for one of the four modes; at() throws std::out_of_range for any other
// value. The back buffer gets half the forward bytes, and one readahead value serves both
// readahead options. For balanced that is 120 seconds of cache, 100663296 bytes forward, 50331648
// bytes back and 15 seconds of readahead.
BufferConfig PlaybackSettingsStore::getBufferConfig(BufferMode mode) {
    const BufferColumn& c = kBufferTable.at(static_cast<size_t>(mode));
    return {
        {QStringLiteral("cache-secs"), QString::number(c.cacheSecs)},
        {QStringLiteral("demuxer-max-bytes"), QString::number(c.maxBytes)},
        {QStringLiteral("demuxer-max-back-bytes"), QString::number(c.maxBytes / 2)},
        {QStringLiteral("demuxer-readahead-secs"), QString::number(c.readaheadSecs)},
        {QStringLiteral("hls-readahead-secs"), QString::number(c.readaheadSecs)},
        {QStringLiteral("demuxer-seekable-cache"), QStringLiteral("yes")},
    };
}

// Reads the numbers back from getBufferConfig instead of the table, so both describe the same
// limits. The names compared here must match the ones written there; a field whose name is not
// found stays 0.
BufferModeParams PlaybackSettingsStore::getBufferModeParams(BufferMode mode) {
    BufferModeParams params;
    for (const auto& [name, value] : getBufferConfig(mode)) {
        if (name == QLatin1String("cache-secs")) {
            params.cacheSecs = value.toLongLong();
        } else if (name == QLatin1String("demuxer-max-bytes")) {
            params.maxBytes = value.toLongLong();
        } else if (name == QLatin1String("demuxer-readahead-secs")) {
            params.readaheadSecs = value.toLongLong();
        }
    }
    return params;
}

// Built on the first call and shared afterwards, so the returned reference stays valid. The
// ascending order matters: nearestOption resolves a tie to the earlier, here smaller, entry.
const QStringList& PlaybackSettingsStore::skipBackOptions() {
    static const QStringList options = {QStringLiteral("5"), QStringLiteral("10"),
                                        QStringLiteral("30"), QStringLiteral("60")};
    return options;
}

const QStringList& PlaybackSettingsStore::skipForwardOptions() {
    static const QStringList options = {QStringLiteral("5"),   QStringLiteral("10"),
                                        QStringLiteral("30"),  QStringLiteral("60"),
                                        QStringLiteral("300"), QStringLiteral("600")};
    return options;
}

// Scans the list once and skips entries that do not parse as whole numbers. An empty list, or one
// without a number, gives nullopt, which is why callers add a fallback.
std::optional<QString> PlaybackSettingsStore::nearestOption(qint64 value,
                                                            const QStringList& options) {
    std::optional<QString> best;
    qint64 bestDistance = 0;
    for (const QString& option : options) {
        bool ok = false;
        const qint64 seconds = option.toLongLong(&ok);
        if (!ok) {
            continue;
        }
        // Subtracts the smaller from the larger so that options on either side of value compare by
        // plain distance.
        const qint64 distance = seconds > value ? seconds - value : value - seconds;
        // The !best test accepts the first number, since bestDistance starts at 0 and nothing
        // could be below it. The strict comparison keeps the earlier option on a tie: for 20, "10"
        // and "30" are both 10 away and "10" stays.
        if (!best || distance < bestDistance) {
            best = option;
            bestDistance = distance;
        }
    }
    return best;
}

#include "moc_playback_settings_store.cpp"
