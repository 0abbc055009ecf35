/*
 * Takes a player page from its launch data to a running stream. initialize() starts the requests
 * for playback info and item early; openMediaWithPlaybackInfo() consumes them, and open() then
 * fills the session and track state in the scope, picks source, subtitle and audio, opens the
 * stream and configures what follows. Network options and the start position have to reach the
 * engine before the address does. After the open, timers poll the engine to unlock the page and to
 * correct the resume position. The coroutines can outlast the page, so they test a lifetime guard
 * or a QPointer after waiting and before they touch members again.
 */
#include "features/player/player_initialization_helper.h"

#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>
#include <vector>

#include <QCoro/QCoroFuture>

#include "core/api/api_exception.h"
#include "core/api/localize_error.h"
#include "core/media_storage/scraper/file_name_parser.h"
#include "core/providers/core_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/fullscreen_manager.h"
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_danmaku_helper.h"
#include "features/player/player_episode_navigator.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_next_episode_controller.h"
#include "features/player/player_progress_controller.h"
#include "features/player/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "platform/processors.h"

namespace {

QString yesNo(bool isLocal) {
    return isLocal ? QStringLiteral("是") : QStringLiteral("否");
}

// The query keys a server token may travel under.
bool isTokenKey(QStringView key) {
    // Compared without case, so "API_KEY" counts as well as "api_key".
    for (const char* name : {"api_key", "apikey", "x-emby-token", "accesstoken"}) {
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Other schemes get -1, which is also what QUrl reports for an address without a port.
int defaultPort(const QString& scheme) {
    return scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
}

// Scheme, host and port have to agree, with a missing port read as the scheme's default: an https
// address without a port matches the same host with :443, but not its http form. Invalid addresses
// and empty hosts match nothing. One default serves both sides because the schemes are already
// known to be equal.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    const QString scheme = a.scheme().toLower();
    return a.isValid() && b.isValid() && !a.host().isEmpty() && scheme == b.scheme().toLower() &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

// The address with every token item of its query left out; everything else
// stays byte for byte.
QString withoutToken(const QString& url) {
    // Works on the text instead of a QUrl, so the percent-encoding of the items that stay is not
    // rewritten. "/v?a=1&api_key=K&b=2#t" becomes "/v?a=1&b=2#t".
    const qsizetype question = url.indexOf(QLatin1Char('?'));
    if (question < 0)
        return url;
    const qsizetype hash = url.indexOf(QLatin1Char('#'), question);
    const QString query = url.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
    QStringList kept;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        // The key is decoded before the comparison, so "api%5Fkey" is recognised too. The item
        // itself is kept in its encoded form.
        const QString key =
            QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8());
        if (!item.isEmpty() && !isTokenKey(key))
            kept.append(item);
    }
    QString out = url.left(question);
    // When no item is left the question mark goes as well: "/v?api_key=K" becomes "/v".
    if (!kept.isEmpty())
        out += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    if (hash >= 0)
        out += url.mid(hash);
    return out;
}

QString textOr(const std::optional<QString>& text, const QString& none = QStringLiteral("null")) {
    return text ? *text : none;
}

QString numberOr(const std::optional<qint64>& number) {
    return number ? QString::number(*number) : QStringLiteral("null");
}

// A future that already holds its value, so data known at launch passes through the same co_await
// in open() as a running request.
template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Runs `work` now and hands its end to a future that may be awaited more
// than once (its failure included).
template <typename T>
QCoro::Task<> fulfil(QCoro::Task<T> work, std::shared_ptr<QPromise<T>> promise) {
    try {
        T value = co_await std::move(work);
        // The result goes in by move; a failure of `work` takes the catch branch instead and is
        // rethrown to whoever awaits the future.
        promise->addResult(std::move(value));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    // Needed on both paths: without it a coroutine awaiting the future would never be resumed.
    promise->finish();
}

template <typename T>
QFuture<T> futureOf(QCoro::Task<T> work) {
    // Shared with the coroutine frame of fulfil(), which keeps the promise alive after this
    // function has returned.
    auto promise = std::make_shared<QPromise<T>>();
    // Started before the work runs, since a QCoro task begins at once and may deliver its result
    // within the fulfil() call below. The task returned by fulfil() can be dropped; the coroutine
    // runs on to its end.
    promise->start();
    QFuture<T> future = promise->future();
    fulfil<T>(std::move(work), promise);
    return future;
}

template <typename T>
QCoro::Task<T> failing(QString why) {
    // Thrown inside a coroutine, so the error is stored in the task and appears where the task is
    // awaited, not at the call. The co_return after it is never reached, but it is what makes this
    // function a coroutine.
    throw std::runtime_error(why.toStdString());
    co_return T{};
}

std::vector<std::pair<QString, QString>> headerList(const domain::TextMap& map) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [name, value] : map)
        out.emplace_back(name, value);
    return out;
}

// Cuts off fractions: 90,999,999 µs gives 90.
qint64 wholeSeconds(std::chrono::microseconds d) {
    return d.count() / 1'000'000;
}

}  // namespace

PlayerInitializationHelper::PlayerInitializationHelper(PlayerEngine& engine, Options options)
    : PlayerInitializationHelper(engine, std::move(options), Launch{}, nullptr) {}

