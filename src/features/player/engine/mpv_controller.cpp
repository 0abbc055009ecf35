/*
 * Runs a libmpv core through its asynchronous client API. A request stores a promise under an id,
 * submits the call and returns a future; the core's reply comes back as an event with that id and
 * settles the promise. Wakeups from libmpv's threads only queue a drain, so events, signals and
 * the pending map are handled on this object's thread. Observed properties take the same road and
 * end in the base class's report functions. Releasing unhooks the callback and fails the open
 * requests before the handle is let go.
 */
#include "features/player/engine/mpv_controller.h"

#include <mpv/client.h>

#include <QFutureWatcher>
#include <QThreadPool>
#include <clocale>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include "features/player/engine/mpv_library.h"
#include "features/player/engine/mpv_node.h"
#include "features/player/engine/mpv_properties.h"
#include "features/player/engine/player_cache_folder.h"

namespace {

// The properties the engine reports, by the id they are observed with.
enum Observed : std::uint64_t {
    // These ids travel in the same field as request ids. An equal number does no harm, because
    // dispatch separates the two by event type before it looks at the id.
    kObservedPause = 1,
    kObservedTimePos,
    kObservedDuration,
    kObservedCacheTime,
    kObservedPausedForCache,
    kObservedBufferingState,
    kObservedVolume,
    kObservedEofReached,
    kObservedTrackList,
    kObservedWidth,
    kObservedHeight,
    kObservedSubText,
    kObservedDemuxerCacheState,
};

// A property needs an entry here to be observed and a case in onPropertyChange to have an effect.
constexpr std::pair<Observed, const char*> kObservedProperties[] = {
    {kObservedPause, mpv_names::kPause},
    {kObservedTimePos, mpv_names::kTimePos},
    {kObservedDuration, mpv_names::kDuration},
    {kObservedCacheTime, mpv_names::kDemuxerCacheTime},
    {kObservedPausedForCache, mpv_names::kPausedForCache},
    {kObservedBufferingState, mpv_names::kCacheBufferingState},
    {kObservedVolume, mpv_names::kVolume},
    {kObservedEofReached, mpv_names::kEofReached},
    {kObservedTrackList, mpv_names::kTrackList},
    {kObservedWidth, mpv_names::kDisplayWidth},
    {kObservedHeight, mpv_names::kDisplayHeight},
    {kObservedSubText, mpv_names::kSubText},
    {kObservedDemuxerCacheState, mpv_names::kDemuxerCacheState},
};

QString errorText(int code) {
    return QString::fromUtf8(mpv().mpv_error_string(code));
}

// libmpv reports errors as negative codes, so zero and positive values are both success.
EngineStatus statusOf(int code) {
    return code >= 0 ? EngineStatus{} : EngineStatus::failure(code, errorText(code));
}

EngineEndReason reasonOf(mpv_end_file_reason reason) {
    switch (reason) {
        case MPV_END_FILE_REASON_EOF:
            return EngineEndReason::eof;
        case MPV_END_FILE_REASON_STOP:
            return EngineEndReason::stop;
        case MPV_END_FILE_REASON_QUIT:
            return EngineEndReason::quit;
        case MPV_END_FILE_REASON_REDIRECT:
            return EngineEndReason::redirect;
        case MPV_END_FILE_REASON_ERROR:
            break;
    }
    // Reached for an error and also for a reason the switch does not know, which is therefore
    // reported as an error too.
    return EngineEndReason::error;
}

}  // namespace

MpvController::MpvController(QObject* parent) : MpvController(Options{}, parent) {}

MpvController::MpvController(Options options, QObject* parent)
    : PlayerEngine(parent), LogMixin(QStringLiteral("MpvController")) {
    // A failure in here does not throw: it leaves _handle empty and the cause in _creationError.
    // Requests on such an engine finish at once with a failure.
    create(options);
}

MpvController::~MpvController() {
    if (_handle) {
        Q_EMIT aboutToRelease();
        // The wakeup callback holds a raw pointer to this object, so it has to be unhooked before
        // the members go. Callers still waiting for a reply get a failure instead of waiting
        // forever.
        detach();
        // Nobody waits for this one: the core ends here (or with the renderer).
        _handle.reset();
    }
}

