/*
 * Splits the server's sessions into playback targets and logged rejections, and derives the label,
 * icon name and opening behaviour of the device menu. The functions keep no state and do not call
 * each other, so each result depends only on its arguments. Optional session fields that are
 * absent are read as empty text or false.
 */
#include "shared/widgets/cast_rules.h"

CastRules::Candidates CastRules::candidates(const QList<api::SessionSessionInfo>& sessions,
                                            const QString& deviceId, Clients clients) {
    Candidates out;
    for (const api::SessionSessionInfo& session : sessions) {
        const QString name = session.deviceName.value_or(QString());
        const QString client = session.client.value_or(QString());
        // The tests run in a fixed order and each ends the turn, so a session gets at most one
        // rejection line, for the first reason that applies. A foreign client without remote
        // control is logged as foreign under Clients::thisApp, but for the missing remote control
        // under Clients::any.
        if (clients == Clients::thisApp && client != QLatin1String(kClientName)) {
            out.rejections.append(
                QStringLiteral("[PlayOnDevice] 跳过非 Zirv 设备: %1 (%2)").arg(name, client));
            continue;
        }
        if (!session.supportsRemoteControl.value_or(false)) {
            out.rejections.append(QStringLiteral("[PlayOnDevice] 跳过不支持远程控制的设备: ") +
                                  name);
            continue;
        }
        // A session without a device id compares as empty text, so it passes whenever deviceId is
        // not empty.
        if (session.deviceId.value_or(QString()) == deviceId) {
            out.rejections.append(
                QStringLiteral("[PlayOnDevice] 跳过当前设备: %1 (%2)").arg(name, deviceId));
            continue;
        }
        out.sessions.append(session);
    }
    return out;
}

QString CastRules::label(const api::SessionSessionInfo& session,
                         const std::function<QString(const QString&)>& nowPlaying) {
    QString text = session.deviceName.value_or(QString());
    const QString client = session.client.value_or(QString());
    if (!client.isEmpty())
        text += QStringLiteral(" (") + client + QLatin1Char(')');
    const QString playing = session.nowPlayingItem && session.nowPlayingItem->name
                                ? *session.nowPlayingItem->name
                                : QString();
    // Calling an empty std::function throws, so without a callback the second line is left out
    // even when something is playing.
    if (!playing.isEmpty() && nowPlaying)
        text += QLatin1Char('\n') + nowPlaying(playing);
    return text;
}

QString CastRules::deviceIcon(const QString& deviceType) {
    // Lower-casing first lets "TV" and "tv" match alike; an empty or unknown type falls through to
    // "devices".
    const QString type = deviceType.toLower();
    if (type == QLatin1String("phone") || type == QLatin1String("mobile"))
        return QStringLiteral("phone");
    if (type == QLatin1String("tablet"))
        return QStringLiteral("tablet");
    if (type == QLatin1String("tv") || type == QLatin1String("television"))
        return QStringLiteral("tv");
    if (type == QLatin1String("desktop") || type == QLatin1String("computer"))
        return QStringLiteral("desktop");
    return QStringLiteral("devices");
}

QString CastRules::openLogLine(const QList<api::SessionSessionInfo>& sessions) {
    const auto count = std::count_if(sessions.begin(), sessions.end(), [](const auto& s) {
        return s.client.value_or(QString()) == QLatin1String(kClientName);
    });
    return QStringLiteral("[PlayOnDevice] 打开设备列表，%1 个 Zirv 设备可用").arg(count);
}

bool CastRules::loadsOnOpen(int availableCount, bool loading) {
    // While the first load runs the count is still 0, so the loading flag is what stops a second
    // opening from starting another load.
    return availableCount == 0 && !loading;
}