PlayerInitializationHelper::PlayerInitializationHelper(PlayerEngine& engine, Options options,
                                                       Launch launch, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerInitializationHelper")),
      _engine(&engine),
      _options(std::move(options)),
      _launch(std::move(launch)) {
    // The first playback restart of each open marks the engine as playing.
    connect(&engine, &PlayerEngine::playbackRestarted, this, [this] { _restartSeen = true; });
}

PlayerInitializationHelper::~PlayerInitializationHelper() {
    // Ends the lifetime that open(), _openStreamUrl() and the other guarded coroutines took their
    // guards from, so one that is still waiting stops instead of using members.
    _lifetime.end();
}

// True once the engine no longer exists or the page calls itself disposed. Without an isDisposed
// callback only the engine counts.
bool PlayerInitializationHelper::gone() const {
    return !_engine || (_options.isDisposed && _options.isDisposed());
}

// Without a callback the page counts as mounted, so errors are still shown.
bool PlayerInitializationHelper::mounted() const {
    return !_options.isMounted || _options.isMounted();
}

// A clock given in the options wins over the scope's, and the system clock is the last resort. The
// timers and the elapsed times both come from here, so they follow the same clock.
Clock& PlayerInitializationHelper::clock() const {
    if (_options.clock)
        return *_options.clock;
    if (_options.scope)
        return _options.scope->read(clockProvider);
    return Clock::system();
}

std::shared_ptr<MediaServer> PlayerInitializationHelper::server() const {
    // The callback's answer is final, null included; the scope is only asked when there is no
    // callback. Callers have to expect null.
    if (_options.server)
        return _options.server();
    return _options.scope ? _options.scope->readShared(mediaServerProvider) : nullptr;
}

QString PlayerInitializationHelper::serverUrl() const {
    if (_options.serverUrl)
        return _options.serverUrl();
    return _options.credentials ? _options.credentials().origin : QString();
}

AppLocalizations PlayerInitializationHelper::localizations() const {
    if (_options.localizations)
        return _options.localizations();
    if (_options.scope)
        return AppLocalizations(_options.scope->read(localeProvider).interfaceLocaleCode());
    return AppLocalizations::english();
}

// The engine's own flag is not enough: it may say playing before a picture is there. _restartSeen
// is cleared just before each open and set by the first playback restart, so this turns true only
// for the stream opened last.
bool PlayerInitializationHelper::isPlaying() const {
    return _engine && _restartSeen && _engine->isPlaying();
}

// False until a first address has been handed to _openStreamUrl().
bool PlayerInitializationHelper::isLocalMediaPlayback() const {
    return _lastUrl && isLocalMediaUrl(*_lastUrl);
}

Timer* PlayerInitializationHelper::pageTimer(bool periodic) {
    // Ownership moves from the unique_ptr to the Qt parent, so the timer ends with this object at
    // the latest. Callers end it earlier through stopTimer(), which also takes it out of the
    // lifecycle manager.
    Timer* timer = clock().createTimer().release();
    timer->setParent(this);
    timer->setSingleShot(!periodic);
    if (_options.lifecycleManager)
        _options.lifecycleManager->registerTimer(timer);
    return timer;
}

void PlayerInitializationHelper::stopTimer(Timer* timer) {
    if (_options.lifecycleManager)
        _options.lifecycleManager->cancelTimer(timer);
    timer->stop();
    // Called from the timer's own timeout handler, so the timer must survive until that handler
    // has returned. A direct delete would also destroy the lambda that is running, along with its
    // captures.
    timer->deleteLater();
}

int PlayerInitializationHelper::decoderThreadCount() const {
    const std::optional<int> count =
        _options.processorCount ? _options.processorCount() : platform::processorCount();
    // A missing count, zero or a negative number gives kFallbackThreads.
    return count && *count > 0 ? *count : kFallbackThreads;
}

// mpv properties for a file or loopback address. Sizes are in bytes: 33554432 is 32 MiB of
// read-ahead, 16777216 is 16 MiB kept behind the position, and 4194304 is a 4 MiB stream buffer.
// The cache stays in memory and does not pause playback when it runs low.
BufferConfig PlayerInitializationHelper::localOptionSet(int threads) {
    const QString n = QString::number(threads);
    return {
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("cache-pause"), QStringLiteral("no")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("16777216")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("10")},
        {QStringLiteral("demuxer-seekable-cache"), QStringLiteral("yes")},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("104857600")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("10")},
        {QStringLiteral("stream-buffer-size"), QStringLiteral("4194304")},
        {QStringLiteral("hr-seek-framedrop"), QStringLiteral("yes")},
        {QStringLiteral("vd-lavc-threads"), n},
        {QStringLiteral("ad-lavc-threads"), n},
    };
}

BufferConfig PlayerInitializationHelper::networkOptionSet(BufferMode mode, int threads) {
    const QString n = QString::number(threads);
    BufferConfig set{
        {QStringLiteral("network-timeout"), QStringLiteral("30")},
        {QStringLiteral("reconnect"), QStringLiteral("1")},
        {QStringLiteral("reconnect-times"), QStringLiteral("5")},
        {QStringLiteral("reconnect-delay"), QStringLiteral("2000")},
    };
    // The options of the buffer mode go between the fixed ones. Writes follow the order of this
    // list, so should a name occur twice, the entry from `rest` is written after the one from the
    // buffer mode.
    for (const auto& option : PlaybackSettingsStore::getBufferConfig(mode))
        set.push_back(option);
    const BufferConfig rest{
        {QStringLiteral("stream-buffer-size"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-thread"), QStringLiteral("yes")},
        {QStringLiteral("vd-lavc-threads"), n},
        {QStringLiteral("ad-lavc-threads"), n},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("104857600")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("10")},
        {QStringLiteral("cache-pause"), QStringLiteral("no")},
        {QStringLiteral("hls-allow-cache"), QStringLiteral("yes")},
        {QStringLiteral("tcp-nodelay"), QStringLiteral("yes")},
        {QStringLiteral("http-keepalive"), QStringLiteral("yes")},
        {QStringLiteral("http-timeout"), QStringLiteral("30")},
    };
    set.insert(set.end(), rest.begin(), rest.end());
    return set;
}

QCoro::Task<> PlayerInitializationHelper::configurePlayerNetwork(bool isLocal) {
    // The option names are mpv properties, so any other engine is left alone, and the open goes on
    // as usual.
    if (!_engine || !_engine->isNativeMpv())
        co_return;
    // Nothing of this object is touched after the first wait: the page may
    // go while the engine answers. The logger is process-wide.
    Logger& log = logger();
    try {
        const int threads = decoderThreadCount();
        const BufferConfig set =
            isLocal
                ? localOptionSet(threads)
                : networkOptionSet(
                      _options.bufferMode ? _options.bufferMode() : BufferMode::balanced, threads);
        log.info(QStringLiteral("播放器参数: 本地=") + yesNo(isLocal) +
                 QStringLiteral(", vd-lavc-threads=") + QString::number(threads));
        // All at once: every write is queued before the first reply is awaited.
        std::vector<QCoro::Task<EngineStatus>> writes;
        writes.reserve(set.size());
        for (const auto& [name, value] : set)
            writes.push_back(_engine->writeProperty(name, value));
        QStringList failed;
        // Replies are awaited in the order of the writes, so writes[i] belongs to set[i]. A
        // refused option is logged and the rest carry on; with 2 of the 13 local options refused,
        // the summary reads "2/13".
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const EngineStatus status = co_await std::move(writes[i]);
            if (!status.ok()) {
                log.warning(QStringLiteral("播放器参数 ") + set[i].first +
                            QStringLiteral(" 设置失败: ") + status.error);
                failed.append(set[i].first);
            }
        }
        if (failed.isEmpty()) {
            log.info(QStringLiteral("播放器参数配置完成（本地=") + yesNo(isLocal) +
                     QStringLiteral("）"));
        } else {
            log.warning(QStringLiteral("播放器网络参数 ") + QString::number(failed.size()) +
                        QLatin1Char('/') + QString::number(set.size()) +
                        QStringLiteral(" 个失败: ") + failed.join(QStringLiteral(", ")));
        }
    } catch (const std::exception& e) {
        // The exception ends here, so _openStreamUrl() still opens the stream with whatever
        // options were taken.
        log.warning(QStringLiteral("播放器网络参数配置异常: ") + QString::fromUtf8(e.what()));
    }
}

