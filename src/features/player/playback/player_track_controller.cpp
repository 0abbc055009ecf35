/*
 * Selects audio tracks, switches media sources and sets the aspect ratio on the engine. The track
 * state holds the server's stream index, while the engine wants its own track id, so the code
 * translates between them by the stream's place in the source's audio list. A source change picks
 * the audio first, then opens the stream with that choice, then lets the subtitles follow. The
 * coroutines may outlive the controller, so they hold a QPointer to it and test that after
 * waiting, before they use members again.
 */
#include "player_track_controller.h"

#include <stdexcept>

#include "core/domain/language_match.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/subtitle/subtitle_service.h"

namespace {

// Turns a failed status into an exception, so that the open, the property writes and a missing
// engine share one catch block in each coroutine.
void check(const EngineStatus& status) {
    if (!status.ok())
        throw std::runtime_error(status.error.toStdString());
}

}  // namespace

PlayerTrackController::PlayerTrackController(PlayerEngine& engine, ProviderScope& scope,
                                             SubtitleService* subtitles,
                                             PlayerProgressController* progress, Options options,
                                             QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerTrackController")),
      _engine(&engine),
      _scope(scope),
      _subtitles(subtitles),
      _progress(progress),
      _options(std::move(options)) {}

PlayerTrackController::~PlayerTrackController() = default;

std::shared_ptr<MediaServer> PlayerTrackController::server() const {
    // A server function given in the options takes precedence over the provider.
    if (_options.server)
        return _options.server();
    return _scope.readShared(mediaServerProvider);
}

PlayerTrackNotifier& PlayerTrackController::tracks() const {
    return _scope.read(playerTrackProvider);
}

// Takes the first stream marked as default, else the first one, else -1 for a source without
// audio. Only the track state changes; the engine is not told here.
QCoro::Task<> PlayerTrackController::selectDefaultAudioTrack(domain::MediaSource source) {
    const domain::MediaStream* chosen = nullptr;
    for (const domain::MediaStream& stream : source.audioStreams) {
        if (stream.isDefault) {
            chosen = &stream;
            break;
        }
    }
    if (!chosen && !source.audioStreams.isEmpty())
        chosen = &source.audioStreams.first();
    tracks().setSelectedAudioIndex(chosen ? int(chosen->index) : -1);
    co_return;
}

// Runs after the default choice and overrides it only on a match. With "auto", an unknown language
// or no matching stream, the default stays selected.
QCoro::Task<> PlayerTrackController::applyAudioLanguagePreference(domain::MediaSource source) {
    const QString preference = _scope.read(playbackSettingsStoreProvider).getAudioLanguage();
    if (preference == u"auto" || source.audioStreams.isEmpty())
        co_return;
    const auto codes = domain::languageCodes().find(preference);
    const auto keywords = domain::languageKeywords().find(preference);
    // A language may be in one table and not in the other; the missing list is passed on as null.
    const QStringList* codeList = codes != domain::languageCodes().end() ? &*codes : nullptr;
    const QStringList* keywordList =
        keywords != domain::languageKeywords().end() ? &*keywords : nullptr;
    if (!codeList && !keywordList)
        co_return;
    // The server's order decides between several matches, even if a later one is marked as
    // default.
    for (const domain::MediaStream& stream : source.audioStreams) {
        if (domain::matchesLanguage(stream, codeList, keywordList)) {
            tracks().setSelectedAudioIndex(int(stream.index));
            co_return;
        }
    }
}

// The position is the zero-based place among the audio streams, not the server's index, and must
// not be negative; changeAudioTrack() ensures that. A failure is logged and leaves the selected
// index as it was set.
QCoro::Task<> PlayerTrackController::applyAudioTrackToPlayer(int position) {
    QPointer<PlayerTrackController> self(this);
    try {
        if (!_engine)
            throw std::runtime_error("the engine is gone");
        const QVariantList listed =
            SubtitleService::realTracks(_engine->tracks(), QStringLiteral("audio"));
        // The engine's own id is preferred when it lists a track at this place.
        if (position < listed.size()) {
            const QString id = listed[position].toMap().value(QStringLiteral("id")).toString();
            auto select = _engine->writeProperty(QStringLiteral("aid"), id);
            const EngineStatus status = co_await std::move(select);
            check(status);
            if (self)
                self->logInfo(
                    QStringLiteral("音轨已切换到 %1 (position=%2)").arg(id).arg(position));
        } else {
            // The engine may not list the track yet. Its ids of one kind count from 1, so place 2
            // is tried as "3".
            const QString id = QString::number(position + 1);
            auto select = _engine->writeProperty(QStringLiteral("aid"), id);
            const EngineStatus status = co_await std::move(select);
            check(status);
            if (self)
                self->logInfo(QStringLiteral("音轨切换使用回退计算: mpv aid=%1 (position=%2)")
                                  .arg(id)
                                  .arg(position));
        }
    } catch (const std::exception& error) {
        if (self)
            self->logWarning(QStringLiteral("音轨切换失败: ") + QString::fromUtf8(error.what()));
    }
}

// Takes the server's stream index, which also counts streams of other kinds. With audio streams at
// indexes 1 and 2, index 2 is found at place 1, and that place goes on to the engine.
QCoro::Task<> PlayerTrackController::changeAudioTrack(int index) {
    if (index == tracks().state().selectedAudioIndex)
        co_return;
    if (index < 0) {
        logWarning(QStringLiteral("无效的音轨索引: %1").arg(index));
        co_return;
    }
    const auto& current = tracks().state().currentMediaSource;
    int position = -1;
    if (current) {
        for (int i = 0; i < current->audioStreams.size(); ++i) {
            if (current->audioStreams[i].index == index) {
                position = i;
                break;
            }
        }
    }
    if (position < 0) {
        logWarning(QStringLiteral("音频流 index=%1 未找到").arg(index));
        co_return;
    }
    // The choice is stored before the engine confirms it, so a second request for the same index
    // returns early.
    tracks().setSelectedAudioIndex(index);
    // The listener hears the change at once; the server learns of it when
    // its reply comes, however long that takes.
    if (_progress) {
        fireAndForget(_progress->reportPlaybackProgressChange(index), logger(),
                      QStringLiteral("音轨切换进度报告失败"), LogLevel::Warning);
    }
    auto apply = applyAudioTrackToPlayer(position);
    co_await std::move(apply);
}

// The source is taken by value because it has to last through several waits, whatever becomes of
// the caller's copy.
QCoro::Task<> PlayerTrackController::changeMediaSource(domain::MediaSource source) {
    QPointer<PlayerTrackController> self(this);
    logInfo(QStringLiteral("切换媒体源: id=%1, container=%2").arg(source.id, source.container));
    if (_options.resetNextEpisodeTrigger)
        _options.resetNextEpisodeTrigger();
    // Where the old source stood, before the open resets the engine's clock.
    const qint64 positionUs = _scope.read(playbackStateProvider).state().position.count();
    // The new source is stored before its audio index, so the index is set when the state already
    // names the source it belongs to.
    tracks().setCurrentMediaSource(source);
    // The page counts as uninitialized from here until the open and the subtitle change are over.
    if (_options.setInitialized)
        _options.setInitialized(false);
    auto byDefault = selectDefaultAudioTrack(source);
    co_await std::move(byDefault);
    if (!self)
        co_return;
    auto preference = applyAudioLanguagePreference(source);
    co_await std::move(preference);
    if (!self)
        co_return;
    // The new file starts where the old one stood: a seek right after the
    // open would be lost while the file is still loading.
    std::optional<int> start;
    // Whole seconds only: 93'700'000 µs starts at 93. Less than one second gives 0, which
    // openMedia() treats as no start position.
    if (positionUs > 0)
        start = int(positionUs / 1'000'000);
    // The index is read back from the state because the language preference may have replaced the
    // default.
    auto open = openMedia(source, tracks().state().selectedAudioIndex, start);
    co_await std::move(open);
    if (!self)
        co_return;
    if (self->_subtitles) {
        auto subtitles = self->_subtitles->onMediaSourceChanged(source);
        co_await std::move(subtitles);
        if (!self)
            co_return;
    }
    if (self->_options.setInitialized)
        self->_options.setInitialized(true);
}

// Returns true once the source is open and unpaused. False means either a failure, which was
// handed to setError, or that the controller or engine went away during a wait, which is not
// reported.
QCoro::Task<bool> PlayerTrackController::openMedia(domain::MediaSource source, int audioStreamIndex,
                                                   std::optional<int> startSeconds) {
    QPointer<PlayerTrackController> self(this);
    try {
        if (!_engine)
            throw std::runtime_error("the engine is gone");
        // The container is normalised for the stream address: ".MKV" becomes "mkv".
        const QString container = source.container.toLower().remove(u'.');
        const PlayerSessionState& session = _scope.read(playerSessionProvider).state();
        std::optional<int> audio;
        // A negative index means no audio stream was chosen; the address is then built without one
        // and the engine gets no track option.
        if (audioStreamIndex >= 0)
            audio = audioStreamIndex;
        const QString url = server()->getStreamUrl(_options.itemId, container, source.id,
                                                   session.playSessionId, audio);
        const domain::TextMap headers = source.getHttpHeaders();
        const SubtitleCredentials credentials =
            _options.credentials ? _options.credentials() : SubtitleCredentials{};
        EngineStream stream = PlayerInitializationHelper::engineStream(
            url, credentials.origin, credentials.accessToken, headers);
        if (startSeconds && *startSeconds > 0)
            stream.options.startSeconds = *startSeconds;
        // The engine starts on the chosen audio stream: its tracks of a kind
        // are numbered from 1 in the order the server lists the streams.
        if (audio) {
            // The place in the list counts, not the index value: a stream with index 5 in second
            // place becomes track "2".
            for (int i = 0; i < source.audioStreams.size(); ++i) {
                if (source.audioStreams[i].index == *audio)
                    stream.options.audioTrack = QString::number(i + 1);
            }
        }
        if (_options.beforeOpen) {
            auto before = _options.beforeOpen();
            co_await std::move(before);
            // The awaited step can take any time, so both the controller and the engine are
            // checked again before the open.
            if (!self || !self->_engine)
                co_return false;
        }
        auto open = self->_engine->open(stream.url, stream.options);
        const EngineStatus status = co_await std::move(open);
        // The check uses only the local status, so it may come before the test of self. If it
        // throws after the controller has gone, the catch block returns quietly.
        check(status);
        if (!self || !self->_engine)
            co_return false;
        // The engine is created paused; the new source plays at once.
        auto play = self->_engine->setPaused(false);
        const EngineStatus playStatus = co_await std::move(play);
        check(playStatus);
        if (self)
            self->logInfo(QStringLiteral("媒体流已打开: mediaSourceId=") + source.id);
        co_return true;
    } catch (const std::exception& error) {
        if (!self)
            co_return false;
        self->logError(QStringLiteral("打开媒体失败"), error);
        // The page's own message is preferred, with a fixed English text when it supplies none.
        std::optional<QString> text;
        if (self->_options.cannotPlayText)
            text = self->_options.cannotPlayText();
        if (self->_options.setError)
            self->_options.setError(text.value_or(QStringLiteral("Unable to play video")));
        co_return false;
    }
}

// The numbers are ratios rounded to four places: 16 / 9 gives 1.7778 and 4 / 3 gives 1.3333. The
// original mode and the remaining modes send different values, "0" and "no", so the two cases
// cannot be merged.
QString PlayerTrackController::aspectOverride(domain::PlayerDisplayMode mode) {
    switch (mode) {
        case domain::PlayerDisplayMode::wide16x9:
            return QStringLiteral("1.7778");
        case domain::PlayerDisplayMode::classic4x3:
            return QStringLiteral("1.3333");
        case domain::PlayerDisplayMode::original:
            return QStringLiteral("0");
        default:
            return QStringLiteral("no");
    }
}

// A refused ratio or a missing engine ends in a warning; no error state is set and playback is not
// touched.
QCoro::Task<> PlayerTrackController::applyAspectRatio(domain::PlayerDisplayMode mode) {
    QPointer<PlayerTrackController> self(this);
    try {
        if (!_engine)
            throw std::runtime_error("the engine is gone");
        auto write =
            _engine->writeProperty(QStringLiteral("video-aspect-override"), aspectOverride(mode));
        const EngineStatus status = co_await std::move(write);
        check(status);
    } catch (const std::exception& error) {
        if (self)
            self->logWarning(QStringLiteral("宽高比设置失败: ") + QString::fromUtf8(error.what()));
    }
}

#include "moc_player_track_controller.cpp"