void MpvController::create(const Options& options) {
    // libmpv reads numbers with the C library's locale and refuses to start
    // under any other; start-up sets it, this keeps any other caller safe.
    std::setlocale(LC_NUMERIC, "C");
    QString unloadable;
    if (!mpv_library::load(&unloadable)) {
        _creationError = QStringLiteral("libmpv: ") + unloadable;
        logWarning(QStringLiteral("播放器引擎创建失败: ") + _creationError);
        return;
    }
    mpv_handle* handle = mpv().mpv_create();
    if (!handle) {
        _creationError = QStringLiteral("mpv_create failed");
        logWarning(QStringLiteral("播放器引擎创建失败: ") + _creationError);
        return;
    }
    const QString cacheDir =
        options.cacheDir.isEmpty() ? PlayerCacheFolder::forThisProcess() : options.cacheDir;
    engine_options::OptionList all = engine_options::creationOptions(cacheDir);
    // Appended last, so an extra option with the name of a built-in one is set after it and wins.
    all.append(options.extraOptions);
    for (const auto& [name, value] : std::as_const(all)) {
        const int status =
            mpv().mpv_set_option_string(handle, name.toUtf8().constData(), value.toUtf8().constData());
        // An option this libmpv does not have is not worth stopping for.
        if (status < 0)
            logInfo(QStringLiteral("播放器启动参数 ") + name + QStringLiteral(" 设置失败: ") +
                    errorText(status));
    }
    // Asked for before the core is initialized, so that messages of its start-up are delivered
    // too.
    mpv().mpv_request_log_messages(handle, mpv_names::kLogLevel);
    const int started = mpv().mpv_initialize(handle);
    if (started < 0) {
        _creationError = QStringLiteral("mpv_initialize: ") + errorText(started);
        logWarning(QStringLiteral("播放器引擎创建失败: ") + _creationError);
        // No MpvHandle owns the core yet, so it has to be ended by hand on this path. Once the
        // shared handle exists, dropping its last reference ends the core.
        mpv().mpv_terminate_destroy(handle);
        return;
    }
    _handle = std::make_shared<MpvHandle>(handle);
    // Each property is observed as a node, which leaves dispatch with one conversion for flags,
    // numbers, strings and lists. libmpv also sends a first change event per observed property, so
    // the starting values arrive without being read.
    for (const auto& [id, name] : kObservedProperties)
        mpv().mpv_observe_property(handle, id, name, MPV_FORMAT_NODE);
    mpv().mpv_set_wakeup_callback(handle, &MpvController::onWakeup, this);
}

void MpvController::onWakeup(void* self) {
    // On a thread of libmpv: only queue the drain, once until it runs.
    auto* controller = static_cast<MpvController*>(self);
    // The exchange lets only the first wakeup post a drain. Five wakeups before the event loop
    // turns find the flag false once and true four times, and make one queued call.
    if (!controller->_drainQueued.exchange(true))
        QMetaObject::invokeMethod(controller, &MpvController::drain, Qt::QueuedConnection);
}

