#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QPromise>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "core/logging/app_logger.h"
#include "features/player/engine/engine_options.h"
#include "features/player/engine/mpv_handle.h"
#include "features/player/engine/player_engine.h"

struct mpv_event;

// The libmpv engine of one player page, and the only owner of its core.
//
// libmpv calls back from its own threads only to say that events are
// waiting; that queues one drain on this object's thread, which takes every
// waiting event (mpv_wait_event with no wait) and turns property changes and
// events into the engine's signals. Writes, commands, opens, reads and the
// release are all asynchronous requests whose replies come back through the
// same drain; the values the engine reports are kept, so reading them never
// asks the core. The release ends the core on a worker thread, as ending it
// waits for its threads.
class MpvController : public PlayerEngine, private LogMixin {
    Q_OBJECT
    QML_ANONYMOUS
public:
    struct Options {
        // Set after the player's own creation options (a test gives its
        // outputs here, "vo" and "ao" "null").
        engine_options::OptionList extraOptions;
        // Where the disk cache goes; empty: the process's own cache folder.
        QString cacheDir;
    };

    explicit MpvController(QObject* parent = nullptr);
    explicit MpvController(Options options, QObject* parent = nullptr);
    ~MpvController() override;

    // The core was created and started (and not released yet).
    bool isReady() const { return bool(_handle); }
    // Why the core could not be created, when it could not.
    const QString& creationError() const { return _creationError; }

    bool isNativeMpv() const override { return true; }
    QCoro::Task<EngineStatus> writeProperty(QString name, QString value) override;
    QCoro::Task<EngineStatus> command(QStringList arguments) override;
    QCoro::Task<QVariant> commandResult(QStringList arguments) override;
    QCoro::Task<EngineStatus> open(QString url, EngineOpenOptions options) override;
    QCoro::Task<QVariant> readProperty(QString name, bool asText = false) override;
    // Ends the core; waits for it at most kReleaseWait.
    QCoro::Task<> release() override;
    static constexpr std::chrono::milliseconds kReleaseWait{5000};

    // The video view's side: the core its render context draws from (none
    // once released), and what the view sets once it draws: the picture goes
    // to the render context, decoded by the hardware when it can be, and the
    // video track is chosen again.
    MpvHandlePtr sharedHandle() const { return _handle; }
    QCoro::Task<EngineStatus> attachVideoOutput();
    // "auto", or "no" under test, where the outputs are software ones.
    static QString hardwareDecoding();

    // The per-file options of one open, in order.
    static engine_options::OptionList openOptions(const QString& url,
                                                  const EngineOpenOptions& options);

private:
    void updateBuffering();

    // What the buffering flag is made of: the core paused for its cache, or
    // its demuxer's reader ran dry before the end of the file and the
    // picture caught up with what it had read.
    bool _pausedForCache = false;
    bool _demuxerUnderrun = false;
    bool _demuxerEof = false;
    struct Reply {
        EngineStatus status;
        QVariant value;
    };

    void create(const Options& options);
    static void onWakeup(void* self);
    void drain();
    void dispatch(mpv_event* event);
    void onPropertyChange(std::uint64_t id, const QVariant& value);
    // Queues one request with a fresh id; its reply settles the future.
    QFuture<Reply> request(const std::function<int(mpv_handle*, std::uint64_t)>& submit);
    void settle(std::uint64_t id, Reply reply);
    void failPending(const QString& why);
    void detach();

    MpvHandlePtr _handle;
    QString _creationError;
    std::atomic_bool _drainQueued{false};
    std::uint64_t _nextRequest = 1;
    std::unordered_map<std::uint64_t, QPromise<Reply>> _pending;
};
