#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/logging/app_logger.h"
#include "core/settings/playback_settings_store.h"
#include "features/player/engine/player_engine.h"

// What an address given to the engine is opened with.
struct EngineStream {
    QString url;
    EngineOpenOptions options;
};

// How a player page readies its engine for each open, and the start values of
// a playback of a local file.
class PlayerInitializationHelper : private LogMixin {
public:
    struct Options {
        // The buffer mode at the moment of an open (read anew for each).
        std::function<BufferMode()> bufferMode;
        // The processors the system reports; none when it cannot tell.
        std::function<std::optional<int>()> processorCount;
    };

    static constexpr int kFallbackThreads = 4;

    PlayerInitializationHelper(PlayerEngine& engine, Options options);

    // Applies the local or the network option set to the engine before an
    // open: every option written at once, each failure a warning of its own,
    // then one line for the whole set. Nothing for an engine other than the
    // libmpv one; never fails.
    QCoro::Task<> configurePlayerNetwork(bool isLocal = false);

    // The decoders' thread count: the processor count, or 4 when it is
    // unknown or not above 0.
    int decoderThreadCount() const;

    // The option sets, in the order they are written.
    static BufferConfig localOptionSet(int threads);
    static BufferConfig networkOptionSet(BufferMode mode, int threads);

    // A local file's synthetic item and playback information: built from the
    // path alone, for a playback with no server behind it.
    static domain::MediaItem buildLocalMediaItem(const QString& path);
    static domain::PlaybackInfo buildLocalPlaybackInfo(const QString& path);
    // The container named by a path's extension, "mkv" when there is none.
    static QString localContainer(const QString& path);
    // A plain path, a file:// address and an http(s) address of this machine
    // ("127.0.0.1", "localhost", "::1") are local; the rest is network.
    static bool isLocalMediaUrl(const QString& url);

    // What the engine is handed for a stream of the client at `clientBaseUrl`:
    // the address without its token (no "api_key" or other token in the
    // query), the token as the "X-Emby-Token" header only when the address
    // is on the client's own origin, the source's headers besides, and its
    // "User-Agent" as the engine's user agent. The engine's log never sees
    // the token in an address.
    static EngineStream engineStream(const QString& url, const QString& clientBaseUrl,
                                     const std::optional<QString>& accessToken,
                                     const std::vector<std::pair<QString, QString>>& headers);

private:
    QPointer<PlayerEngine> _engine;
    Options _options;
};
