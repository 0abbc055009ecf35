/*
 * Chooses a subtitle stream, makes the engine play it and decides who draws it. A new source goes
 * through onMediaSourceChanged(), a single pick through changeSubtitle(); both store the server's
 * stream index in the shared track state, then call loadAndApplyExternal() for external streams or
 * applyToPlayer() for embedded ones and "off". Those two finish in _applySubtitleRenderingMode(),
 * which lets mpv draw bitmaps and the app's overlay draw text. A coroutine may outlive the
 * service, so one that needs members after a wait holds a QPointer to the service and tests it
 * first.
 */
#include "subtitle_service.h"

#include <QFuture>
#include <QPromise>
#include <stdexcept>

#include <QCoro/QCoroFuture>

#include "core/domain/language_match.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/settings/subtitle_settings_store.h"
#include "core/utils/clock.h"
#include "subtitle_renderer.h"

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The place of the stream with this server index among the streams, or -1.
int positionOf(const QList<domain::MediaStream>& streams, int index) {
    // A stream's server index is not its place in the list: with indexes 2, 3 and 5, index 5 is at
    // position 2. The track state holds the index, while applyToPlayer() needs the position.
    for (int i = 0; i < streams.size(); ++i) {
        if (streams[i].index == index)
            return i;
    }
    return -1;
}

// Returns a pointer into the caller's streams, so the source must outlive it; null for an empty
// list.
const domain::MediaStream* firstDefaultOrFirst(const QList<const domain::MediaStream*>& matches) {
    for (const domain::MediaStream* stream : matches) {
        if (stream->isDefault)
            return stream;
    }
    return matches.isEmpty() ? nullptr : matches.first();
}

// Turns a failed status into an exception, so that the try blocks below handle engine refusals and
// load errors alike.
void check(const EngineStatus& status) {
    if (!status.ok())
        throw std::runtime_error(status.error.toStdString());
}

}  // namespace

SubtitleService::SubtitleService(PlayerEngine& engine, ProviderScope& scope, Clock& clock,
                                 Options options, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("SubtitleService")),
      _engine(&engine),
      _scope(scope),
      _clock(clock),
      _options(std::move(options)) {
    // The loader gets callbacks for the server and media source rather than values, so each load
    // sees the ones current at that time.
    SubtitleLoader::Options loader;
    loader.itemId = _options.itemId;
    loader.server = [this] { return server(); };
    loader.mediaSourceId = [this] { return currentMediaSourceId(); };
    loader.credentials = _options.credentials;
    loader.supFolder = _options.supFolder;
    loader.clock = &_clock;
    _loader = std::make_unique<SubtitleLoader>(std::move(loader));
}

SubtitleService::~SubtitleService() {
    dispose();
}

std::shared_ptr<MediaServer> SubtitleService::server() const {
    if (_options.server)
        return _options.server();
    return _scope.readShared(mediaServerProvider);
}

PlayerTrackNotifier& SubtitleService::tracks() const {
    return _scope.read(playerTrackProvider);
}

bool SubtitleService::gone() const {
    return !_engine || _options.lifetime.isDisposed();
}

QString SubtitleService::currentMediaSourceId() const {
    const auto& current = tracks().state().currentMediaSource;
    return current ? current->id : _options.itemId;
}

// Drops the "auto" and "no" entries, which are choices rather than tracks; counting them would
// shift the positions used by applyToPlayer().
QVariantList SubtitleService::realTracks(const QVariantList& all, const QString& type) {
    QVariantList out;
    for (const QVariant& entry : all) {
        const QVariantMap track = entry.toMap();
        if (track.value(QStringLiteral("type")).toString() != type)
            continue;
        const QString id = track.value(QStringLiteral("id")).toString();
        if (id == u"auto" || id == u"no")
            continue;
        out.append(track);
    }
    return out;
}

// The subtitle rule.