void MpvController::drain() {
    // Cleared before the loop, not after it. A wakeup that arrives while events are being read
    // then queues another drain; if the flag were cleared at the end, an event arriving just after
    // the last empty read could sit there with no drain queued.
    _drainQueued.store(false);
    // A handler may release the engine (or spin an event loop that drains
    // again), so the handle is looked up anew for every event.
    while (_handle) {
        // A timeout of 0 returns at once with MPV_EVENT_NONE when the queue is empty, so this
        // thread never blocks here.
        mpv_event* event = mpv().mpv_wait_event(_handle->get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        dispatch(event);
    }
}

void MpvController::dispatch(mpv_event* event) {
    // Everything is copied out before a signal goes: the event is only valid
    // until the next mpv_wait_event, which a handler may cause.
    const std::uint64_t id = event->reply_userdata;
    switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            // A property without a value arrives in another format and with no node to read. It
            // becomes an invalid QVariant, which onPropertyChange turns into the rest value.
            const QVariant value = property->format == MPV_FORMAT_NODE
                                       ? variantFromNode(*static_cast<mpv_node*>(property->data))
                                       : QVariant();
            onPropertyChange(id, value);
            break;
        }
        case MPV_EVENT_SET_PROPERTY_REPLY:
            settle(id, {statusOf(event->error), {}});
            break;
        case MPV_EVENT_COMMAND_REPLY: {
            const auto* reply = static_cast<mpv_event_command*>(event->data);
            settle(id, {statusOf(event->error),
                        event->error >= 0 && reply ? variantFromNode(reply->result) : QVariant()});
            break;
        }
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            QVariant value;
            // readProperty asks for either a string or a node, so both are handled. On a failure
            // the value stays invalid, which is how readProperty's callers learn of it.
            if (event->error >= 0 && property) {
                if (property->format == MPV_FORMAT_NODE)
                    value = variantFromNode(*static_cast<mpv_node*>(property->data));
                else if (property->format == MPV_FORMAT_STRING)
                    value = QString::fromUtf8(*static_cast<char**>(property->data));
            }
            settle(id, {statusOf(event->error), value});
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<mpv_event_log_message*>(event->data);
            QString text = QString::fromUtf8(message->text);
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            Q_EMIT logMessage(
                {QString::fromUtf8(message->prefix), QString::fromUtf8(message->level), text});
            break;
        }
        case MPV_EVENT_START_FILE:
            // A new file: its demuxer is empty until its first packets, which
            // is loading, not a stall.
            _demuxerUnderrun = false;
            _demuxerEof = false;
            updateBuffering();
            Q_EMIT fileStarted();
            break;
        case MPV_EVENT_FILE_LOADED:
            Q_EMIT fileLoaded();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            Q_EMIT playbackRestarted();
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            EngineEndFile ended;
            ended.reason = reasonOf(end->reason);
            // The error code and text are filled in only for this reason; other endings leave them
            // at their defaults.
            if (ended.reason == EngineEndReason::error) {
                ended.error = end->error;
                ended.errorText = errorText(end->error);
            }
            Q_EMIT fileEnded(ended);
            break;
        }
        default:
            break;
    }
}

void MpvController::onPropertyChange(std::uint64_t id, const QVariant& value) {
    // A property the core cannot give now (no file open) reads as its rest value.
    switch (id) {
        case kObservedPause:
            // An unknown pause state counts as not playing.
            reportPlaying(value.isValid() && !value.toBool());
            break;
        case kObservedTimePos:
            reportPosition(value.isValid() ? value.toDouble() : 0.0);
            // The starved test compares position with buffered position, so it is repeated
            // whenever either of them moves.
            updateBuffering();
            break;
        case kObservedDuration:
            reportDuration(value.isValid() ? value.toDouble() : 0.0);
            break;
        case kObservedCacheTime:
            reportBufferedPosition(value.isValid() ? value.toDouble() : 0.0);
            updateBuffering();
            break;
        case kObservedPausedForCache:
            _pausedForCache = value.toBool();
            updateBuffering();
            break;
        case kObservedDemuxerCacheState: {
            // An invalid value gives an empty map, and both flags then read as false.
            const QVariantMap state = value.toMap();
            _demuxerUnderrun = state.value(QStringLiteral("underrun")).toBool();
            _demuxerEof = state.value(QStringLiteral("eof")).toBool();
            updateBuffering();
            break;
        }
        case kObservedBufferingState:
            reportBufferingPercentage(value.isValid() ? value.toDouble() : 0.0);
            break;
        case kObservedVolume:
            // The one property with no rest value here: a missing volume leaves the last reported
            // one standing.
            if (value.isValid())
                reportVolume(value.toDouble());
            break;
        case kObservedEofReached:
            reportCompleted(value.toBool());
            break;
        case kObservedTrackList:
            reportTracks(value.toList());
            break;
        case kObservedWidth:
            // Width and height arrive as separate changes, and each is reported with the other as
            // known so far. From 1920x1080 to 1280x720, width first, a listener sees 1280x1080 in
            // between.
            reportVideoSize(value.toInt(), videoHeight());
            break;
        case kObservedHeight:
            reportVideoSize(videoWidth(), value.toInt());
            break;
        case kObservedSubText:
            reportSubtitleText(value.isValid() ? value.toString() : QString());
            break;
        default:
            break;
    }
}

