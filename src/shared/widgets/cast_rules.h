#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/api/models/session_models.h"

// The decisions of the play-on-device menu over the server's sessions: which
// sessions may be a target (and why the others are not), how a target is
// labelled and drawn, and when opening the menu loads the list.
struct CastRules {
    // The client name this app reports to the server.
    static constexpr const char* kClientName = "Zirv";

    struct Candidates {
        QList<api::SessionSessionInfo> sessions;
        // One debug log line per session left out, in the server's order.
        QStringList rejections;
    };

    // Whose sessions may be a target: the header's menu hands playback only
    // to this app; the player sends its item to any client that takes remote
    // control.
    enum class Clients { thisApp, any };

    // The sessions (of this app, or of any client) that accept remote
    // control and are not this installation, in the server's order.
    static Candidates candidates(const QList<api::SessionSessionInfo>& sessions,
                                 const QString& deviceId, Clients clients = Clients::thisApp);
    // "Name (Client)", then a second line from `nowPlaying` (given the item's
    // name) when the session plays something with a name.
    static QString label(const api::SessionSessionInfo& session,
                         const std::function<QString(const QString&)>& nowPlaying);
    // "phone", "tablet", "tv", "desktop" or "devices", by the device type
    // compared without regard to case.
    static QString deviceIcon(const QString& deviceType);
    // The info line written when the menu opens.
    static QString openLogLine(const QList<api::SessionSessionInfo>& sessions);
    // Opening loads the list only when it is empty and no load runs.
    static bool loadsOnOpen(int availableCount, bool loading);
};