QCoro::Task<> SubtitleService::selectDefaultSubtitle(domain::MediaSource source) {
    // The first stream marked default wins, else the first of all, else -1 for off. The pointers
    // stay valid because source is this coroutine's own copy.
    const QList<domain::MediaStream>& streams = source.subtitleStreams;
    QList<const domain::MediaStream*> all;
    for (const domain::MediaStream& stream : streams)
        all.append(&stream);
    const domain::MediaStream* chosen = firstDefaultOrFirst(all);
    tracks().setSelectedSubtitleIndex(chosen ? int(chosen->index) : -1);
    co_return;
}

QCoro::Task<> SubtitleService::applyLanguagePreference(domain::MediaSource source) {
    const QString preference = _scope.read(subtitleSettingsStoreProvider).getSubtitleLanguage();
    // An explicit "none" turns subtitles off even when the source has a default; the other early
    // returns and a failed match leave the pick of selectDefaultSubtitle() in place.
    if (preference == u"none") {
        tracks().setSelectedSubtitleIndex(-1);
        co_return;
    }
    if (source.subtitleStreams.isEmpty())
        co_return;
    if (preference == u"auto") {
        auto automatic = applyAutoPreference(source);
        co_await std::move(automatic);
        co_return;
    }
    const auto codes = domain::languageCodes().find(preference);
    const auto keywords = domain::languageKeywords().find(preference);
    const QStringList* codeList = codes != domain::languageCodes().end() ? &*codes : nullptr;
    const QStringList* keywordList =
        keywords != domain::languageKeywords().end() ? &*keywords : nullptr;
    if (!codeList && !keywordList)
        co_return;
    QList<const domain::MediaStream*> matches;
    for (const domain::MediaStream& stream : source.subtitleStreams) {
        if (domain::matchesLanguage(stream, codeList, keywordList))
            matches.append(&stream);
    }
    if (const domain::MediaStream* chosen = firstDefaultOrFirst(matches))
        tracks().setSelectedSubtitleIndex(int(chosen->index));
}

QCoro::Task<> SubtitleService::applyAutoPreference(domain::MediaSource source) {
    // The subtitle follows the language of the selected audio stream, so the audio index must be
    // set before this runs. Without a matching audio stream or a language tag, the default pick
    // stays.
    const int audioIndex = tracks().state().selectedAudioIndex;
    std::optional<QString> language;
    for (const domain::MediaStream& audio : source.audioStreams) {
        if (audio.index == audioIndex) {
            language = audio.language;
            break;
        }
    }
    if (!language || language->isEmpty())
        co_return;
    const QString wanted = language->toLower();
    // The two tables share their keys and order.
    static const QStringList order{QStringLiteral("zh"), QStringLiteral("zh_TW"),
                                   QStringLiteral("en"), QStringLiteral("ja"),
                                   QStringLiteral("ko")};
    QStringList codes;
    QStringList keywords;
    // The audio tag may be a code or a keyword, so both tables are searched, and the first key
    // that holds it wins. A hit in either table adds both lists of that language, so a subtitle
    // stream can match on codes as well as keywords.
    for (const QString& key : order) {
        const QStringList& entry = domain::languageCodes()[key];
        if (std::any_of(entry.begin(), entry.end(),
                        [&](const QString& c) { return c.toLower() == wanted; })) {
            codes += entry;
            keywords += domain::languageKeywords()[key];
            break;
        }
    }
    for (const QString& key : order) {
        const QStringList& entry = domain::languageKeywords()[key];
        if (std::any_of(entry.begin(), entry.end(),
                        [&](const QString& k) { return k.toLower() == wanted; })) {
            keywords += entry;
            codes += domain::languageCodes()[key];
            break;
        }
    }
    if (codes.isEmpty() && keywords.isEmpty())
        co_return;
    QList<const domain::MediaStream*> matches;
    for (const domain::MediaStream& stream : source.subtitleStreams) {
        if (domain::matchesLanguage(stream, &codes, &keywords))
            matches.append(&stream);
    }
    if (const domain::MediaStream* chosen = firstDefaultOrFirst(matches))
        tracks().setSelectedSubtitleIndex(int(chosen->index));
}