// Submits one asynchronous call and returns the future of its reply. `submit` runs before this
// returns, so the callers' lambdas may capture their locals by reference. It must pass the given
// id on to libmpv, or the reply cannot be matched.
QFuture<MpvController::Reply> MpvController::request(
    const std::function<int(mpv_handle*, std::uint64_t)>& submit) {
    if (!_handle)
        return QtFuture::makeReadyFuture(Reply{
            EngineStatus::failure(MPV_ERROR_UNINITIALIZED, QStringLiteral("engine released")), {}});
    const std::uint64_t id = _nextRequest++;
    QPromise<Reply> promise;
    promise.start();
    QFuture<Reply> future = promise.future();
    // Stored before submitting, so that settle finds the promise when the call is refused straight
    // away.
    _pending.emplace(id, std::move(promise));
    const int queued = submit(_handle->get(), id);
    // Refused before it reached the core: no reply will come.
    if (queued < 0)
        settle(id, {statusOf(queued), {}});
    return future;
}

void MpvController::settle(std::uint64_t id, Reply reply) {
    const auto it = _pending.find(id);
    // No promise is left under this id, for example because failPending has already answered it.
    if (it == _pending.end())
        return;
    QPromise<Reply> promise = std::move(it->second);
    // Taken out of the map before it is finished: finishing can run a continuation that makes a
    // new request and changes the map.
    _pending.erase(it);
    promise.addResult(std::move(reply));
    promise.finish();
}

void MpvController::failPending(const QString& why) {
    // Moved to a local map for the same reason: a request made by a continuation must not disturb
    // this loop. The clear puts the moved-from member into a known empty state.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [id, promise] : pending) {
        promise.addResult(Reply{EngineStatus::failure(MPV_ERROR_UNINITIALIZED, why), {}});
        promise.finish();
    }
}

// Needs a live _handle. The callback goes first, so no further drain is queued for a core that is
// being let go.
void MpvController::detach() {
    mpv().mpv_set_wakeup_callback(_handle->get(), nullptr, nullptr);
    failPending(QStringLiteral("engine released"));
}

QCoro::Task<EngineStatus> MpvController::writeProperty(QString name, QString value) {
    const QByteArray key = name.toUtf8();
    const QByteArray text = value.toUtf8();
    QFuture<Reply> reply = request([&](mpv_handle* handle, std::uint64_t id) {
        // For the string format libmpv expects the address of a char pointer, not the characters
        // themselves.
        const char* data = text.constData();
        return mpv().mpv_set_property_async(handle, id, key.constData(), MPV_FORMAT_STRING, &data);
    });
    const Reply done = co_await reply;
    co_return done.status;
}

QCoro::Task<EngineStatus> MpvController::command(QStringList arguments) {
    MpvCommandNode node(arguments);
    QFuture<Reply> reply = request([&](mpv_handle* handle, std::uint64_t id) {
        return mpv().mpv_command_node_async(handle, id, node.node());
    });
    const Reply done = co_await reply;
    co_return done.status;
}

QCoro::Task<QVariant> MpvController::commandResult(QStringList arguments) {
    MpvCommandNode node(arguments);
    QFuture<Reply> reply = request([&](mpv_handle* handle, std::uint64_t id) {
        return mpv().mpv_command_node_async(handle, id, node.node());
    });
    const Reply done = co_await reply;
    // A failed command and one without a result both come back as an invalid QVariant; use command
    // where the cause matters.
    co_return done.status.ok() ? done.value : QVariant();
}

engine_options::OptionList MpvController::openOptions(const QString& url,
                                                      const EngineOpenOptions& options) {
    engine_options::OptionList list;
    // Three fixed decimals keep the number free of an exponent: 90.5 becomes "90.500".
    if (options.startSeconds)
        list.append({QString::fromLatin1(mpv_names::kStart),
                     QString::number(*options.startSeconds, 'f', 3)});
    if (!options.httpHeaders.isEmpty())
        list.append({QString::fromLatin1(mpv_names::kHttpHeaderFields),
                     engine_options::headerFieldsValue(options.httpHeaders)});
    if (!options.userAgent.isEmpty())
        list.append({QString::fromLatin1(mpv_names::kUserAgent), options.userAgent});
    if (options.audioTrack)
        list.append({QString::fromLatin1(mpv_names::kAudioTrack), *options.audioTrack});
    // Added on every open, because the core is created with the wide set for local files. Left
    // out, a network address would be opened with that set.
    list.append({QString::fromLatin1(mpv_names::kDemuxerFormatOptions),
                 engine_options::demuxerFormatOptions(url)});
    return list;
}