// The extension in lower case, or "mkv" when there is no usable one. "/films/a.b/clip.MP4" gives
// "mp4"; "/films/a.b/clip" gives "mkv", because its last dot belongs to a folder. A path without
// any separator, an empty extension and one of more than 5 characters give "mkv" too.
QString PlayerInitializationHelper::localContainer(const QString& path) {
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype separator =
        std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
    if (separator < 0 || dot < 0 || dot < separator)
        return QStringLiteral("mkv");
    const QString extension = p.mid(dot + 1).toLower();
    return extension.size() >= 1 && extension.size() <= 5 ? extension : QStringLiteral("mkv");
}

bool PlayerInitializationHelper::isLocalMediaUrl(const QString& url) {
    // No scheme at all means a plain file path. The result decides which option set
    // _openStreamUrl() writes to the engine.
    const qsizetype at = url.indexOf(QLatin1String("://"));
    if (at < 0)
        return true;
    const QString scheme = url.left(at);
    if (scheme == u"file")
        return true;
    if (scheme == u"http" || scheme == u"https") {
        const QUrl parsed(url);
        const QString host = parsed.isValid() ? parsed.host() : QString();
        // A loopback address counts as local although it is http. QUrl gives an IPv6 host without
        // its brackets, hence "::1".
        return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
    }
    return false;
}

domain::MediaItem PlayerInitializationHelper::buildLocalMediaItem(const QString& path) {
    QString candidate;
    const QUrl url(path);
    // An http address may carry the real file name in its "name" query item:
    // "?name=Show.S01E02.mkv" hands "Show.S01E02.mkv" to the parser. Otherwise, or when that item
    // is empty, the part after the last slash or backslash is used.
    if (url.isValid() && url.scheme() == u"http")
        candidate = QUrlQuery(url).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    if (candidate.isEmpty()) {
        const qsizetype separator =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        candidate = path.mid(separator + 1);
    }
    const ScrapedMediaInfo parsed = FileNameParser::parse(candidate);
    // Falls back to the raw file name, so the item has a title to show even when the parser finds
    // none.
    const QString name = parsed.title && !parsed.title->isEmpty() ? *parsed.title : candidate;
    domain::MediaType type = domain::MediaType::video;
    // An episode needs a number as well: a name the parser calls an episode without giving one
    // stays a plain video.
    if (parsed.type == domain::MediaType::episode && parsed.episode)
        type = domain::MediaType::episode;
    else if (parsed.type == domain::MediaType::movie)
        type = domain::MediaType::movie;

    domain::MediaItem item;
    item.id = path;
    item.name = name;
    item.type = type;
    // The parsed title of an episode is taken as the name of its series, which scheduleAutoMatch()
    // prefers over the item's name.
    if (type == domain::MediaType::episode)
        item.seriesName = name;
    if (parsed.episode)
        item.indexNumber = *parsed.episode;
    if (parsed.season)
        item.parentIndexNumber = *parsed.season;
    if (parsed.year)
        item.productionYear = *parsed.year;
    item.isPlayed = false;
    item.isFavorite = false;
    item.serverId = QStringLiteral("local");
    item.path = path;
    return item;
}

// A single source whose id and path are both the given path. Protocol "File" together with
// supportsDirectPlay makes determinePlayMethod() answer "DirectPlay".
domain::PlaybackInfo PlayerInitializationHelper::buildLocalPlaybackInfo(const QString& path) {
    domain::MediaSource source;
    source.id = path;
    source.path = path;
    source.protocol = QStringLiteral("File");
    source.container = localContainer(path);
    const QFileInfo file(path);
    // The size is left unset for an address or a file that does not exist.
    if (file.isFile())
        source.size = file.size();
    source.supportsDirectPlay = true;
    domain::PlaybackInfo info;
    info.mediaSources.append(source);
    return info;
}

EngineStream PlayerInitializationHelper::engineStream(
    const QString& url, const QString& clientBaseUrl, const std::optional<QString>& accessToken,
    const std::vector<std::pair<QString, QString>>& headers) {
    // Splits an address and its headers into what the engine takes. The token leaves the query and
    // travels as a header instead, so the address passed on does not contain it.
    EngineStream stream;
    stream.url = withoutToken(url);
    for (const auto& [name, value] : headers) {
        // Header names are compared without case. The user agent has an option of its own, and a
        // token header that came with the source is dropped, so that the one added below is the
        // only one.
        if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            stream.options.userAgent = value;
        else if (name.compare(QLatin1String("X-Emby-Token"), Qt::CaseInsensitive) != 0)
            stream.options.httpHeaders.append({name, value});
    }
    // Only the client's own origin gets the token; a source on another host, port or scheme is
    // opened without it.
    if (accessToken && !accessToken->isEmpty() && sameOrigin(QUrl(stream.url), QUrl(clientBaseUrl)))
        stream.options.httpHeaders.append({QStringLiteral("X-Emby-Token"), *accessToken});
    return stream;
}

// --- the start requests ---

PlayerInitializationHelper::StartFutures PlayerInitializationHelper::buildStartFutures(
    bool usePrefetch) {
    // Picks the origin of both futures by priority: a local file, a finished prefetch, a prefetch
    // still running, and last a new request. Each case sets both futures, since open() awaits the
    // two of them. With `usePrefetch` false the prefetched data is passed over.
    StartFutures futures;
    const std::shared_ptr<MediaServer> media = server();
    const QString itemId = _launch.itemId;
    const CancelToken token = _options.cancelToken;
    // An item handed over at launch saves the request. A missing server becomes a failed future
    // instead of an exception here, so the error is reported by the open like any other. The
    // captures by reference are fine because the lambda is only called within this function.
    auto itemRequest = [&](bool withChapters) -> QFuture<domain::MediaItem> {
        if (_launch.mediaItem)
            return readyFuture(*_launch.mediaItem);
        if (!media)
            return futureOf(failing<domain::MediaItem>(QStringLiteral("no media server")));
        return futureOf(withChapters ? media->getItemWithChapters(itemId, token)
                                     : media->getItem(itemId, token));
    };
    if (_launch.localFilePath && !_launch.localFilePath->isEmpty()) {
        futures.info = readyFuture(buildLocalPlaybackInfo(*_launch.localFilePath));
        futures.item = readyFuture(buildLocalMediaItem(*_launch.localFilePath));
    } else if (usePrefetch && _launch.prefetchedPlaybackInfo) {
        futures.info = readyFuture(*_launch.prefetchedPlaybackInfo);
        // Without the item the open cannot go on: it is asked for as with a
        // prefetch that is still running.
        futures.item = itemRequest(false);
    } else if (usePrefetch && _launch.prefetchFuture) {
        futures.info = *_launch.prefetchFuture;
        futures.item = itemRequest(false);
    } else {
        futures.info =
            media ? futureOf(media->getPlaybackInfo(itemId, token))
                  : futureOf(failing<domain::PlaybackInfo>(QStringLiteral("no media server")));
        // Only this path asks for the chapters straight away. On the prefetch paths the plain item
        // is enough to open, and open() fetches missing chapters on the side.
        futures.item = itemRequest(true);
    }
    return futures;
}