// Choices.

QCoro::Task<> SubtitleService::onMediaSourceChanged(domain::MediaSource source) {
    QPointer<SubtitleService> self(this);
    // The launch choice overrides both rules. Otherwise the default pick comes first and the
    // language preference may then replace it; in the reverse order the preference would be lost.
    if (_options.launchSubtitleIndex) {
        tracks().setSelectedSubtitleIndex(*_options.launchSubtitleIndex);
    } else {
        auto byDefault = selectDefaultSubtitle(source);
        co_await std::move(byDefault);
        if (!self)
            co_return;
        auto preference = applyLanguagePreference(source);
        co_await std::move(preference);
        if (!self)
            co_return;
    }
    // The result is applied even if the index equals the previous one, since the new source needs
    // its own track selected; changeSubtitle() would ignore an unchanged index.
    const int selected = tracks().state().selectedSubtitleIndex;
    const QList<domain::MediaStream>& streams = source.subtitleStreams;
    // An index missing from this source gives -1, which applyToPlayer() treats as off.
    const int position = selected < 0 ? -1 : positionOf(streams, selected);
    std::optional<domain::MediaStream> stream;
    if (position >= 0)
        stream = streams[position];
    logInfo(QStringLiteral("媒体源切换字幕处理: selectedIndex=%1, subtitleCount=%2, position=%3, "
                           "preselected=%4")
                .arg(selected)
                .arg(streams.size())
                .arg(position)
                .arg(_options.launchSubtitleIndex ? QString::number(*_options.launchSubtitleIndex)
                                                  : QStringLiteral("null")));
    // Applying an embedded pick waits for the engine to list its track when
    // it is not listed yet; an external stream or "off" needs none.
    if (stream && stream->isExternal) {
        auto external = self->loadAndApplyExternal(*stream);
        co_await std::move(external);
    } else {
        auto apply = self->applyToPlayer(position, stream);
        co_await std::move(apply);
    }
}

// Takes a server stream index, or -1 for off. A choice equal to the current one, a value below -1
// or an index the current source lacks returns before any state changes.
QCoro::Task<> SubtitleService::changeSubtitle(int index) {
    if (index == tracks().state().selectedSubtitleIndex)
        co_return;
    if (index < -1) {
        logWarning(QStringLiteral("无效的字幕索引: %1").arg(index));
        co_return;
    }
    const auto& current = tracks().state().currentMediaSource;
    const QList<domain::MediaStream> streams =
        current ? current->subtitleStreams : QList<domain::MediaStream>();
    const int position = index == -1 ? -1 : positionOf(streams, index);
    if (index >= 0 && position < 0) {
        logWarning(QStringLiteral("字幕流 index=%1 未找到").arg(index));
        co_return;
    }
    tracks().setSelectedSubtitleIndex(index);
    if (index >= 0 && streams[position].isExternal) {
        auto external = loadAndApplyExternal(streams[position]);
        co_await std::move(external);
    } else {
        std::optional<domain::MediaStream> stream;
        if (position >= 0)
            stream = streams[position];
        auto apply = applyToPlayer(position, stream);
        co_await std::move(apply);
    }
}