QCoro::Task<EngineStatus> MpvController::open(QString url, EngineOpenOptions options) {
    noteOpen(url, options);
    MpvCommandNode node(
        {QString::fromLatin1(mpv_names::kLoadFile), engine_options::engineTarget(url),
         QString::fromLatin1(mpv_names::kReplace)},
        openOptions(url, options));
    // Success here means that the core took the command. Whether the file really opens shows
    // later, through fileLoaded or fileEnded.
    QFuture<Reply> reply = request([&](mpv_handle* handle, std::uint64_t id) {
        return mpv().mpv_command_node_async(handle, id, node.node());
    });
    const Reply done = co_await reply;
    co_return done.status;
}

QCoro::Task<QVariant> MpvController::readProperty(QString name, bool asText) {
    const QByteArray key = name.toUtf8();
    QFuture<Reply> reply = request([&](mpv_handle* handle, std::uint64_t id) {
        return mpv().mpv_get_property_async(handle, id, key.constData(),
                                      asText ? MPV_FORMAT_STRING : MPV_FORMAT_NODE);
    });
    const Reply done = co_await reply;
    co_return done.value;
}

QCoro::Task<> MpvController::release() {
    if (!_handle)
        co_return;
    Q_EMIT aboutToRelease();
    if (!_handle)
        co_return;  // released by a handler of the signal
    detach();
    // Emptied before the wait, so that a drain stops, new requests fail at once and a second
    // release returns early.
    MpvHandlePtr handle = std::exchange(_handle, nullptr);
    QFuture<void> destroyed = handle->destroyed();
    // Ending the core waits for its threads: not on this one. A renderer
    // still holding the core ends it when it lets go.
    QThreadPool::globalInstance()->start([handle]() mutable { handle.reset(); });
    // This reference has to go before the wait: if kept, it would hold the core alive until the
    // time limit.
    handle.reset();
    // A video view whose window draws no more frames lets go only later: the
    // release waits for the core at most this long (nothing of this object
    // is touched after the wait).
    QFutureWatcher<void> watcher;
    watcher.setFuture(destroyed);
    // A core that has already ended needs no wait.
    if (!destroyed.isFinished()) {
        auto ended = qCoro(&watcher, &QFutureWatcher<void>::finished, kReleaseWait);
        co_await std::move(ended);
    }
}

QString MpvController::hardwareDecoding() {
    // Only the presence of the variable counts; an empty value or "0" turns hardware decoding off
    // as well.
    return qEnvironmentVariableIsSet("ZIRV_TEST_MODE") ? QStringLiteral("no")
                                                       : QStringLiteral("auto");
}

QCoro::Task<EngineStatus> MpvController::attachVideoOutput() {
    // Queued in this order, so the core has its output before it picks the track.
    auto output = writeProperty(QString::fromLatin1(mpv_names::kVideoOutput),
                                QString::fromLatin1(mpv_names::kRenderOutput));
    auto decoding =
        writeProperty(QString::fromLatin1(mpv_names::kHardwareDecoding), hardwareDecoding());
    auto track = writeProperty(QString::fromLatin1(mpv_names::kVideoTrack), QStringLiteral("auto"));
    // All three writes are already submitted here, since a QCoro task runs at the call up to its
    // first suspension. The awaits only collect the replies, and the first failure in the order
    // output, decoding, track is returned.
    const EngineStatus outputDone = co_await std::move(output);
    const EngineStatus decodingDone = co_await std::move(decoding);
    const EngineStatus trackDone = co_await std::move(track);
    for (const EngineStatus& status : {outputDone, decodingDone, trackDone}) {
        if (!status.ok())
            co_return status;
    }
    co_return EngineStatus{};
}

void MpvController::updateBuffering() {
    // The player never pauses for its cache (it plays on what it has), so a
    // stream that stops sending without closing shows only as a starved
    // reader: no packet left to read before the end of the file, and the
    // picture has played up to what was read; a stream that stalls while it
    // opens counts too (the loading page shows the buffering text then).
    constexpr double kStarvedAhead = 1.0;
    // With an underrun, 12.4 s buffered and position 11.8 s, 0.6 s is left and the stream is
    // starved. With 15.0 s buffered, 3.2 s is left and it is not. While a file opens both are 0,
    // so an underrun alone is enough. At the real end _demuxerEof keeps the last second from
    // counting as a stall.
    const bool starved =
        _demuxerUnderrun && !_demuxerEof && bufferedPosition() - position() < kStarvedAhead;
    reportBuffering(_pausedForCache || starved);
}

#include "moc_mpv_controller.cpp"
