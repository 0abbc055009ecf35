/*
 * Supplies the default launcher, which offers no prefetched information and fails each open.
 */
#include "core/providers/playback_launcher.h"

#include <stdexcept>

namespace {

class NoPlaybackLauncher final : public PlaybackLauncher {
public:
    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString&) override {
        return std::nullopt;
    }
    QCoro::Task<> open(PlaybackOpenRequest) override {
        throw std::runtime_error("no player in this process");
        // Never reached, but it makes this function a coroutine, so the exception arrives through
        // the task and not at the call.
        co_return;
    }
};

}  // namespace

std::shared_ptr<PlaybackLauncher> createPlaybackLauncher(ProviderScope&) {
    return std::make_shared<NoPlaybackLauncher>();
}
