/*
 * Turns an item into a stream address, fills it into the player's argument template and starts the
 * executable. The checks in launch run in a fixed order: client, media sources, configured path,
 * existing file, start result; the first to fail is logged and ends the launch. The process
 * receives the real arguments, while the log entry gets them through redactUrl.
 */
#include "core/utils/external_player_launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "core/logging/app_logger.h"

namespace {

Logger& log() {
    return AppLogger::getLogger(QStringLiteral("ExternalPlayerLauncher"));
}

}  // namespace

QStringList ExternalPlayerLauncher::buildArguments(const QString& argumentTemplate,
                                                   const QString& url) {
    // The placeholder may be part of an argument: --open={url} stays one argument with the address
    // inside. A template without it starts the player with no address.
    QStringList args = QProcess::splitCommand(argumentTemplate);
    for (QString& arg : args) {
        arg.replace(QStringLiteral("{url}"), url);
    }
    return args;
}

QString ExternalPlayerLauncher::redactUrl(const QString& text) {
    // Group 1 keeps the separator, the name and the equals sign; the value ends before the next
    // "&", "#", blank or double quote. "?api_key=abc&x=1" becomes "?api_key=******&x=1".
    static const QRegularExpression credential(
        QStringLiteral("([?&](?:api_key|apikey|x-emby-token|x-mediabrowser-token|access_token|"
                       "accesstoken|token)=)[^&#\\s\"]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(credential, QStringLiteral("\\1******"));
    return out;
}

// The parameters are taken by value because the coroutine may outlive the caller's variables once
// it suspends on the client.
QCoro::Task<> ExternalPlayerLauncher::launch(std::shared_ptr<ExternalStreamSource> client,
                                             QString itemId, std::optional<QString> mediaSourceId,
                                             ExternalPlayer player, StartProcess start) {
    try {
        if (!client) {
            throw std::invalid_argument("no server client");
        }
        const QStringList sources = co_await client->mediaSourceIds(itemId);
        if (sources.isEmpty()) {
            log().warning(QStringLiteral("未找到可播放的媒体源"));
            co_return;
        }
        // A given id is used as it is; an absent or empty one takes the first source, which exists
        // because the empty list has returned above.
        const QString sourceId =
            mediaSourceId && !mediaSourceId->isEmpty() ? *mediaSourceId : sources.first();
        const QString url = client->staticStreamUrl(itemId, sourceId);
        // Blanks alone count as not configured; the trimming serves only this test, and the path
        // is used unchanged.
        if (player.executablePath.trimmed().isEmpty()) {
            log().warning(player.name + QStringLiteral(" 可执行文件路径未配置"));
            co_return;
        }
        if (!QFileInfo::exists(player.executablePath)) {
            log().warning(player.name + QStringLiteral(" 可执行文件不存在: ") +
                          player.executablePath);
            co_return;
        }
        const QStringList args = buildArguments(player.arguments, url);
        const ProcessStartResult result =
            start ? start(player.executablePath, args)
                  : ProcessLauncher::startDetached(player.executablePath, args);
        if (!result.started) {
            // Thrown to reach the handler below, so a refused start is logged like an exception
            // from the client.
            throw std::runtime_error(result.error.isEmpty() ? std::string("could not start")
                                                            : result.error.toStdString());
        }
        QStringList shown;
        for (const QString& a : args) {
            shown.append(redactUrl(a));
        }
        log().info(QStringLiteral("启动外部播放器: ") + player.executablePath + QLatin1Char(' ') +
                   shown.join(QLatin1Char(' ')));
    } catch (const std::exception& e) {
        log().error(QStringLiteral("外部播放器启动失败"), e);
    } catch (...) {
        log().error(QStringLiteral("外部播放器启动失败"), QStringLiteral("unknown error"));
    }
}