// Waits until the engine lists at least this many subtitle tracks, and at least one. Three events
// can end the wait: enough tracks, the timer, or the engine's destruction. The caller is not told
// which, so it must look at the list again.
QCoro::Task<> SubtitleService::waitForTracks(int needed) {
    needed = std::max(needed, 1);
    if (!_engine)
        co_return;
    if (realTracks(_engine->tracks(), QStringLiteral("sub")).size() >= needed)
        co_return;
    QPointer<SubtitleService> self(this);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // Shared because the lambdas are copied into the connections; the first event to settle wins,
    // and later ones must not finish the promise twice.
    auto settled = std::make_shared<bool>(false);
    auto settle = [promise, settled](bool listed) {
        if (*settled)
            return;
        *settled = true;
        promise->addResult(listed);
        promise->finish();
    };
    // Lives in this coroutine's frame and is the receiver of all three connections, so leaving the
    // function removes them.
    QObject context;
    std::unique_ptr<Timer> timer = _clock.createTimer();
    QObject::connect(timer.get(), &Timer::timeout, &context, [settle] { settle(false); });
    QObject::connect(_engine.data(), &PlayerEngine::tracksChanged, &context,
                     [settle, needed](const QVariantList& list) {
                         if (realTracks(list, QStringLiteral("sub")).size() >= needed)
                             settle(true);
                     });
    QObject::connect(_engine.data(), &QObject::destroyed, &context, [settle] { settle(false); });
    timer->start(kTrackWait);
    QFuture<bool> done = promise->future();
    const bool listed = co_await done;
    if (!listed && self)
        // Info, not debug: debug lines never reach the log, and this one
        // explains the fallback that follows.
        self->logInfo(QStringLiteral("waitForSubtitleTracks 超时，使用回退"));
}

// Selects a track by its position, or turns subtitles off for a negative one. Failures are logged
// here and not thrown, so the selected index set by the caller stays.
QCoro::Task<> SubtitleService::applyToPlayer(int position,
                                             std::optional<domain::MediaStream> stream) {
    QPointer<SubtitleService> self(this);
    try {
        if (!_engine)
            throw std::runtime_error("the engine is gone");
        if (position < 0) {
            auto off = _engine->writeProperty(QStringLiteral("sid"), QStringLiteral("no"));
            const EngineStatus offStatus = co_await std::move(off);
            check(offStatus);
            if (!self)
                co_return;
            // Off counts as text mode, so the mode of an earlier bitmap track does not linger.
            auto text = self->_applySubtitleRenderingMode(false);
            co_await std::move(text);
            co_return;
        }
        // Position 2 needs three listed tracks. The engine may go during the wait, hence the
        // second test of _engine.
        auto waiting = waitForTracks(position + 1);
        co_await std::move(waiting);
        if (!self || !self->_engine)
            co_return;
        const QVariantList listed = realTracks(self->_engine->tracks(), QStringLiteral("sub"));
        if (position < listed.size()) {
            const QString id = listed[position].toMap().value(QStringLiteral("id")).toString();
            auto select = self->_engine->writeProperty(QStringLiteral("sid"), id);
            const EngineStatus selectStatus = co_await std::move(select);
            check(selectStatus);
            if (!self)
                co_return;
            self->logInfo(QStringLiteral("字幕已切换到 %1 (position=%2)").arg(id).arg(position));
        } else {
            // mpv numbers the tracks of a type from 1, so when the wait ended without the track,
            // position 2 is written as sid "3".
            const QString id = QString::number(position + 1);
            auto select = self->_engine->writeProperty(QStringLiteral("sid"), id);
            const EngineStatus selectStatus = co_await std::move(select);
            check(selectStatus);
            if (!self)
                co_return;
            self->logInfo(
                QStringLiteral("字幕切换使用回退: mpv sid=%1 (position=%2)").arg(id).arg(position));
        }
        auto mode =
            self->_applySubtitleRenderingMode(stream && SubtitleLoader::isBitmapSubtitle(*stream));
        co_await std::move(mode);
    } catch (const std::exception& error) {
        if (self)
            self->logWarning(QStringLiteral("字幕切换失败: ") + errorText(error));
    }
}

