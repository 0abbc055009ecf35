/*
 * Recognises from the command line whether this process is a player window, and starts playbacks
 * from the main one. open fills a launch record and tries launchDesktopProcess; when that answers
 * false, it pushes the player page on a host inside this process. The record travels to the child
 * as an argument and the token on its standard input, while messages come back as marked lines on
 * its standard output. Flags, callback, default host and test overrides are process-wide statics
 * without a lock. Errors while starting or closing a window are logged, not passed to the caller.
 */
#include "features/player/launch/player_launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <QCoro/QCoroSignal>

#include "core/api/emby_api_host.h"
#include "core/logging/app_logger.h"
#include "core/providers/player_context.h"
#include "features/player/page/player_page_host.h"
#include "features/player/launch/player_remote_channel.h"
#include "features/player/page/player_window_watcher.h"
#include "platform/executable.h"
#include "platform/host_channel.h"
#include "platform/video_file_types.h"
#include "shared/ui/window_facility.h"

namespace {

struct ProcessFlags {
    bool playerProcess = false;
    bool playerEngine = false;
    bool localFileLaunch = false;
};

// Built on first use and returned by reference, so the parsers can replace all three flags in one
// assignment.
ProcessFlags& flags() {
    static ProcessFlags f;
    return f;
}

PlayerLauncher::ExitCallback& exitCallback() {
    static PlayerLauncher::ExitCallback callback;
    return callback;
}

PlayerPageHost*& defaultHost() {
    // Not owned: the host has to stay alive for as long as it is registered here.
    static PlayerPageHost* host = nullptr;
    return host;
}

QString& executableOverride() {
    static QString path;
    return path;
}

std::chrono::milliseconds& startCheckOverride() {
    // Zero means no override; launchDesktopProcess then uses kStartCheck.
    static std::chrono::milliseconds window{0};
    return window;
}

// Marks a line of the child's output as a message for the parent's host
// channel: no log line starts with the record separator.
QString hostLinePrefix() {
    return QChar(0x1E) + QLatin1String(HostChannel::kPlayerHostName) + QLatin1Char(' ');
}

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// The JSON parser quotes the text it last read in its message; a launch
// record may carry an address or a token, so that part stays out of the log.
QString parseErrorText(const std::exception& e) {
    QString message = errorText(e);
    const qsizetype quoted = message.indexOf(QLatin1String("; last read:"));
    // The cut also drops whatever the parser adds after the quoted text. A message without the
    // marker is kept whole.
    if (quoted >= 0)
        message.truncate(quoted);
    return message;
}

}  // namespace

bool PlayerLauncher::isPlayerProcess() {
    return flags().playerProcess;
}

bool PlayerLauncher::isPlayerEngine() {
    return flags().playerEngine;
}

bool PlayerLauncher::isLocalFileLaunch() {
    return flags().localFileLaunch;
}

void PlayerLauncher::resetProcessFlagsForTesting() {
    flags() = {};
}

std::optional<QVariantMap> PlayerLauncher::getDesktopProcessParams(const QStringList& arguments) {
    std::optional<QVariantMap> record;
    const qsizetype at = arguments.indexOf(QStringLiteral("--player"));
    // "--player" as the last argument has no record after it and is treated as if it were absent.
    // Only its first occurrence is looked at.
    if (at >= 0 && at + 1 < arguments.size()) {
        try {
            const QVariant decoded = decodeJsonVariant(arguments.at(at + 1));
            // Valid JSON that is not an object, such as 5 or [], gives no record and no warning.
            if (decoded.typeId() == QMetaType::QVariantMap)
                record = decoded.toMap();
        } catch (const std::exception& e) {
            AppLogger::general().warning(QStringLiteral("解析播放器进程参数失败: ") +
                                         parseErrorText(e));
        }
    }
    // The flags are written on every call, also when there is no record. getLocalFileProcessParams
    // therefore has to run after this method, or the flags it set would be cleared again.
    flags() = record ? ProcessFlags{true, true, false} : ProcessFlags{};
    return record;
}

