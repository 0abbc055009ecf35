#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/playback_orientation_mode.h"

class ProviderScope;

// Switches the window in and out of full screen and keeps
// fullscreenStateProvider in step. Failures of the window are not caught:
// the caller's task fails with them.
class FullscreenManager {
public:
    // What switches the window: the window facility unless a test gives its own.
    using WindowSwitch = std::function<QCoro::Task<>(bool fullscreen)>;

    static QCoro::Task<> toggleFullscreen(ProviderScope& ref,
                                          std::optional<domain::OrientationHint> hint,
                                          bool current);
    // Logs "Enter fullscreen (hint=" + hintText + ")", switches the window,
    // then sets the state to true. The hint only reaches the log here.
    static QCoro::Task<> enterFullscreen(ProviderScope& ref,
                                         std::optional<domain::OrientationHint> hint);
    // Logs "Exit fullscreen", switches the window, then sets the state to false.
    static QCoro::Task<> exitFullscreen(ProviderScope& ref);
    // Logs "Exit fullscreen (sync)" and asks the window to leave full screen
    // without waiting; the state is left as it is.
    static void exitFullscreenSync();

    // "OrientationHint.portrait", "OrientationHint.landscape" or "null".
    static QString hintText(std::optional<domain::OrientationHint> hint);

    // Tests only; an empty switch restores the window facility.
    static void setWindowSwitchForTesting(WindowSwitch windowSwitch);

private:
    static QCoro::Task<> switchTo(QPointer<ProviderScope> ref, bool fullscreen);
};