QCoro::Task<> SubtitleService::loadAndApplyExternal(domain::MediaStream stream) {
    QPointer<SubtitleService> self(this);
    if (SubtitleLoader::isUnsupportedExternal(stream)) {
        // The engine opens none of these alone: asking the server for them
        // would only fetch a picture stream it cannot show, or a conversion
        // to text the server cannot make.
        logWarning(QStringLiteral("外挂字幕加载失败: ") + QStringLiteral("unsupported codec ") +
                   stream.codec);
        Q_EMIT unsupportedSubtitle(stream.codec);
        co_return;
    }
    try {
        auto loading = _loader->loadExternal(stream);
        const EngineSubtitleTrack track = co_await std::move(loading);
        if (!self || !self->_engine)
            co_return;
        // sub-add with "select" switches to the added track at once, so no sid write or track wait
        // is needed. A missing language is passed as "auto".
        auto add = self->_engine->command(
            {QStringLiteral("sub-add"), track.address, QStringLiteral("select"),
             track.title.isEmpty() ? QStringLiteral("external") : track.title,
             track.language && !track.language->isEmpty() ? *track.language
                                                          : QStringLiteral("auto")});
        const EngineStatus addStatus = co_await std::move(add);
        check(addStatus);
        if (!self)
            co_return;
        auto mode = self->_applySubtitleRenderingMode(SubtitleLoader::isBitmapSubtitle(stream));
        co_await std::move(mode);
        if (self)
            self->logInfo(QStringLiteral("外挂字幕已应用"));
    } catch (const std::exception& error) {
        if (self)
            self->logWarning(QStringLiteral("外挂字幕加载失败: ") + errorText(error));
    }
}

// Remote subtitles.

QCoro::Task<QList<domain::RemoteSubtitle>> SubtitleService::searchRemoteSubtitles(
    domain::SubtitleSearchQuery query) {
    // The shared pointer keeps the server alive across the wait, even if another becomes active;
    // errors go to the caller.
    std::shared_ptr<MediaServer> active = server();
    auto search = active->searchRemoteSubtitles(_options.itemId, currentMediaSourceId(), query);
    QList<domain::RemoteSubtitle> hits = co_await std::move(search);
    co_return hits;
}

// Has the server download the subtitle, reads the playback info anew, finds the added stream and
// switches to it. Errors of the server calls and an empty source list are thrown to the caller; an
// empty result means that the service went away or no new stream was found.
QCoro::Task<std::optional<int>> SubtitleService::downloadRemoteSubtitle(
    domain::RemoteSubtitle hit) {
    QPointer<SubtitleService> self(this);
    std::shared_ptr<MediaServer> active = server();
    const QString itemId = _options.itemId;
    auto download = active->downloadRemoteSubtitle(itemId, currentMediaSourceId(), hit.id);
    const int answer = co_await std::move(download);
    auto refresh = active->getPlaybackInfo(itemId);
    const domain::PlaybackInfo info = co_await std::move(refresh);
    if (info.mediaSources.isEmpty())
        throw std::runtime_error("刷新播放信息失败：媒体源为空");
    if (!self)
        co_return std::nullopt;
    PlayerTrackNotifier& state = self->tracks();
    // This refers into the state, so the known indexes and the source id must be copied out before
    // the setters below replace it.
    const auto& before = state.state().currentMediaSource;
    QList<int64_t> known;
    if (before) {
        for (const domain::MediaStream& stream : before->subtitleStreams)
            known.append(stream.index);
    }
    const QString sourceId = before ? before->id : itemId;
    domain::MediaSource current = info.mediaSources.first();
    for (const domain::MediaSource& source : info.mediaSources) {
        if (source.id == sourceId) {
            current = source;
            break;
        }
    }
    // changeSubtitle() looks the index up in the current source, so the refreshed one must be
    // published first.
    state.setMediaSources(info.mediaSources);
    state.setCurrentMediaSource(current);
    int target = -1;
    // The server's answer counts only if the refreshed list has that index. Otherwise the first
    // index not known before is taken: known 2 and 3, refreshed 2, 3 and 4, answer -1 gives 4.
    if (answer >= 0 && positionOf(current.subtitleStreams, answer) >= 0) {
        target = answer;
    } else {
        for (const domain::MediaStream& stream : current.subtitleStreams) {
            if (!known.contains(stream.index)) {
                target = int(stream.index);
                break;
            }
        }
    }
    if (target < 0) {
        self->logWarning(QStringLiteral("远程字幕下载后未找到新字幕流，跳过应用: ") + hit.name);
        co_return std::nullopt;
    }
    self->logInfo(
        QStringLiteral("远程字幕已下载: index=%1, subtitle=%2").arg(target).arg(hit.name));
    auto change = self->changeSubtitle(target);
    co_await std::move(change);
    co_return target;
}