void PlayerInitializationHelper::initialize() {
    // A second call would replace requests that an open may already be using.
    if (_initialized)
        throw std::logic_error("PlayerInitializationHelper.initialize called twice");
    _initialized = true;
    logInfo(QStringLiteral("开始初始化播放: itemId=") + _launch.itemId +
            QStringLiteral(", seriesId=") + textOr(_launch.seriesId));
    // The requests run from here on, so they are under way by the time openMediaWithPlaybackInfo()
    // awaits them.
    _start = buildStartFutures(true);
    watchRequestedItem();
}

void PlayerInitializationHelper::watchRequestedItem() {
    // Publishes the item as soon as its request answers, before open() has finished with it. Once
    // an item is published it stays, also across a retry.
    if (_requestedItem || !_start)
        return;
    fireAndForget(
        [](QPointer<PlayerInitializationHelper> self,
           QFuture<domain::MediaItem> request) -> QCoro::Task<> {
            std::optional<domain::MediaItem> item;
            try {
                item = co_await request;
            } catch (const std::exception&) {
                // The open awaits the same request and reports its failure.
                co_return;
            }
            // After the wait the page may be gone, or another watch begun by a retry may have been
            // first; the first item wins and the signal is sent once.
            if (!self || self->gone() || self->_requestedItem)
                co_return;
            self->_requestedItem = std::move(item);
            Q_EMIT self->requestedItemChanged();
        }(this, _start->item),
        logger(), QStringLiteral("获取媒体信息失败"), LogLevel::Warning);
}

QCoro::Task<> PlayerInitializationHelper::openMediaWithPlaybackInfo() {
    // A retry asks again: what the first open used (a prefetch, a failed
    // request) is not handed out a second time.
    if (!_start || _startConsumed) {
        // The prefetch may be used here only if no open has run yet, which is the case when
        // initialize() was not called before. After a first open the flag is true and new requests
        // are made.
        _start = buildStartFutures(!_startConsumed);
        watchRequestedItem();
    }
    // Set before the wait, so a retry begun while this open is still running asks anew as well.
    _startConsumed = true;
    auto opening = open();
    co_await std::move(opening);
}

void PlayerInitializationHelper::failed(const QString& what, const std::exception& error,
                                        bool fromClient) {
    // Logged in every case; the page only gets the error while it is mounted and a scope exists.
    logError(what + _launch.itemId, error);
    if (!mounted() || !_options.scope)
        return;
    const AppLocalizations l10n = localizations();
    // The static type is std::exception, so the cast finds out whether a server error with its own
    // localised text lies behind it.
    const auto* fromServer = dynamic_cast<const ApiException*>(&error);
    const QString text = fromServer ? localizeError(l10n, *fromServer) : localizeError(l10n, error);
    _options.scope->read(playerErrorProvider)
        .setError(l10n.commonLoadFailedError(text),
                  fromClient ? PlayerErrorType::network : PlayerErrorType::source);
}

void PlayerInitializationHelper::watchForOpenFailure() {
    if (!_engine)
        return;
    // Both handlers have to cut both connections, yet the handles exist only after connect() has
    // returned. The shared pair is filled afterwards and read when a handler runs.
    auto watching = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    const auto stop = [watching] {
        QObject::disconnect(watching->first);
        QObject::disconnect(watching->second);
    };
    // Once the file is loaded, a later error is no longer a failure to open, so the watch ends.
    watching->first = connect(_engine.data(), &PlayerEngine::fileLoaded, this, stop);
    watching->second = connect(_engine.data(), &PlayerEngine::fileEnded, this,
                               [this, stop](const EngineEndFile& end) {
                                   // A file that ends for another reason, such as being replaced
                                   // or stopped, leaves the watch in place.
                                   if (end.reason != EngineEndReason::error)
                                       return;
                                   stop();
                                   if (gone())
                                       return;
                                   failed(QStringLiteral("打开媒体流失败: "),
                                          std::runtime_error(end.errorText.toStdString()), false);
                               });
}