std::optional<QVariantMap> PlayerLauncher::getLocalFileProcessParams(const QStringList& arguments) {
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-')))
        return std::nullopt;
    QString path = arguments.first();
    if (path.startsWith(QLatin1String("file://"))) {
        const QUrl url(path);
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return std::nullopt;  // no extension, or an argument that is only one (".mkv")
    // The extension is what follows the last dot, in lower case: "film.MKV" is looked up as "mkv".
    if (!platform::isVideoFileExtension(path.mid(dot + 1).toLower()))
        return std::nullopt;
    // The file system is asked last, once the name has passed. A directory named like a video is
    // refused here too.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    flags() = {true, true, true};
    return QVariantMap{{QStringLiteral("localFilePath"), path}};
}

void PlayerLauncher::readAccessTokenFromStandardInput(QVariantMap& record) {
    const QVariant serverUrl = record.value(QStringLiteral("serverUrl"));
    // Tested before standard input is opened, so a record without a server neither touches the
    // stream nor waits on it.
    if (serverUrl.typeId() != QMetaType::QString || serverUrl.toString().isEmpty())
        return;
    QFile input;
    // DontCloseHandle leaves the process's stdin open when this QFile is destroyed.
    if (!input.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        // The key is set to null rather than left alone, so a token already in the record does not
        // survive a failed open.
        record.insert(QStringLiteral("accessToken"), QVariant());
        return;
    }
    readAccessToken(record, input);
}

void PlayerLauncher::readAccessToken(QVariantMap& record, QIODevice& input) {
    const QVariant serverUrl = record.value(QStringLiteral("serverUrl"));
    if (serverUrl.typeId() != QMetaType::QString || serverUrl.toString().isEmpty())
        return;
    // readLine keeps the line break, so it is removed by hand, '\n' before '\r': "abc\r\n" becomes
    // "abc\r" and then "abc". Input that ends without a break is used as it is.
    QByteArray line = input.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString token = QString::fromUtf8(line);
    // Replaces any value already under the key, so with a server given the token comes from this
    // input alone.
    record.insert(QStringLiteral("accessToken"), token.isEmpty() ? QVariant() : QVariant(token));
}

bool PlayerLauncher::isTestEnvironment() {
    // The comparison is exact: "TRUE", "1" or an unset variable all mean no test environment.
    return qEnvironmentVariable("ZIRV_TEST_MODE") == QLatin1String("true");
}

QCoro::Task<> PlayerLauncher::open(PlayerPageHost* host, QString itemId,
                                   PlayerOpenOptions options) {
    LaunchRecord record;
    record.itemId = itemId;
    record.startPositionTicks = options.startPositionTicks;
    record.seriesId = options.seriesId;
    record.seasonNumber = options.seasonNumber;
    record.episodeNumber = options.episodeNumber;
    record.mediaSourceId = options.mediaSourceId;
    record.subtitleStreamIndex = options.subtitleStreamIndex;
    record.isRemotePlayed = options.isRemotePlayed;
    record.serverUrl = options.serverUrl;
    record.accessToken = options.accessToken;
    record.userId = options.userId;
    record.localFilePath = options.localFilePath;

    if (!host)
        host = defaultPageHost();
    // Taken before the first co_await, because the host may be destroyed while the start check
    // runs. The raw pointer cannot show that; this one becomes null, and it is tested before host
    // is used again.
    const QPointer<QObject> mounted = host ? host->hostObject() : nullptr;

    if (!isTestEnvironment()) {
        auto launch = launchDesktopProcess(record);
        const bool running = co_await std::move(launch);
        // The playback now belongs to the other process, so no page is pushed here.
        if (running)
            co_return;
    }

    PlayerPageRequest request;
    request.record = record;
    // An item of another server plays through a client of its own for that
    // server: the page's open, reports and episode list all go there.
    if (options.serverUrl && !options.serverUrl->isEmpty())
        request.context =
            PlayerContext::forServer(*options.serverUrl, options.accessToken, options.userId, {});
    // The page reaches the other server through request.context, so the record it is given carries
    // no address, token or user id. For an item without a server the context is left at its
    // default.
    request.record.serverUrl.reset();
    request.record.accessToken.reset();
    request.record.userId.reset();
    request.forceLandscape = options.forceLandscape;
    request.orientationHint =
        domain::resolveOrientationHintFromPlaybackInfo(options.prefetchedPlaybackInfo);
    request.mediaItem = options.mediaItem;
    request.prefetchedPlaybackInfo = options.prefetchedPlaybackInfo;
    // Finished playback info takes precedence; the pending future is handed on only when there is
    // none.
    if (!options.prefetchedPlaybackInfo)
        request.prefetchFuture = options.prefetchFuture;

    if (!mounted)
        co_return;  // the navigator went (or never was): nothing to push on
    // Has to come before the std::move below, after which the contents of request can no longer be
    // relied on. The id is kept so that the entry can be dropped once the push has ended.
    const qint64 waitingId = PlayerPageRequests::put(request);
    auto page = host->pushPlayerPage(std::move(request));
    co_await std::move(page);
    // A page that never came leaves nothing behind.
    PlayerPageRequests::drop(waitingId);
}

// The record is taken by value because the coroutine goes on using it after it has suspended, when
// a caller's object might be gone.
QCoro::Task<bool> PlayerLauncher::launchDesktopProcess(LaunchRecord record) {
    // An exception thrown in this block ends as a warning and a false result, which open turns
    // into in-app playback.
    try {
        const QString program =
            executableOverride().isEmpty() ? platform::executablePath() : executableOverride();
        if (program.isEmpty())
            throw std::runtime_error("the path of the running executable is unknown");
        const QStringList arguments{QStringLiteral("--player"),
                                    QString::fromUtf8(record.toCommandLineJson())};
        std::optional<QByteArray> input;
        // The line break ends the token, since the child reads a single line. Without a token,
        // input stays unset, which differs from an empty one.
        if (record.carriesToken())
            input = record.accessToken->toUtf8() + '\n';

        const std::chrono::milliseconds window =
            startCheckOverride().count() > 0 ? startCheckOverride() : kStartCheck;
        // Belongs to nobody: a player window is a process of its own and
        // outlives the watcher's owner; the watcher goes when the child ends.
        QPointer<PlayerWindowWatcher> watcher =
            new PlayerWindowWatcher(record.itemId, window, nullptr);
        // Its remote-control channel: the name travels in the environment,
        // never on the command line, which every user can read.
        if (QPointer<PlayerRemoteForwarder> forwarder = PlayerRemoteForwarder::instance()) {
            // Without a forwarder or a free channel name the window is still started, just without
            // remote control.
            if (const std::optional<QString> channel = forwarder->openChannel()) {
                // Has to be set before start, because a process receives its environment when it
                // is launched.
                watcher->setEnvironmentVariable(
                    QString::fromLatin1(player_remote_channel::kEnvironmentVariable), *channel);
                // Connected before start, so that even a child that ends at once gets its channel
                // closed. With the forwarder as context object, Qt drops the connection when the
                // forwarder is destroyed.
                QObject::connect(watcher.data(), &PlayerWindowWatcher::ended, forwarder.data(),
                                 [forwarder, name = *channel] {
                                     if (forwarder)
                                         forwarder->closeChannel(name);
                                 });
            }
        }
        watcher->start(program, arguments, input);
        // The outcome may already be known when start returns. Waiting for the signal then would
        // miss it, and the coroutine might not resume.
        if (!watcher->hasStartCheck()) {
            auto decided = qCoro(watcher.data(), &PlayerWindowWatcher::startCheckDecided);
            co_await std::move(decided);
        }
        // The watcher can be deleted during the wait; the QPointer is then null and the window
        // counts as not running.
        if (!watcher)
            co_return false;
        const PlayerWindowWatcher::StartCheck check = watcher->takeStartCheck();
        switch (check.outcome) {
            case PlayerWindowWatcher::Outcome::Running:
                co_return true;
            case PlayerWindowWatcher::Outcome::Exited:
                AppLogger::player().warning(QStringLiteral("播放器进程启动后立即退出(code=") +
                                            QString::number(check.exitCode) +
                                            QStringLiteral(")，回退应用内播放"));
                co_return false;
            case PlayerWindowWatcher::Outcome::FailedToStart:
                // Thrown so that a failed start shares the warning of the catch below with the
                // other errors.
                throw std::runtime_error(check.error.toStdString());
        }
    } catch (const std::exception& e) {
        AppLogger::player().warning(QStringLiteral("启动桌面播放器进程失败: ") + errorText(e));
    }
    // Reached after the catch, so a logged failure reads as "play in-app".
    co_return false;
}

void PlayerLauncher::finishDesktopPlayer() {
    try {
        AppLogger::flush();
    } catch (const std::exception& e) {
        AppLogger::player().warning(QStringLiteral("冲刷播放器日志失败: ") + errorText(e));
    }
    // A try block of its own, so a failed flush does not keep the window open.
    try {
        WindowFacility& facility = WindowFacility::instance();
        // A missing window is turned into an exception, so it shows up in the log through the
        // catch below.
        if (!facility.window())
            throw std::runtime_error("no window");
        facility.close();
    } catch (const std::exception& e) {
        AppLogger::player().warning(QStringLiteral("关闭桌面播放器窗口失败: ") + errorText(e));
    }
}

QSize PlayerLauncher::fitWindowSize(double width, double height, QSize area) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // The QSize() returned is empty, which resizeDesktopPlayerWindow tests for.
    if (!(width > 0) || !(height > 0))
        return QSize();
    double scale = 1.0;
    // The tighter side decides: 3840 x 2160 in an area of 1920 x 1040 gives min(1, 0.5, 0.4815),
    // hence 1849 x 1040. An empty area leaves the scale at 1.
    if (area.width() > 0 && area.height() > 0)
        scale = std::min({1.0, area.width() / width, area.height() / height});
    // Rounding can reach zero for extreme shapes: 4000 x 1 in 1000 x 1000 has a height of 0.25,
    // which the lower bound lifts to 1.
    return QSize(std::max(1, int(std::lround(width * scale))),
                 std::max(1, int(std::lround(height * scale))));
}

