#pragma once

#include <QFuture>
#include <QIODevice>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "features/player/launch/launch_record.h"

class PlayerPageHost;

// The named arguments of PlayerLauncher::open.
struct PlayerOpenOptions {
    std::optional<QString> accessToken;
    std::optional<qint64> episodeNumber;
    bool forceLandscape = false;
    bool isRemotePlayed = false;
    std::optional<QString> localFilePath;
    std::optional<domain::MediaItem> mediaItem;
    std::optional<QString> mediaSourceId;
    std::optional<QFuture<domain::PlaybackInfo>> prefetchFuture;
    std::optional<domain::PlaybackInfo> prefetchedPlaybackInfo;
    std::optional<qint64> seasonNumber;
    std::optional<QString> seriesId;
    std::optional<QString> serverUrl;
    std::optional<qint64> startPositionTicks;
    std::optional<qint64> subtitleStreamIndex;
    std::optional<QString> userId;
};

// The one way every screen starts a playback, and the process side of it.
//
// In the main window a playback runs in a player window: this executable
// again, with "--player" and the launch record as JSON, watched by the parent
// (its output copied into the parent's log, its end reported through
// onPlayerProcessExited). A child that cannot start, or ends within the start
// check of 3 seconds, leaves the playback to the in-app player page.
//
// A child tells its parent what the parent's host channel "zirv.player/host"
// should hear with a message line on its standard output (reportToParent):
// the record separator (0x1E), "zirv.player/host ", then {"method", "args"}
// as JSON. The watcher dispatches such lines instead of logging them.
class PlayerLauncher {
public:
    using ExitCallback = std::function<void(const QString& itemId)>;

    static constexpr std::chrono::milliseconds kStartCheck{3000};

    // --- process flags, set by the two parsers at start-up ---
    // A player window or a local-file window.
    static bool isPlayerProcess();
    // The process runs the player engine (the same windows).
    static bool isPlayerEngine();
    // Started by the system for a video file.
    static bool isLocalFileLaunch();

    // The command line (without the executable): a player window's record when
    // "--player" is followed by a JSON object, else none and all three flags
    // false. Text after "--player" that is not JSON logs the warning
    // "解析播放器进程参数失败: " and the parser's message on "General".
    static std::optional<QVariantMap> getDesktopProcessParams(const QStringList& arguments);

    // The command line (without the executable): {"localFilePath": path} when
    // the first argument does not begin with "-", names an existing file
    // (directly or as a file:// URI) and has one of the 15 video extensions in
    // any letter case; the flags are then all true. Otherwise none, with the
    // flags left as they were.
    static std::optional<QVariantMap> getLocalFileProcessParams(const QStringList& arguments);

    // The child's side of the token: when the record names a non-empty
    // "serverUrl", reads standard input up to the first line break (or its
    // end) and puts the text under "accessToken" (null when empty). Start-up
    // calls it before the first view is built. Blocks until the parent has
    // written and closed the pipe.
    static void readAccessTokenFromStandardInput(QVariantMap& record);
    static void readAccessToken(QVariantMap& record, QIODevice& input);

    // True when the test-mode variable ZIRV_TEST_MODE is "true": playback then
    // stays in-app.
    static bool isTestEnvironment();

    // Starts a playback: a player window unless in the test environment, else
    // (or when the window cannot run) the player page on `host`, or on the
    // default host when `host` is null. Ends once the player window has passed
    // its start check, or when the in-app page has been closed (at once when
    // there is no host to push it on).
    static QCoro::Task<> open(PlayerPageHost* host, QString itemId, PlayerOpenOptions options = {});

    // Starts the player window for `record`; true when it runs, false when the
    // caller must play in-app.
    static QCoro::Task<bool> launchDesktopProcess(LaunchRecord record);

    // Ends a player window from inside, once its engine has been released:
    // flushes the log file, then closes the window, which ends the process
    // (the parent then sees it exit). A failure of either step is a warning;
    // the other still runs.
    static void finishDesktopPlayer();

    // Resizes a player window to width x height logical pixels, scaled down
    // with its aspect kept to fit the display under the pointer, and centres
    // it there. A failure is a warning; the window keeps its size.
    static void resizeDesktopPlayerWindow(double width, double height);
    // The size asked for, scaled down to fit `area` with its aspect kept (never
    // up), in whole pixels of at least 1.
    static QSize fitWindowSize(double width, double height, QSize area);

    // The line without its colour codes (ESC "[" digits and ";" "m").
    static QString stripAnsiCodes(const QString& line);

    // Called with the item id when a started player window ends, also within
    // the start check; set by the main window's root view. Process-wide.
    static void setOnPlayerProcessExited(ExitCallback callback);
    static ExitCallback onPlayerProcessExited();

    // The page host used when open() is given none (the root view sets it).
    static void setDefaultPageHost(PlayerPageHost* host);
    static PlayerPageHost* defaultPageHost();

    // --- the child's line to its parent's host channel ---
    // Writes a message line for the parent's "zirv.player/host" on standard output.
    static void reportToParent(const QString& method, const QVariantMap& args);
    static QString hostMessageLine(const QString& method, const QVariantMap& args);
    // Dispatches a message line on "zirv.player/host"; false for any other line.
    static bool dispatchHostMessageLine(const QString& line);

    // Tests only.
    static void resetProcessFlagsForTesting();
    static void setExecutableForTesting(const QString& path);               // empty: the real one
    static void setStartCheckForTesting(std::chrono::milliseconds window);  // 0: the default
};