QCoro::Task<> PlayerInitializationHelper::open() {
    // Taken before the first wait. After every co_await the guard is tested first, because `this`
    // may be gone and gone() itself reads members.
    const LifetimeGuard guard = guardOf(_lifetime);
    if (!_options.scope || !_engine)
        co_return;
    ProviderScope& scope = *_options.scope;
    PlayerUiStateNotifier& ui = scope.read(playerUiStateProvider);
    ui.setPlayStartTime(clock().now());
    ui.setFirstFrameLogged(false);
    // A copy, because a retry can put new futures into _start while this open is still waiting on
    // the old ones.
    const StartFutures start = *_start;
    try {
        QFuture<domain::PlaybackInfo> infoFuture = start.info;
        QFuture<domain::MediaItem> itemFuture = start.item;
        // Both requests are already running, so awaiting them one after the other takes only as
        // long as the slower one. If either fails, its exception goes to the catch blocks below.
        const domain::PlaybackInfo info = co_await infoFuture;
        const domain::MediaItem item = co_await itemFuture;
        if (!guard || gone())
            co_return;
        PlayerSessionNotifier& session = scope.read(playerSessionProvider);
        PlayerTrackNotifier& tracks = scope.read(playerTrackProvider);
        // Has to happen before _configurePlaybackAfterOpen(), which gives up without a cached
        // item.
        session.setCachedMediaItem(item);
        // Runs beside the open instead of delaying it: chapters are not needed to start the
        // stream.
        if (isServerItem() && (!item.chapters || item.chapters->isEmpty()))
            fireAndForget(_fetchChapters(), logger(), QStringLiteral("获取章节信息失败"),
                          LogLevel::Warning);
        logInfo(QStringLiteral("播放信息获取成功: %1 个媒体源").arg(info.mediaSources.size()));

        PlayerDanmakuHelper* danmaku = _options.danmakuHelper;
        if (danmaku) {
            // The item's own first studio is preferred; only without one is the series asked, and
            // that answer may come after the open.
            if (item.studios && !item.studios->isEmpty())
                danmaku->setStudio(item.studios->first());
            else if (item.seriesId && !item.seriesId->isEmpty())
                fireAndForget(danmaku->fetchSeriesStudio(*item.seriesId), logger(),
                              QStringLiteral("获取剧集工作室失败"), LogLevel::Warning);
        }
        logInfo(QStringLiteral("媒体信息: ") + item.name + QStringLiteral(" (") +
                domain::mediaTypeName(item.type) + QStringLiteral("), studio: ") +
                textOr(danmaku ? danmaku->studio() : std::nullopt));

        // With nothing to open, the page is told through a toast and closed, and no further state
        // is changed.
        if (info.mediaSources.isEmpty()) {
            logError(QStringLiteral("媒体源为空: itemId=") + _launch.itemId);
            if (mounted()) {
                if (_options.showErrorToast)
                    _options.showErrorToast(localizations().errorLoadPlaybackInfo());
                if (_options.closePage)
                    _options.closePage();
            }
            co_return;
        }

        tracks.setMediaSources(info.mediaSources);
        if (isServerItem()) {
            // Without a new id the old one is cleared; otherwise _openEmbyStream() would build its
            // address with the session of an earlier playback.
            if (info.playSessionId && !info.playSessionId->isEmpty())
                session.setPlaySessionId(*info.playSessionId);
            else
                session.clearPlaySessionId();
        }
        // The first source is the default. A requested id that is not in the list leaves it in
        // place instead of failing.
        domain::MediaSource source = info.mediaSources.first();
        if (_launch.mediaSourceId) {
            for (const domain::MediaSource& candidate : info.mediaSources) {
                if (candidate.id == *_launch.mediaSourceId) {
                    source = candidate;
                    break;
                }
            }
        }
        // Has to be set before the stream is opened, since _openEmbyStream() takes headers,
        // container and audio streams from the track state and only the id as an argument.
        tracks.setCurrentMediaSource(source);
        if (isServerItem())
            session.cacheStopData(source.id, info.playSessionId, server());

        const std::optional<domain::MediaStream>& video = source.videoStream;
        logInfo(QStringLiteral("媒体: id=") + source.id + QStringLiteral(", 容器=") +
                source.container + QStringLiteral(", 协议=") + source.protocol +
                QStringLiteral(", 编码=") + (video ? video->codec : QStringLiteral("?")) +
                QStringLiteral(", 分辨率=") +
                (video && video->width ? QString::number(*video->width) : QStringLiteral("?")) +
                QLatin1Char('x') +
                (video && video->height ? QString::number(*video->height) : QStringLiteral("?")) +
                QStringLiteral(", 总比特率=") + QString::number(source.bitrate.value_or(0)) +
                QStringLiteral("bps"));

        if (_options.subtitleService) {
            // The default comes first and the language preference second, so the preference can
            // replace the default. The audio stream is chosen in the same order below.
            auto byDefault = _options.subtitleService->selectDefaultSubtitle(source);
            co_await std::move(byDefault);
            if (!guard || gone())
                co_return;
            auto preference = _options.subtitleService->applyLanguagePreference(source);
            co_await std::move(preference);
            if (!guard || gone())
                co_return;
        }
        if (_options.trackController) {
            auto byDefault = _options.trackController->selectDefaultAudioTrack(source);
            co_await std::move(byDefault);
            if (!guard || gone())
                co_return;
            auto preference = _options.trackController->applyAudioLanguagePreference(source);
            co_await std::move(preference);
            if (!guard || gone())
                co_return;
        }

        // Read only now, after both audio steps have had their chance to change it.
        // _openEmbyStream() reads the same index to tell the engine which track to start with.
        const int audioIndex = tracks.state().selectedAudioIndex;
        logInfo(QStringLiteral("续播位置 startPositionTicks=") +
                numberOr(_launch.startPositionTicks));
        logInfo(QStringLiteral("使用音轨索引 %1 打开媒体").arg(audioIndex));

        std::optional<Duration> startAt;
        // Ticks are 100 ns long and Duration counts microseconds, hence the division by 10:
        // 900,000,000 ticks become 90,000,000 µs, which is 90 s. Zero or negative ticks leave the
        // start unset.
        if (_launch.startPositionTicks && *_launch.startPositionTicks >= 1)
            startAt = Duration(*_launch.startPositionTicks / 10);

        // Connected before the open, so an error that the engine reports while the open is still
        // being awaited is not missed.
        watchForOpenFailure();
        if (isServerItem()) {
            auto opening = _openEmbyStream(source.id, startAt);
            co_await std::move(opening);
        } else {
            // An item that is not from the server has to bring a local file path; it is opened as
            // it stands, without headers or an audio track.
            auto opening = _openStreamUrl(startAt, *_launch.localFilePath, {}, std::nullopt);
            co_await std::move(opening);
        }
        if (!guard)
            co_return;
        logInfo(QStringLiteral("媒体流地址已打开: mediaSourceId=") + source.id);

        if (alive()) {
            if (_options.controlsVisibility)
                _options.controlsVisibility->showControlsUI();
            // Only begins to poll and returns at once, so the configuration below runs while the
            // first frame is awaited.
            _waitForFirstFrame();
        }
        scheduleInitializedWatchdog();

        auto configuring = _configurePlaybackAfterOpen(source);
        co_await std::move(configuring);
        if (!guard)
            co_return;
        // Comes last because autoMatch() works with the cached item and the studio, which the
        // steps above provide.
        scheduleAutoMatch();
    } catch (const ApiException& error) {
        // ApiException has to be caught before its base class, or a server error would be shown as
        // a problem of the source. With the guard ended there is no page left to tell, which also
        // swallows the "page is gone" errors of _openStreamUrl().
        if (guard)
            failed(QStringLiteral("播放初始化失败: itemId="), error, true);
    } catch (const std::exception& error) {
        if (guard)
            failed(QStringLiteral("播放初始化失败: itemId="), error, false);
    }
}