void PlayerLauncher::resizeDesktopPlayerWindow(double width, double height) {
    try {
        WindowFacility& window = WindowFacility::instance();
        const QSize size = fitWindowSize(width, height, window.displayAreaUnderPointer().size());
        // Throwing here skips the resize, so an unusable size leaves the window as it was.
        if (size.isEmpty())
            throw std::invalid_argument("the size " + std::to_string(width) + " x " +
                                        std::to_string(height) + " is no window size");
        window.resizeCentredUnderPointer(size);
    } catch (const std::exception& e) {
        AppLogger::player().warning(QStringLiteral("调整播放器窗口尺寸失败: ") + errorText(e));
    }
}

QString PlayerLauncher::stripAnsiCodes(const QString& line) {
    // Static, so the pattern is compiled once. It matches colour sequences such as ESC "[1;31m";
    // other escapes, for example the line eraser ESC "[2K", stay in the text.
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
    QString out = line;
    out.remove(colour);
    return out;
}

void PlayerLauncher::setOnPlayerProcessExited(ExitCallback callback) {
    exitCallback() = std::move(callback);
}

PlayerLauncher::ExitCallback PlayerLauncher::onPlayerProcessExited() {
    // Returns a copy, which is empty until a callback has been set. Test it before calling, since
    // an empty std::function throws.
    return exitCallback();
}

