// The engine's option sets: a local file's and a network stream's, by the buffer mode.
#include "features/player/playback/player_initialization_helper.h"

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
#include "features/player/page/fullscreen_manager.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_danmaku_helper.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_parts.h"
#include "features/player/playback/player_lifecycle_manager.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "platform/processors.h"

using namespace player_initialization;

// Builds the ordered name and value lists for a local file or a network stream and writes the
// chosen one to the engine. configurePlayerNetwork picks the list from its flag, taking the thread
// count from decoderThreadCount and, for the network only, the buffer mode from the page's
// callback. It starts all the writes, then collects their answers in the same order, so a refused
// option is logged by name and the others still apply. It has to be awaited before the open if the
// options are to be in force for it.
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

// The list has three parts: connection options, those of the buffer mode, then fixed ones. Entries
// are appended without looking for duplicates, so a name occurring in two parts would be written
// twice, the later part's value last.
BufferConfig PlayerInitializationHelper::networkOptionSet(BufferMode mode, int threads) {
    const QString n = QString::number(threads);
    BufferConfig set{
        {QStringLiteral("network-timeout"), QStringLiteral("30")},
        {QStringLiteral("reconnect"), QStringLiteral("1")},
        {QStringLiteral("reconnect-times"), QStringLiteral("5")},
        {QStringLiteral("reconnect-delay"), QStringLiteral("2000")},
    };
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
    // The engine is held by a QPointer and may already be gone; the option names are mpv's, so any
    // other engine is left alone.
    if (!_engine || !_engine->isNativeMpv())
        co_return;
    // Nothing of this object is touched after the first wait: the page may
    // go while the engine answers. The logger is process-wide.
    Logger& log = logger();
    try {
        // Thread count and buffer mode are read here, before the first wait, because both need
        // this object. The list is a local of the coroutine, so it outlives the page's helper
        // while replies are pending.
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
        for (std::size_t i = 0; i < writes.size(); ++i) {
            // Awaiting in list order keeps writes[i] and set[i] on the same option, whichever
            // reply comes first. The task is move-only and is used up here.
            const EngineStatus status = co_await std::move(writes[i]);
            if (!status.ok()) {
                log.warning(QStringLiteral("播放器参数 ") + set[i].first +
                            QStringLiteral(" 设置失败: ") + status.error);
                // A failure is noted and the loop goes on, so one option the engine does not
                // accept cannot hold back the rest.
                failed.append(set[i].first);
            }
        }
        if (failed.isEmpty()) {
            log.info(QStringLiteral("播放器参数配置完成（本地=") + yesNo(isLocal) +
                     QStringLiteral("）"));
        } else {
            // The summary gives failures over the total and then the names: two refused options of
            // the 13 local ones read "2/13".
            log.warning(QStringLiteral("播放器网络参数 ") + QString::number(failed.size()) +
                        QLatin1Char('/') + QString::number(set.size()) +
                        QStringLiteral(" 个失败: ") + failed.join(QStringLiteral(", ")));
        }
    } catch (const std::exception& e) {
        log.warning(QStringLiteral("播放器网络参数配置异常: ") + QString::fromUtf8(e.what()));
    }
}