void PlayerInitializationHelper::scheduleAutoMatch() {
    PlayerDanmakuHelper* danmaku = _options.danmakuHelper;
    if (!danmaku || !_options.scope)
        return;
    // Matches once at most for a danmaku helper, and only when it is enabled and ready.
    if (danmaku->isAutoMatchTriggered() || !danmaku->isEnabled() || !danmaku->isInitialized())
        return;
    // Marked before the deferred call, so that another open in the meantime does not queue a
    // second match.
    danmaku->markAutoMatchTriggered();
    // Deferred to the next turn of the event loop. With `this` as context the call is dropped when
    // the object is destroyed first.
    QTimer::singleShot(0, this, [this, danmaku] {
        if (!mounted())
            return;
        const std::optional<domain::MediaItem>& item =
            _options.scope->read(playerSessionProvider).state().cachedMediaItem;
        QString title;
        // For an episode the series name is the better search title; the item's own name serves
        // when there is no series.
        if (item)
            title =
                item->seriesName && !item->seriesName->isEmpty() ? *item->seriesName : item->name;
        // Numbers given at launch win over those of the item. The same holds for the season.
        std::optional<qint64> episode = _launch.episodeNumber;
        if (!episode && item && item->indexNumber)
            episode = *item->indexNumber;
        std::optional<qint64> season = _launch.seasonNumber;
        if (!season && item && item->parentIndexNumber)
            season = *item->parentIndexNumber;
        fireAndForget(danmaku->autoMatch(title, episode, season, danmaku->studio()), logger(),
                      QStringLiteral("弹幕自动匹配失败"), LogLevel::Warning);
    });
}

// --- the stream ---