void PlayerLauncher::setDefaultPageHost(PlayerPageHost* host) {
    defaultHost() = host;
}

PlayerPageHost* PlayerLauncher::defaultPageHost() {
    return defaultHost();
}

QString PlayerLauncher::hostMessageLine(const QString& method, const QVariantMap& args) {
    const QJsonObject message{{QStringLiteral("method"), method},
                              {QStringLiteral("args"), QJsonObject::fromVariantMap(args)}};
    // The compact form has no line breaks, and those inside strings are escaped, so a message
    // always fits on one line, as dispatchHostMessageLine expects.
    return hostLinePrefix() +
           QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void PlayerLauncher::reportToParent(const QString& method, const QVariantMap& args) {
    // The line break is part of the buffer, so text and ending go out in a single write.
    const QByteArray line = hostMessageLine(method, args).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Standard output is usually fully buffered when it is a pipe; without the flush the message
    // could wait there until the buffer fills or the process ends.
    std::fflush(stdout);
}

bool PlayerLauncher::dispatchHostMessageLine(const QString& line) {
    const QString prefix = hostLinePrefix();
    // Ordinary output returns false, which leaves the line to the caller, for example to be
    // logged.
    if (!line.startsWith(prefix))
        return false;
    // Broken JSON gives an empty object here and so an empty method name, which is not dispatched.
    const QJsonObject message = QJsonDocument::fromJson(line.mid(prefix.size()).toUtf8()).object();
    const QString method = message.value(QStringLiteral("method")).toString();
    if (!method.isEmpty())
        HostChannel::playerHost().dispatch(method,
                                           message.value(QStringLiteral("args")).toVariant());
    // Also true when nothing was dispatched: the prefix alone marks the line as a message, so a
    // malformed one is not handed back as log text.
    return true;
}

void PlayerLauncher::setExecutableForTesting(const QString& path) {
    executableOverride() = path;
}

void PlayerLauncher::setStartCheckForTesting(std::chrono::milliseconds window) {
    // Read when a launch begins, so a change does not affect a start check that is already
    // running.
    startCheckOverride() = window;
}