// Drawing.

QCoro::Task<> SubtitleService::_applySubtitleRenderingMode(bool bitmap) {
    QPointer<SubtitleService> self(this);
    // Set before the write is awaited, so that the value of an overlapping later call can be
    // noticed afterwards.
    _bitmapActive = bitmap;
    if (_engine) {
        // mpv shows its own subtitles only for bitmaps; for text they stay hidden, or each line
        // would appear twice, from mpv and from the overlay. A failed write is only logged, and
        // the view is still published.
        auto write = _engine->writeProperty(QStringLiteral("sub-visibility"),
                                            bitmap ? QStringLiteral("yes") : QStringLiteral("no"));
        const EngineStatus status = co_await std::move(write);
        if (!self)
            co_return;
        if (!status.ok())
            self->logWarning(QStringLiteral("设置 sub-visibility 失败: ") + status.error);
    }
    if (self->_bitmapActive != bitmap)
        co_return;  // a later switch has already published its own
    self->tracks().setSubtitleViewConfig(bitmap || !self->_textConfig
                                             ? domain::SubtitleViewConfig::hiddenDefault()
                                             : *self->_textConfig);
}

void SubtitleService::updateViewConfiguration(const SubtitleAppearanceSettings& settings) {
    if (_options.lifetime.isDisposed() || (!_options.lifetime.isMounted()))
        return;
    logDebug(QStringLiteral("应用字幕外观: size=%1, pos=%2")
                 .arg(settings.textSize)
                 .arg(settings.positionBottom));
    // Kept even while a bitmap track is shown, so that the next switch to text finds the current
    // look.
    _textConfig = SubtitleRenderer::buildConfiguration(settings);
    tracks().setSubtitleViewConfig(_bitmapActive ? domain::SubtitleViewConfig::hiddenDefault()
                                                 : *_textConfig);
    applyPosition(settings);
}

void SubtitleService::applyPosition(const SubtitleAppearanceSettings& settings) {
    // Both callbacks are optional, and without a height there is nothing to take the percentage
    // of, so the padding stays as it is.
    if (!_options.mediaHeight || !_options.setVideoPadding)
        return;
    const std::optional<double> height = _options.mediaHeight();
    if (!height)
        return;
    _options.setVideoPadding(SubtitleRenderer::calculatePosition(settings, *height));
}

void SubtitleService::listenToSettings() {
    // Dropping the old connection first keeps a repeated call from applying each change twice. The
    // settings in force now are not applied here; only later changes are.
    if (_settingsSubscription)
        QObject::disconnect(*_settingsSubscription);
    SubtitleSettingsNotifier& settings = _scope.read(subtitleSettingsProvider);
    _settingsSubscription = QObject::connect(
        &settings, &NotifierBase::stateChanged, this,
        [this, notifier = &settings] { updateViewConfiguration(notifier->state()); });
}

// The reset makes a second call, such as the destructor's, do nothing.
void SubtitleService::dispose() {
    if (_settingsSubscription) {
        QObject::disconnect(*_settingsSubscription);
        _settingsSubscription.reset();
    }
}

#include "moc_subtitle_service.cpp"