std::optional<QString> PlayerInitializationHelper::resolveHttpDirectPlayUrl(
    const domain::MediaSource& source, const QString& serverUrl) {
    // Yields the source's own path only if all conditions hold: direct play supported, protocol
    // "Http", an absolute http or https address, and the same host as the server. Scheme and port
    // may differ, so a file served on another port of the server's host is opened directly.
    // Anything else goes through the server's stream route.
    if (!source.supportsDirectPlay.value_or(false))
        return std::nullopt;
    if (source.protocol != u"Http")
        return std::nullopt;
    const QString& path = source.path;
    if (!path.startsWith(QLatin1String("http://")) && !path.startsWith(QLatin1String("https://")))
        return std::nullopt;
    const QUrl address(path, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    const QUrl server(serverUrl, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty())
        return std::nullopt;
    if (address.host().toLower() != server.host().toLower())
        return std::nullopt;
    return path;
}

QString PlayerInitializationHelper::determinePlayMethod(const domain::MediaSource& source,
                                                        const QString& serverUrl) {
    // The same test that _openEmbyStream() uses, so the reported method agrees with the way the
    // stream was opened. A "File" source with direct play counts as direct too, although its bytes
    // come through the stream route.
    if (resolveHttpDirectPlayUrl(source, serverUrl))
        return QStringLiteral("DirectPlay");
    if (source.protocol == u"File" && source.supportsDirectPlay.value_or(false))
        return QStringLiteral("DirectPlay");
    return QStringLiteral("DirectStream");
}

QCoro::Task<> PlayerInitializationHelper::_openEmbyStream(QString mediaSourceId,
                                                          std::optional<Duration> start) {
    // A copy of the state, so that `current`, a reference into it, stays valid over the waits
    // below even when the notifier changes.
    const PlayerTrackState tracks = _options.scope->read(playerTrackProvider).state();
    const std::optional<domain::MediaSource>& current = tracks.currentMediaSource;
    std::vector<std::pair<QString, QString>> headers;
    if (current)
        headers = headerList(current->getHttpHeaders());
    else
        headers.emplace_back(QStringLiteral("User-Agent"), QStringLiteral("ZIRvPlayer/1.0"));

    // The engine starts on the chosen audio stream: its tracks of a kind are
    // numbered from 1 in the order the server lists the streams.
    std::optional<QString> audioTrack;
    // The server's stream index is turned into a position among the audio streams. With audio
    // streams of index 1, 3 and 4 and 3 selected, the match is at i = 1 and the engine gets "2". A
    // negative index, or one that is not listed, leaves the track unset.
    if (current && tracks.selectedAudioIndex >= 0) {
        for (int i = 0; i < current->audioStreams.size(); ++i) {
            if (current->audioStreams[i].index == tracks.selectedAudioIndex)
                audioTrack = QString::number(i + 1);
        }
    }

    if (current) {
        if (const std::optional<QString> direct = resolveHttpDirectPlayUrl(*current, serverUrl())) {
            logInfo(QStringLiteral("远程 HTTP 直连源，直接打开 Path（跳过服务器流路由）"));
            auto opening = _openStreamUrl(start, *direct, std::move(headers), audioTrack);
            co_await std::move(opening);
            co_return;
        }
    }
    const std::shared_ptr<MediaServer> media = server();
    // Thrown, not returned, so that open() shows the error instead of going on as if a stream were
    // running.
    if (!media)
        throw std::runtime_error("no media server");
    // The container goes into the address in lower case and without dots: ".MKV" becomes "mkv".
    const QString container =
        current ? current->container.toLower().remove(QLatin1Char('.')) : QStringLiteral("mp4");
    // The start travels only as the engine's "start": a static stream that
    // also carried it would be cut by the server and then sought again.
    const QString url =
        media->getStreamUrl(_launch.itemId, container, mediaSourceId,
                            _options.scope->read(playerSessionProvider).state().playSessionId);
    auto opening = _openStreamUrl(start, url, std::move(headers), audioTrack);
    co_await std::move(opening);
}

QCoro::Task<> PlayerInitializationHelper::_openStreamUrl(
    std::optional<Duration> start, QString url, std::vector<std::pair<QString, QString>> headers,
    std::optional<QString> audioTrack) {
    const LifetimeGuard guard = guardOf(_lifetime);
    // Kept before the first wait, so isLocalMediaPlayback() already answers for the new address
    // while it is being opened.
    _lastUrl = url;
    const bool local = isLocalMediaUrl(url);
    // Awaited before the open so that the stream starts with these options. Refused options do not
    // throw, in contrast to the start position below.
    auto configuring = configurePlayerNetwork(local);
    co_await std::move(configuring);
    // An exception instead of a plain return: the caller would otherwise take the stream as
    // opened.
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");
    auto starting = setMpvStartPosition(start);
    co_await std::move(starting);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");

    EngineStream stream;
    if (isServerItem()) {
        const SubtitleCredentials credentials =
            _options.credentials ? _options.credentials() : SubtitleCredentials{};
        // Server addresses lose their token here and get it back as a header if the origin
        // matches. A local address is passed on unchanged.
        stream = engineStream(url, credentials.origin, credentials.accessToken, headers);
    } else {
        stream.url = url;
    }
    stream.options.audioTrack = audioTrack;
    // Cleared before the open and not after it, since the first playback restart can arrive while
    // the reply is still awaited and would then be lost.
    _restartSeen = false;
    auto opening = _engine->open(stream.url, stream.options);
    const EngineStatus opened = co_await std::move(opening);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");
    if (!opened.ok())
        throw std::runtime_error(opened.error.toStdString());
    // The engine is created paused.
    auto playing = _engine->setPaused(false);
    // Accepting the address and starting playback are two replies; a failure of either one ends
    // the open with the engine's error text.
    const EngineStatus played = co_await std::move(playing);
    if (!guard || !_engine)
        throw std::runtime_error("the player page is gone");
    if (!played.ok())
        throw std::runtime_error(played.error.toStdString());
    // Duration counts microseconds, so 1000 is one millisecond; a shorter start is treated as the
    // beginning and needs no check.
    if (start && start->count() >= 1000) {
        _options.scope->read(playerUiStateProvider).setPendingResumePosition(*start);
        scheduleResumeSeek();
    }
}

QCoro::Task<> PlayerInitializationHelper::setMpvStartPosition(std::optional<Duration> start) {
    if (!_engine || !_engine->isNativeMpv())
        co_return;
    // "start" stays set in mpv from one file to the next, so without a start "0" is written, or an
    // earlier position would apply again. Fractions are cut: 90.7 s is written as "90".
    const QString seconds =
        start && start->count() > 0 ? QString::number(wholeSeconds(*start)) : QStringLiteral("0");
    auto writing = _engine->writeProperty(QStringLiteral("start"), seconds);
    const EngineStatus status = co_await std::move(writing);
    // A refused start position ends the open, unlike a refused network option.
    if (!status.ok())
        throw std::runtime_error("start: " + status.error.toStdString());
}

// --- after the open: resume seek, first frame, watchdog ---

void PlayerInitializationHelper::scheduleResumeSeek() {
    if (!_options.scope || gone())
        return;
    PlayerUiStateNotifier& ui = _options.scope->read(playerUiStateProvider);
    // Needs a pending position in the UI state; callers set it before they call this.
    if (!ui.state().pendingResumePosition)
        return;
    const Duration target = *ui.state().pendingResumePosition;
    // Monotonic time, so a change of the wall clock does not disturb the limits below.
    const qint64 scheduledAt = clock().monotonicMs();
    Timer* timer = pageTimer(true);
    connect(timer, &Timer::timeout, this, [this, timer, target, scheduledAt] {
        PlayerUiStateNotifier& ui = _options.scope->read(playerUiStateProvider);
        // Both _openStreamUrl() and _configurePlaybackAfterOpen() may have started such a poll.
        // The one that finishes first clears the pending position, and the other stops here.
        if (gone() || !ui.state().pendingResumePosition) {
            stopTimer(timer);
            return;
        }
        const qint64 elapsed = clock().monotonicMs() - scheduledAt;
        // A seek makes sense only once the settle time is over, the stream is playing, it is not
        // buffering and its duration is known. Until then the reported position says nothing about
        // whether the start was honoured.
        const bool waiting = elapsed <= kResumeSettle.count() || !isPlaying() ||
                             _engine->isBuffering() || !(_engine->duration() > 0);
        if (waiting) {
            // Whole seconds are compared, so the poll goes on up to 10,999 ms and gives up from
            // 11,000 ms on.
            if (elapsed / 1000 <= 10)
                return;
            stopTimer(timer);
            logWarning(QStringLiteral("续播 seek 超时，放弃"));
        } else {
            stopTimer(timer);
            const qint64 position =
                wholeSeconds(_options.scope->read(playbackStateProvider).state().position);
            const qint64 targetSeconds = wholeSeconds(target);
            // The engine usually starts at the target by itself, and a seek then would only
            // interrupt it. Three seconds of tolerance cover the difference: with a target of 90
            // s, position 86 seeks and 87 is left alone.
            if (position < targetSeconds - 3) {
                logInfo(QStringLiteral("续播 seek: position=%1s, target=%2s, elapsed=%3ms")
                            .arg(position)
                            .arg(targetSeconds)
                            .arg(elapsed));
                fireAndForget(
                    [](QPointer<PlayerEngine> engine, Duration to) -> QCoro::Task<> {
                        if (!engine)
                            co_return;
                        auto seeking = engine->seekTo(to);
                        const EngineStatus status = co_await std::move(seeking);
                        if (!status.ok())
                            throw std::runtime_error(status.error.toStdString());
                    }(_engine, target),
                    logger(), QStringLiteral("续播 seek 失败"), LogLevel::Warning);
            } else {
                logInfo(QStringLiteral("续播跳过: position=%1s 已接近 target=%2s")
                            .arg(position)
                            .arg(targetSeconds));
            }
        }
        // Done after a seek, a skip and a timeout alike. "start" goes back to 0 as well, so the
        // next file does not begin at this position.
        ui.setPendingResumePosition(std::nullopt);
        fireAndForget(setMpvStartPosition(std::nullopt), logger(),
                      QStringLiteral("重置起播位置失败"), LogLevel::Warning);
    });
    timer->start(kResumePoll);
}

void PlayerInitializationHelper::_waitForFirstFrame() {
    const qint64 startedAt = clock().monotonicMs();
    Timer* timer = pageTimer(true);
    // Polls until the stream plays or kFirstFrameWait has passed, and unlocks the page in both
    // cases, so that a slow stream does not leave the controls blocked. The timer is stopped first
    // on each way out, which keeps the unlocking to one call.
    const auto check = [this, timer, startedAt] {
        if (gone()) {
            stopTimer(timer);
            return;
        }
        if (isPlaying()) {
            stopTimer(timer);
            _unlockPlayerUi();
            return;
        }
        if (clock().monotonicMs() - startedAt >= kFirstFrameWait.count()) {
            stopTimer(timer);
            logWarning(QStringLiteral("等待首帧超时(10s)，按当前状态解锁"));
            _unlockPlayerUi();
        }
    };
    connect(timer, &Timer::timeout, this, check);
    timer->start(kFirstFramePoll);
}

void PlayerInitializationHelper::_unlockPlayerUi() {
    if (!alive() || !_options.scope)
        return;
    _options.scope->read(playerErrorProvider).setInitialized(true);
    // The controls only start to hide while playback runs; when it is paused they stay visible.
    if (_options.scope->read(playbackStateProvider).state().isPlaying &&
        _options.controlsVisibility)
        _options.controlsVisibility->startHideTimer();
}

void PlayerInitializationHelper::scheduleInitializedWatchdog() {
    if (!_options.scope)
        return;
    Timer* timer = pageTimer(false);
    connect(timer, &Timer::timeout, this, [this, timer] {
        stopTimer(timer);
        if (!alive())
            return;
        const PlayerErrorState& error = _options.scope->read(playerErrorProvider).state();
        // Acts only if the page is still locked although the stream plays. After an error, or
        // without playback, forcing the page open would hide the real state.
        if (error.isInitialized || error.hasError() || !isPlaying())
            return;
        logWarning(QStringLiteral("看门狗：视频已在播放但 UI 未解锁，强制置位 isInitialized"));
        _unlockPlayerUi();
    });
    timer->start(kWatchdog);
}

QCoro::Task<> PlayerInitializationHelper::_fetchChapters() {
    const LifetimeGuard guard = guardOf(_lifetime);
    const std::shared_ptr<MediaServer> media = server();
    if (!media)
        co_return;
    ProviderScope* scope = _options.scope;
    try {
        // The same item is requested again with chapters, for items that came from a prefetch or
        // the launch data without them.
        auto request = media->getItemWithChapters(_launch.itemId, _options.cancelToken);
        const domain::MediaItem item = co_await std::move(request);
        if (!guard || gone())
            co_return;
        // An answer without chapters leaves the cached item as it is. A failure is only logged,
        // since playback does not depend on it.
        if (item.chapters && !item.chapters->isEmpty())
            scope->read(playerSessionProvider).setCachedMediaItem(item);
    } catch (const std::exception& error) {
        if (guard)
            logWarning(QStringLiteral("获取章节信息失败: ") + QString::fromUtf8(error.what()));
    }
}

void PlayerInitializationHelper::scheduleStartReport() {
    const std::shared_ptr<MediaServer> media = server();
    if (!media || !_options.scope)
        return;
    const std::optional<qint64> ticks = _launch.startPositionTicks;
    // Deferred by one turn of the event loop, and the request is built only then, from the session
    // and track state of that moment. The captured server keeps the report with the one that was
    // active when it was scheduled.
    QTimer::singleShot(0, this, [this, media, ticks] {
        if (gone())
            return;
        const PlayStartRequest request = PlayerProgressController::startRequest(
            _options.scope->read(playerSessionProvider).state(),
            _options.scope->read(playerTrackProvider).state(), _launch.itemId, ticks);
        fireAndForget(PlayerProgressController::reportPlaybackStart(media, request, logger()),
                      logger(), QStringLiteral("HTTP 播放开始报告失败"), LogLevel::Warning);
    });
}

QCoro::Task<> PlayerInitializationHelper::_configurePlaybackAfterOpen(domain::MediaSource source) {
    const LifetimeGuard guard = guardOf(_lifetime);
    ProviderScope& scope = *_options.scope;
    try {
        PlayerSessionNotifier& session = scope.read(playerSessionProvider);
        // Nothing below is set up without an item: no play method, no session and no progress
        // reports.
        if (!session.state().cachedMediaItem) {
            logError(QStringLiteral("媒体项未初始化"));
            co_return;
        }
        // A copy, because _fetchChapters() may replace the cached item during one of the waits
        // below.
        const domain::MediaItem item = *session.state().cachedMediaItem;
        const QString method = determinePlayMethod(source, serverUrl());
        logInfo(QStringLiteral("播放方式: ") + method);
        session.setPlayMethod(method);
        if (isServerItem()) {
            // The session is begun before the start report is scheduled, as the report takes its
            // data from the session state.
            session.beginServerSession(session.state().playSessionId, source.id, server());
            scheduleStartReport();
        } else {
            session.clearPlaySessionId();
        }

        // Sets the same target as _openStreamUrl() once more and starts another poll. Ticks
        // divided by 10 give microseconds and by 10,000,000 seconds: 900,000,000 ticks are logged
        // as 90 s.
        if (_launch.startPositionTicks && *_launch.startPositionTicks > 0) {
            scope.read(playerUiStateProvider)
                .setPendingResumePosition(Duration(*_launch.startPositionTicks / 10));
            logInfo(QStringLiteral("续播位置: %1s (ticks=%2)")
                        .arg(*_launch.startPositionTicks / 10'000'000)
                        .arg(*_launch.startPositionTicks));
            scheduleResumeSeek();
        }

        if (item.seriesId && !item.seriesId->isEmpty() && _options.episodeNavigator)
            _options.episodeNavigator->loadEpisodes(*item.seriesId);

        // Caught on its own, so a setting that cannot be read costs only the next-episode prompt
        // and not the subtitles and fullscreen below.
        try {
            const bool prompt = scope.read(playbackSettingsStoreProvider).getNextEpisodePrompt();
            if (alive() && _options.nextEpisodeController)
                _options.nextEpisodeController->setPromptEnabled(prompt);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("getNextEpisodePrompt failed: ") +
                       QString::fromUtf8(error.what()));
        }

        if (isServerItem() && _options.progressController)
            _options.progressController->startProgressSync();

        if (_options.subtitleService) {
            // Order matters: the appearance is loaded and applied first, then the source's
            // subtitles are handled, and only then are later changes of the settings followed.
            auto settings = scope.read(subtitleSettingsProvider).ensureInitialized();
            const SubtitleAppearanceSettings appearance = co_await std::move(settings);
            // The subtitle service is tested again after each wait, as it may have gone while the
            // page is still there.
            if (!guard || gone() || !_options.subtitleService)
                co_return;
            _options.subtitleService->updateViewConfiguration(appearance);
            auto handling = _options.subtitleService->onMediaSourceChanged(source);
            co_await std::move(handling);
            if (!guard || gone() || !_options.subtitleService)
                co_return;
            _options.subtitleService->listenToSettings();
        }

        if (_launch.forceLandscape) {
            // A failure to enter fullscreen is only logged; the video keeps playing in its window.
            try {
                auto entering = FullscreenManager::enterFullscreen(
                    scope, _launch.orientationHint.value_or(domain::OrientationHint::landscape));
                co_await std::move(entering);
            } catch (const std::exception& error) {
                if (guard)
                    logWarning(QStringLiteral("进入全屏失败: ") + QString::fromUtf8(error.what()));
            }
        }
    } catch (const ApiException& error) {
        // Handled here and not passed on, so open() continues with the automatic danmaku match
        // even when the configuration failed.
        if (guard)
            failed(QStringLiteral("播放配置失败: itemId="), error, true);
    } catch (const std::exception& error) {
        if (guard)
            failed(QStringLiteral("播放配置失败: itemId="), error, false);
    }
}

#include "moc_player_initialization_helper.cpp"
